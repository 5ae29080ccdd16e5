// The module simulator's protocol logic, fed byte by byte without a
// terminal: replies, faults, epochs and the averaged response they carry.
#include "common/test_support.h"
#include "device/module_config_block.h"
#include "device/module_protocol.h"
#include "device/oddball.h"
#include "module_simulator.h"
#include "simulador_teste.h"

#include <gtest/gtest.h>

using simulator::ModuleSimulator;
using simulator::Options;

namespace {

using simulador_teste::junta;
using simulador_teste::opcoes;

// A stimulation block for the simulator: exam type, intensity, ear, window.
QByteArray bloco_c(uint8_t exame, int db, char ouvido, int janela_ms)
{
    const auto e = device::parametros_exame_modulo(exame).value();
    QByteArray b;
    device::anexa_word(b, 2000);
    device::anexa_word(b, 111);
    b += 'c';
    device::anexa_word(b, 100);
    device::anexa_word(b, 1000);
    b += 'r';
    device::anexa_byte(b, db);
    device::anexa_byte(b, 10);
    b += ouvido;
    device::anexa_word(b, e.taxa_aquisicao);
    b += '\x01';
    b += '\0';
    device::anexa_byte(b, 100);
    device::anexa_word(b, janela_ms);
    device::anexa_byte(b, e.codigo_exame);
    device::anexa_word(b, e.delay_inicio_conversao);
    device::anexa_word(b, e.delay_extincao_disparo);
    device::anexa_word(b, e.delay_janela_protecao);
    b += "     ";
    return b;
}

// Mean response in µV of one block of the last epoch.
std::vector<double> media_uv(const QByteArray& epoca, int cabecalho, int n, int bloco, int media, double fe)
{
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int pos = cabecalho - 1 + (bloco * n + i) * 4;
        uint32_t s = 0;
        for (int k = 0; k < 4; ++k)
            s |= static_cast<uint32_t>(static_cast<uint8_t>(epoca.at(pos + k))) << (8 * k);
        // Fewer counts are vertex-positive.
        v[i] = (2047.0 - double(s) / media) * fe / 2048.0;
    }
    return v;
}

// Latency (ms) of the largest value between two times.
double latencia_pico(const std::vector<double>& v, double taxa, double de_ms, double ate_ms)
{
    int melhor = static_cast<int>(de_ms * taxa / 1000);
    for (int i = melhor; i < static_cast<int>(ate_ms * taxa / 1000) && i < static_cast<int>(v.size()); ++i)
        if (v[i] > v[melhor])
            melhor = i;
    return melhor * 1000.0 / taxa;
}

struct Corrida {
    QByteArray epoca;
    int averaged;
};

Corrida adquire(ModuleSimulator& sim, uint8_t exame, int db, char ouvido, int janela, int epocas,
                const QByteArray& sequencia = {})
{
    sim.feed("A" + QByteArray("\x0f\x0f\x06\x06\x0e\x0e\x00\x00", 8) + "00000000");
    sim.feed("C" + bloco_c(exame, db, ouvido, janela));
    if (!sequencia.isEmpty())
        sim.feed("O" + sequencia);
    EXPECT_EQ(junta(sim.feed("I")), "I");
    QByteArray ultima;
    for (int i = 0; i < epocas; ++i)
        ultima = junta(sim.feed("R"));
    return {ultima, device::le_word(ultima, 0)};
}

} // namespace

