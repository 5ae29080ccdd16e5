// EEG through the window (record, stop, scroll) and the side dialogs that
// its keys open.
#include "janela_fixture.h"

#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

using namespace janela_teste;

namespace {

// Reads the seconds from the picture's journal of drawing operations, so the tests judge what was
// drawn rather than an internal counter.
class Eeg : public JanelaFixture {
protected:
    // The highest second the live sweep has counted on the picture.
    int segundos_na_varredura() const
    {
        // Starting at 0 makes a picture without numbers read as 0, which keeps the stop timer
        // waiting.
        int maior = 0;
        for (const auto& op : janela->pic__eeg->picture().journal()) {
            if (op.kind != platform::picture_op::text)
                continue;
            // Text that is not a whole number, such as the "OE" and "OD" labels, fails the
            // conversion and is skipped: "OE", "7", "8" gives 8.
            bool ok = false;
            const int s = op.str.trimmed().toInt(&ok);
            if (ok)
                maior = std::max(maior, s);
        }
        return maior;
    }
};

TEST_F(Eeg, RecordStopAndScrollThroughTheStoredRecording)
{
    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--seed=9"}));
    // Must run before the window opens, because the opened window is expected to come up with exam
    // type 9.
    testdb::exec("UPDATE consulta SET Id_Ultimo_Tipo_Exame = 9 WHERE id_indice_consulta = 1");
    ASSERT_NO_FATAL_FAILURE(abre_janela(1280));
    ASSERT_EQ(g_tipo_exame, 9);
    EXPECT_FALSE(janela->hsb__sinal_eeg->isEnabled());  // nothing recorded yet
    EXPECT_EQ(janela->painel().eeg.cbo__ganho_canal_esquerdo_eeg.Text(), "50µV");

    // The operator watches the sweep count the seconds recorded and stops
    // once it reads 10: how long that takes on the clock does not matter.
    bool travado = false, parou = false;
    // Counts only ticks during acquisition. At 50 ms each, passing 15000 takes at least 750 s, and
    // the timer then presses Stop anyway so that the click on Start can return.
    int voltas = 0;
    QTimer parar;
    QObject::connect(&parar, &QTimer::timeout, [&] {
        // Ticks before the acquisition begins or after Stop was pressed do nothing, so Stop is
        // clicked once at most.
        if (parou || !janela->fboo_EEG_fazendo_aquisicao())
            return;
        // A sweep that never counts 10 s fails the test instead of hanging it.
        const bool desiste = ++voltas > 15000;
        if (!desiste && segundos_na_varredura() < 10)
            return;
        // Set before processEvents below, which can deliver another timeout and enter this lambda
        // again; the nested call then returns at once.
        parou = true;
        // Sampled before the click on Stop, since stopping unlocks the tabs again; the result is
        // asserted after the recording ends.
        travado = !janela->sst__tipos_exames->isEnabled() && janela->tecla("key_parar")->isVisible();
        QCoreApplication::processEvents();
        QAction* a = janela->tecla("key_parar");
        QTest::mouseClick(janela->tlb__aquisicao->widgetForAction(a), Qt::LeftButton);
    });
    // Started before the click on Start because the recording runs inside that click: the lambda
    // has to fire from the events processed there, and parou is checked as soon as clica returns.
    parar.start(50);
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    parar.stop();
    ASSERT_TRUE(parou) << "the recording ended before the sweep counted 10 s";
    EXPECT_TRUE(travado) << "the tabs and Start stay locked while recording";
    EXPECT_FALSE(janela->fboo_EEG_fazendo_aquisicao());
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join("\n").toStdString();

    const QByteArray esquerdo =
        testdb::scalar("SELECT str_eeg_sinal_ouvido_esquerdo FROM consulta WHERE id_indice_consulta = 1").toByteArray();
    // One second takes 240 bytes in this column, so the limit of 2160 bytes stands for 9 seconds.
    EXPECT_GT(esquerdo.size(), 240 * 9);  // more than one screen
    EXPECT_TRUE(janela->sst__tipos_exames->isEnabled());
    EXPECT_TRUE(janela->tecla("key_iniciar")->isVisible());
    EXPECT_TRUE(janela->hsb__sinal_eeg->isEnabled());
    // A scroll bar clamps setValue to its range, so the scroll to 1 below needs a maximum of at
    // least 1.
    EXPECT_GE(janela->hsb__sinal_eeg->maximum(), 1);
    // Integer division drops an unfinished second: 2500 bytes show as "10 s".
    EXPECT_EQ(janela->lbl__valor_duracao_eeg->text(), QString::number(esquerdo.size() / 240) + " s");

    // Scrolling one second draws the screen from there: the numbers start at 2.
    janela->hsb__sinal_eeg->setValue(1);
    QStringList numeros;
    for (const auto& op : janela->pic__eeg->picture().journal())
        if (op.kind == platform::picture_op::text && op.str != "OE" && op.str != "OD")
            numeros << op.str.trimmed();
    ASSERT_FALSE(numeros.isEmpty());
    EXPECT_EQ(numeros.first(), "2");

    // In again: the stored recording is shown with its scroll range.
    janela.reset();
    ASSERT_NO_FATAL_FAILURE(abre_janela(1280));
    EXPECT_TRUE(janela->hsb__sinal_eeg->isEnabled());
    // Compared with the bytes read before the first window was destroyed, so the reopened window
    // must show the same length.
    EXPECT_EQ(janela->lbl__valor_duracao_eeg->text(), QString::number(esquerdo.size() / 240) + " s");
}

class Dialogos : public JanelaFixture {};

TEST_F(Dialogos, ImpedanceAndElectrodeKeysOpenTheirDialogsModallyAndComeBack)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    QStringList abertos;
    // The handlers are registered in the order the keys are clicked below, and before the clicks,
    // since each dialog is answered while its click is still running.
    prompts.on_modal([&](QDialog* d) {
        abertos << d->metaObject()->className();
        // The dialog's name is already in the list here, so the size is 1 for the first dialog and
        // the expectation fails if its key is still enabled. With any other size it would pass
        // whatever the key's state.
        EXPECT_FALSE(janela->tecla("key_impedancia")->isEnabled() && abertos.size() == 1)
            << "the key stays disabled while its dialog is open";
        return int(QDialog::Rejected);
    });
    prompts.on_modal([&](QDialog* d) {
        abertos << d->metaObject()->className();
        return int(QDialog::Rejected);
    });
    ASSERT_NO_FATAL_FAILURE(clica("key_impedancia"));
    ASSERT_NO_FATAL_FAILURE(clica("key_legenda"));
    EXPECT_EQ(abertos, (QStringList{"impedancia::frm__22_aquisicao_impedancia", "dialogos::frm__22_aquisicao_legendas"}));
    EXPECT_TRUE(janela->tecla("key_impedancia")->isEnabled());
    EXPECT_TRUE(janela->tecla("key_legenda")->isEnabled());
}

