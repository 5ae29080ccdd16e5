// The requester register and its two windows: names required and unique,
// keys from the largest plus one, delete by key refused while consultations
// refer to the requester, the forced include and its "FORA" hand-over.
#include "test_entry_fixture.h"

#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro_solicitante.h"
#include "records/requester_register.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using entryfix::EntryDb;

namespace {

// Fixture with nothing of its own: it takes the database and helpers such as exec, scalar, count
// and add_requester from EntryDb and gives these tests their suite name. The window tests queue
// handlers with on_modal, and each dialog that opens takes the next one, also when a click inside
// one handler opens a further dialog. The order of registration therefore has to be the order of
// opening.
class RequesterRegister : public EntryDb {};

// Runs requester_check_name against two stored names. Matching ignores case, also in accented
// letters, but an accent makes a different name, and a match on the requester being altered does
// not count.
TEST_F(RequesterRegister, NameChecks)
{
    const int aurora = add_requester(QStringLiteral("Clínica Aurora"));
    add_requester(QStringLiteral("Dr. Ávila"));
    using requester::name_check;
    struct Case {
        QString nome;
        // Key of the requester being altered, or nullopt when a new one is to be included. With
        // aurora given, "Clínica Aurora" matches its own row and is ok, while "DR. ÁVILA" matches
        // the other row and is taken.
        std::optional<int32_t> self;
        name_check expected;
    };
    const Case cases[] = {
        {QString(), std::nullopt, name_check::empty},
        {QStringLiteral("   "), std::nullopt, name_check::ok},  // blanks are a name
        {QStringLiteral("clínica aurora"), std::nullopt, name_check::taken},
        {QStringLiteral("CLÍNICA AURORA"), std::nullopt, name_check::taken},
        {QStringLiteral("Clinica Aurora"), std::nullopt, name_check::ok},  // accents count
        {QStringLiteral("Clínica Aurora"), aurora, name_check::ok},
        {QStringLiteral("DR. ÁVILA"), aurora, name_check::taken},
        {QStringLiteral("O'Brien \"Lab\""), std::nullopt, name_check::ok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requester::requester_check_name(db(), c.nome, c.self), c.expected) << c.nome.toStdString();
}

// Calls the register functions without a window. The steps build on each other's keys: 1 stays
// stored to the end, while 2 is given, removed and given again.
TEST_F(RequesterRegister, IncludeAlterAndDeleteByKey)
{
    requester::requester_row r;
    r.nome = QStringLiteral("O'Brien \"Lab\"");
    r.cep = QStringLiteral("01310-100");
    EXPECT_EQ(requester::requester_include(db(), r), 1);  // empty table: key 1
    const auto stored = requester::requester_by_key(db(), 1);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->nome, r.nome);
    EXPECT_EQ(stored->cep, QStringLiteral("01310-100"));
    // endereco was never set in r, so a default QString has to reach the table as an empty string.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT endereco FROM clinica WHERE id_clinica=1")).isNull());  // "" not Null

    r.nome = QStringLiteral("Segundo");
    EXPECT_EQ(requester::requester_include(db(), r), 2);
    // Deletes with plain SQL, which leaves 1 as the largest key; the next include then gives 1 + 1
    // = 2, where a counter that never goes back would give 3.
    exec(QStringLiteral("DELETE FROM clinica WHERE id_clinica=2"));
    EXPECT_EQ(requester::requester_include(db(), r), 2);  // the largest key taken again

    r.nome = QStringLiteral("O'Brien \"Lab\" Novo");
    // True means that a row with key 1 was there to change. Key 99 has none, and the caller learns
    // it from the false below.
    EXPECT_TRUE(requester::requester_alter(db(), 1, r));
    EXPECT_EQ(requester::requester_by_key(db(), 1)->nome, r.nome);
    EXPECT_FALSE(requester::requester_alter(db(), 99, r));

    const int patient = add_patient(QStringLiteral("Maria"));
    // The last argument is the requester's key: the consultation refers to 1, so 1 is in use and 2
    // can be deleted without leaving a consultation behind that names it.
    add_consultation(patient, QDate(2024, 1, 1), 1);
    EXPECT_TRUE(requester::requester_in_use(db(), 1));
    EXPECT_FALSE(requester::requester_in_use(db(), 2));
    requester::requester_delete(db(), 2);
    EXPECT_EQ(requester::requester_count(db()), 1);
    // The stored name is asked for in lower case and with both kinds of quote, so the lookup has
    // to fold case and must not let a quote end the text early.
    EXPECT_EQ(requester::requester_by_name(db(), QStringLiteral("o'brien \"lab\" novo"))->id_clinica, 1);
}

// "Zeta" is added first and so has the smaller key; seeing "Alfa" in the fields proves that the
// window starts by name and not by key.
TEST_F(RequesterRegister, MenuOpensWithoutSelectAndShowsTheFirstByName)
{
    add_requester(QStringLiteral("Zeta"));
    add_requester(QStringLiteral("Alfa"));
    // Puts a real Null in the column, to check that the window shows it as empty text.
    exec(QStringLiteral("UPDATE clinica SET endereco=NULL WHERE nome='Alfa'"));
    platform::PromptScript script;
    // Starts as true, the opposite of what is expected, so the test also fails if the handler
    // never runs.
    bool select_shown = true;
    QString name, address;
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante*>(d);
        // isVisibleTo asks whether the button would show if its window did, so the answer does not
        // depend on the window being on the screen at this moment.
        select_shown = w->cmd__selecionar->isVisibleTo(w);
        name = w->txt__nome->text();
        address = w->txt__endereco->text();
        w->cmd__cancelar->click();
        return w->result();
    });
    mnu__cadastro__solicitante_Click();
    EXPECT_FALSE(select_shown);
    EXPECT_EQ(name, QStringLiteral("Alfa"));
    EXPECT_EQ(address, QString());
}