TEST(ModuleSimulator, AnswersTheCatalogue)
{
    ModuleSimulator sim(opcoes({"--seed=3"}));
    EXPECT_EQ(junta(sim.feed("E")), "R");
    EXPECT_EQ(junta(sim.feed("S")), "L");
    EXPECT_EQ(junta(sim.feed("F")), "");
    EXPECT_EQ(junta(sim.feed("N")), "KELTOC01234");
    // The identification laid out as the module's: each field where its
    // readers take it (counting from 1), the module's version at 32 to 35.
    const QByteArray v = junta(sim.feed("V"));
    EXPECT_EQ(v, "DADOVO v1.20 14/03/11 KELTO   v2.10 27/03/12");
    const struct { int de, ate; const char* campo; } campos[] = {
        {8, 12, "v1.20"}, {14, 21, "14/03/11"}, {31, 35, "v2.10"}, {32, 35, "2.10"}, {37, 44, "27/03/12"}};
    for (const auto& c : campos)
        EXPECT_EQ(v.mid(c.de - 1, c.ate - c.de + 1), c.campo) << c.de;
    EXPECT_EQ(junta(sim.feed("0")), "00");
    EXPECT_EQ(junta(sim.feed("1")), "11");
    EXPECT_EQ(junta(sim.feed(QByteArray(1, char(238)))), QByteArray("\xfa\x00", 2));
    EXPECT_DOUBLE_EQ(device::temperatura_celsius(junta(sim.feed(QByteArray(1, char(238))))), 25.0);
    EXPECT_EQ(junta(sim.feed(QByteArray("\xd1\x14\xea\xed\x02" "E", 6))), "");  // attenuator, sine: no reply
    EXPECT_EQ(junta(sim.feed("L")), "L");
    EXPECT_TRUE(sim.calibration_mode());
    EXPECT_EQ(junta(sim.feed("S")), "C");
    sim.feed("B");
    EXPECT_EQ(junta(sim.feed("S")), "L");

    // A command split over several writes is answered once it is whole.
    const QByteArray bloco = bloco_c(1, 80, 'd', 10);
    EXPECT_EQ(junta(sim.feed("C" + bloco.left(10))), "");
    EXPECT_EQ(junta(sim.feed(bloco.mid(10))), bloco + bloco);
    EXPECT_EQ(sim.configuracao().intensidade_db, 80);

    // "T": count, samples; the reply is the sum low byte first.
    QByteArray t("T");
    device::anexa_word(t, 3);
    for (int s : {4000, 4000, 100})
        device::anexa_word(t, s);
    EXPECT_EQ(junta(sim.feed(t.left(4))), "");
    EXPECT_TRUE(device::resposta_checksum_aceita(8100, junta(sim.feed(t.mid(4)))));

    uint8_t raros = 0, freq = 0;
    const QByteArray seq = fun__oddbal_gera_amostras("80/20", raros, freq);
    EXPECT_EQ(junta(sim.feed("O" + seq)), QByteArray("O") + char(207) + char(49));
    EXPECT_EQ(sim.history().right(2), "TO");
}

TEST(ModuleSimulator, Faults)
{
    struct Caso {
        QStringList args;
        QByteArray comando;
        QByteArray esperado;
    };
    const Caso casos[] = {
        {{"--e-reply=X"}, "E", "X"},
        {{"--e-reply=T"}, "E", "T"},
        {{"--i-reply=X"}, "I", "X"},
        {{"--no-reply=E"}, "E", ""},
        {{"--short=N"}, "N", "KELTOC0123"},
        {{"--tone-reply=XX"}, "1", "XX"},
        {{"--busy=2"}, "SSS", "OOL"},
        {{"--status=C"}, "S", "C"},
    };
    for (const Caso& c : casos) {
        ModuleSimulator sim(opcoes(c.args));
        EXPECT_EQ(junta(sim.feed(c.comando)), c.esperado) << c.args.join(' ').toStdString();
    }
    ModuleSimulator tarde(opcoes({"--late=250:E"}));
    const auto r = tarde.feed("ES");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].delay_ms, 250);
    EXPECT_EQ(r[1].delay_ms, 0);
    QString erro;
    EXPECT_FALSE(simulator::parse_options({"--bogus"}, &erro).has_value());
    EXPECT_FALSE(erro.isEmpty());
}

TEST(ModuleSimulator, EpochsHaveTheConfiguredLengthAndChecksum)
{
    struct Caso {
        uint8_t exame;
        int janela;
        QStringList args;
        int comprimento;
        bool checksum_ok;
    };
    const Caso casos[] = {
        {1, 10, {}, 4007, true},        {1, 20, {}, 8007, true},       {4, 1000, {}, 16011, true},
        {2, 100, {}, 8007, true},       {1, 10, {"--bad-checksum=R"}, 4007, false},
        {1, 10, {"--epoch-delta=-3"}, 4004, true},
    };
    for (const Caso& c : casos) {
        ModuleSimulator sim(opcoes(c.args + QStringList{"--seed=1", "--stimuli=2"}));
        const Corrida run = adquire(sim, c.exame, 70, 'a', c.janela, 2);
        EXPECT_EQ(run.epoca.size(), c.comprimento) << int(c.exame) << " " << c.janela;
        EXPECT_EQ(device::epoca_checksum_aceito(run.epoca), c.checksum_ok) << int(c.exame);
    }
}

