// The records window's acquisition key opens the acquisition window inside
// the frame, and the acquisition window's records key brings the records
// window back.
#include "acquisition/acquisition_run.h"
#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/vistas_janela.h"
#include "common/simulator_process.h"
#include "config/typ_ini.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "parameters/painel_parametros_widget.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "platform/vb_numbers.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"
#include "reports/frm__22_imprimir.h"
#include "acquisition/trace_record.h"
#include "common/tempos_rapidos.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QMap>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <QToolBar>

using namespace platform;

namespace {

class AcquisitionRoad : public FrameFixture {
protected:
    // The acquisition window with the factory settings (automatic analysis
    // on), its module the simulator with a clean wave, which writes where it
    // put the waves of each run into `verdade`.
    void abre_sobre_onda_limpa()
    {
        simulador_ = std::make_unique<testsupport::SimulatorProcess>(
            QStringList{"--noise=-1", "--stimuli=40", "--seed=12", "--truth=" + verdade});
        ASSERT_TRUE(simulador_->running());
        ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
        ASSERT_EQ(g_ini.str_aquisicao_analise_sinal_automaticamente, QStringLiteral("SIM"));
        liga_ao_simulador(simulador_->path());
        frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
        ASSERT_NE(frame_->aquisicao(), nullptr);
    }
    void TearDown() override
    {
        FrameFixture::TearDown();
        simulador_.reset();
    }
    // Amplifiers at 20 µV full scale, chosen with the keyboard: the trace is
    // analysed as stored, in whole-number steps, and at 100 µV a 60 dB
    // wave V is a few steps high, its top a plateau wider than 0.1 ms.
    void ganhos_de_20uV(frm__22_aquisicao* janela)
    {
        for (const char* nome : {"cbo__ganho_canal_esquerdo_aquisicao", "cbo__ganho_canal_direito_aquisicao"}) {
            auto* ganho = janela->painel_widget()->findChild<QComboBox*>(QString::fromLatin1(nome));
            ASSERT_NE(ganho, nullptr) << nome;
            ganho->setFocus();
            for (int n = 0; n < 10 && ganho->currentText() != QStringLiteral("20µV"); ++n)
                QTest::keyClick(ganho, ganho->currentIndex() < ganho->findText(QStringLiteral("20µV")) ? Qt::Key_Down
                                                                                                     : Qt::Key_Up);
            ASSERT_EQ(ganho->currentText(), QStringLiteral("20µV"));
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(janela->painel().cbo__ganho_canal_direito_aquisicao.Text(), QStringLiteral("20µV"));
    }
    // BERA trace `tracado`, acquired at `db` on the right ear, analysed by
    // the range of its intensity: both channels stored, and waves I, III
    // and V of the stimulated ear where the simulator's truth line of that
    // run ("BERA 105 I 1.512 III 3.701 V 5.604", the `tracado`-th line of
    // `verdade`) says, within 0.1 ms. Returns the stored latencies of I,
    // III and V of both channels ("Esq I 1,51 III ..." when wanted).
    void confere_analise(const QString& verdade, int tracado, int db, QString* latencias = nullptr)
    {
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "SELECT COUNT(*), l.Id_faixa, d.FaixaEstimulo FROM Consulta_Resultados_analise r "
            "JOIN Consulta_Sinais_aquisitados s ON s.Id_Sinais_Aquisitados = r.Id_Sinais_Aquisitados "
            "JOIN Consulta_Lista_de_exames l ON l.Id_indice_lista_exames = s.Id_indice_lista_exames "
            "JOIN Criterio_Analise_Dados d ON d.id_faixa = l.Id_faixa "
            "WHERE l.Id_Exame = ? AND l.Id_Tipo_Exame = 1")));
        q.addBindValue(tracado);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 28);
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("%1-%1").arg(db, 3, 10, QLatin1Char('0')));

        const QStringList linhas =
            QString::fromLatin1(testsupport::read_file(verdade)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(linhas.size(), tracado);
        const QStringList campos = linhas[tracado - 1].split(QLatin1Char(' '));
        ASSERT_EQ(campos.size(), 8) << linhas[tracado - 1].toStdString();
        EXPECT_EQ(campos[1], QString::number(db));
        const int picos[3] = {1, 3, 5};
        const char* nomes[3] = {"I", "III", "V"};
        for (int canal : {1, 2}) {
            if (latencias)
                *latencias += canal == 1 ? QStringLiteral("Esq") : QStringLiteral(" Dir");
            for (int w = 0; w < 3; ++w) {
                QSqlQuery r(database::cnt_banco());
                ASSERT_TRUE(r.prepare(QStringLiteral(
                    "SELECT r.Analise, r.Latencia FROM Consulta_Resultados_analise r "
                    "JOIN Consulta_Sinais_aquisitados s ON s.Id_Sinais_Aquisitados = r.Id_Sinais_Aquisitados "
                    "JOIN Consulta_Lista_de_exames l ON l.Id_indice_lista_exames = s.Id_indice_lista_exames "
                    "WHERE l.Id_Exame = ? AND l.Id_Tipo_Exame = 1 AND r.Id_canal = ? AND r.Pico_analise = ?")));
                r.addBindValue(tracado);
                r.addBindValue(canal);
                r.addBindValue(picos[w]);
                ASSERT_TRUE(r.exec() && r.next()) << picos[w];
                if (latencias)
                    *latencias += QStringLiteral(" %1 %2").arg(QLatin1String(nomes[w]),
                                                               r.value(0).toInt() ? vb::Format(r.value(1).toDouble(), QStringLiteral("0.00"))
                                                                                  : QStringLiteral("-"));
                if (canal != 2)
                    continue;
                const double esperado = campos[3 + 2 * w].toDouble();
                if (esperado <= 0) {
                    EXPECT_EQ(r.value(0).toInt(), 0) << "wave " << picos[w];  // no window for it at this intensity
                    continue;
                }
                EXPECT_EQ(r.value(0).toInt(), 1) << "wave " << picos[w];
                EXPECT_NEAR(r.value(1).toDouble(), esperado, 0.1)
                    << "wave " << picos[w] << " " << linhas[tracado - 1].toStdString();
            }
        }
    }

    const QString verdade = tmp(QStringLiteral("verdade.txt"));
    std::unique_ptr<testsupport::SimulatorProcess> simulador_;
};