// The slot carries a name in and the choice out. Select overwrites it with the name shown, and
// Cancel leaves the caller's text as it was.
TEST_F(RequesterRegister, SelectHandsTheShownNameBackExitKeepsTheCallers)
{
    add_requester(QStringLiteral("Alfa"));
    add_requester(QStringLiteral("Beta"));
    requester::requester_handover slot;
    // Differs from the first name in the list, so the "Alfa" expected after Select can only come
    // from the window.
    slot.tag = QStringLiteral("Beta");
    platform::PromptScript script;
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante*>(d);
        EXPECT_TRUE(w->cmd__selecionar->isVisibleTo(w));
        w->cmd__selecionar->click();
        return w->result();
    });
    gsub__cadastro_solicitante(slot);
    EXPECT_EQ(slot.tag, QStringLiteral("Alfa"));

    slot.tag = QStringLiteral("Beta");
    // The first handler was used up by the first opening; the second call needs its own.
    script.on_modal([](QDialog* d) {
        qobject_cast<frm__22_cadastro_solicitante*>(d)->cmd__cancelar->click();
        return d->result();
    });
    gsub__cadastro_solicitante(slot);
    EXPECT_EQ(slot.tag, QStringLiteral("Beta"));
}

// With no requester stored, the entry dialog opens before the list. The two halves follow its two
// ends, Cancel and Include, and compare the slot, the table and whether the list appears.
TEST_F(RequesterRegister, ForcedIncludeOnAnEmptyRegister)
{
    {
        // Cancelled: the list closes too and the caller's slot is emptied.
        requester::requester_handover slot;
        // Any text will do, as long as it is not empty: otherwise the emptying checked below could
        // not be seen.
        slot.tag = QStringLiteral("x");
        platform::PromptScript script;
        script.on_modal([](QDialog* d) {
            auto* w = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
            // Include mode: the same dialog class serves both modes and shows the one button that
            // fits.
            EXPECT_TRUE(w->cmd__incluir->isVisibleTo(w));
            EXPECT_FALSE(w->cmd__alterar->isVisibleTo(w));
            // Typed and then cancelled, so the count of 0 below shows that Cancel stores nothing.
            w->txt__nome->setText(QStringLiteral("Digitado"));
            w->cmd__cancelar->click();
            return w->result();
        });
        gsub__cadastro_solicitante(slot);
        EXPECT_EQ(slot.tag, QString());
        // The flag is how the two ends differ for the caller: true after the cancelled include,
        // false after the saved one below.
        EXPECT_TRUE(slot.fboo_incluir_clinica);
        EXPECT_EQ(count(QStringLiteral("clinica")), 0);
        ASSERT_EQ(script.asked().size(), 1u);  // the list itself was never shown
    }
    // Saved: the list stays open with that requester shown.
    requester::requester_handover slot;
    // The first script ended with its block, so its queue and its record of dialogs do not mix
    // with this one.
    platform::PromptScript script;
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
        w->txt__nome->setText(QStringLiteral("Dra. Helena"));
        w->txt__estado->setText(QStringLiteral("RJ"));
        w->cmd__incluir->click();
        return w->result();
    });
    QString shown;
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante*>(d);
        shown = w->txt__nome->text() + QLatin1Char('|') + w->txt__estado->text();
        // Ends the list by the handler's return value alone, with no button clicked.
        return int(QDialog::Rejected);
    });
    gsub__cadastro_solicitante(slot);
    EXPECT_EQ(shown, QStringLiteral("Dra. Helena|RJ"));
    EXPECT_FALSE(slot.fboo_incluir_clinica);
    // The cancelled half left the table empty, so the saved requester gets key 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_clinica FROM clinica WHERE nome='Dra. Helena'")).toInt(), 1);
}