// A longer epoch is a length fault the program sees only through the
// checksum it reads at the length it expects (the first extra byte): the
// fault shows at every epoch, never only when the epoch's sum happens to
// match what follows it.
TEST(ModuleSimulator, ALongerEpochNeverChecksAtTheExpectedLength)
{
    ModuleSimulator sim(opcoes({"--epoch-delta=3", "--seed=1", "--stimuli=1"}));
    adquire(sim, 1, 70, 'a', 10, 1);
    int aceitas = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray epoca = junta(sim.feed("R"));
        ASSERT_EQ(epoca.size(), 4007 + 3);
        aceitas += device::epoca_checksum_aceito(epoca.left(4007)) ? 1 : 0;
    }
    EXPECT_EQ(aceitas, 0) << "epochs read at the expected length passed the checksum";
}

TEST(ModuleSimulator, AveragedBrainstemResponseShowsWaveVLaterAtLowIntensity)
{
    double latencia[2] = {0, 0};
    const int intensidades[2] = {80, 40};
    for (int k = 0; k < 2; ++k) {
        ModuleSimulator sim(opcoes({"--seed=11", "--stimuli=40", "--noise=0.5"}));
        const Corrida run = adquire(sim, 1, intensidades[k], 'd', 10, 60);
        ASSERT_GT(run.averaged, 1600);
        EXPECT_LE(run.averaged, device::le_word(run.epoca, 2));
        const auto direito = media_uv(run.epoca, 7, 500, 1, run.averaged, 10);
        ASSERT_TRUE(sim.verdade_bera().has_value());
        const simulator::OndasBera& verdade = *sim.verdade_bera();
        // Where the mean matches the response best, the response moved in
        // steps of 0.01 ms over the 2.5 ms around V (sample i, from 0, lies
        // i + 1 periods after the stimulus). The crest of the mean alone
        // would not do: the top of V's slow rise is so flat that the
        // residual noise moves its highest sample by a tenth of a ms.
        double melhor_desvio = 0, menor_erro = -1;
        for (double d = -0.3; d <= 0.3 + 1e-9; d += 0.01) {
            double erro = 0;
            for (int i = 0; i < 500; ++i) {
                const double t = (i + 1) * 0.02;
                if (t < verdade.latencia[2] - 1.5 || t > verdade.latencia[2] + 1.0)
                    continue;
                const double r = simulator::resposta_bera_uv(verdade, intensidades[k], true, t - d);
                erro += (direito[size_t(i)] - r) * (direito[size_t(i)] - r);
            }
            if (menor_erro < 0 || erro < menor_erro) {
                menor_erro = erro;
                melhor_desvio = d;
            }
        }
        // Wave V stands clear of the residual noise, where the simulator says it put it.
        EXPECT_NEAR(melhor_desvio, 0.0, 0.0201) << intensidades[k];
        latencia[k] = verdade.latencia[2] + melhor_desvio;
        const double v = direito[static_cast<size_t>(latencia[k] * 50) - 1];
        double base = 0;
        for (int i = 0; i < 25; ++i)
            base += std::abs(direito[static_cast<size_t>(i)]);
        EXPECT_GT(v, 4 * base / 25) << intensidades[k];
    }
    EXPECT_GT(latencia[1], latencia[0]);
}

