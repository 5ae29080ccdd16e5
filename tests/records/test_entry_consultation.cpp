// The consultation entry: date tests, one consultation per patient and
// date, the two numberings, the requester by key, the empty register, and
// the 12-consultation limit of the include command.
#include "test_entry_fixture.h"

#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/entry_consultation.h"
#include "records/entry_hooks.h"
#include "records/frm__22_cadastro_consulta_incluir.h"
#include "records/frm__22_cadastro_solicitante.h"
#include "records/records_state.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using entryfix::EntryDb;

namespace {

// The include and alter commands take the patient from the globals, so SetUp selects Maria there
// after adding her and one requester. The slot is passed by reference to each command and keeps
// its contents between calls within a test; it carries the empty-register flag and the name chosen
// in the requester list.
class ConsultationEntry : public EntryDb {
protected:
    void SetUp() override
    {
        EntryDb::SetUp();
        patient = add_patient(QStringLiteral("Maria Silva"));
        clinic = add_requester(QStringLiteral("Clínica Aurora"));
        g_lng_id_paciente = patient;
        g_str_nome_paciente = QStringLiteral("Maria Silva");
    }
    int patient = 0;
    int clinic = 0;
    requester::requester_handover slot;
};

// Types a date (and optionally a requester) and presses OK.
std::function<int(QDialog*)> ok_with(const QString& date, const QString& requester = QString(),
                                     std::function<void(frm__22_consulta_incluir*)> before = {})
{
    // Captures by value, because the handler runs later, when the dialog opens, and the arguments
    // of ok_with are gone by then. It presses whichever of the two buttons the dialog's mode
    // shows, so the same handler serves include and alter.
    return [=](QDialog* d) {
        auto* w = qobject_cast<frm__22_consulta_incluir*>(d);
        // If another dialog turns up, it is rejected instead of being used through a null pointer.
        if (!w)
            return int(QDialog::Rejected);
        // isNull, not isEmpty: a default QString means "leave the box as it opened", while a text
        // is typed even if it is blank.
        if (!date.isNull())
            w->meb__data_consulta->setText(date);
        if (!requester.isNull())
            w->cbo__clinica->setCurrentIndex(w->cbo__clinica->findText(requester));
        // Runs after the date and requester are filled in and just before the button is pressed,
        // so a test can read what will be submitted or change the database behind the dialog.
        if (before)
            before(w);
        (w->cmd__incluir->isVisibleTo(w) ? w->cmd__incluir : w->cmd__alterar)->click();
        // The dialog's own result goes back to the command; a dialog that was never accepted still
        // holds QDialog's initial 0, which is Rejected.
        return w->result();
    };
}

// The form used by the date box and by g_str_data_consulta; the table stores dates as yyyy-MM-dd
// instead.
QString dmy(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

TEST_F(ConsultationEntry, DateTestAcceptsYears1890To2199AndTheFuture)
{
    struct Case {
        QString text;
        bool accepted;
    };
    // Both ends of the range are tried with their neighbours: 01/01/1890 passes and 31/12/1889
    // does not, 31/12/2199 passes and 01/01/2200 does not. The first two cases are a day that does
    // not exist and the unfilled mask.
    const Case cases[] = {
        {QStringLiteral("31/02/2024"), false}, {QStringLiteral("__/__/____"), false},
        {QStringLiteral("01/01/1890"), true},  {QStringLiteral("31/12/2199"), true},
        {QStringLiteral("31/12/1889"), false}, {QStringLiteral("01/01/2200"), false},
        {dmy(QDate::currentDate().addYears(1)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Counted afresh for each case, because accepted rows stay in the table. The accepted
        // dates all differ, so the rule of one consultation per date does not interfere.
        const int before = count(QStringLiteral("consulta"));
        // A new script for each case starts with no messages, so the size of 1 below counts this
        // case alone.
        platform::PromptScript script;
        script.on_modal(ok_with(c.text));
        EXPECT_EQ(gfun__consulta_incluir(true, slot), c.accepted);
        EXPECT_EQ(count(QStringLiteral("consulta")), before + (c.accepted ? 1 : 0));
        if (!c.accepted) {
            ASSERT_EQ(script.messages().size(), 1u);
            EXPECT_EQ(script.messages()[0].prompt, entry::consultation_date_refusal_text());
            EXPECT_EQ(script.messages()[0].style, int(platform::vbExclamation));
        }
    }
}

TEST_F(ConsultationEntry, IncludeWritesTheRowAndMakesItCurrent)
{
    // The other patient's two consultations take keys 1 and 2. The new row must then get key 3 but
    // number 1 within Maria's own, which tells the two numberings apart.
    const int other = add_patient(QStringLiteral("Outro Paciente"));
    add_consultation(other, QDate(2020, 1, 1));
    add_consultation(other, QDate(2020, 2, 1));
    QString told;
    // The hook gets the date in the same dd/MM/yyyy text as the global, which the last check
    // compares.
    entry_hooks::consultation_saved = [&](const QString& date) { told = date; };

    platform::PromptScript script;
    QString shown_name, shown_date;
    // The null date leaves the box untouched, so the callback sees the date the dialog opened
    // with.
    script.on_modal(ok_with({}, QStringLiteral("Clínica Aurora"), [&](frm__22_consulta_incluir* w) {
        shown_name = w->lbl__nome_do_paciente->text();
        shown_date = w->meb__data_consulta->text();
    }));
    ASSERT_TRUE(gfun__consulta_incluir(true, slot));
    EXPECT_EQ(shown_name, QStringLiteral("Maria Silva"));
    EXPECT_EQ(shown_date, dmy(QDate::currentDate()));  // the untouched box holds today

    // id_indice_consulta continues the table; id_consulta starts at 1 for this patient.
    EXPECT_EQ(g_lng_id_indice_consulta, 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_consulta FROM consulta WHERE id_indice_consulta=3")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_paciente FROM consulta WHERE id_indice_consulta=3")).toInt(), patient);
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_clinica FROM consulta WHERE id_indice_consulta=3")).toInt(), clinic);
    EXPECT_EQ(scalar(QStringLiteral("SELECT data FROM consulta WHERE id_indice_consulta=3")).toString(),
              QDate::currentDate().toString(Qt::ISODate));
    // toString turns NULL into an empty string, so this check accepts either.
    EXPECT_EQ(scalar(QStringLiteral("SELECT str_eeg_sinal_ouvido_esquerdo FROM consulta WHERE id_indice_consulta=3"))
                  .toString(),
              QString());
    EXPECT_EQ(g_str_data_consulta, dmy(QDate::currentDate()));
    EXPECT_EQ(told, g_str_data_consulta);
}

TEST_F(ConsultationEntry, NumberWithinThePatientFollowsItsLargest)
{
    struct Case {
        std::vector<int> delete_numbers;  // of the consultations 1, 2, 3
        int expected;
    };
    // The next number is the largest left plus one. Removing 3 gives 3 again, removing 2 still
    // gives 4 because gaps are not filled, and removing all three starts over at 1.
    const Case cases[] = {{{}, 4}, {{3}, 3}, {{2}, 4}, {{1, 2, 3}, 1}};
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM consulta"));
        for (int day = 1; day <= 3; ++day)
            add_consultation(patient, QDate(2021, 1, day));
        for (int n : c.delete_numbers)
            exec(QStringLiteral("DELETE FROM consulta WHERE id_paciente=? AND id_consulta=?"), {patient, n});
        // Asked before the include, since the include takes that number; the stored row is then
        // read back by the returned key to see that both agree.
        EXPECT_EQ(entry::next_id_consulta(db(), patient), c.expected);
        const int key = entry::consultation_include(db(), patient, QDate(2022, 5, 5), clinic);
        EXPECT_EQ(scalar(QStringLiteral("SELECT id_consulta FROM consulta WHERE id_indice_consulta=?"), {key}).toInt(),
                  c.expected);
    }
}

TEST_F(ConsultationEntry, OneConsultationPerPatientAndDate)
{
    const int other = add_patient(QStringLiteral("Outro Paciente"));
    add_consultation(patient, QDate(2023, 6, 10), clinic);
    const int second = add_consultation(patient, QDate(2023, 7, 1), clinic);

    platform::PromptScript script;
    script.on_modal(ok_with(QStringLiteral("10/06/2023")));
    EXPECT_FALSE(gfun__consulta_incluir(true, slot));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, entry::consultation_date_taken_text());
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Incluir Consulta"));
    // Still the two rows added above: the refused date wrote nothing.
    EXPECT_EQ(count(QStringLiteral("consulta")), 2);

