// The three standard-text lists and their entry dialog: codes "000", keys
// from the largest plus one, select versus maintenance mode, a choice that
// replaces the whole target box, blank entries refused, the length limits.
#include "test_entry_fixture.h"

#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/entry_hooks.h"
#include "records/frm__22_cadastro_textos_modelos.h"
#include "records/records_state.h"
#include "records/standard_text_lists.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using entryfix::EntryDb;

namespace {

// Checks the standard-text lists at three levels: the helpers that format codes and cut texts, the
// functions that store, alter and remove rows, and the dialogs opened through
// gsub__listas_modelos. A dialog test first queues its handlers and message answers on a
// PromptScript, then opens the list. Each dialog that opens takes the next handler, so an entry
// dialog opened from inside the list's handler runs the one queued after it. Outcomes are read
// back from the database, from the script's record and through the global hooks, with
// g_modulo_ativo deciding which hook receives a choice. Kinds 0, 1 and 2 are clinical history,
// final evaluation and diagnosis.
TEST(StandardTextCodes, AtLeastThreeDigits)
{
    // Three digits are a minimum width, not a maximum: 7 becomes "007", while 1000 and 1234 keep
    // all four digits.
    const std::pair<int, const char*> cases[] = {{0, "000"}, {1, "001"}, {7, "007"}, {99, "099"},
                                                 {101, "101"}, {1000, "1000"}, {1234, "1234"}};
    for (const auto& [key, code] : cases)
        EXPECT_EQ(standard_text::display_code(key), QLatin1String(code));
}

TEST(StandardTextCodes, LimitsAndChosenText)
{
    // The limit is looked up by query name without regard to letter case, so both spellings of the
    // diagnosis query give 50.
    EXPECT_EQ(standard_text::text_limit(QStringLiteral("qry_diagnosticos")), 50);
    EXPECT_EQ(standard_text::text_limit(QStringLiteral("QRY_Diagnosticos")), 50);
    EXPECT_EQ(standard_text::text_limit(QStringLiteral("qry_historia_clinica")), 600);
    EXPECT_EQ(standard_text::text_limit(QStringLiteral("qry_avaliacao_final")), 600);
    const QString long_text(70, QLatin1Char('d'));
    // Kind 2 cuts the 70 characters to 50 and turns an empty text into "ND"; under kind 0 the same
    // 70 characters come back whole.
    EXPECT_EQ(standard_text::chosen_text(2, long_text), long_text.left(50));
    EXPECT_EQ(standard_text::chosen_text(2, QString()), QStringLiteral("ND"));
    EXPECT_EQ(standard_text::chosen_text(0, long_text), long_text);
    EXPECT_EQ(standard_text::delete_question(1, QStringLiteral("012")),
              QStringLiteral("Tem certeza que deseja excluir a Avaliação Final selecionada?\n[012]"));
    // Valid kinds end at 2, so 3 is the first value past the range and must throw rather than pick
    // some table.
    EXPECT_THROW(standard_text::kind_of(3), std::out_of_range);
}

// Index of the first stored row shown (after the diagnosis pseudo-row).
int c_row(frm__22_listas_modelos* w)
{
    const auto rows = w->shown_rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].first != QLatin1String("000"))
            return i;
    // With no stored row the result is -1; the caller in this document adds a row before asking.
    return -1;
}

// Fixture that seeds any of the three lists on the test database, taking table and column names
// from kind_of so that one helper serves every kind.
class StandardTexts : public EntryDb {
protected:
    // Inserts straight into the table rather than through standard_text::include, so a test can
    // choose the key, leave gaps, and store texts longer than the dialog would take.
    void add(uint8_t kind, int key, const QString& text)
    {
        const auto& k = standard_text::kind_of(kind);
        // Table and column names cannot be bound as SQL parameters, so they are put into the
        // statement; the key and the text are bound.
        exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(k.table, k.key_column, k.text_column),
             {key, text});
    }
};

