// The analysis side of the acquisition window as the frame builds it: the
// report-texts dialog with its standard-text lists and its hand-back to the
// records window, and the analysis of every trace giving both windows back
// after an error.
#include "acquisition/frm__22_aquisicao_laudo.h"
#include "acquisition/signal_encoding.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "options/frm__22_utilitarios.h"
#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"
#include "records/frm__22_cadastro_textos_modelos.h"
#include "records/records_commands.h"
#include "records/records_logic.h"
#include "records/records_state.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QComboBox>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <initializer_list>
#include <memory>

using namespace platform;

namespace {

// Types a text key by key, accents included (QTest's own typing knows
// ASCII only).
void digita(QWidget* w, const QString& texto)
{
    // The key code is 0 and the character travels in the event's text, which is what the edit
    // boxes insert. sendEvent delivers at once and does not take ownership, so the events can live
    // on the stack. The text goes one UTF-16 unit at a time, which is enough for accented letters.
    for (const QChar c : texto) {
        QKeyEvent aperta(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent solta(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &aperta);
        QApplication::sendEvent(w, &solta);
    }
}

// Opens the acquisition window from the records window and checks its analysis side by what the
// widgets show and what the database holds. abre_aquisicao leaves the window with one trace,
// stored beforehand or newly included; clica_analise then presses a toolbar key, and
// escolhe_na_lista answers a list window. Dialogs and message boxes are met by handlers and
// answers that a test queues in PromptScript before the click that opens them. The tests also read
// and set the globals g_ini, g_ondas and g_tipo_relatorio, so the moment at which they are set
// matters.
class AnalysisWindow : public FrameFixture {
protected:
    // Runs one query and returns the first column of its first row. A query that fails and one
    // that finds no row both give an invalid QVariant, which reads as 0 through toInt() and as an
    // empty text through toString().
    QVariant valor(const QString& texto, const QVariantList& valores = {})
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(texto);
        for (const QVariant& v : valores)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }
    // A stored BERA trace 1 at 110 dB on the right ear, a flat line on both
    // channels (configuration 100, list row 10, signal rows 21 and 22); or
    // trace `codigo` at `estimulo` dB of `tipo_estimulo` (configuration
    // 99 + codigo, list row 9 + codigo, the next two signal rows).
    void grava_tracado(int codigo = 1, const QString& estimulo = QStringLiteral("110"),
                       const QString& tipo_estimulo = QString())
    {
        // The column names and the values are two lists kept in step: position n of one belongs to
        // position n of the other. The four columns fixed here come first, the factory BERA
        // settings fill in the rest, and define then overwrites single values.
        QVariantList valores;
        const typ__configuracao_exame& e = g_ini_fabrica.exame[EXAME_BERA];
        QStringList nomes{QStringLiteral("Id_Configuracao_Exame"), QStringLiteral("Str_Tipo_Exame"),
                          QStringLiteral("str_ouvido"), QStringLiteral("Str_Tipo_de_Fone")};
        valores << 99 + codigo << QStringLiteral("Tracado") << QStringLiteral("Direito") << QStringLiteral("TDH-39");
        for (const campo_canal_exame& c : g_campos_canal_exame) {
            const QString coluna = QString::fromLatin1(c.coluna);
            // A column already given above must not enter twice, or the INSERT would name it two
            // times. The comparison ignores case, as the database does for column names.
            if (nomes.contains(coluna, Qt::CaseInsensitive))
                continue;
            // c.membro is a pointer to a member of the settings, and the value taken is the one at
            // index 1 of that member. An empty setting is stored as "---".
            const QString v = (e.*c.membro)[1];
            nomes << coluna;
            valores << (v.isEmpty() ? QStringLiteral("---") : v);
        }
        // Replaces the value of a column that is already in the list. The name must match in exact
        // case: an unknown one gives index -1, which is outside valores.
        const auto define = [&](const char* coluna, const QVariant& v) { valores[nomes.indexOf(QLatin1String(coluna))] = v; };
        define("Str_Estimulo", estimulo);
        if (!tipo_estimulo.isEmpty())
            define("Str_Tipo_Estimulo", tipo_estimulo);
        define("Str_Janela_Temporal", QStringLiteral("10ms"));
        QStringList marcas;
        // One placeholder for each column, so the statement follows the length of the list when a
        // channel field is added to g_campos_canal_exame.
        for (int i = 0; i < nomes.size(); ++i)
            marcas << QStringLiteral("?");
        sql(QStringLiteral("INSERT INTO Configuracao_Exame (") + nomes.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
            valores);
        // The trace is tied to consultation 1 and exam type 1, with criterion 1 already chosen.
        // CriterionAfterOptions relies on that criterion being there when the window opens.
        sql(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                           "Id_Tipo_Exame, Id_Exame, Id_Configuracao_Exame, Id_Criterio_Analise, Id_faixa, "
                           "str_ouvido_visualizado, boo_checked_lista_exames, boo_filtro_digital, "
                           "boo_linhas_comparacao, boo_mostrar_raro_frequente) "
                           "VALUES (?, 1, 1, ?, ?, 1, 0, 'Ambos', -1, 0, 0, 0)"),
            {9 + codigo, codigo, 99 + codigo});
        const QByteArray amostras = sinal::codificar_3_bytes(std::vector<int64_t>(500, 2047));
        // The signal ids come from 18 + 2 * codigo + canal: 21 and 22 for trace 1, 23 and 24 for
        // trace 2. The test of the criterion's question repeats this sum to count the results of
        // one trace, so both must change together.
        for (int canal : {1, 2})
            sql(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, "
                               "Id_Canal, Str_Sinal_Aquisitado, Str_numero_de_bytes_amostra, Str_Estimulos_Gerados, "
                               "Str_Estimulos_Promediados, Sng_Offset_Sinal, Str_Fundo_Escala_Sinal_Aquisitado, "
                               "Str_Fundo_Escala_Visualizacao_Aquisicao) VALUES (?,?,?,?,'3','2000','2000',0,'1µV','1µV')"),
                {18 + 2 * codigo + canal, 9 + codigo, canal, amostras});
    }
    // The frame with Ana Souza's consultation chosen on the records window,
    // then the acquisition window opened from it.
    void abre_aquisicao(std::initializer_list<QString> mais = {}, bool tracado_gravado = false)
    {
        // The extra rows are written inside the callback, so that they are in the database before
        // the acquisition window is opened further down. The macro is needed because a failed
        // ASSERT in a helper returns from that helper and nothing more; callers of this method
        // wrap it for the same reason.
        ASSERT_NO_FATAL_FAILURE(abre_com_paciente([&] {
            for (const QString& texto : mais)
                sql(texto);
            if (tracado_gravado)
                grava_tracado();
        }));
        ASSERT_EQ(g_lng_id_indice_consulta, 1);
        frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
        ASSERT_NE(frame_->aquisicao(), nullptr);
        if (tracado_gravado) {
            QComboBox* c = frame_->aquisicao()->cbo__tracados;
            ASSERT_EQ(c->count(), 1);
            // The stored trace is chosen explicitly and the events are processed, so the window
            // has caught up with the choice before a test looks at it.
            c->setCurrentIndex(0);
            QCoreApplication::processEvents();
            return;
        }
        // A right-ear trace through the Aquisição menu.
        QAction* incluir = frame_->mnu(QStringLiteral("mnu__aquisicao__exame__incluir_direito"));
        // Triggering a disabled action does nothing, so without this check the failure would show
        // up as a missing trace instead of a closed menu item.
        ASSERT_TRUE(incluir->isEnabled());
        incluir->trigger();
        ASSERT_EQ(frame_->aquisicao()->cbo__tracados->count(), 1);
    }
    // Clicks a key of the analysis page, after opening that page's tab as
    // the operator does.
    void clica_analise(const QString& barra, const QString& key)
    {
        frm__22_aquisicao* j = frame_->aquisicao();
        QCoreApplication::processEvents();
        auto* tb = j->findChild<QToolBar*>(barra);
        ASSERT_NE(tb, nullptr) << barra.toStdString();
        // The page is opened by a click in the middle of its tab, because the keys on a page that
        // is not in front are not visible and the check below would refuse them.
        if (auto* abas = j->findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame"))) {
            const int i = abas->indexOf(j->fra__configuracao_analise());
            ASSERT_GE(i, 0);
            QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
            QCoreApplication::processEvents();
        }
        QAction* a = j->tecla(barra, key);
        ASSERT_NE(a, nullptr) << key.toStdString();
        // The click needs a widget, and a toolbar action is not one: the button that the toolbar
        // made for the action is looked up here.
        QWidget* w = tb->widgetForAction(a);
        ASSERT_NE(w, nullptr) << key.toStdString();
        // A click sent to a disabled button is dropped without a sound. Checking first makes the
        // test fail here, with the key's name, and not later on a dialog that never came.
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << key.toStdString() << " not clickable";
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // Chooses the row holding `texto` in the list window and presses its
    // select button, as the operator does.
    static int escolhe_na_lista(QDialog* d, const QString& texto)
    {
        // If another dialog turns up, its class name is reported and it is rejected, so the test
        // goes on to its own checks without using a null pointer.
        auto* lista = qobject_cast<frm__22_listas_modelos*>(d);
        EXPECT_NE(lista, nullptr) << d->metaObject()->className();
        if (!lista)
            return QDialog::Rejected;
        EXPECT_NE(g_tipo_relatorio, 0);  // the list prints its own kind meanwhile
        const auto linhas = lista->shown_rows();
        // Rows are compared by their whole text, and the index in shown_rows is the one select_row
        // takes. Should two rows hold the same text, the last one stays selected.
        for (int i = 0; i < linhas.size(); ++i)
            if (linhas[i].second == texto)
                lista->select_row(i);
        QTest::mouseClick(lista->cmd__selecionar, Qt::LeftButton);
        return lista->result();
    }
};