    // The same date is free for another patient.
    g_lng_id_paciente = other;
    script.clear();
    script.on_modal(ok_with(QStringLiteral("10/06/2023")));
    EXPECT_TRUE(gfun__consulta_incluir(true, slot));

    // Alter: keeping its own date passes; another consultation's date does not.
    g_lng_id_paciente = patient;
    // The include for the other patient made its consultation the current one. Alter works on the
    // current consultation, so the patient, key and date must all be put back to Maria's second
    // one first.
    g_lng_id_indice_consulta = second;
    g_str_data_consulta = QStringLiteral("01/07/2023");
    script.clear();
    QString caption;
    // With a null date the box keeps 01/07/2023, which is already in the table as this very row;
    // the check for a taken date must leave out the consultation being altered.
    script.on_modal(ok_with({}, {}, [&](frm__22_consulta_incluir* w) { caption = w->windowTitle(); }));
    EXPECT_TRUE(gfun__consulta_incluir(false, slot));
    EXPECT_EQ(caption, QStringLiteral("Alterar Consulta"));
    script.clear();
    script.on_modal(ok_with(QStringLiteral("10/06/2023")));
    EXPECT_FALSE(gfun__consulta_incluir(false, slot));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Alterar Consulta"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT data FROM consulta WHERE id_indice_consulta=?"), {second}).toString(),
              QStringLiteral("2023-07-01"));
}

