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
    const QByteArray v = junta(sim.feed("V"));
    EXPECT_EQ(v.size(), 44);
    EXPECT_EQ(v.mid(31, 4), "2.10");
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

TEST(ModuleSimulator, AveragedBrainstemResponseShowsWaveVLaterAtLowIntensity)
{
    double latencia[2] = {0, 0};
    const int intensidades[2] = {80, 40};
    for (int k = 0; k < 2; ++k) {
        ModuleSimulator sim(opcoes({"--seed=11", "--stimuli=20", "--noise=1.5"}));
        const Corrida run = adquire(sim, 1, intensidades[k], 'd', 10, 60);
        ASSERT_GT(run.averaged, 800);
        EXPECT_LE(run.averaged, device::le_word(run.epoca, 2));
        const auto direito = media_uv(run.epoca, 7, 500, 1, run.averaged, 10);
        // The crest of the mean over 0.2 ms: the residual noise of single
        // samples would move it by more than the waves' own spread.
        std::vector<double> suave(direito.size(), 0);
        for (size_t i = 5; i + 5 < direito.size(); ++i)
            for (size_t j = i - 5; j <= i + 5; ++j)
                suave[i] += direito[j] / 11;
        latencia[k] = latencia_pico(suave, 50000, 4.5, 9.5);
        // Wave V stands clear of the residual noise, where the simulator says it put it.
        ASSERT_TRUE(sim.verdade_bera().has_value());
        EXPECT_NEAR(latencia[k], sim.verdade_bera()->latencia[2], 0.06) << intensidades[k];
        const double v = direito[static_cast<size_t>(latencia[k] * 50)];
        double base = 0;
        for (int i = 0; i < 25; ++i)
            base += std::abs(direito[static_cast<size_t>(i)]);
        EXPECT_GT(v, 4 * base / 25) << intensidades[k];
    }
    EXPECT_GT(latencia[1], latencia[0]);
}

// The waves sit at the adult criterion's mean latencies of the range the
// peak search would choose, each moved by at most one standard deviation.
TEST(ModuleSimulator, BrainstemWavesFollowTheAdultCriterion)
{
    struct Caso {
        int db;
        double I, sdI, III, sdIII, V, sdV;
    };
    const Caso casos[] = {
        {110, 1.43, 0.16, 3.62, 0.38, 5.47, 0.38},
        {100, 1.55, 0.24, 3.70, 0.28, 5.61, 0.40},
        {80, 0, 0, 4.01, 0.56, 6.01, 0.48},
        {72, 0, 0, 4.35, 0.73, 6.21, 0.59},   // between ranges: the 75 dB range
        {40, 0, 0, 0, 0, 7.54, 0.77},         // below the lowest range: 45 dB
        {130, 1.43, 0.16, 3.62, 0.38, 5.47, 0.38},
    };
    for (const Caso& c : casos) {
        const simulator::OndasBera o = simulator::ondas_bera_criterio(c.db);
        EXPECT_DOUBLE_EQ(o.latencia[0], c.I) << c.db;
        EXPECT_DOUBLE_EQ(o.desvio[0], c.sdI) << c.db;
        EXPECT_DOUBLE_EQ(o.latencia[1], c.III) << c.db;
        EXPECT_DOUBLE_EQ(o.desvio[1], c.sdIII) << c.db;
        EXPECT_DOUBLE_EQ(o.latencia[2], c.V) << c.db;
        EXPECT_DOUBLE_EQ(o.desvio[2], c.sdV) << c.db;
        for (uint32_t semente = 1; semente <= 20; ++semente) {
            ModuleSimulator sim(opcoes({"--seed=" + QString::number(semente), "--stimuli=2"}));
            adquire(sim, 1, c.db, 'a', 10, 1);
            ASSERT_TRUE(sim.verdade_bera().has_value());
            const simulator::OndasBera& v = *sim.verdade_bera();
            for (int w = 0; w < 3; ++w) {
                if (o.latencia[w] == 0)
                    EXPECT_EQ(v.latencia[w], 0) << c.db;
                else
                    EXPECT_LE(std::abs(v.latencia[w] - o.latencia[w]), o.desvio[w] + 1e-9) << c.db;
            }
        }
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