// The waves sit at the adult criterion's mean latencies of the range the
// peak search would choose, each moved by at most half its tolerance and
// kept 0.1 ms inside its search window.
TEST(ModuleSimulator, BrainstemWavesFollowTheAdultCriterion)
{
    struct Caso {
        int db;
        double I, sdI, III, sdIII, V, sdV;
        double ini_III, fim_III, ini_V, fim_V;
    };
    const Caso casos[] = {
        {110, 1.43, 0.16, 3.62, 0.38, 5.47, 0.38, 2.5, 4.5, 4.5, 7.5},
        {100, 1.55, 0.24, 3.70, 0.28, 5.61, 0.40, 2.5, 4.5, 4.5, 7.5},
        {80, 0, 0, 4.01, 0.56, 6.01, 0.48, 2.5, 5.5, 5.5, 8.5},
        {72, 0, 0, 4.35, 0.73, 6.21, 0.59, 2.5, 5.5, 5.5, 8.5},   // between ranges: the 75 dB range
        {70, 0, 0, 4.60, 0.90, 6.41, 0.70, 2.5, 5.9, 5.9, 8.5},   // V's norm starts before its window
        {40, 0, 0, 0, 0, 7.54, 0.77, 0, 0, 6.5, 9.5},             // below the lowest range: 45 dB
        {130, 1.43, 0.16, 3.62, 0.38, 5.47, 0.38, 2.5, 4.5, 4.5, 7.5},
    };
    for (const Caso& c : casos) {
        const simulator::OndasBera o = simulator::ondas_bera_criterio(c.db);
        EXPECT_DOUBLE_EQ(o.latencia[0], c.I) << c.db;
        EXPECT_DOUBLE_EQ(o.desvio[0], c.sdI) << c.db;
        EXPECT_DOUBLE_EQ(o.latencia[1], c.III) << c.db;
        EXPECT_DOUBLE_EQ(o.desvio[1], c.sdIII) << c.db;
        EXPECT_DOUBLE_EQ(o.latencia[2], c.V) << c.db;
        EXPECT_DOUBLE_EQ(o.desvio[2], c.sdV) << c.db;
        EXPECT_DOUBLE_EQ(o.janela_inicio[1], c.ini_III) << c.db;
        EXPECT_DOUBLE_EQ(o.janela_fim[1], c.fim_III) << c.db;
        EXPECT_DOUBLE_EQ(o.janela_inicio[2], c.ini_V) << c.db;
        EXPECT_DOUBLE_EQ(o.janela_fim[2], c.fim_V) << c.db;
        double menor = 1, maior = -1;  // the shares of half the tolerance drawn
        for (uint32_t semente = 1; semente <= 20; ++semente) {
            ModuleSimulator sim(opcoes({"--seed=" + QString::number(semente), "--stimuli=2"}));
            adquire(sim, 1, c.db, 'a', 10, 1);
            ASSERT_TRUE(sim.verdade_bera().has_value());
            const simulator::OndasBera& v = *sim.verdade_bera();
            for (int w = 0; w < 3; ++w) {
                if (o.latencia[w] == 0) {
                    EXPECT_EQ(v.latencia[w], 0) << c.db;
                    continue;
                }
                EXPECT_LE(std::abs(v.latencia[w] - o.latencia[w]), o.desvio[w] / 2 + 1e-9) << c.db;
                EXPECT_GE(v.latencia[w], o.janela_inicio[w] + 0.1 - 1e-9) << c.db;
                EXPECT_LE(v.latencia[w], o.janela_fim[w] - 0.1 + 1e-9) << c.db;
                menor = std::min(menor, (v.latencia[w] - o.latencia[w]) / (o.desvio[w] / 2));
                maior = std::max(maior, (v.latencia[w] - o.latencia[w]) / (o.desvio[w] / 2));
            }
        }
        // The draws spread over the whole half tolerance, both ways.
        EXPECT_LT(menor, -0.5) << c.db;
        EXPECT_GT(maior, 0.5) << c.db;
    }
    // Another acquisition draws its own waves; another exam type has none.
    ModuleSimulator sim(opcoes({"--seed=3", "--stimuli=2"}));
    adquire(sim, 1, 90, 'a', 10, 1);
    const double primeira = sim.verdade_bera()->latencia[2];
    adquire(sim, 1, 90, 'a', 10, 1);
    EXPECT_NE(sim.verdade_bera()->latencia[2], primeira);
    adquire(sim, 2, 90, 'a', 100, 1);
    EXPECT_FALSE(sim.verdade_bera().has_value());
}