TEST_F(ConsultationEntry, AlterChangesDateAndRequesterByKey)
{
    // The name holds both kinds of quote, so it would break any statement that pasted it in
    // unescaped, and the lookup in the list must still match it.
    const int second_clinic = add_requester(QStringLiteral("Dr. O'Neil \"Pedro\""));
    const int key = add_consultation(patient, QDate(2023, 6, 10), clinic);
    g_lng_id_indice_consulta = key;
    g_str_data_consulta = QStringLiteral("10/06/2023");
    platform::PromptScript script;
    QString shown_requester, shown_date;
    // Peek at what alter mode opened with before typing.
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_consulta_incluir*>(d);
        shown_requester = w->cbo__clinica->currentText();
        shown_date = w->meb__data_consulta->text();
        // In alter mode the include button is hidden, which is what makes ok_with press the alter
        // button.
        EXPECT_FALSE(w->cmd__incluir->isVisibleTo(w));
        // ok_with only builds a handler; the trailing (d) runs it at once on this dialog, after
        // the opening values have been read.
        return ok_with(QStringLiteral("11/06/2023"), QStringLiteral("Dr. O'Neil \"Pedro\""))(d);
    });
    ASSERT_TRUE(gfun__consulta_incluir(false, slot));
    EXPECT_EQ(shown_requester, QStringLiteral("Clínica Aurora"));
    EXPECT_EQ(shown_date, QStringLiteral("10/06/2023"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT data FROM consulta WHERE id_indice_consulta=?"), {key}).toString(),
              QStringLiteral("2023-06-11"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_clinica FROM consulta WHERE id_indice_consulta=?"), {key}).toInt(),
              second_clinic);
    EXPECT_EQ(g_str_data_consulta, QStringLiteral("11/06/2023"));
}

TEST_F(ConsultationEntry, RequesterThatMatchesNoRowIsShownNotStoredAsZero)
{
    platform::PromptScript script;
    // The deletion must come between the filling of the list and the press of OK. The dialog then
    // still shows a name, but no row has it and there is no key to store.
    script.on_modal(ok_with(QStringLiteral("01/02/2024"), {}, [&](frm__22_consulta_incluir*) {
        // The requester disappears while the dialog is open.
        exec(QStringLiteral("DELETE FROM clinica"));
    }));
    EXPECT_FALSE(gfun__consulta_incluir(true, slot));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("solicitante")));
    EXPECT_EQ(script.messages()[0].style, int(platform::vbExclamation));
    EXPECT_EQ(count(QStringLiteral("consulta")), 0);
    // The refused include must not make any consultation current.
    EXPECT_EQ(g_lng_id_indice_consulta, 0);
}