TEST_F(AnalysisWindow, ReportTextsComeFromTheListsAndOkRefreshesTheRecordsWindow)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao({
        QStringLiteral("INSERT INTO diagnosticos (id_diagnostico, diagnostico) VALUES (901, 'Perda neurossensorial')"),
        QStringLiteral("INSERT INTO historia_clinica (id_historia_clinica, historia_clinica) "
                       "VALUES (902, 'Zumbido há dois anos')"),
    }));
    frm__22_cadastro* cadastro = frame_->cadastro();
    // The starting value is pinned down, so the diagnosis seen at the end must have come through
    // the dialog.
    EXPECT_EQ(cadastro->textos_das_caixas().diagnostico, QStringLiteral("ND"));
    script.clear();

    QString diagnostico_na_caixa, historia_na_caixa;
    // Handlers are used in the order they are queued. The report dialog takes this one, and its
    // two buttons open the lists while it is still running, so the two list handlers queued next
    // are used from inside it: diagnosis first, then clinical history.
    script.on_modal([&](QDialog* d) {
        auto* laudo = qobject_cast<dialogos::frm__22_aquisicao_laudo*>(d);
        EXPECT_NE(laudo, nullptr) << d->metaObject()->className();
        if (!laudo)
            return int(QDialog::Rejected);
        EXPECT_EQ(laudo->txt__diagnostico->text(), QStringLiteral("ND"));
        QTest::mouseClick(laudo->cmd__diagnostico, Qt::LeftButton);
        // The click above returns after the list has closed, so the box can be read straight away.
        diagnostico_na_caixa = laudo->txt__diagnostico->text();
        QTest::mouseClick(laudo->cmd__historia_clinica, Qt::LeftButton);
        historia_na_caixa = laudo->txt__historia_clinica->toPlainText();
        laudo->txt__avaliacao_final->setFocus();
        // Selecting everything first makes the typed text replace what the box held; otherwise it
        // would be added to it.
        laudo->txt__avaliacao_final->selectAll();
        digita(laudo->txt__avaliacao_final, QStringLiteral("Limiar eletrofisiológico em 30 dB"));
        QTest::mouseClick(laudo->cmd__ok, Qt::LeftButton);
        return laudo->result();
    });
    script.on_modal([](QDialog* d) { return escolhe_na_lista(d, QStringLiteral("Perda neurossensorial")); });
    script.on_modal([](QDialog* d) { return escolhe_na_lista(d, QStringLiteral("Zumbido há dois anos")); });

    ASSERT_NO_FATAL_FAILURE(clica_analise(QStringLiteral("tlb__laudo"), QStringLiteral("key_laudo")));
    // Three handlers used means that the dialog and both lists really opened.
    EXPECT_TRUE(script.all_answers_used());
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();

    // Each list's choice became its box's whole text.
    EXPECT_EQ(diagnostico_na_caixa, QStringLiteral("Perda neurossensorial"));
    EXPECT_EQ(historia_na_caixa, QStringLiteral("Zumbido há dois anos"));
    // The kind that was in force while a list was open must be back at 0 once the lists are
    // closed.
    EXPECT_EQ(g_tipo_relatorio, 0);
    // Stored for the consultation and BERA.
    EXPECT_EQ(valor(QStringLiteral("SELECT diagnostico FROM Consulta_Historicos WHERE id_indice_consulta=1 "
                                   "AND id_tipo_exame=1")).toString(),
              QStringLiteral("Perda neurossensorial"));
    EXPECT_EQ(valor(QStringLiteral("SELECT avaliacao_final FROM Consulta_Historicos WHERE id_indice_consulta=1 "
                                   "AND id_tipo_exame=1")).toString(),
              QStringLiteral("Limiar eletrofisiológico em 30 dB"));
    // The records window, on its BERA tab, shows what was stored.
    EXPECT_EQ(cadastro->textos_das_caixas(),
              (records::TextosConsulta{QStringLiteral("Perda neurossensorial"), QStringLiteral("Zumbido há dois anos"),
                                       QStringLiteral("Limiar eletrofisiológico em 30 dB")}));

    // Back on the records window, its copies are the stored texts: leaving
    // the acquisition does not write older ones over them.
    frame_->aquisicao()->tlb__aquisicao_ButtonClick(QStringLiteral("key_modulo_cadastro"));
    QCoreApplication::processEvents();
    // processEvents called like this may leave objects waiting for deleteLater. Sending the
    // deferred deletes by hand finishes the closing of the window, so anything written on the way
    // out is in the database before the query below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(valor(QStringLiteral("SELECT historia_clinica FROM Consulta_Historicos WHERE id_indice_consulta=1 "
                                   "AND id_tipo_exame=1")).toString(),
              QStringLiteral("Zumbido há dois anos"));
}