TEST_F(AcquisitionRoad, TheAcquisitionKeyOpensTheWindowAndItsRecordsKeyComesBack)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    ASSERT_EQ(g_lng_id_indice_consulta, 1);
    script.clear();

    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(g_modulo_ativo, 2);
    EXPECT_FALSE(frame_->cadastro()->isEnabled());
    EXPECT_TRUE(frame_->submenu(QStringLiteral("mnu__analise"))->menuAction()->isVisible());
    EXPECT_EQ(janela->sst__tipos_exames->currentIndex(), 0);  // a new consultation opens on BERA
    EXPECT_TRUE(janela->isVisible());

    // The Aquisição menu reaches the window: a right-ear trace.
    QAction* incluir = frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"));
    ASSERT_TRUE(incluir->isEnabled());
    incluir->trigger();
    EXPECT_EQ(janela->cbo__tracados->count(), 1);
    EXPECT_TRUE(frame_->mnu(QStringLiteral("mnu__aquisicao__iniciar"))->isEnabled());
    EXPECT_FALSE(frame_->mnu(QStringLiteral("mnu__aquisicao__abrir"))->isEnabled());

    // Back: the trace never acquired goes, the records window returns.
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_modulo_cadastro"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame_->aquisicao(), nullptr);
    EXPECT_EQ(g_modulo_ativo, 1);
    EXPECT_TRUE(frame_->cadastro()->isEnabled());
    EXPECT_FALSE(frame_->submenu(QStringLiteral("mnu__analise"))->menuAction()->isVisible());
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Consulta_Lista_de_exames")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
}