// Both requester windows open in the middle of the screen wherever their
// opener stands (here at the screen's top-left, as the records window under
// the menu bar), also the entry dialog an empty register opens before its
// list is shown; the list keeps its place and size through include and
// alter, and the entry dialog has one size in both modes.
TEST_F(RequesterRegister, WindowsOpenCentredOnTheScreenAndStayPut)
{
    // Small and in the corner, with its middle near (150, 100): a window centred on its opener
    // instead of the screen would land far from the expected point.
    QWidget opener;
    opener.setGeometry(0, 0, 300, 200);
    opener.show();
    const QPoint centre = opener.screen()->availableGeometry().center();
    // Shows the window, measures its outer frame against the screen's middle and returns the frame
    // for later comparison. The two offsets are added, so 1 across and 1 down pass while 2 across
    // and 1 down fail; the small allowance absorbs the rounding of odd and even sizes.
    const auto centred = [&](QWidget* w) {
        w->show();
        // Lets the pending show and move events run; before that the frame may not have its final
        // place.
        QCoreApplication::processEvents();
        const QPoint off = w->frameGeometry().center() - centre;
        EXPECT_LE(off.manhattanLength(), 2) << w->objectName().toStdString() << " off the centre by " << off.x()
                                            << "," << off.y();
        return w->frameGeometry();
    };
    requester::requester_handover slot;
    platform::PromptScript script;
    QRect include_dialog, list_opened, list_after, alter_dialog;
    // Four dialogs open in this order: the forced include, the list, then alter and include, both
    // opened from inside the list's handler. The middle clicks there return once the nested dialog
    // has closed.
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
        include_dialog = centred(w);
        QTest::keyClicks(w->txt__nome, QStringLiteral("Dra. Helena"));
        QTest::mouseClick(w->cmd__incluir, Qt::LeftButton);
        return w->result();
    });
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante*>(d);
        list_opened = centred(w);
        QTest::mouseClick(w->cmd__alterar, Qt::LeftButton);
        QTest::mouseClick(w->cmd__incluir, Qt::LeftButton);
        // Gives any late move or resize caused by the nested dialogs the chance to happen before
        // the list's frame is read again.
        QCoreApplication::processEvents();
        list_after = w->frameGeometry();
        QTest::mouseClick(w->cmd__cancelar, Qt::LeftButton);
        return w->result();
    });
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
        alter_dialog = centred(w);
        EXPECT_EQ(w->txt__nome->text(), QStringLiteral("Dra. Helena"));
        QTest::mouseClick(w->cmd__cancelar, Qt::LeftButton);
        return w->result();
    });
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
        // Compares the whole frame, so the include dialog has to come back at the same place as
        // well as in the same size.
        EXPECT_EQ(centred(w), include_dialog);
        QTest::keyClicks(w->txt__nome, QStringLiteral("Clinica Aurora"));
        QTest::mouseClick(w->cmd__incluir, Qt::LeftButton);
        return w->result();
    });
    gsub__cadastro_solicitante(slot, &opener);
    // Proves that each of the four handlers ran; without that the rectangles compared below could
    // be equal just because they were never filled.
    EXPECT_EQ(script.asked().size(), 4u);
    EXPECT_EQ(count(QStringLiteral("clinica")), 2);
    EXPECT_EQ(list_after, list_opened);
    EXPECT_EQ(alter_dialog.size(), include_dialog.size());
}