TEST_F(AnalysisWindow, CancelInTheListKeepsTheBoxAndCancelInTheDialogStoresNothing)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao());
    script.clear();
    QString diagnostico;
    script.on_modal([&](QDialog* d) {
        auto* laudo = qobject_cast<dialogos::frm__22_aquisicao_laudo*>(d);
        if (!laudo)
            return int(QDialog::Rejected);
        // "Normal" differs from the stored "ND", so it serves both checks: the list must not
        // replace it when closed without a choice, and Cancel must not let it reach the database
        // or the records window.
        laudo->txt__diagnostico->setText(QStringLiteral("Normal"));
        QTest::mouseClick(laudo->cmd__diagnostico, Qt::LeftButton);
        diagnostico = laudo->txt__diagnostico->text();
        QTest::mouseClick(laudo->cmd__cancelar, Qt::LeftButton);
        return laudo->result();
    });
    script.on_modal([](QDialog* d) {
        auto* lista = qobject_cast<frm__22_listas_modelos*>(d);
        EXPECT_NE(lista, nullptr);
        // The list is left by its close button with no row chosen.
        if (lista)
            QTest::mouseClick(lista->cmd__fechar, Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    ASSERT_NO_FATAL_FAILURE(clica_analise(QStringLiteral("tlb__laudo"), QStringLiteral("key_laudo")));
    EXPECT_TRUE(script.all_answers_used());
    EXPECT_EQ(diagnostico, QStringLiteral("Normal"));
    EXPECT_EQ(g_tipo_relatorio, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Consulta_Historicos WHERE diagnostico='Normal'")).toInt(), 0);
    EXPECT_EQ(frame_->cadastro()->textos_das_caixas().diagnostico, QStringLiteral("ND"));
}

// A run-time error inside the analysis of every trace (here the trace
// records are gone) is reported, and the main window is usable again, not
// only the acquisition window.
TEST_F(AnalysisWindow, AnErrorInTheAnalysisOfEveryTraceGivesBothWindowsBack)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao({}, true));
    g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 1;
    script.clear();
    // The trace records are copied, emptied so that the analysis runs into an error, and put back
    // right after the trigger. The second trigger further down and the rest of the window need
    // them whole again.
    const typ__ondas_matriz guardados = g_ondas;
    g_ondas.apagar();
    // Yes is for the confirmation; the analysis has to start for the error to happen inside it.
    script.answer_msgbox(vbYes);
    QAction* todos = frame_->mnu(QStringLiteral("mnu__analise_todos"));
    EXPECT_TRUE(todos->isEnabled());
    EXPECT_TRUE(frame_->submenu(QStringLiteral("mnu__analise"))->menuAction()->isEnabled());
    todos->trigger();
    g_ondas = guardados;

    const QStringList mensagens = script.message_texts();
    // The count is asserted before the texts are read by index: the confirmation comes first, the
    // error report second.
    ASSERT_EQ(mensagens.size(), 2) << mensagens.join("\n").toStdString();
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("Critério:[")));
    EXPECT_TRUE(mensagens[1].contains(QStringLiteral("[sub__key_analise_todos]")));
    // Both windows are checked, because the acquisition window could be released while the frame
    // around it stayed disabled.
    EXPECT_TRUE(frame_->isEnabled());
    EXPECT_TRUE(frame_->aquisicao()->isEnabled());
    // The main window answers again: its menu reaches the window.
    script.answer_msgbox(vbNo);
    frame_->mnu(QStringLiteral("mnu__analise_todos"))->trigger();
    // The script was not cleared, so the new question adds to the two earlier messages: 2 + 1 = 3.
    // The No ends it there, without another analysis.
    EXPECT_EQ(script.message_texts().size(), 3);
}

