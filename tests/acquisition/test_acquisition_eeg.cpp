// The EEG recording against the module simulator: frames, the stop, the
// stored last part, synchronisation failures and what is kept after them.
#include "test_acquisition_fixture.h"

#include "acquisition/eeg_amplifier_controls.h"
#include "acquisition/eeg_recording.h"
#include "acquisition/eeg_stored.h"
#include "device/amplifier_block.h"
#include "database/database.h"

#include <QSqlQuery>

using namespace aquisicao_teste;
using eeg::FimEEG;

namespace {

// Runs the EEG recording against a module simulator, then compares its result record, its messages
// and the database column with what the ending should leave. The fixture replaces the recording's
// callbacks with ones that note each call in its own fields, so a test can read afterwards what
// was plotted, labelled, locked or reloaded. The start call returns once the recording has ended,
// so a stop has to be arranged beforehand and comes from inside the frame callback. The waits are
// shared by the whole program: they are changed before a run and put back after it. The scroll and
// selection tests need no simulator.
class GravacaoEEGTeste : public AquisicaoFixture {
protected:
    void SetUp() override
    {
        AquisicaoFixture::SetUp();
        // The simulator's stream never pauses, so a long wait for each frame
        // costs nothing; the recording's own short waits would turn a frame
        // that a loaded machine delays into a lost module and another ending.
        eeg::tempos_eeg().primeira_leitura = 10000;
        eeg::tempos_eeg().quadro = 10000;
        eeg::tempos_eeg().ressincronia = 10000;
        painel_eeg.amplificadores = device::amplificadores("50µV", "0,1Hz", "100Hz", "SIM", "50µV", "0,1Hz", "100Hz",
                                                           "SIM");
        // The recording works on painel_eeg itself, not on a copy: tests change the combos during
        // a run and read the duration and scroll values from the same object afterwards.
        gravacao = std::make_unique<eeg::GravacaoEEG>(msc, tmr, painel_eeg);
        gravacao->g_lng_id_paciente = 1;
        gravacao->g_lng_id_indice_consulta = 1;
        gravacao->eventos.habilita_controles = [this](bool opcao) { bloqueios << opcao; };
        // Stands in for the database loader and counts its calls, which shows whether an ending
        // fell back on the earlier recording. With anterior_esq left empty it returns false, as if
        // nothing were stored.
        gravacao->eventos.carrega_sinal_bd = [this](QByteArray& e, QByteArray& d) {
            ++carregamentos;
            e = anterior_esq;
            d = anterior_dir;
            return !e.isEmpty();
        };
        gravacao->eventos.plota_sinal_bd = [this](const QByteArray& e, const QByteArray&, int, int n) {
            plotado = e;
            segundos_tela = n;
        };
        gravacao->desenho.texto = [this](double x, double, const QString& t) { rotulos << qMakePair(x, t); };
        // Counts blue lines and ignores every other colour, so whatever else is drawn does not
        // disturb the expected number.
        gravacao->desenho.linha = [this](double, double, double, double, eeg::DesenhoEEG::Cor cor, bool) {
            if (cor == eeg::DesenhoEEG::Azul)
                ++segmentos;
        };
    }
    void TearDown() override
    {
        // tempos_eeg() gives a reference to shared values, so without this reset the long waits
        // would carry over into tests that run later in the same program.
        eeg::tempos_eeg() = eeg::TemposEEG{};
        AquisicaoFixture::TearDown();
    }
    // Ends the recording once `quadros` frames have come in.
    void parar_apos(int quadros)
    {
        // The equality makes the stop happen once, at that exact count; frames that still arrive
        // afterwards do not ask for it again. Setting this replaces any earlier apos_quadro
        // callback.
        gravacao->eventos.apos_quadro = [this, quadros](int32_t q) {
            if (q == quadros)
                gravacao->sub__EEG_terminar_aquisicao();
        };
    }
    QByteArray coluna_banco(const char* coluna)
    {
        // A column name cannot be bound as a query value, so it is put into the text. A NULL
        // column comes back as an empty array and a missing row as "<nenhuma>", which keeps the
        // two apart.
        QSqlQuery q(database::cnt_banco());
        q.exec(QStringLiteral("SELECT %1 FROM consulta WHERE id_indice_consulta = 1").arg(coluna));
        return q.next() ? q.value(0).toByteArray() : QByteArray("<nenhuma>");
    }