// The window the frame opens carries what other windows hang on it: the
// protocol list of the exam type, and a print key that prints the window's
// own traces (the exam frame of the print dialog), not the records window's.
TEST_F(AcquisitionRoad, TheWindowTheFrameOpensListsProtocolsAndPrintsItsTraces)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(
        abre_com_paciente([this] { sql("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (7, 'Limiar de BERA', 1)"); }));
    script.clear();

    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    ASSERT_NE(janela->dtc__lista_roteiros, nullptr);
    EXPECT_NE(janela->dtc__lista_roteiros->findText(QStringLiteral("Limiar de BERA")), -1);

    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
    ASSERT_EQ(janela->cbo__tracados->count(), 1);
    bool viu_exames = false;
    script.on_modal([&viu_exames](QDialog* d) {
        auto* p = qobject_cast<frm__22_imprimir*>(d);
        EXPECT_NE(p, nullptr);
        if (p)
            viu_exames = !p->fra__exames->isHidden();
        return int(QDialog::Rejected);
    });
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_imprimir"));
    EXPECT_TRUE(script.all_answers_used());
    EXPECT_TRUE(viu_exames);
    EXPECT_EQ(g_modulo_ativo, 2);

    // Cadastro → Imprimir takes the same road as the window's key: the
    // dialog over the window's traces, with its exam frame.
    viu_exames = false;
    bool sobre_a_janela = false;
    script.on_modal([&viu_exames, &sobre_a_janela, janela](QDialog* d) {
        auto* p = qobject_cast<frm__22_imprimir*>(d);
        EXPECT_NE(p, nullptr);
        if (p) {
            viu_exames = !p->fra__exames->isHidden();
            sobre_a_janela = p->parentWidget() == janela;
        }
        return int(QDialog::Rejected);
    });
    QAction* imprimir = frame_->mnu(QStringLiteral("mnu__cadastro__imprimir"));
    ASSERT_TRUE(imprimir->isEnabled());
    imprimir->trigger();
    EXPECT_TRUE(script.all_answers_used());
    EXPECT_TRUE(viu_exames);
    EXPECT_TRUE(sobre_a_janela);
    EXPECT_EQ(g_modulo_ativo, 2);

    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_modulo_cadastro"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame_->aquisicao(), nullptr);
}

// The analysis menu as the frame wires it to the window it opened: "Normal"
// and "Alterada" free the amplitude key; the trace picture's save (its
// pop-up item) takes a .bmp name only and writes through the 192-dpi writer.
TEST_F(AcquisitionRoad, AnalysisMenuReachesTheWindowTheFrameOpened)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    script.clear();
    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    QAction* amplitude = janela->tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude"));
    ASSERT_NE(amplitude, nullptr);
    for (const char* item : {"mnu__analise_normal", "mnu__analise_alterado"}) {
        amplitude->setEnabled(false);
        frame_->mnu(QString::fromLatin1(item))->trigger();
        EXPECT_TRUE(amplitude->isEnabled()) << item;
    }

    const QString pasta = tmp(QStringLiteral("figuras"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString png = QDir(pasta).filePath(QStringLiteral("trace.png"));
    const QString bmp = QDir(pasta).filePath(QStringLiteral("trace.bmp"));
    script.answer_file(png);
    script.answer_file(bmp);
    menu_analise_da_janela(*janela, QStringLiteral("mnu__analise_arquivo_salvar_figura_aquisicao"));
    EXPECT_TRUE(script.all_answers_used());
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(script.message_texts().at(0),
              png + QStringLiteral(": a extensão deste arquivo é incorreta! Somente .BMP é aceita."));
    EXPECT_FALSE(QFile::exists(png));
    const QImage lida(bmp);
    ASSERT_FALSE(lida.isNull());
    EXPECT_EQ(lida.size(), janela->pic__sinal->picture().image().size());
    EXPECT_EQ(lida.dotsPerMeterX(), qRound(192 / 0.0254));
    EXPECT_EQ(lida.dotsPerMeterY(), qRound(192 / 0.0254));

    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_modulo_cadastro"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With the factory settings a BERA trace is analysed right after it is
// stored, with the settings' criterion, without a question.
// At 105, 60 and 70 dB the trace lies within the range the analysis judges
// it by: no "Critério selecionado não condiz…" message, and the peaks are
// stored, on a clean wave where the simulator says it put them.
TEST_F(AcquisitionRoad, AFactoryBeraTraceIsAnalysedAfterItsRunWithoutACriterionWarning)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_sobre_onda_limpa());
    frm__22_aquisicao* janela = frame_->aquisicao();

    int tracado = 0;
    for (int db : {105, 60, 70}) {
        SCOPED_TRACE(db);
        ++tracado;
        script.clear();
        frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
        ASSERT_EQ(janela->cbo__tracados->count(), tracado);
        auto& p = janela->painel();
        p.definir_valor(p.sld__estimulo, db);
        p.definir_valor(p.sld__numero_promediacoes, 100);
        ASSERT_EQ(p.sld__estimulo.Value, db);
        ASSERT_NO_FATAL_FAILURE(ganhos_de_20uV(janela));
        janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar"));
        QCoreApplication::processEvents();

        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
        EXPECT_EQ(g_ondas(1, uint8_t(tracado)).Str_Estimulo, QString::number(db));
        // One truth line per run so far.
        ASSERT_EQ(QString::fromLatin1(testsupport::read_file(verdade)).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(),
                  tracado);
        ASSERT_NO_FATAL_FAILURE(confere_analise(verdade, tracado, db));
    }
}