// The operator's roads to the analysis of the selected trace ask before
// they analyse: the criteria list's OK, the toolbar key and the Análise
// menu. No leaves the trace without results; Yes analyses it.
enum class CaminhoAnalise { ok_da_lista, tecla, menu };

// Runs each of its tests once for every road. The tests call analisa and look at the questions and
// stored results, which must be the same whichever road was taken.
class AnalysisRoads : public AnalysisWindow, public ::testing::WithParamInterface<CaminhoAnalise> {
protected:
    void analisa()
    {
        frm__22_aquisicao* j = frame_->aquisicao();
        switch (GetParam()) {
        case CaminhoAnalise::ok_da_lista: {
            QComboBox* lista = j->cbo__qualificacao;
            ASSERT_TRUE(lista->isEnabled());
            // The entry is found by criterion id, not by position, so the order of the list does
            // not matter. The next check makes sure that it is not the "---" entry.
            lista->setCurrentIndex(lista->findData(1));
            ASSERT_NE(lista->currentText(), QStringLiteral("---"));
            QTest::mouseClick(j->cmd__ok_analisar, Qt::LeftButton);
            break;
        }
        case CaminhoAnalise::tecla:
            ASSERT_NO_FATAL_FAILURE(clica_analise(QStringLiteral("tlb__aquisicao"), QStringLiteral("key_analise_selecionado")));
            break;
        case CaminhoAnalise::menu: {
            QAction* item = frame_->mnu(QStringLiteral("mnu__analise_selecionado"));
            ASSERT_TRUE(item->isEnabled());
            item->trigger();
            break;
        }
        }
        // Lets whatever the road has put in the event queue run before the test counts messages
        // and rows.
        QCoreApplication::processEvents();
    }
};