    // Declared before gravacao because members are destroyed in reverse order: the panel must
    // outlive the recording that refers to it.
    eeg::PainelEEG painel_eeg;
    std::unique_ptr<eeg::GravacaoEEG> gravacao;
    QList<bool> bloqueios;
    int carregamentos = 0;
    QByteArray anterior_esq, anterior_dir, plotado;
    int segundos_tela = 0;
    QList<QPair<double, QString>> rotulos;
    int segmentos = 0;
};

// The last frame received is left out: 125 frames in, 124 stored, at two bytes a sample 248 bytes
// for each ear.
TEST_F(GravacaoEEGTeste, StopStoresTheFramesBeforeTheLastAndLabelsTheSeconds)
{
    SimuladorLocal sim;
    aponta_porta_1(sim.caminho());
    parar_apos(125);
    // Has to exist before the run starts, since the messages raised during the run are read back
    // from it.
    platform::PromptScript script;
    gravacao->sub__EEG_iniciar_aquisicao();

    const auto& r = gravacao->resultado();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
    EXPECT_EQ(r.fim, FimEEG::Armazenada);
    EXPECT_EQ(r.quadros_recebidos, 125);
    EXPECT_EQ(r.quadros_armazenados, 124);
    EXPECT_FALSE(gravacao->fboo_EEG_fazendo_aquisicao);
    // "W" with the rate 120, low byte first, after the amplifier block.
    EXPECT_TRUE(sim.recebido().contains(QByteArray("W\x78\x00", 3)));
    // The history keeps the command letters in the order received: the amplifier block (A) goes
    // out before the rate (W), and the run closes with three F.
    EXPECT_TRUE(sim.modulo().history().startsWith("FESAW"));
    EXPECT_TRUE(sim.modulo().history().endsWith("FFF"));
    EXPECT_FALSE(sim.modulo().stream() == simulator::ModuleSimulator::Stream::Eeg);

    // Samples are two bytes, low byte first, and 4095 is the largest 12-bit value (bytes 0xFF
    // 0x0F). If the pairing slipped and a frame's 'B' mark (66) landed in a high byte, the value
    // would be at least 66 * 256 = 16896 and fail here.
    const QByteArray esq = gravacao->fstr_eeg_sinal_ouvido_esquerdo;
    ASSERT_EQ(esq.size(), 248);
    EXPECT_EQ(gravacao->fstr_eeg_sinal_ouvido_direito.size(), 248);
    for (int i = 0; i < esq.size(); i += 2) {
        const int v = uint8_t(esq[i]) + 256 * uint8_t(esq[i + 1]);
        ASSERT_LE(v, 4095) << i;
    }
    EXPECT_EQ(coluna_banco("str_eeg_sinal_ouvido_esquerdo"), esq);
    EXPECT_EQ(coluna_banco("str_eeg_sinal_ouvido_direito"), gravacao->fstr_eeg_sinal_ouvido_direito);
    // Whole seconds: 124 samples at 120 a second are counted as 1.
    EXPECT_EQ(painel_eeg.lbl__valor_duracao_eeg, "1 s");
    EXPECT_EQ(plotado, esq);
    EXPECT_EQ(segundos_tela, 9);
    // The first seconds label once 120 frames have come in.
    ASSERT_EQ(rotulos.size(), 1);
    EXPECT_EQ(rotulos.first().second, "    1");
    EXPECT_DOUBLE_EQ(rotulos.first().first, 105);
    // One line fewer than the 124 frames stored, as joining points takes one line less than there
    // are points.
    EXPECT_EQ(segmentos, 123);
    EXPECT_EQ(bloqueios, (QList<bool>{false, true}));
    EXPECT_EQ(painel_eeg.ponteiro, 0);
    // A recording that was stored does not ask for the earlier one to be loaded again.
    EXPECT_EQ(carregamentos, 0);
}

// A recording whose consultation row is gone is stored nowhere: it is not
// reported as stored, and the operator is told.
TEST_F(GravacaoEEGTeste, AStopThatWroteNoRowIsNotReportedAsStored)
{
    SimuladorLocal sim;
    aponta_porta_1(sim.caminho());
    parar_apos(125);
    // Set after SetUp has chosen consultation 1, so the update matches no row although the
    // recording itself goes normally.
    gravacao->g_lng_id_indice_consulta = 2;  // no such consultation
    platform::PromptScript script;
    gravacao->sub__EEG_iniciar_aquisicao();

    const auto& r = gravacao->resultado();
    EXPECT_EQ(r.fim, FimEEG::FalhaArmazenamento);
    EXPECT_FALSE(r.gravado_no_banco);
    EXPECT_EQ(script.message_texts(),
              QStringList{"A gravação do EEG não foi armazenada: a consulta não foi encontrada no banco de dados."});
    // Empty rather than "<nenhuma>": row 1 exists, and the failed store did not write into it by
    // mistake.
    EXPECT_TRUE(coluna_banco("str_eeg_sinal_ouvido_esquerdo").isEmpty());
    EXPECT_FALSE(gravacao->fboo_EEG_fazendo_aquisicao);
}

// One ending of a recording: how the simulator misbehaves or when the operator stops, and what
// must then be shown and kept. nome becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct CasoSincronia {
    const char* nome;
    QStringList opcoes;
    int parar_em;             // 0: never
    QString mensagem;         // prefix; empty: none
    // Compared with the icon bits of the message style; 0 means a message without an icon.
    int icone;
    FimEEG fim;
    // Also chooses the checks: a positive count expects a new recording in the row, 0 expects the
    // old one untouched and loaded once.
    int armazenados;          // frames stored in the database (0: the earlier recording kept)
};