// The automatic sequence through the window the frame opens: each trace of
// the sequence reaches the module with its own intensity, as the module
// simulator's journal shows.
TEST_F(AcquisitionRoad, TheAutomaticSequencePlaysEachTraceAtItsOwnIntensity)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    const QString diario = tmp(QStringLiteral("diario.txt"));
    testsupport::SimulatorProcess simulador(
        {"--noise=0.5", "--stimuli=40", "--seed=17", QStringLiteral("--journal=") + diario});
    ASSERT_TRUE(simulador.running());
    liga_ao_simulador(simulador.path());
    g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
    g_ini.int_gerais_tempo_cronometro = 1;
    testsupport::tempos_rapidos();
    script.clear();

    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    auto& p = janela->painel();
    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
    p.definir_valor(p.sld__numero_promediacoes, 40);
    p.definir_valor(p.sld__estimulo, 80);
    for (int db : {60, 40}) {
        janela->tecla("key_repete_tracado")->trigger();
        p.definir_valor(p.sld__estimulo, db);
    }
    ASSERT_EQ(janela->cbo__tracados->count(), 3);
    janela->cbo__tracados->setCurrentIndex(janela->cbo__tracados->findText(QStringLiteral("1")));
    QCoreApplication::processEvents();
    ASSERT_EQ(p.sld__estimulo.Value, 80);

    for (int k = 0; k < 2; ++k)
        script.on_modal([](QDialog* d) {
            QTest::qWaitFor([d] { return d->result() == QDialog::Accepted; }, 5000);
            return d->result();
        });
    janela->tecla("key_aquisicao_automatica")->setChecked(true);
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar"));

    EXPECT_TRUE(script.all_answers_used());
    QList<int> intensidades;
    for (const QList<int>& bloco : testsupport::mensagens_recebidas(diario, 'C'))
        intensidades << bloco.value(10);  // the block's intensity byte
    ASSERT_EQ(intensidades.size(), 3);
    EXPECT_EQ(intensidades.at(0) - intensidades.at(1), 20);
    EXPECT_EQ(intensidades.at(1) - intensidades.at(2), 20);
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT c.Str_Estimulo FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l "
                                      "ON l.Id_Configuracao_Exame = c.Id_Configuracao_Exame ORDER BY l.Id_Exame")));
    QStringList gravadas;
    while (q.next())
        gravadas << q.value(0).toString();
    EXPECT_EQ(gravadas, (QStringList{"80", "60", "40"}));
}