TEST_P(AnalysisRoads, TheOperatorsRoadsToTheAnalysisOfTheSelectedTraceAskFirst)
{
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao({}, true));
    g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 1;
    // No has to come before Yes. The rows stored by Yes stay in the table, so in the other order
    // the count after No would be 28 instead of 0.
    for (int resposta : {vbNo, vbYes}) {
        SCOPED_TRACE(resposta == vbYes ? "Yes" : "No");
        script.clear();
        script.answer_msgbox(resposta);
        ASSERT_NO_FATAL_FAILURE(analisa());
        const QStringList m = script.message_texts();
        // The stored trace is at 110 dB and fits criterion 1, so the confirmation is the one
        // question; a second message would be the criterion check's.
        ASSERT_EQ(m.size(), 1) << m.join("\n").toStdString();
        EXPECT_TRUE(m[0].startsWith(QStringLiteral("Você está prestes a analisar o Traçado 1 com a qualificação")))
            << m[0].toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Consulta_Resultados_analise")).toInt(),
                  resposta == vbYes ? 28 : 0);
    }
}

// On a trace the criterion does not fit (trace 1, a click below the adult
// criterion's lowest range; trace 2, a tone burst against its click ranges)
// the same roads ask the criterion check's question after the
// confirmation: No stores nothing, Yes analyses the trace all the same.
TEST_P(AnalysisRoads, OnATraceTheCriterionDoesNotFitTheRoadsAskTheCriterionsQuestionToo)
{
    // One trace that breaks one condition of the criterion: its number, its level in dB, its
    // stimulus type, and the exact line that the question must show for it.
    struct Caso {
        int tracado;
        const char* estimulo;
        const char* tipo;
        const char* linhas;
    };
    // Each case fails for one reason alone. Trace 1 is a click, which fits, but 40 dB lies below
    // the 45 dB range; trace 2 is at 80 dB, which brings no complaint, but its type is Tom where
    // the criterion has Click.
    const Caso casos[] = {
        {1, "40", "Click", "-Intensidade fora da Faixa - 045-045dB , Estimulo 40dB\r\n"},
        {2, "80", "Tom", "Tipo de Estimulo não confere.  Estimulo:Tom no critério: Click\r\n"},
    };
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente([&] {
        for (const Caso& c : casos)
            grava_tracado(c.tracado, QString::fromLatin1(c.estimulo), QString::fromLatin1(c.tipo));
    }));
    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* j = frame_->aquisicao();
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(j->cbo__tracados->count(), 2);
    g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.estimulo) + " " + c.tipo);
        j->cbo__tracados->setCurrentIndex(j->cbo__tracados->findText(QString::number(c.tracado)));
        QCoreApplication::processEvents();
        // Confirms that the record in memory is the stored trace with this stimulus type before
        // its questions are judged.
        ASSERT_EQ(g_ondas(EXAME_BERA, uint8_t(c.tracado)).Str_Tipo_Estimulo, QString::fromLatin1(c.tipo));
        // Results are counted for this trace's two signals and not for the whole table: when trace
        // 2 is asked about, the rows that trace 1 got from its Yes are still there. For trace 2
        // the ids are 23 and 24.
        const QString linhas = QStringLiteral(
            "SELECT COUNT(*) FROM Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados IN (?, ?)");
        const QVariantList sinais{18 + 2 * c.tracado + 1, 18 + 2 * c.tracado + 2};
        for (int resposta : {vbNo, vbYes}) {
            SCOPED_TRACE(resposta == vbYes ? "Yes" : "No");
            script.clear();
            // The first answer confirms the analysis in both rounds, since a No there would end it
            // before the criterion is questioned. The answer under test goes to the second
            // question.
            script.answer_msgbox(vbYes).answer_msgbox(resposta);
            ASSERT_NO_FATAL_FAILURE(analisa());
            EXPECT_TRUE(script.all_answers_used());
            const QStringList m = script.message_texts();
            ASSERT_EQ(m.size(), 2) << m.join("\n").toStdString();
            EXPECT_TRUE(m[0].startsWith(
                QStringLiteral("Você está prestes a analisar o Traçado %1 com a qualificação").arg(c.tracado)))
                << m[0].toStdString();
            // The whole text is compared, so an extra inconsistency line would fail as well as a
            // missing one.
            EXPECT_EQ(m[1], QStringLiteral("Critério selecionado não condiz com as propriedades do traçado.\r\n"
                                           "Inconsistências:\r\n")
                                + QString::fromUtf8(c.linhas)
                                + QStringLiteral("\r\nContinuar análise automática mesmo assim ?"));
            EXPECT_EQ(valor(linhas, sinais).toInt(), resposta == vbYes ? 28 : 0);
        }
    }
}