TEST_F(StandardTexts, KeysFollowTheLargestAndGapsStay)
{
    // Keys 1, 2 and 5 leave 3 and 4 free. The next key must be 6, one above the largest, and not
    // the first gap.
    for (int key : {1, 2, 5})
        add(0, key, QStringLiteral("texto %1").arg(key));
    EXPECT_EQ(standard_text::proposed_code(db(), 0), 6);
    EXPECT_EQ(standard_text::include(db(), 0, QStringLiteral("seis")), 6);
    // Removing the largest key makes it available again: with 6 gone the largest is 5, so the next
    // insertion gets 6 once more and the one after it 7.
    standard_text::remove(db(), 0, 6);
    EXPECT_EQ(standard_text::include(db(), 0, QStringLiteral("seis de novo")), 6);
    EXPECT_EQ(standard_text::include(db(), 0, QStringLiteral("sete")), 7);
    EXPECT_TRUE(standard_text::alter(db(), 0, 7, QStringLiteral(" sete alterado")));
    // Key 3 lies in the gap, so there is no row to update and alter reports false without creating
    // one.
    EXPECT_FALSE(standard_text::alter(db(), 0, 3, QStringLiteral("sem linha")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT historia_clinica FROM historia_clinica WHERE id_historia_clinica=7")).toString(),
              QStringLiteral(" sete alterado"));
    // Rows 1, 2, 5, 6 and 7 remain: three seeded and two inserted after the removal.
    EXPECT_EQ(count(QStringLiteral("historia_clinica")), 5);
}

TEST_F(StandardTexts, EmptyListInSelectModeThenFirstInsertion)
{
    platform::PromptScript script;
    QStringList states;
    // The click on cmd__incluir returns only after the entry dialog has closed, so the states
    // added after it already show the inserted row.
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_listas_modelos*>(d);
        states << QString::number(w->lsv__listas->topLevelItemCount())
               << QString::number(w->lsv__listas->isEnabled()) << QString::number(w->cmd__selecionar->isEnabled())
               << QString::number(w->cmd__alterar->isEnabled()) << QString::number(w->cmd__excluir->isEnabled())
               << QString::number(w->cmd__incluir->isEnabled()) << QString::number(w->cmd__fechar->isVisibleTo(w))
               << w->cmd__selecionar->text() << w->windowTitle();
        w->cmd__incluir->click();
        // value(0) yields an empty pair when the list has no rows, so a failed insertion shows up
        // as a mismatch in the comparison instead of an index out of range.
        states << w->shown_rows().value(0).first << w->shown_rows().value(0).second
               << QString::number(w->cmd__selecionar->isEnabled()) << QString::number(w->cmd__imprimir->isEnabled());
        w->cmd__fechar->click();
        return w->result();
    });
    QString code_label;
    script.on_modal([&](QDialog* d) {
        auto* e = qobject_cast<frm__22_listas_modelos_dados*>(d);
        // The fields are joined with bars so that one comparison covers them all. The empty third
        // field in "1|600||" shows that the box opens blank for a new text, and the code label
        // gives the plain key 1, not "001".
        code_label = e->lbl__codigo_item->text() + QLatin1Char('|') + QString::number(e->limit()) + QLatin1Char('|') +
                     e->txt__input->toPlainText() + QLatin1Char('|') + e->windowTitle();
        e->txt__input->setPlainText(QStringLiteral(" Paciente refere zumbido"));
        e->cmd_ok->click();
        return e->result();
    });
    gsub__listas_modelos(0, true, nullptr);
    // The first nine entries describe the empty list, where only insertion and closing are
    // offered. The last four follow the insertion: selecting becomes possible, but printing stays
    // disabled in select mode.
    EXPECT_EQ(states, (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                   QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                                   QStringLiteral("&Selecionar"), QStringLiteral("HISTÓRIA CLÍNICA:"),
                                   QStringLiteral("001"), QStringLiteral(" Paciente refere zumbido"),
                                   QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(code_label, QStringLiteral("1|600||HISTÓRIA CLÍNICA:"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT historia_clinica FROM historia_clinica WHERE id_historia_clinica=1")).toString(),
              QStringLiteral(" Paciente refere zumbido"));
}

TEST_F(StandardTexts, ChoiceReplacesTheTargetOfTheActiveWindow)
{
    add(0, 1, QStringLiteral("Zumbido bilateral"));
    add(0, 2, QStringLiteral("Audição normal"));
    struct Case {
        uint8_t modulo;
        QString records, acquisition;  // what each target holds afterwards
    };
    // Module 1 sends the choice to the records hook and module 2 to the acquisition hook; under 0
    // neither is called, so both keep "antigo".
    const Case cases[] = {
        {1, QStringLiteral("Audição normal"), QStringLiteral("antigo")},
        {2, QStringLiteral("antigo"), QStringLiteral("Audição normal")},
        {0, QStringLiteral("antigo"), QStringLiteral("antigo")},
    };
    for (const auto& c : cases) {
        QString records = QStringLiteral("antigo"), acquisition = QStringLiteral("antigo");
        // Both hooks are set again on each pass because they write to strings that live only for
        // that pass.
        entry_hooks::standard_text_records = [&](uint8_t kind, const QString& t) {
            EXPECT_EQ(kind, 0);
            records = t;
        };
        entry_hooks::standard_text_acquisition = [&](uint8_t, const QString& t) { acquisition = t; };
        g_modulo_ativo = c.modulo;
        platform::PromptScript script;
        // "Audição normal" has key 2 but sorts before "Zumbido bilateral", so a list ordered by
        // key would fail here. No row is selected by hand: the button acts on the initial
        // selection.
        script.on_modal([](QDialog* d) {
            auto* w = qobject_cast<frm__22_listas_modelos*>(d);
            // Sorted by the text, the first row selected.
            EXPECT_EQ(w->shown_rows().value(0).second, QStringLiteral("Audição normal"));
            w->cmd__selecionar->click();
            return w->result();
        });
        gsub__listas_modelos(0, true, nullptr);
        EXPECT_EQ(records, c.records) << int(c.modulo);
        EXPECT_EQ(acquisition, c.acquisition) << int(c.modulo);
        ASSERT_EQ(script.asked().size(), 1u);
        // The list closes as accepted even under module 0, where no hook takes the text.
        EXPECT_EQ(script.asked()[0].answer, QString::number(QDialog::Accepted));
    }
}

TEST_F(StandardTexts, DiagnosisListBeginsWithItsPseudoRow)
{
    add(2, 4, QStringLiteral("Perda auditiva"));
    // Longer than the 50 allowed for a diagnosis, so that the cut made on selection can be seen.
    add(2, 9, QString(70, QLatin1Char('x')));
    QString written;
    entry_hooks::standard_text_records = [&](uint8_t kind, const QString& t) {
        EXPECT_EQ(kind, 2);
        written = t;
    };
    g_modulo_ativo = 1;
    platform::PromptScript script;
    script.answer_msgbox(platform::vbYes);
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_listas_modelos*>(d);
        // Sorting by code gives a known order of 000, 004, 009, which the row numbers used below
        // rely on.
        w->lsv__listas_ColumnClick(0);  // by code
        const auto rows = w->shown_rows();
        EXPECT_EQ(rows.size(), 3);
        EXPECT_EQ(rows.value(0), qMakePair(QStringLiteral("000"), QStringLiteral("Não avaliado")));
        EXPECT_EQ(rows.value(1).first, QStringLiteral("004"));
        // Deleting the pseudo-row (after the question) changes nothing stored.
        w->select_row(0);
        w->cmd__excluir->click();
        EXPECT_EQ(w->shown_rows().size(), 3);
        // Row 2 is code 009, the text of 70 characters.
        w->select_row(2);
        w->cmd__selecionar->click();
        return w->result();
    });
    gsub__listas_modelos(2, true, nullptr);
    EXPECT_EQ(written, QString(50, QLatin1Char('x')));  // the box holds 50
    EXPECT_EQ(count(QStringLiteral("diagnosticos")), 2);
    // The single message is the question about deleting "000"; cutting the chosen text to 50 is
    // done without telling the user.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, standard_text::delete_question(2, QStringLiteral("000")));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("DIAGNÓSTICO:"));
}