// The automatic sequence with the factory's automatic analysis: three BERA
// traces run from one Start to the end with nobody at the keyboard. Each
// trace is analysed as soon as it is stored, without a question; nothing
// is asked at all, and each countdown runs out by itself.
TEST_F(AcquisitionRoad, TheAutomaticSequenceAnalysesEveryTraceWithNobodyAnswering)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_sobre_onda_limpa());
    g_ini.int_gerais_tempo_cronometro = 1;
    testsupport::tempos_rapidos();
    frm__22_aquisicao* janela = frame_->aquisicao();

    const int intensidades[3] = {105, 80, 70};
    auto& p = janela->painel();
    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
    p.definir_valor(p.sld__numero_promediacoes, 100);
    p.definir_valor(p.sld__estimulo, intensidades[0]);
    ASSERT_NO_FATAL_FAILURE(ganhos_de_20uV(janela));
    for (int k = 1; k < 3; ++k) {
        janela->tecla("key_repete_tracado")->trigger();
        p.definir_valor(p.sld__estimulo, intensidades[k]);
    }
    ASSERT_EQ(janela->cbo__tracados->count(), 3);
    janela->cbo__tracados->setCurrentIndex(janela->cbo__tracados->findText(QStringLiteral("1")));
    QCoreApplication::processEvents();
    ASSERT_EQ(p.sld__estimulo.Value, intensidades[0]);
    script.clear();

    // The countdowns before traces 2 and 3 are only watched until they end.
    int contagens = 0;
    for (int k = 0; k < 2; ++k)
        script.on_modal([&contagens](QDialog* d) {
            ++contagens;
            if (!QTest::qWaitFor([d] { return d->result() == QDialog::Accepted; }, 5000))
                ADD_FAILURE() << "the countdown did not reach zero";
            return d->result();
        });
    janela->tecla("key_aquisicao_automatica")->setChecked(true);
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar"));
    QCoreApplication::processEvents();

    // A question would have been recorded (and answered by its default
    // button), never left waiting: none was asked.
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
    EXPECT_EQ(contagens, 2);
    EXPECT_TRUE(script.all_answers_used());
    ASSERT_EQ(QString::fromLatin1(testsupport::read_file(verdade)).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
    for (int t = 1; t <= 3; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(g_ondas(1, uint8_t(t)).boo_possui_sinal);
        QString latencias;
        ASSERT_NO_FATAL_FAILURE(confere_analise(verdade, t, intensidades[t - 1], &latencias));
        RecordProperty(QStringLiteral("tracado_%1").arg(t).toStdString(),
                       QStringLiteral("%1 dB: %2").arg(intensidades[t - 1]).arg(latencias).toStdString());
    }
}

// ---- The factory sequence on the SPL scale --------------------------------------

// A sequence of one Start with the factory settings: automatic analysis on,
// the SPL scale and the adult criterion, whose ranges are click levels of
// 45 to 110 dB in 5 dB steps; 100 averages a trace. Nobody answers anything.
struct SequenciaFabrica {
    const char* nome;
    bool tom;                // tone bursts of the tone page (4000 Hz), or clicks
    QList<int> niveis;       // dB SPL, trace 1 first
    QList<int> analisados;   // the levels the criterion fits
};

void PrintTo(const SequenciaFabrica& s, std::ostream* os) { *os << s.nome; }

const SequenciaFabrica k_sequencias_fabrica[] = {
    {"Clicks", false, {80, 60, 40, 30, 20}, {80, 60}},
    {"ToneBursts4000Hz", true, {80, 60, 40, 20}, {}},
};