// Both tests of AnalysisRoads run for the three roads, which makes six tests.
INSTANTIATE_TEST_SUITE_P(Caminhos, AnalysisRoads,
                         ::testing::Values(CaminhoAnalise::ok_da_lista, CaminhoAnalise::tecla, CaminhoAnalise::menu),
                         [](const ::testing::TestParamInfo<CaminhoAnalise>& i) {
                             // The returned text becomes part of the test's name, where googletest
                             // accepts letters, digits and underscores. The menu case leaves the
                             // switch and takes the return after it, so every path gives a name.
                             switch (i.param) {
                             case CaminhoAnalise::ok_da_lista: return std::string("OkDaLista");
                             case CaminhoAnalise::tecla: return std::string("Tecla");
                             case CaminhoAnalise::menu: break;
                             }
                             return std::string("Menu");
                         });

// The options window over the acquisition window, by the main menu or by
// the window's own key, closed with Ok or Cancelar: the criteria list reads
// the criteria again and shows the one the selected trace uses (the trace
// was analysed with criterion 1, and "Analisar Selecionado" goes on with
// it), never "---" beside it.
struct CasoOpcoes {
    // Used as the end of the test's name and in failure messages, so it must be unique among the
    // cases.
    const char* nome;
    bool pela_tecla;  // the window's key, else Utilitários › Opções
    bool ok;          // Ok, else Cancelar
};