// The list's handler clicks Include once and Alter twice, and each click takes the next of the
// three entry handlers below. The messages are checked together at the end.
TEST_F(RequesterRegister, EntryDialogRefusesEmptyAndDuplicateNames)
{
    add_requester(QStringLiteral("Alfa"));
    add_requester(QStringLiteral("Beta"));
    requester::requester_handover slot;
    platform::PromptScript script;
    script.on_modal([&](QDialog* d) {
        auto* list = qobject_cast<frm__22_cadastro_solicitante*>(d);
        // Include: an empty name, then a taken one, then Cancel.
        list->cmd__incluir->click();
        // Alter "Alfa" to its own name passes; to "beta" is refused.
        list->cmd__alterar->click();
        list->cmd__alterar->click();
        return int(QDialog::Rejected);
    });
    // An empty name and then "ALFA" are refused. The dialog stays open after each refusal, which
    // is why it still needs Cancel.
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
        w->cmd__incluir->click();
        w->txt__nome->setText(QStringLiteral("ALFA"));
        w->cmd__incluir->click();
        w->cmd__cancelar->click();
        return w->result();
    });
    // The name stays "Alfa" and matches its own row, so the save passes without a message and
    // stores the telephone.
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
        EXPECT_EQ(w->txt__nome->text(), QStringLiteral("Alfa"));
        w->txt__telefone->setText(QStringLiteral("9999"));
        w->cmd__alterar->click();
        return w->result();
    });
    // "beta" in lower case matches the other requester, so this alter is refused and then
    // cancelled.
    script.on_modal([](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
        w->txt__nome->setText(QStringLiteral("beta"));
        w->cmd__alterar->click();
        w->cmd__cancelar->click();
        return w->result();
    });
    gsub__cadastro_solicitante(slot);
    // Three texts in order: empty name, "ALFA" on include, "beta" on alter. A message for the
    // unchanged "Alfa" would make a fourth.
    EXPECT_EQ(script.message_texts(), (QStringList{platform::LoadResString(7075), platform::LoadResString(7076),
                                                   platform::LoadResString(7076)}));
    EXPECT_EQ(script.messages()[0].style, int(platform::vbInformation));
    EXPECT_EQ(script.messages()[1].style, int(platform::vbExclamation));
    // The warnings belong to the entry dialog, which stays in front while they show.
    for (const auto& m : script.messages())
        EXPECT_EQ(m.parent, QStringLiteral("frm__22_cadastro_solicitante_dados")) << m.prompt.toStdString();
    EXPECT_EQ(count(QStringLiteral("clinica")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT telefone FROM clinica WHERE nome='Alfa'")).toString(), QStringLiteral("9999"));
    // Key 2 was given to "Beta" as the second requester added; the refused names have not touched
    // it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM clinica WHERE id_clinica=2")).toString(), QStringLiteral("Beta"));
    EXPECT_EQ(slot.tag, QString());  // no forced include: no "FORA"
}

// The row disappears while its entry dialog is open. The alter must then report an error and keep
// the dialog open, neither closing as if saved nor adding the row again.
TEST_F(RequesterRegister, AlterOfARequesterGoneMeanwhileIsAnErrorNotASave)
{
    add_requester(QStringLiteral("Alfa"));
    requester::requester_handover slot;
    platform::PromptScript script;
    int entry_result = -1;
    script.on_modal([](QDialog* d) {
        auto* list = qobject_cast<frm__22_cadastro_solicitante*>(d);
        list->cmd__alterar->click();
        return int(QDialog::Rejected);
    });
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
        // Empties the table behind the dialog, which still refers to a key that no longer has a
        // row.
        exec(QStringLiteral("DELETE FROM clinica"));
        w->txt__nome->setText(QStringLiteral("Alfa Nova"));
        w->cmd__alterar->click();
        // Read before Cancel, which sets a result of its own and would hide what the alter click
        // left.
        entry_result = w->result();
        w->cmd__cancelar->click();
        return w->result();
    });
    gsub__cadastro_solicitante(slot);
    ASSERT_EQ(script.messages().size(), 1u);
    // Tests the one bit with a mask, because the style may carry other flags beside it.
    EXPECT_EQ(script.messages()[0].style & platform::vbCritical, int(platform::vbCritical));
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("cmd__alterar_Click")));
    EXPECT_NE(entry_result, int(QDialog::Accepted));  // still open after the error
    EXPECT_EQ(count(QStringLiteral("clinica")), 0);
}

