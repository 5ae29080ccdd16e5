// The acquisition window's state as the frame builds it, against the trace
// on screen: the criterion list of a trace never acquired, the controls
// after an automatic sequence whose later run stored nothing, and the texts
// of a run (its step, its display scale, its filter) after it ended.
#include "acquisition/trace_exames.h"
#include "acquisition/trace_record.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

using namespace platform;

namespace {

class AcquisitionWindowState : public FrameFixture {
protected:
    // Signal rows stored for a BERA trace of Ana Souza's consultation.
    int linhas_sinal(int tracado)
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM Consulta_Sinais_aquisitados s JOIN Consulta_Lista_de_exames l "
                                 "ON l.Id_indice_lista_exames = s.Id_indice_lista_exames "
                                 "WHERE l.Id_Exame = ? AND l.Id_Tipo_Exame = 1"));
        q.addBindValue(tracado);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    // The stimulus tabs of the parameter panel, each usable or not.
    QList<bool> abas_estimulo(frm__22_aquisicao& j)
    {
        QList<bool> r;
        QWidget* w = j.findChild<QWidget*>(QStringLiteral("sst__tipos_estimulo"));
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int k = 0; k < t->count(); ++k)
                r << t->isTabEnabled(k);
        else if (auto* b = qobject_cast<QTabBar*>(w))
            for (int k = 0; k < b->count(); ++k)
                r << b->isTabEnabled(k);
        return r;
    }
};

// A consultation whose BERA trace was never acquired opens with the
// criterion list and its OK closed: there is nothing to analyse, and the
// OK that asked to analyse it ended in "Erro:13 (Type mismatch)" twice.
TEST_F(AcquisitionWindowState, ANeverAcquiredBeraTraceOpensWithTheCriterionListClosed)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao([] {
        QStringList itens;
        ASSERT_EQ(gsub__aquisicao_exame_incluir(1, 1, 2, itens, false, 0, g_ini, g_ini.str_gerais_tipo_de_fone,
                                                QString()),
                  QStringLiteral("1"));
    }));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_EQ(janela->cbo__tracados->currentText(), QStringLiteral("1"));
    ASSERT_FALSE(g_ondas(1, 1).boo_possui_sinal);

    EXPECT_FALSE(janela->cbo__qualificacao->isEnabled());
    EXPECT_FALSE(janela->cmd__ok_analisar->isEnabled());
    // The list is filled all the same, on the trace's criterion, for when a signal comes.
    EXPECT_GT(janela->cbo__qualificacao->count(), 1);
    EXPECT_EQ(janela->cbo__qualificacao->currentData().toInt(), g_ondas(1, 1).resultados_analise.id_criterio_analise);
    EXPECT_FALSE(frame_->mnu(QStringLiteral("mnu__analise_selecionado"))->isEnabled());
    EXPECT_FALSE(janela->tecla("key_analise_selecionado")->isEnabled());

    // The operator picks a criterion and clicks OK anyway: nothing is asked.
    script.clear();
    janela->cbo__qualificacao->setCurrentIndex(1);
    QTest::mouseClick(janela->cmd__ok_analisar, Qt::LeftButton);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();

    // Choosing the trace again (its Click) keeps them closed.
    janela->cbo__tracados_Click();
    EXPECT_FALSE(janela->cbo__qualificacao->isEnabled());
    EXPECT_FALSE(janela->cmd__ok_analisar->isEnabled());
}

// How the later run of an automatic sequence ends without a signal.
enum class FimSegundaCorrida { LigacaoPerdida, Parar };

class SequenceEnd : public AcquisitionWindowState, public ::testing::WithParamInterface<FimSegundaCorrida> {};