TEST_F(ConsultationEntry, EmptyRegisterAsksForARequesterFirst)
{
    // SetUp added one requester, so the register has to be emptied here.
    exec(QStringLiteral("DELETE FROM clinica"));
    // The line break is a single carriage return, and the comparison is exact, so a line feed in
    // its place would fail.
    const QString question = QStringLiteral("Cadastro de solicitantes de exames está vazio.") + QChar(13) +
                             QStringLiteral("É necessário que seja incluido pelo menos um solicitante do exame.");
    {
        // Cancel closes the dialog with nothing written.
        platform::PromptScript script;
        script.answer_msgbox(platform::vbCancel);
        EXPECT_FALSE(gfun__consulta_incluir(true, slot));
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].prompt, question);
        EXPECT_EQ(script.messages()[0].style, int(platform::vbExclamation | platform::vbOKCancel));
        EXPECT_EQ(count(QStringLiteral("consulta")), 0);
        // Cancelling does not clear the flag, so the second half of the test begins with it set
        // and expects it cleared once a requester exists.
        EXPECT_TRUE(slot.fboo_incluir_clinica);
    }
    // OK: the requester list forces an include; the new requester is then
    // the dialog's choice and include and the date box are enabled.
    platform::PromptScript script;
    script.answer_msgbox(platform::vbOK);
    // Handlers are queued in the order the dialogs ask for them: first the form for the new
    // requester, then the requester list, and last the consultation dialog. Swapping them would
    // hand a dialog to the wrong handler.
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
        if (!w)
            return int(QDialog::Rejected);
        w->txt__nome->setText(QStringLiteral("Dra. Helena"));
        w->cmd__incluir->click();
        return w->result();
    });
    script.on_modal([](QDialog*) { return int(QDialog::Rejected); });  // the list: Exit
    bool enabled = false;
    script.on_modal(ok_with(QStringLiteral("03/03/2024"), {}, [&](frm__22_consulta_incluir* w) {
        // Read while the dialog is open, just before OK, to show that adding the requester enabled
        // both controls.
        enabled = w->cmd__incluir->isEnabled() && w->meb__data_consulta->isEnabled();
        EXPECT_EQ(w->cbo__clinica->currentText(), QStringLiteral("Dra. Helena"));
    }));
    ASSERT_TRUE(gfun__consulta_incluir(true, slot));
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(slot.fboo_incluir_clinica);
    // The emptied register numbers from 1 again, so the new requester has key 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_clinica FROM consulta")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM clinica WHERE id_clinica=1")).toString(), QStringLiteral("Dra. Helena"));
}