class FactorySequence : public AcquisitionRoad, public ::testing::WithParamInterface<SequenciaFabrica> {
protected:
    QVariant valor(const QString& texto, int tracado)
    {
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.prepare(texto)) << q.lastError().text().toStdString();
        q.addBindValue(tracado);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    int resultados(int tracado)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Consulta_Resultados_analise r "
                                    "JOIN Consulta_Sinais_aquisitados s ON s.Id_Sinais_Aquisitados = r.Id_Sinais_Aquisitados "
                                    "JOIN Consulta_Lista_de_exames l ON l.Id_indice_lista_exames = s.Id_indice_lista_exames "
                                    "WHERE l.Id_Tipo_Exame = 1 AND l.Id_Exame = ?"),
                     tracado)
            .toInt();
    }
    // The trace row's criterion and range keys, as "criterion/range".
    QString chaves(int tracado)
    {
        return valor(QStringLiteral("SELECT Id_Criterio_Analise || '/' || Id_faixa FROM Consulta_Lista_de_exames "
                                    "WHERE Id_Tipo_Exame = 1 AND Id_Exame = ?"),
                     tracado)
            .toString();
    }
    QString configuracao(const char* coluna, int tracado)
    {
        return valor(QStringLiteral("SELECT c.%1 FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l "
                                    "ON l.Id_Configuracao_Exame = c.Id_Configuracao_Exame "
                                    "WHERE l.Id_Tipo_Exame = 1 AND l.Id_Exame = ?")
                         .arg(QLatin1String(coluna)),
                     tracado)
            .toString();
    }
    void clica(frm__22_aquisicao* janela, const char* key)
    {
        auto* barra = janela->findChild<QToolBar*>(QStringLiteral("tlb__aquisicao"));
        QAction* a = janela->tecla(QString::fromLatin1(key));
        ASSERT_TRUE(barra && a) << key;
        QWidget* w = barra->widgetForAction(a);
        ASSERT_NE(w, nullptr) << key;
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << key;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, w->height() / 2));
    }
};