// The sequence stores trace 1, moves to trace 2 and loses it: the window
// shows trace 2 as what it is, a trace still to be acquired (its ears and
// stimulus panel open, no analysis), and no step of a run in progress.
TEST_P(SequenceEnd, TheTraceOnScreenKeepsItsOwnStateAfterALaterRunStoredNothing)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    auto simulador = std::make_unique<testsupport::SimulatorProcess>(
        QStringList{"--noise=0.5", "--stimuli=40", "--seed=23"});
    ASSERT_TRUE(simulador->running());
    liga_ao_simulador(simulador->path());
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
    janela->tecla("key_repete_tracado")->trigger();
    ASSERT_EQ(janela->cbo__tracados->count(), 2);
    janela->cbo__tracados->setCurrentIndex(janela->cbo__tracados->findText(QStringLiteral("1")));
    QCoreApplication::processEvents();

    const FimSegundaCorrida fim = GetParam();
    script.on_modal([&simulador, fim, janela](QDialog* d) {
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->result() == QDialog::Accepted; }, 5000));
        if (fim == FimSegundaCorrida::LigacaoPerdida)
            simulador.reset();  // the module's cable pulled during the countdown
        else
            QTimer::singleShot(0, janela, [janela] { janela->tecla("key_parar")->trigger(); });
        return d->result();
    });
    janela->tecla("key_aquisicao_automatica")->setChecked(true);
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar"));
    QCoreApplication::processEvents();

    // The countdown came: trace 1 was stored and the sequence went on.
    ASSERT_TRUE(script.all_answers_used()) << script.message_texts().join("\n").toStdString();
    EXPECT_EQ(linhas_sinal(1), 2);
    EXPECT_EQ(linhas_sinal(2), 0);
    ASSERT_EQ(janela->cbo__tracados->currentText(), QStringLiteral("2"));
    EXPECT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    EXPECT_FALSE(g_ondas(1, 2).boo_possui_sinal);

    // Trace 2 open for editing, as a trace without a signal.
    EXPECT_TRUE(janela->tlb__ouvido_estimular->isEnabled());
    QWidget* estimulo = janela->findChild<QWidget*>(QStringLiteral("fra__configuracao_estimulo"));
    ASSERT_NE(estimulo, nullptr);
    EXPECT_TRUE(estimulo->isEnabled());
    EXPECT_EQ(abas_estimulo(*janela), (QList<bool>{true, true, true}));
    EXPECT_TRUE(janela->tecla("key_iniciar")->isVisible());
    EXPECT_FALSE(janela->pic__possui_exame_aquisitado->isVisible());
    EXPECT_FALSE(janela->cbo__qualificacao->isEnabled());
    EXPECT_FALSE(janela->cmd__ok_analisar->isEnabled());
    EXPECT_FALSE(frame_->mnu(QStringLiteral("mnu__analise_selecionado"))->isEnabled());
    // No step of a run stays on screen once the runs have ended.
    EXPECT_EQ(janela->lbl__nome_procedimento->text(), QString());

    // And trace 1, chosen again, shows its signal locked for editing.
    janela->cbo__tracados->setCurrentIndex(janela->cbo__tracados->findText(QStringLiteral("1")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(janela->tlb__ouvido_estimular->isEnabled());
    EXPECT_TRUE(janela->cbo__qualificacao->isEnabled());
    EXPECT_TRUE(janela->cmd__ok_analisar->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Fins, SequenceEnd,
                         ::testing::Values(FimSegundaCorrida::LigacaoPerdida, FimSegundaCorrida::Parar),
                         [](const ::testing::TestParamInfo<FimSegundaCorrida>& i) {
                             return i.param == FimSegundaCorrida::LigacaoPerdida ? std::string("LinkLost")
                                                                                 : std::string("Stop");
                         });

// A BERA run with the factory settings (automatic scale, digital filter,
// automatic analysis): the scale list shows the scale the run draws and
// stores at, during the run and after it, beside the same text in the
// "Amplitude:" label; the filter key shows the filter the run drew with, so
// that the redraw after the analysis keeps it; and the step of the module
// set-up does not outlive the run.
TEST_F(AcquisitionWindowState, TheRunsScaleFilterAndStepShowAsTheyAre)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    testsupport::SimulatorProcess simulador({"--noise=0.5", "--stimuli=40", "--seed=31"});
    ASSERT_TRUE(simulador.running());
    liga_ao_simulador(simulador.path());
    testsupport::tempos_rapidos();
    ASSERT_EQ(g_ini.str_aquisicao_analise_sinal_automaticamente, QStringLiteral("SIM"));
    g_ini.str_aquisicao_filtro_digital = QStringLiteral("SIM");
    const QString escala_da_corrida = g_ini.exame[1].str_aquisicao_valor_escala_automatica;
    script.clear();

    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"))->trigger();
    auto& p = janela->painel();
    p.definir_valor(p.sld__numero_promediacoes, 120);
    // The operator's last look at the list was another scale than the run's.
    const int outra = janela->cbo__amplitudes->findText(QStringLiteral("1µV"));
    ASSERT_GE(outra, 0);
    ASSERT_NE(escala_da_corrida, QStringLiteral("1µV"));
    janela->cbo__amplitudes->setCurrentIndex(outra);
    ASSERT_FALSE(janela->pressionada("key_filtro_digital"));

    QStringList durante;  // what the list and the run read, at each epoch
    janela->controle().eventos.apos_epoca = [&durante, janela](const auto&, const auto&) {
        durante << janela->cbo__amplitudes->currentText() + QLatin1Char('|')
                       + janela->painel_execucao().cbo__amplitudes + QLatin1Char('|')
                       + (janela->pressionada("key_filtro_digital") ? QStringLiteral("F") : QStringLiteral("-"));
    };
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar"));
    QCoreApplication::processEvents();
    // Analysed after the run without a question.
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();

    ASSERT_FALSE(durante.isEmpty());
    for (const QString& d : durante)
        EXPECT_EQ(d, escala_da_corrida + QStringLiteral("|") + escala_da_corrida + QStringLiteral("|F"));
    ASSERT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    EXPECT_EQ(g_ondas(1, 1).Str_Fundo_Escala_Sinal_Aquisitado[1], escala_da_corrida);
    EXPECT_EQ(janela->cbo__amplitudes->currentText(), escala_da_corrida);
    EXPECT_EQ(janela->lbl__amplitude_tracado_valor->text(), janela->cbo__amplitudes->currentText());
    EXPECT_TRUE(janela->cbo__amplitudes->isEnabled());
    EXPECT_TRUE(janela->pressionada("key_filtro_digital"));
    EXPECT_TRUE(g_ondas(1, 1).boo_filtro_digital);
    EXPECT_EQ(janela->lbl__nome_procedimento->text(), QString());
}

} // namespace