// googletest finds this function by the type of its argument. Without it a failing case would be
// printed as raw bytes.
void PrintTo(const CasoOpcoes& c, std::ostream* os) { *os << c.nome; }

// Takes the window helpers from AnalysisWindow and adds the case: which road opens the options and
// which button closes them.
class CriterionAfterOptions : public AnalysisWindow, public ::testing::WithParamInterface<CasoOpcoes> {};

TEST_P(CriterionAfterOptions, TheListShowsTheCriterionTheTraceUses)
{
    const CasoOpcoes& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(abre_aquisicao({}, true));
    frm__22_aquisicao* j = frame_->aquisicao();
    // The name is read from the database, so the test does not depend on how criterion 1 is called
    // there. The list shows it followed by the id in four digits, as in " - [0001]".
    const QString nome = valor(QStringLiteral("SELECT nome FROM Criterio_Analise WHERE id_criterio_analise = 1")).toString();
    ASSERT_FALSE(nome.isEmpty()) << "the installed database has built-in criteria";
    const QString item = nome + QStringLiteral(" - [0001]");
    // The trace and the list must agree before the options open; a difference found at the end
    // then comes from the options window.
    ASSERT_EQ(g_ondas(EXAME_BERA, 1).resultados_analise.id_criterio_analise, 1);
    ASSERT_EQ(j->cbo__qualificacao->currentText(), item) << "as the window opened";

    PromptScript script;
    // Set after the dialog has proved to be the options window. If nothing opened, the list would
    // simply be unchanged and the checks at the end would pass without having tested anything.
    bool abriu = false;
    script.on_modal([&](QDialog* d) {
        auto* opcoes = qobject_cast<frm__22_utilitarios*>(d);
        EXPECT_NE(opcoes, nullptr);
        if (!opcoes)
            return int(QDialog::Rejected);
        abriu = true;
        // Shown here so that the button is on screen when the click is sent to it.
        opcoes->show();
        QTest::mouseClick(c.ok ? opcoes->cmd__ok : opcoes->cmd__cancelar, Qt::LeftButton);
        return opcoes->result();
    });
    // The window's key is pressed with the mouse and the menu item is triggered, so each road goes
    // through its own way into the options.
    if (c.pela_tecla) {
        ASSERT_NO_FATAL_FAILURE(clica_analise(QStringLiteral("tlb__aquisicao"), QStringLiteral("key_utilitarios")));
    } else {
        QAction* opcoes = frame_->mnu(QStringLiteral("mnu__utilitarios__opcoes"));
        ASSERT_TRUE(opcoes->isEnabled());
        opcoes->trigger();
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(abriu);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();

    EXPECT_EQ(g_ondas(EXAME_BERA, 1).resultados_analise.id_criterio_analise, 1);
    // The text and the id behind it are both checked: the list must show the criterion's name and
    // also carry the value 1.
    EXPECT_EQ(j->cbo__qualificacao->currentText(), item);
    EXPECT_EQ(j->cbo__qualificacao->currentData().toInt(), 1);
    EXPECT_GT(j->cbo__qualificacao->count(), 1) << "the criteria are listed";
}

// The four cases are the two roads times the two buttons. Cancelar counts as much as Ok, since the
// list must end on the trace's criterion in either case.
INSTANTIATE_TEST_SUITE_P(Caminhos, CriterionAfterOptions,
                         ::testing::Values(CasoOpcoes{"MenuOk", false, true}, CasoOpcoes{"TeclaOk", true, true},
                                           CasoOpcoes{"MenuCancelar", false, false},
                                           CasoOpcoes{"TeclaCancelar", true, false}),
                         [](const auto& i) { return std::string(i.param.nome); });

} // namespace