class SincroniaEEG : public GravacaoEEGTeste, public ::testing::WithParamInterface<CasoSincronia> {};

TEST_P(SincroniaEEG, WhatIsKeptAfterEachEnding)
{
    const CasoSincronia& caso = GetParam();
    // Every read here ends when its bytes arrive, the stream never pauses:
    // long waits cost nothing, and a loaded machine that delays the
    // simulator past a short one would turn a late frame into a lost mark
    // (or let a resynchronisation land on the next frame's), changing what
    // is kept.
    eeg::tempos_eeg().primeira_leitura = 10000;
    eeg::tempos_eeg().quadro = 10000;
    eeg::tempos_eeg().ressincronia = 10000;
    testsupport::SimulatorProcess sim(caso.opcoes);
    aponta_porta_1(sim.path());
    // Not empty, so the loader callback reports an earlier recording. Its bytes differ from the
    // 'antes' put in the row below, which keeps the two checks independent: one for what is
    // plotted, one for what the database holds.
    anterior_esq = QByteArray(240, 'e');
    anterior_dir = QByteArray(240, 'd');
    exec("UPDATE consulta SET str_eeg_sinal_ouvido_esquerdo = 'antes' WHERE id_indice_consulta = 1");
    if (caso.parar_em > 0)
        parar_apos(caso.parar_em);
    platform::PromptScript script;
    gravacao->sub__EEG_iniciar_aquisicao();
    eeg::tempos_eeg() = eeg::TemposEEG{};

    const auto& r = gravacao->resultado();
    EXPECT_EQ(r.fim, caso.fim);
    if (caso.mensagem.isEmpty()) {
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
    } else {
        // Asserted, not just expected, because the next lines take the first message and must not
        // run on an empty list.
        ASSERT_EQ(script.message_texts().size(), 1);
        EXPECT_TRUE(script.message_texts().first().startsWith(caso.mensagem)) << script.message_texts().first().toStdString();
        // 0x70 keeps the icon part of a message box style (vbCritical is 0x10, vbExclamation 0x30)
        // and drops the bits that choose the buttons.
        EXPECT_EQ(script.messages().front().style & 0x70, caso.icone);
    }
    if (caso.armazenados > 0) {
        // Two bytes a sample: 28 frames kept give a column of 56 bytes.
        EXPECT_EQ(coluna_banco("str_eeg_sinal_ouvido_esquerdo").size(), 2 * caso.armazenados);
        EXPECT_EQ(carregamentos, 0);
    } else {
        EXPECT_EQ(coluna_banco("str_eeg_sinal_ouvido_esquerdo"), "antes");
        EXPECT_EQ(carregamentos, 1);
        EXPECT_EQ(plotado, anterior_esq);   // the earlier recording is shown again
        EXPECT_EQ(segundos_tela, 9);
    }
    // However the recording ended, the last call must have enabled the controls again.
    EXPECT_EQ(bloqueios.last(), true);
}

// The rows with parar_em 0 have no stop arranged: the synchronisation failure itself must end the
// run. The last two rows stand on either side of the length limit, with five frames kept refused
// and six stored.
const CasoSincronia kSincronias[] = {
    {"sem_marcas", {"--bad-eeg-marks"}, 0, "Ocorreu erro de sincronismo ao receber o sinal de EEG (1)\r\n", 0,
     FimEEG::Curta, 0},
    // Frame 30 has no mark: frames 1 to 28 are kept (the last one received is not).
    {"quadro_30", {"--bad-eeg-every=30"}, 0, "Ocorreu erro de sincronismo ao receber o sinal de EEG (2)\r\n",
     platform::vbExclamation, FimEEG::Armazenada, 28},
    // Six frames leave five: too short to replace the stored recording.
    {"curta", {}, 6, "", 0, FimEEG::Curta, 0},
    {"sete", {}, 7, "", 0, FimEEG::Armazenada, 6},
};