// Every wave is a crest exactly where the truth puts it, on both sides and
// whatever the draw; wave V rises slowly and falls steeply into a trough.
TEST(ModuleSimulator, BrainstemCrestsStandAtTheirTruthAndWaveVIsLopsided)
{
    const auto crista = [](const simulator::OndasBera& o, int db, bool ipsi, double t0) {
        // The highest point within 0.4 ms, on a 0.5 µs grid.
        double melhor = t0 - 0.4;
        for (double t = t0 - 0.4; t <= t0 + 0.4; t += 0.0005)
            if (simulator::resposta_bera_uv(o, db, ipsi, t) > simulator::resposta_bera_uv(o, db, ipsi, melhor))
                melhor = t;
        return melhor;
    };
    for (int db : {110, 105, 90, 80, 70, 60, 50, 45, 40}) {
        const simulator::OndasBera criterio = simulator::ondas_bera_criterio(db);
        for (double u : {-1.0, 0.0, 1.0}) {
            for (bool atrasado : {false, true}) {
                const simulator::OndasBera o =
                    simulator::ondas_bera_sorteadas(criterio, u, atrasado ? std::optional<double>(0.25) : std::nullopt);
                for (int w = 0; w < 3; ++w) {
                    if (o.latencia[w] <= 0)
                        continue;
                    for (bool ipsi : {true, false}) {
                        if (w == 0 && !ipsi)
                            continue;  // wave I only on the stimulated side
                        EXPECT_NEAR(crista(o, db, ipsi, o.latencia[w]), o.latencia[w], 0.001)
                            << db << " dB wave " << w << " u " << u << " late " << atrasado << " ipsi " << ipsi;
                    }
                }
                // Wave V: from half its height to its crest takes over three
                // times as long as from its crest down to half its height; the
                // trough after it goes below a third of its height.
                const double t5 = o.latencia[2];
                const double a = simulator::resposta_bera_uv(o, db, true, t5);
                ASSERT_GT(a, 0) << db;
                double antes = t5, depois = t5, vale = a;
                while (simulator::resposta_bera_uv(o, db, true, antes) > a / 2)
                    antes -= 0.001;
                while (simulator::resposta_bera_uv(o, db, true, depois) > a / 2)
                    depois += 0.001;
                for (double t = t5; t <= t5 + 1.0; t += 0.01)
                    vale = std::min(vale, simulator::resposta_bera_uv(o, db, true, t));
                EXPECT_GT(t5 - antes, 3 * (depois - t5)) << db;
                EXPECT_LT(vale, -a / 3) << db;
            }
        }
    }
}

// Past the norm: each wave at its mean latency plus its tolerance plus the
// delay asked, unless that leaves its window (then 0.1 ms inside it).
TEST(ModuleSimulator, LateBrainstemWavesStandPastTheirNorms)
{
    struct Caso {
        int db;
        double I, III, V;
    };
    const Caso casos[] = {
        {110, 1.43 + 0.16 + 0.25, 3.62 + 0.38 + 0.25, 5.47 + 0.38 + 0.25},
        {90, 1.70 + 0.40 + 0.25, 4.40, 5.80 + 0.38 + 0.25},   // III's window ends at 4.5
        {50, 0, 6.40, 7.35 + 0.84 + 0.25},                    // III's window ends at 6.5
        {40, 0, 0, 7.54 + 0.77 + 0.25},
    };
    for (const Caso& c : casos) {
        ModuleSimulator sim(opcoes({"--seed=4", "--stimuli=2", "--bera-late=0.25"}));
        adquire(sim, 1, c.db, 'd', 10, 1);
        ASSERT_TRUE(sim.verdade_bera().has_value());
        EXPECT_NEAR(sim.verdade_bera()->latencia[0], c.I, 1e-9) << c.db;
        EXPECT_NEAR(sim.verdade_bera()->latencia[1], c.III, 1e-9) << c.db;
        EXPECT_NEAR(sim.verdade_bera()->latencia[2], c.V, 1e-9) << c.db;
    }
    QString erro;
    EXPECT_FALSE(simulator::parse_options({"--bera-late=-0.1"}, &erro).has_value());
    EXPECT_FALSE(simulator::parse_options({"--bera-late=x"}, &erro).has_value());
}