TEST_F(StandardTexts, MaintenanceModeOnlyKeepsTheList)
{
    bool told = false;
    entry_hooks::standard_text_records = [&](uint8_t, const QString&) { told = true; };
    // Module 1 would pass a choice to the records hook in select mode, so the hook staying silent
    // is due to maintenance mode and not to the module.
    g_modulo_ativo = 1;
    platform::PromptScript script;
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_listas_modelos*>(d);
        EXPECT_EQ(w->cmd__selecionar->text(), QStringLiteral("Ok"));
        EXPECT_TRUE(w->cmd__selecionar->isEnabled());  // even on an empty list
        EXPECT_FALSE(w->cmd__fechar->isVisibleTo(w));
        w->cmd__selecionar->click();
        return w->result();
    });
    gsub__listas_modelos(1, false, nullptr);
    EXPECT_FALSE(told);
    EXPECT_EQ(script.asked().size(), 1u);
}

TEST_F(StandardTexts, AlterAndDeleteOfFinalEvaluations)
{
    // Ordered by text, "Alterado" (key 3) is row 0 and "Normal" (key 12) is row 1, the reverse of
    // their insertion.
    add(1, 12, QStringLiteral("Normal"));
    add(1, 3, QStringLiteral("Alterado"));
    platform::PromptScript script;
    // The three alter clicks use up the three entry handlers queued below, in that order, and the
    // two delete clicks use up the No and then the Yes. Changing the order of either side breaks
    // the pairing.
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_listas_modelos*>(d);
        w->select_row(1);                     // "Normal", code 012
        w->cmd__alterar->click();             // same text: no update
        w->cmd__alterar->click();             // cancelled
        w->cmd__alterar->click();             // changed
        EXPECT_EQ(w->shown_rows().value(1).second, QStringLiteral("Normal bilateral"));
        // "Normal bilateral" still sorts after "Alterado", so the altered text is found at row 1
        // again.
        w->select_row(1);
        w->cmd__excluir->click();             // No
        w->cmd__excluir->click();             // Yes
        return int(QDialog::Rejected);
    });
    script.on_modal([](QDialog* d) {
        auto* e = qobject_cast<frm__22_listas_modelos_dados*>(d);
        // The entry dialog shows the key without padding, whereas the list and the delete question
        // show 012.
        EXPECT_EQ(e->lbl__codigo_item->text(), QStringLiteral("12"));
        e->cmd_ok->click();
        return e->result();
    });
    script.on_modal([](QDialog* d) {
        auto* e = qobject_cast<frm__22_listas_modelos_dados*>(d);
        e->txt__input->setPlainText(QStringLiteral("Outro"));
        e->cmd_cancelar->click();
        return e->result();
    });
    script.on_modal([](QDialog* d) {
        auto* e = qobject_cast<frm__22_listas_modelos_dados*>(d);
        e->txt__input->setPlainText(QStringLiteral("Normal bilateral"));
        e->cmd_ok->click();
        return e->result();
    });
    script.answer_msgbox(platform::vbNo).answer_msgbox(platform::vbYes);
    gsub__listas_modelos(1, true, nullptr);
    const auto messages = script.messages();
    // Only the two delete clicks raise a message; the unchanged, cancelled and changed alterations
    // raise none.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].prompt, platform::LoadResString(1404) + QChar(10) + QStringLiteral("[012]"));
    EXPECT_EQ(messages[0].title, QStringLiteral("AVALIAÇÃO FINAL:"));
    // The refused deletion kept the row and the confirmed one removed it, leaving only "Alterado".
    EXPECT_EQ(count(QStringLiteral("Avaliacao_final")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Avaliacao_final FROM Avaliacao_final")).toString(), QStringLiteral("Alterado"));
}

TEST_F(StandardTexts, EntryDialogRefusesBlankAndKeepsItsLimit)
{
    platform::PromptScript script;
    script.on_modal([](QDialog* d) {
        qobject_cast<frm__22_listas_modelos*>(d)->cmd__incluir->click();
        return int(QDialog::Rejected);
    });
    int limit = 0;
    script.on_modal([&](QDialog* d) {
        auto* e = qobject_cast<frm__22_listas_modelos_dados*>(d);
        limit = e->limit();
        // Three spaces count as blank, so Ok must warn and leave the dialog unaccepted.
        e->txt__input->setPlainText(QStringLiteral("   "));
        e->cmd_ok->click();                    // refused
        EXPECT_NE(e->result(), int(QDialog::Accepted));
        e->txt__input->setPlainText(QString());
        e->txt__input->setFocus();
        // Real key events are sent, one per character, to exercise the limit as typing meets it;
        // the box was emptied first so the spaces do not use up part of the 50.
        QTest::keyClicks(e->txt__input, QString(51, QLatin1Char('a')));
        EXPECT_EQ(e->txt__input->toPlainText().size(), 50);  // the 51st is refused
        e->cmd_cancelar->click();
        return e->result();
    });
    gsub__listas_modelos(2, true, nullptr);
    EXPECT_EQ(limit, 50);
    // The only message comes from the blank text; the 51st character is dropped without one.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Nada foi digitado!"));
    EXPECT_EQ(script.messages()[0].style, int(platform::vbExclamation));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("DIAGNÓSTICO:"));
    EXPECT_EQ(count(QStringLiteral("diagnosticos")), 0);
}