// The run's own analysis asks nothing: a trace the criterion fits is
// analysed; one it does not fit (a click below its lowest range, any tone
// burst: its ranges are for clicks) is left unanalysed, with no result rows
// and its row's keys untouched, and the sequence goes on to its end;
// "Analisar Todos" then analyses them after its one question. Back on the
// records window through Cadastro > Abrir, the count of traces shown is the
// count stored.
TEST_P(FactorySequence, RunsToItsEndWithNobodyAnsweringAndLeavesWhatTheCriterionDoesNotFitUnanalysed)
{
    const SequenciaFabrica& k = GetParam();
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_sobre_onda_limpa());
    ASSERT_EQ(g_ini.str_gerais_escala_dB, QStringLiteral("SPL"));
    g_ini.int_gerais_tempo_cronometro = 1;
    testsupport::tempos_rapidos();
    frm__22_aquisicao* janela = frame_->aquisicao();
    auto* contagem = frame_->cadastro()->findChild<QLabel*>(QStringLiteral("lbe__detalhe_qtd_tracados"));
    ASSERT_NE(contagem, nullptr);
    EXPECT_EQ(contagem->text(), QStringLiteral("00"));  // the consultation had no trace

    auto& p = janela->painel();
    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
    p.definir_valor(p.sld__numero_promediacoes, 100);
    p.definir_valor(p.sld__estimulo, k.niveis[0]);
    // The one change to the factory trace besides its levels: amplifiers at
    // 20 µV, so that the latencies stored can be held to 0.1 ms of the
    // simulator's truth (at 100 µV wave V's top is a plateau of steps).
    ASSERT_NO_FATAL_FAILURE(ganhos_de_20uV(janela));
    if (k.tom) {
        auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("sst__tipos_estimulo"));
        ASSERT_NE(paginas, nullptr);
        QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, {}, paginas->tabBar()->tabRect(2).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(paginas->currentIndex(), 2);
        auto* frequencia = janela->findChild<QComboBox*>(QStringLiteral("cbo__frequencia_tom"));
        ASSERT_NE(frequencia, nullptr);
        ASSERT_EQ(frequencia->currentText(), QStringLiteral("Tom 4000 Hz"));
    }
    for (int n = 1; n < k.niveis.size(); ++n) {
        janela->tecla("key_repete_tracado")->trigger();
        p.definir_valor(p.sld__estimulo, k.niveis[n]);
    }
    const int total = int(k.niveis.size());
    ASSERT_EQ(janela->cbo__tracados->count(), total);
    janela->cbo__tracados->setCurrentIndex(janela->cbo__tracados->findText(QStringLiteral("1")));
    QCoreApplication::processEvents();
    ASSERT_EQ(p.sld__estimulo.Value, k.niveis[0]);
    QMap<int, QString> chaves_antes;
    for (int t = 1; t <= total; ++t)
        chaves_antes[t] = chaves(t);
    script.clear();

    // Each countdown between two traces only watched until it ends.
    int contagens = 0;
    for (int n = 1; n < total; ++n)
        script.on_modal([&contagens](QDialog* d) {
            ++contagens;
            if (!QTest::qWaitFor([d] { return d->result() == QDialog::Accepted; }, 5000))
                ADD_FAILURE() << "the countdown did not reach zero";
            return d->result();
        });
    janela->tecla("key_aquisicao_automatica")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(clica(janela, "key_iniciar"));
    QCoreApplication::processEvents();
    ASSERT_FALSE(janela->fboo_fazendo_aquisicao());

    // A question would have been recorded and answered by its default; the
    // sequence never met one.
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
    EXPECT_EQ(contagens, total - 1);
    EXPECT_TRUE(script.all_answers_used());
    ASSERT_EQ(QString::fromLatin1(testsupport::read_file(verdade)).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(),
              total);
    for (int t = 1; t <= total; ++t) {
        const int db = k.niveis[t - 1];
        const bool analisado = k.analisados.contains(db);
        SCOPED_TRACE(QStringLiteral("trace %1, %2 dB SPL").arg(t).arg(db).toStdString());
        EXPECT_TRUE(g_ondas(1, uint8_t(t)).boo_possui_sinal);
        EXPECT_EQ(configuracao("Str_Estimulo", t), QString::number(db));
        EXPECT_EQ(configuracao("Str_Tipo_Estimulo", t), k.tom ? QStringLiteral("Tom") : QStringLiteral("Click"));
        if (k.tom)
            EXPECT_EQ(configuracao("Str_Tom_Frequencia", t), QStringLiteral("4000"));
        const int linhas = resultados(t);
        QString registro = QStringLiteral("%1 dB SPL %2: %3 result rows, keys %4")
                               .arg(db)
                               .arg(k.tom ? QStringLiteral("tone 4000 Hz") : QStringLiteral("click"))
                               .arg(linhas)
                               .arg(chaves(t));
        if (analisado) {
            QString latencias;
            ASSERT_NO_FATAL_FAILURE(confere_analise(verdade, t, db, &latencias));
            registro += QStringLiteral(", ") + latencias + QStringLiteral(" (module: ")
                        + QString::fromLatin1(testsupport::read_file(verdade)).split(QLatin1Char('\n')).value(t - 1)
                        + QLatin1Char(')');
        } else {
            EXPECT_EQ(linhas, 0);
            EXPECT_EQ(chaves(t), chaves_antes[t]);
        }
        RecordProperty(QStringLiteral("tracado_%1").arg(t).toStdString(), registro.toStdString());
    }

    // What was left the operator analyses afterwards: "Analisar Todos" asks
    // its one question and analyses every trace.
    script.clear();
    script.answer_msgbox(vbYes);
    ASSERT_NO_FATAL_FAILURE(clica(janela, "key_analise_todos"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.all_answers_used());
    ASSERT_EQ(script.message_texts().size(), 1) << script.message_texts().join("\n").toStdString();
    EXPECT_TRUE(script.message_texts()[0].startsWith(QStringLiteral("Analisar todos os traçados desta consulta")));
    for (int t = 1; t <= total; ++t)
        EXPECT_EQ(resultados(t), 28) << "trace " << t;

    // Back to the records window as the operator goes: Cadastro > Abrir.
    QAction* abrir = frame_->mnu(QStringLiteral("mnu__cadastro__abrir"));
    ASSERT_NE(abrir, nullptr);
    ASSERT_TRUE(abrir->isEnabled());
    abrir->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frame_->aquisicao(), nullptr);
    ASSERT_EQ(g_modulo_ativo, 1);
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Consulta_Lista_de_exames WHERE Id_indice_consulta = 1 "
                                      "AND Id_Tipo_Exame = 1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), total);
    EXPECT_TRUE(contagem->isVisible());
    EXPECT_EQ(contagem->text(), vb::Format(q.value(0).toInt(), QStringLiteral("00")));
    RecordProperty("contagem_cadastro", contagem->text().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Fabrica, FactorySequence, ::testing::ValuesIn(k_sequencias_fabrica),
                         [](const ::testing::TestParamInfo<SequenciaFabrica>& i) { return std::string(i.param.nome); });

} // namespace