// Follows four clicks on Delete: refused for "Alfa", which has a consultation, then No and Yes for
// "Beta", then Yes for "Alfa" once its consultation is gone.
TEST_F(RequesterRegister, DeleteRefusedWhileUsedAskedOtherwiseLastClosesTheList)
{
    const int used = add_requester(QStringLiteral("Alfa"));
    add_requester(QStringLiteral("Beta"));
    add_consultation(add_patient(QStringLiteral("Maria")), QDate(2024, 1, 1), used);
    requester::requester_handover slot;
    platform::PromptScript script;
    // Answers are used in the order of the messages: OK for the refusal, then No and Yes for the
    // two questions about "Beta".
    script.answer_msgbox(platform::vbOK).answer_msgbox(platform::vbNo).answer_msgbox(platform::vbYes);
    bool closed_by_last_delete = false;
    script.on_modal([&](QDialog* d) {
        auto* list = qobject_cast<frm__22_cadastro_solicitante*>(d);
        list->cmd__excluir->click();  // "Alfa": refused, nothing asked
        // Moving the current row in code is not a click, so the row is also selected and the click
        // handler is called directly, as if the operator had picked "Beta".
        list->dtl__solicitante->setCurrentRow(1);
        list->dtl__solicitante->item(1)->setSelected(true);
        list->dtl__solicitante_Click();
        list->cmd__excluir->click();  // "Beta": No
        list->cmd__excluir->click();  // "Beta": Yes
        EXPECT_EQ(list->txt__nome->text(), QStringLiteral("Alfa"));
        // The last one: the consultation goes, then the requester can.
        exec(QStringLiteral("DELETE FROM consulta"));
        list->cmd__excluir->click();
        closed_by_last_delete = list->result() == QDialog::Rejected && !list->isVisible();
        return list->result();
    });
    // Runs before the window opens in the next statement, so the fourth answer is already queued
    // when the handler deletes the last requester.
    script.answer_msgbox(platform::vbYes);
    gsub__cadastro_solicitante(slot);
    const QStringList texts = script.message_texts();
    // Stops the test on a wrong count, since the checks below index into the list.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0], platform::LoadResString(7074));
    EXPECT_EQ(texts[1], QStringLiteral("Deseja excluir o cadastro deste solicitante de exames ?"));
    EXPECT_EQ(script.messages()[1].style, int(platform::vbQuestion | platform::vbYesNo));
    EXPECT_EQ(count(QStringLiteral("clinica")), 0);
    EXPECT_TRUE(closed_by_last_delete);
}

} // namespace