TEST_F(StandardTexts, EntryDialogCutsALongerTextToItsLimit)
{
    struct Case {
        uint8_t kind;
        int stored, shown;
    };
    // One text above the limit, one exactly at it and one above the shorter diagnosis limit: 650
    // shows 600, 600 stays whole, 70 shows 50.
    const Case cases[] = {{0, 650, 600}, {1, 600, 600}, {2, 70, 50}};
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM %1").arg(standard_text::kind_of(c.kind).table));
        add(c.kind, 1, QString(c.stored, QLatin1Char('t')));
        // A length can never be -1, so this value surviving would mean that the entry dialog did
        // not open.
        int shown = -1;
        platform::PromptScript script;
        script.on_modal([](QDialog* d) {
            auto* w = qobject_cast<frm__22_listas_modelos*>(d);
            // The row is looked up rather than assumed to be 0, because the diagnosis list may
            // start with its "000" entry.
            w->select_row(c_row(w));
            w->cmd__alterar->click();
            return int(QDialog::Rejected);
        });
        script.on_modal([&](QDialog* d) {
            shown = int(qobject_cast<frm__22_listas_modelos_dados*>(d)->txt__input->toPlainText().size());
            return int(QDialog::Rejected);
        });
        gsub__listas_modelos(c.kind, false, nullptr);
        EXPECT_EQ(shown, c.shown) << int(c.kind);
        // Cancelled: the stored text is untouched.
        EXPECT_EQ(scalar(QStringLiteral("SELECT LENGTH(%1) FROM %2")
                             .arg(standard_text::kind_of(c.kind).text_column, standard_text::kind_of(c.kind).table))
                      .toInt(),
                  c.stored);
    }
}

} // namespace