// Names each case after its nome instead of its index, so a failure says which ending broke.
INSTANTIATE_TEST_SUITE_P(Eeg, SincroniaEEG, ::testing::ValuesIn(kSincronias),
                         [](const auto& info) { return std::string(info.param.nome); });

// The same two handlers are called without a recording and during one; only the second time may
// bytes reach the module. The changes are made from the frame callback, because the start call
// does not return until the run is over.
TEST_F(GravacaoEEGTeste, AmplifierChangesReachTheModuleOnlyWhileRecording)
{
    SimuladorLocal sim;
    aponta_porta_1(sim.caminho());
    eeg::ControlesAmplificadorEEG controles(*gravacao, msc, painel_eeg);
    // No recording: nothing is sent, the button still fills the combos.
    controles.cbo__amplificador_eeg_Click("cbo__ganho_canal_esquerdo_eeg_Click");
    controles.cmd__seta_configuracoes_padroes_amplificadores_eeg_Click();
    EXPECT_TRUE(sim.recebido().isEmpty());
    const device::PainelAmplificadores& a = painel_eeg.amplificadores;
    for (const device::EstadoCombo* c : {&a.ganho_esquerdo, &a.ganho_direito})
        EXPECT_EQ(c->text, "50µV");
    for (const device::EstadoCombo* c : {&a.passa_altas_esquerdo, &a.passa_altas_direito})
        EXPECT_EQ(c->text, "100Hz");
    // 5000Hz is none of the values SetUp put in the panel, so this check proves that the button
    // wrote the combos; the gain and the notch had these texts already.
    for (const device::EstadoCombo* c : {&a.passa_baixas_esquerdo, &a.passa_baixas_direito})
        EXPECT_EQ(c->text, "5000Hz");
    for (const device::EstadoCombo* c : {&a.notch_esquerdo, &a.notch_direito})
        EXPECT_EQ(c->text, "SIM");
    // Taken after the button filled the panel, so it is both the block sent at the start and the
    // one the button sends again at frame 30.
    QByteArray recomendado;
    ASSERT_TRUE(fun__monta_configuracao_amplificadores(painel_eeg.amplificadores, recomendado));

    // Declared outside the callback, which fills it at frame 20, so that it can still be compared
    // after the run.
    QByteArray alterado;
    gravacao->eventos.apos_quadro = [&](int32_t q) {
        if (q == 20) {
            painel_eeg.amplificadores.ganho_esquerdo = device::combo("200µV", 4, 7);
            ASSERT_TRUE(fun__monta_configuracao_amplificadores(painel_eeg.amplificadores, alterado));
            controles.cbo__amplificador_eeg_Click("cbo__ganho_canal_esquerdo_eeg_Click");
        } else if (q == 30) {
            controles.cmd__seta_configuracoes_padroes_amplificadores_eeg_Click();
        } else if (q == 40) {
            // The callback set here takes the place of the one from parar_apos, so it has to stop
            // the recording itself.
            gravacao->sub__EEG_terminar_aquisicao();
        }
    };
    platform::PromptScript script;
    gravacao->sub__EEG_iniciar_aquisicao();
    EXPECT_EQ(gravacao->resultado().fim, FimEEG::Armazenada);
    // The start's block, the change's and the button's: one each.
    EXPECT_EQ(sim.modulo().history().count('A'), 3);
    // Were the two blocks equal, the count below could not tell the changed block from the other
    // two.
    EXPECT_NE(alterado, recomendado);
    EXPECT_EQ(sim.recebido().count("A" + alterado), 1);
    // The module ends up with the button's block because that one was sent last.
    EXPECT_EQ(sim.modulo().amplifier_block(), recomendado);
    EXPECT_FALSE(controles.fboo_carregando_valores_eeg);
}