TEST_F(ConsultationEntry, PlusButtonSelectsTheRequesterChosenInTheList)
{
    // Added after Clínica Aurora, so it has key 2, though it comes first by name.
    add_requester(QStringLiteral("Bruno Lab"));
    platform::PromptScript script;
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_consulta_incluir*>(d);
        EXPECT_EQ(w->cbo__clinica->currentText(), QStringLiteral("Bruno Lab"));  // first by name
        // Moves away from the default, so that finding Bruno Lab again after the list closes
        // proves the choice came from the list.
        w->cbo__clinica->setCurrentIndex(w->cbo__clinica->findText(QStringLiteral("Clínica Aurora")));
        // The click opens the list modally and the second handler runs inside this call, so the
        // next line already sees its outcome.
        w->cmd__incluir_solicitante->click();
        EXPECT_EQ(w->cbo__clinica->currentText(), QStringLiteral("Bruno Lab"));
        w->cmd__incluir->click();
        return w->result();
    });
    script.on_modal([](QDialog* d) {
        auto* list = qobject_cast<frm__22_cadastro_solicitante*>(d);
        EXPECT_TRUE(list->cmd__selecionar->isVisibleTo(list));  // opened for choosing
        list->dtl__solicitante->setCurrentRow(0);
        list->dtl__solicitante->item(0)->setSelected(true);
        // Selecting a row from code does not raise the list's click signal, so the click handler
        // is called directly before the button is pressed.
        list->dtl__solicitante_Click();
        list->cmd__selecionar->click();
        return list->result();
    });
    ASSERT_TRUE(gfun__consulta_incluir(true, slot));
    EXPECT_EQ(slot.tag, QStringLiteral("Bruno Lab"));
    // Key 2 is Bruno Lab; the name handed over in slot.tag was turned back into its key when the
    // row was stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_clinica FROM consulta")).toInt(), 2);
}

TEST_F(ConsultationEntry, LimitOfTwelveConsultationsPerPatient)
{
    // Eleven consultations leave room for one more, so the command is allowed without a message;
    // the twelfth, added below, fills the limit and the next request is refused.
    for (int i = 1; i <= 11; ++i)
        add_consultation(patient, QDate(2020, 1, i));
    {
        platform::PromptScript script;
        EXPECT_TRUE(entry::gfun__consulta_incluir_permitida(db(), patient));
        EXPECT_TRUE(script.message_texts().isEmpty());
    }
    add_consultation(patient, QDate(2020, 1, 12));
    platform::PromptScript script;
    EXPECT_FALSE(entry::gfun__consulta_incluir_permitida(db(), patient));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("O número máximo de consultas por paciente é 12."));
    EXPECT_EQ(script.messages()[0].style, int(platform::vbInformation));
    // The limit is tested as "12 or more", not as equal to 12, so a patient who already has 13 is
    // refused too.
    EXPECT_FALSE(entry::consultation_limit_reached(11));
    EXPECT_TRUE(entry::consultation_limit_reached(13));
}

TEST_F(ConsultationEntry, DialogTakesTheRecordsWindowsColours)
{
    // Five different colours, so that a mix-up between fields shows. As the checks read them, they
    // are the box background, box text, caption background, patient name background and patient
    // name text.
    entry_hooks::colours = [] {
        return entry_hooks::records_colours{QStringLiteral("#ffffc0"), QStringLiteral("#000080"),
                                            QStringLiteral("#c0c0ff"), QStringLiteral("#e0ffe0"),
                                            QStringLiteral("#800000")};
    };
    // Built directly and never shown, so no script is needed; the hook must be set before this
    // line because the palettes are checked straight after construction.
    frm__22_consulta_incluir dialog(true, slot);
    EXPECT_EQ(dialog.cbo__clinica->palette().color(QPalette::Base), QColor(0xff, 0xff, 0xc0));
    EXPECT_EQ(dialog.meb__data_consulta->palette().color(QPalette::Text), QColor(0, 0, 0x80));
    EXPECT_EQ(dialog.lbl__consulta_incluir[0]->palette().color(QPalette::Window), QColor(0xc0, 0xc0, 0xff));
    EXPECT_EQ(dialog.lbl__nome_do_paciente->palette().color(QPalette::Window), QColor(0xe0, 0xff, 0xe0));
    EXPECT_EQ(dialog.lbl__nome_do_paciente->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
}

} // namespace