TEST_F(StandardTexts, PrintOpensTheViewerOrTellsTheListIsEmpty)
{
    int vistos = 0;
    // The hook stands in for the report viewer and merely counts how often it is opened.
    entry_hooks::mostrar_relatorio = [&vistos](QWidget*) { ++vistos; };
    struct Caso { uint8_t kind; int empty_id; };
    for (const Caso& c : {Caso{0, 1405}, Caso{1, 1406}, Caso{2, 1412}}) {
        platform::PromptScript script;
        QString titulo;
        // Starts as true, the opposite of what is expected, so the check fails if the handler
        // never runs; the second half starts from false for the same reason.
        bool habilitado_depois = true;
        script.on_modal([&](QDialog* d) {
            auto* w = qobject_cast<frm__22_listas_modelos*>(d);
            titulo = w->windowTitle();
            // In maintenance mode printing is offered even while nothing is stored; the click
            // itself finds the list empty, shows the message for that kind and disables the
            // button.
            EXPECT_TRUE(w->cmd__imprimir->isEnabled());
            QTest::mouseClick(w->cmd__imprimir, Qt::LeftButton);
            habilitado_depois = w->cmd__imprimir->isEnabled();
            return int(QDialog::Rejected);
        });
        gsub__listas_modelos(c.kind, false, nullptr);
        ASSERT_EQ(script.messages().size(), 1u) << int(c.kind);
        EXPECT_EQ(script.messages()[0].prompt, platform::LoadResString(c.empty_id));
        EXPECT_EQ(script.messages()[0].title, titulo);
        EXPECT_FALSE(habilitado_depois);
    }
    // None of the three empty lists reached the viewer, so the count of 1 checked later belongs to
    // the stored diagnosis alone.
    EXPECT_EQ(vistos, 0);
    // With a stored text the viewer opens and the button comes back.
    platform::PromptScript script;
    bool habilitado_depois = false;
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_listas_modelos*>(d);
        // The insertion must come before the print click, since the diagnosis table is still empty
        // when this list opens.
        w->cmd__incluir->click();
        QTest::mouseClick(w->cmd__imprimir, Qt::LeftButton);
        habilitado_depois = w->cmd__imprimir->isEnabled();
        return int(QDialog::Rejected);
    });
    script.on_modal([](QDialog* d) {
        auto* e = qobject_cast<frm__22_listas_modelos_dados*>(d);
        e->txt__input->setPlainText(QStringLiteral("Perda auditiva condutiva"));
        e->cmd_ok->click();
        return e->result();
    });
    gsub__listas_modelos(2, false, nullptr);
    EXPECT_EQ(vistos, 1);
    EXPECT_TRUE(habilitado_depois);
    // The hook is global and its lambda refers to the local counter, so it is cleared before the
    // counter goes out of scope.
    entry_hooks::mostrar_relatorio = {};
}