// The truth file: one line per brainstem acquisition, the waves it drew;
// other exam types write nothing.
TEST(ModuleSimulator, TruthFileHoldsTheWavesOfEveryBrainstemAcquisition)
{
    simulator::OndasBera o;
    o.intensidade_db = 80;
    o.latencia[1] = 4.0125;
    o.latencia[2] = 6.031;
    EXPECT_EQ(simulator::linha_verdade(o), QStringLiteral("BERA 80 I 0.000 III 4.013 V 6.031"));

    testsupport::TempDir dir;
    const QString arquivo = dir.file("verdade.txt");
    ModuleSimulator sim(opcoes({"--seed=5", "--stimuli=2", "--truth=" + arquivo}));
    QStringList esperado;
    for (const auto& [exame, db] : {std::pair{1, 110}, std::pair{2, 70}, std::pair{1, 40}}) {
        adquire(sim, uint8_t(exame), db, 'd', exame == 1 ? 10 : 100, 2);
        if (exame == 1) {
            ASSERT_TRUE(sim.verdade_bera().has_value());
            esperado << simulator::linha_verdade(*sim.verdade_bera());
        }
    }
    const QStringList linhas =
        QString::fromLatin1(testsupport::read_file(arquivo)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(linhas, esperado);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("BERA 110 I 1."))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("BERA 40 I 0.000 III 0.000 V "))) << linhas[1].toStdString();

    QString erro;
    EXPECT_FALSE(simulator::parse_options({"--truth="}, &erro).has_value());
}

TEST(ModuleSimulator, OddBallRareResponseCarriesTheP300)
{
    uint8_t raros = 0, freq = 0;
    const QByteArray seq = fun__oddbal_gera_amostras("70/30", raros, freq);
    ModuleSimulator sim(opcoes({"--seed=2", "--stimuli=20", "--noise=5"}));
    const Corrida run = adquire(sim, 4, 80, 'a', 1000, 30, seq);
    const int media_freq = device::le_word(run.epoca, 0);
    const int media_raro = device::le_word(run.epoca, 4);
    ASSERT_GT(media_raro, 50);
    ASSERT_GT(media_freq, media_raro);
    const auto raro = media_uv(run.epoca, 11, 1000, 2, media_raro, 10);
    const auto frequente = media_uv(run.epoca, 11, 1000, 0, media_freq, 10);
    EXPECT_NEAR(latencia_pico(raro, 1000, 250, 450), 310, 30);
    EXPECT_GT(raro[310], frequente[310] + 3);
}

TEST(ModuleSimulator, EegStreamFrames)
{
    for (bool ruins : {false, true}) {
        ModuleSimulator sim(opcoes(ruins ? QStringList{"--bad-eeg-every=3"} : QStringList{}));
        sim.feed(QByteArray("W\x78\x00", 3));
        ASSERT_EQ(sim.stream(), ModuleSimulator::Stream::Eeg);
        QByteArray fluxo;
        for (int i = 0; i < 10; ++i)
            fluxo += sim.next_stream_chunk();
        ASSERT_EQ(fluxo.size() % 5, 0);
        double soma = 0;
        EXPECT_EQ(fluxo.size() / 5, 24);  // 120 frames per second, 200 ms
        for (int f = 0; f < fluxo.size() / 5; ++f) {
            const bool marca = fluxo.at(f * 5) == 'B';
            EXPECT_EQ(marca, !(ruins && (f + 1) % 3 == 0)) << f;
            soma += device::le_word(fluxo, f * 5 + 1);
        }
        EXPECT_NEAR(soma / 24, 2048, 400);  // around the zero line
        sim.feed("F");
        EXPECT_EQ(sim.stream(), ModuleSimulator::Stream::None);
        EXPECT_TRUE(sim.next_stream_chunk().isEmpty());
    }
    ModuleSimulator imp;
    imp.feed("FM");
    const QByteArray leitura = imp.next_stream_chunk();
    ASSERT_EQ(leitura.size(), 9);
    EXPECT_EQ(leitura.at(1), 3);
}