TEST_F(Dialogos, RepeatingTheSelectedTraceAddsOneWithThePanelSettings)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    // Nothing selected: the message, nothing added.
    janela->tlb__aquisicao_ButtonMenuClick("key_repete_tracado");
    EXPECT_EQ(prompts.message_texts(), QStringList{"Não é possível copiar configurações de traçados."});
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_esquerdo"));
    auto& p = janela->painel();
    // Changed after trace 1 was added, so the 60 looked up under trace 2 checks that repeating
    // takes the panel's current value.
    p.definir_valor(p.sld__estimulo, 60);
    QAction* repete = janela->tecla("key_repete_tracado");
    ASSERT_NE(repete, nullptr);
    repete->trigger();
    EXPECT_EQ(itens_combo(), (QStringList{"1", "2"}));
    EXPECT_EQ(janela->cbo__tracados->currentText(), "2");
    EXPECT_EQ(testdb::scalar("SELECT c.Str_Estimulo FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l "
                             "ON l.Id_Configuracao_Exame = c.Id_Configuracao_Exame WHERE l.id_exame = 2")
                  .toString(),
              "60");
    // toInt also gives 0 for a null value; the query above is what shows that trace 2 has its row.
    EXPECT_EQ(testdb::scalar("SELECT id_faixa FROM Consulta_Lista_de_exames WHERE id_exame = 2").toInt(), 0);
    EXPECT_TRUE(janela->lbl__amplitude_tracado_valor->text().isEmpty());
}

TEST_F(Dialogos, LeavingDeletesTheTracesNeverAcquiredAndSavesTheSettings)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    // Queued before the click, because the question is asked while the click is being handled.
    prompts.answer_msgbox(platform::vbYes);  // "Tem certeza que deseja sair deste software?"
    ASSERT_NO_FATAL_FAILURE(clica("key_sair"));
    EXPECT_TRUE(encerrou);
    // The trace added above was never acquired, so none may remain.
    EXPECT_EQ(testdb::count("Consulta_Lista_de_exames"), 0);
    EXPECT_EQ(g_ini.str_estado_ultimo_paciente_selecionado, "Paciente Um");
}

TEST_F(Dialogos, LeavingAnsweredNoChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    prompts.answer_msgbox(platform::vbNo);
    ASSERT_NO_FATAL_FAILURE(clica("key_sair"));
    EXPECT_FALSE(encerrou);
    // The same unacquired trace survives here, because answering No must stop the exit before its
    // clean-up.
    EXPECT_EQ(testdb::count("Consulta_Lista_de_exames"), 1);
}

} // namespace