// The loader of the stored recording, on the consultation's row.
TEST_F(GravacaoEEGTeste, TheStoredRecordingLoadsUnlessEmptyOrBlank)
{
    // A left channel that is NULL, empty or all spaces means no recording, whatever the right one
    // holds. Spaces among other bytes are data: with the low byte first, the fifth case's left
    // channel reads 32 + 256 * 1 = 288 and 32 + 256 * 2 = 544.
    struct {
        QVariant esquerdo, direito;
        bool carregado;
    } casos[] = {
        {QVariant(), QByteArray(20, 'x'), false},
        {QByteArray(), QByteArray(), false},
        {QByteArray(" "), QByteArray(" "), false},
        {QByteArray("    "), QByteArray("ab"), false},
        {QByteArray(" \x01 \x02", 4), QByteArray("\0\x08\0\x09", 4), true},  // blanks are sample bytes too
        {QString("abcd"), QString("ef"), true},                              // text left by an older tool
    };
    for (const auto& c : casos) {
        QSqlQuery q(database::cnt_banco());
        q.prepare("UPDATE consulta SET str_eeg_sinal_ouvido_esquerdo=?, str_eeg_sinal_ouvido_direito=? "
                  "WHERE id_indice_consulta=1");
        q.addBindValue(c.esquerdo);
        q.addBindValue(c.direito);
        ASSERT_TRUE(q.exec());
        // Filled beforehand so that the checks below can see a refused load clear both outputs
        // rather than leave old contents in them.
        QByteArray e = "antes", d = "antes";
        EXPECT_EQ(eeg::fun__EEG_carrega_sinal_BD(1, 1, e, d), c.carregado) << c.esquerdo.toString().toStdString();
        if (c.carregado) {
            EXPECT_EQ(e, c.esquerdo.toByteArray());
            EXPECT_EQ(d, c.direito.toByteArray());
        } else {
            EXPECT_TRUE(e.isEmpty());
            EXPECT_TRUE(d.isEmpty());
        }
    }
    QByteArray e, d;
    EXPECT_FALSE(eeg::fun__EEG_carrega_sinal_BD(1, 99, e, d));  // no such consultation
}

TEST(EEGRolagem, WholeSecondsLessTheScreen)
{
    // At 120 samples a second of two bytes, 2400 bytes are 10 s; a width of 125 * 8 holds 8 of
    // them, leaving 2 steps. 2397 bytes fall short of the tenth second, so 9 - 8 = 1. 100 bytes
    // are less than a second, and the maximum stops at 0 instead of going negative.
    struct {
        int comprimento, largura, maximo;
    } casos[] = {{2400, 125 * 9, 1}, {2400, 125 * 8, 2}, {2397, 125 * 8, 1}, {2399, 125 * 8, 2} /* 1199.5 samples round to 1200 */, {100, 125 * 9, 0}, {43200, 125 * 8, 172}};
    for (const auto& c : casos) {
        const auto f = eeg::sub__EEG_inicializa_scroll_bar(c.comprimento, 120, 2, c.largura);
        EXPECT_EQ(f.maximo, c.maximo) << c.comprimento << " " << c.largura;
        EXPECT_EQ(f.valor, 0);
        // The bar stays enabled even when its maximum is 0.
        EXPECT_TRUE(f.habilitada);
    }
}

TEST_F(GravacaoEEGTeste, AFailedRecordingShowsTheStoredOneAgainFromTheDatabase)
{
    // With both callbacks removed, the recording has to load the stored signal through its own
    // code, which the other tests replace.
    gravacao->eventos.carrega_sinal_bd = nullptr;
    gravacao->eventos.plota_sinal_bd = nullptr;
    // 2400 bytes are 1200 samples, 10 s at 120 a second.
    const QByteArray anterior(2400, '\x07');
    QSqlQuery q(database::cnt_banco());
    q.prepare("UPDATE consulta SET str_eeg_sinal_ouvido_esquerdo=?, str_eeg_sinal_ouvido_direito=? "
              "WHERE id_indice_consulta=1");
    q.addBindValue(anterior);
    q.addBindValue(anterior);
    ASSERT_TRUE(q.exec());
    // Marks that never come: the first read's own wait is what ends it.
    eeg::tempos_eeg() = eeg::TemposEEG{};
    // Short on purpose, unlike the waits from SetUp: no valid mark will arrive, so the run lasts
    // as long as this wait does.
    eeg::tempos_eeg().primeira_leitura = 300;
    testsupport::SimulatorProcess sim({"--bad-eeg-marks"});
    aponta_porta_1(sim.path());
    platform::PromptScript script;
    gravacao->sub__EEG_iniciar_aquisicao();
    eeg::tempos_eeg() = eeg::TemposEEG{};
    EXPECT_EQ(gravacao->resultado().fim, FimEEG::Curta);
    // The buffer in memory holds the stored signal again, not remains of the failed run.
    EXPECT_EQ(gravacao->fstr_eeg_sinal_ouvido_esquerdo, anterior);
    // Ten seconds loaded, eight of them fit the screen less one: two steps.
    EXPECT_EQ(painel_eeg.hsb__sinal_eeg_maximo, 2);
    EXPECT_TRUE(painel_eeg.hsb__sinal_eeg_habilitado);
    EXPECT_EQ(coluna_banco("str_eeg_sinal_ouvido_esquerdo"), anterior);
}

TEST(EEGSelecao, TheLast180SecondsEndOneFrameBeforeTheLast)
{
    // Frame k carries k in both channels (low byte first).
    auto buffer = [](int quadros) {
        // Five bytes a frame: the mark, then left and right, low byte first. Frame 21601 is
        // 0x5461, so it carries 0x61 0x54 twice.
        QByteArray b;
        for (int k = 1; k <= quadros; ++k) {
            const char lo = char(k & 0xFF), hi = char((k >> 8) & 0xFF);
            b.append('B').append(lo).append(hi).append(lo).append(hi);
        }
        return b;
    };
    // One helper is used on the left channel's start and the other on the right channel's end, so
    // a mix-up of either end or either channel shows. Both read fixed positions and need at least
    // one sample.
    auto primeiro = [](const QByteArray& t) { return uint8_t(t[0]) + 256 * uint8_t(t[1]); };
    auto ultimo = [](const QByteArray& t) { return uint8_t(t[t.size() - 2]) + 256 * uint8_t(t[t.size() - 1]); };
    // The limit is 180 * 120 = 21600 frames. Of 21602 received the last is dropped and frames 2 to
    // 21601 stay; of 30000 the first one kept is 29999 - 21600 + 1 = 8400.
    struct {
        int recebidos;
        int primeiro, ultimo;
        const char* duracao;
    } casos[] = {{60, 1, 59, "0 s"}, {121, 1, 120, "1 s"}, {21601, 1, 21600, "180 s"}, {21602, 2, 21601, "180 s"},
                 {30000, 8400, 29999, "180 s"}};
    for (const auto& c : casos) {
        const QByteArray b = buffer(c.recebidos);
        // The second argument is the offset at which the last frame starts, and that is what
        // leaves this frame out.
        const auto s = eeg::seleciona_gravacao(b, 5 * c.recebidos - 5);
        EXPECT_EQ(s.esquerdo.size(), 2 * (c.ultimo - c.primeiro + 1)) << c.recebidos;
        EXPECT_EQ(primeiro(s.esquerdo), c.primeiro & 0xFFFF) << c.recebidos;
        EXPECT_EQ(ultimo(s.direito), c.ultimo & 0xFFFF) << c.recebidos;
        EXPECT_EQ(s.duracao, c.duracao) << c.recebidos;
    }
    // -5 is what the same formula gives for zero frames; the selection must return nothing rather
    // than read before the buffer.
    EXPECT_TRUE(eeg::seleciona_gravacao(QByteArray(), -5).esquerdo.isEmpty());
}

} // namespace

namespace {

TEST_F(GravacaoEEGTeste, ARunTimeErrorStillFinishesTheModuleAndStoresWhatArrived)
{
    testsupport::SimulatorProcess sim;
    aponta_porta_1(sim.path());
    exec("UPDATE consulta SET str_eeg_sinal_ouvido_esquerdo = 'antes' WHERE id_indice_consulta = 1");
    // Throws at frame 30 and at any later one, so a recording that carried on after the error
    // would fail again; a single message is expected below.
    gravacao->eventos.apos_quadro = [](int32_t quadros) {
        if (quadros >= 30)
            throw platform::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    };
    platform::PromptScript script;
    gravacao->sub__EEG_iniciar_aquisicao();
    const auto& r = gravacao->resultado();
    EXPECT_EQ(r.fim, FimEEG::ErroExecucao);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts().first().contains("[sub__EEG_gerencia_aquisicao]"));
    const QByteArray guardado = coluna_banco("str_eeg_sinal_ouvido_esquerdo");
    EXPECT_NE(guardado, "antes");
    // More than five samples, the length that the table of endings treats as too short to store.
    // The exact count is left open.
    EXPECT_GT(guardado.size(), 2 * 5);
    EXPECT_FALSE(gravacao->fboo_EEG_fazendo_aquisicao);
}

} // namespace
