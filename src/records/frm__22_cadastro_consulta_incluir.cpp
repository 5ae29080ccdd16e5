/*
 * Builds and runs the modal dialog that adds a consultation to the current patient, or changes the
 * date and requester of the current one. The constructor creates the controls and loads them;
 * gfun__consulta_incluir then activates the dialog before showing it, and either OK button goes
 * through checks, the database write and finish. The patient, consultation and date come from the
 * program's globals, and a successful OK writes the date back there. The handover slot's
 * fboo_incluir_clinica tells the activation that the requester register is empty, so the list must
 * be filled before Form_Activate runs.
 */
#include "records/frm__22_cadastro_consulta_incluir.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/window_size.h"
#include "records/entry_consultation.h"
#include "records/entry_patient.h"
#include "records/entry_db.h"
#include "records/entry_dialog_support.h"
#include "records/entry_hooks.h"
#include "records/frm__22_cadastro_solicitante.h"
#include "records/records_state.h"
#include "platform/nomes_acessiveis.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kForm = QStringLiteral("frm__22_consulta_incluir");
}

// The slot is built at the first call and lasts until the program ends, so a dialog may keep a
// reference to it. Its contents carry over from one dialog to the next until something overwrites
// them.
requester::requester_handover& g_requester_handover()
{
    static requester::requester_handover slot;
    return slot;
}

// The handover is kept by reference and must outlive the dialog. Form_Load comes after the layout
// because it writes to the controls, and it relies on incluir_ being set already.
frm__22_consulta_incluir::frm__22_consulta_incluir(bool fboo_consulta_incluir,
                                                   requester::requester_handover& handover, QWidget* parent)
    : QDialog(parent), incluir_(fboo_consulta_incluir), handover_(handover)
{
    setObjectName(kForm);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    fra__dados_do_paciente = new QGroupBox(this);
    // The loop variable is a reference so that each new label lands in the array; with a copy the
    // members would stay null.
    for (auto& l : lbl__consulta_incluir)
        l = new QLabel(fra__dados_do_paciente);
    lbl__nome_do_paciente = new QLabel(fra__dados_do_paciente);
    lbl__nome_do_paciente->setFrameShape(QFrame::Panel);
    lbl__nome_do_paciente->setFrameShadow(QFrame::Sunken);
    cbo__clinica = new QComboBox(fra__dados_do_paciente);
    cbo__clinica->setEditable(false);
    cmd__incluir_solicitante = new QPushButton(QStringLiteral("+"), fra__dados_do_paciente);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
    // then press one. It is turned off here and for the three buttons below.
    cmd__incluir_solicitante->setAutoDefault(false);
    meb__data_consulta = entry_dialog::make_date_box(fra__dados_do_paciente);
    meb__data_consulta->setObjectName(QStringLiteral("meb__data_consulta"));
    cmd__incluir = new QPushButton(this);
    cmd__alterar = new QPushButton(this);
    cmd__cancelar = new QPushButton(this);
    for (QPushButton* b : {cmd__incluir, cmd__alterar, cmd__cancelar})
        b->setAutoDefault(false);

    // The caption indexes do not follow the rows: 0 heads the patient's name, 2 the requester list
    // and 1 the date.
    auto* grid = new QGridLayout(fra__dados_do_paciente);
    grid->addWidget(lbl__consulta_incluir[0], 0, 0, 1, 2);
    grid->addWidget(lbl__nome_do_paciente, 1, 0, 1, 2);
    grid->addWidget(lbl__consulta_incluir[2], 2, 0, 1, 2);
    grid->addWidget(cbo__clinica, 3, 0);
    grid->addWidget(cmd__incluir_solicitante, 3, 1);
    grid->addWidget(lbl__consulta_incluir[1], 4, 0, 1, 2);
    grid->addWidget(meb__data_consulta, 5, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmd__incluir);
    buttons->addWidget(cmd__alterar);
    buttons->addWidget(cmd__cancelar);
    buttons->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addWidget(fra__dados_do_paciente, 1);
    main->addLayout(buttons);

    connect(cmd__incluir, &QPushButton::clicked, this, &frm__22_consulta_incluir::cmd__incluir_Click);
    connect(cmd__alterar, &QPushButton::clicked, this, &frm__22_consulta_incluir::cmd__alterar_Click);
    connect(cmd__cancelar, &QPushButton::clicked, this, &frm__22_consulta_incluir::cmd__cancelar_Click);
    // Form_Activate calls the click method directly, not through this connection, so its own run
    // does not ask again. asking_ stops a click arriving during that run from starting a second
    // question.
    connect(cmd__incluir_solicitante, &QPushButton::clicked, this, [this] {
        cmd__incluir_solicitante_Click();
        // The activation that follows the requester list's closing.
        if (!asking_)
            Form_Activate();
    });

    Form_Load();
    platform::set_starting_size(this, 6075, 2190);
}

// Reloads the list and selects the wanted name, the last one if it occurs twice, or the first row
// if it is absent. With A, B, A and "A" wanted, the index is 2; with "C" wanted, lastIndexOf gives
// -1 and row 0 is chosen. An empty register sets the flag and leaves the list empty.
void frm__22_consulta_incluir::fill_requesters(const QString& wanted)
{
    const QStringList names = entry::requester_names(entry_db::connection());
    cbo__clinica->clear();
    cbo__clinica->addItems(names);
    handover_.fboo_incluir_clinica = names.isEmpty();
    if (names.isEmpty())
        return;
    const int index = int(names.lastIndexOf(wanted));
    cbo__clinica->setCurrentIndex(index >= 0 ? index : 0);
}

void frm__22_consulta_incluir::sub_carrega_captions_consulta_incluir()
{
    using platform::LoadResString;
    setWindowTitle(LoadResString(incluir_ ? 301 : 123));
    fra__dados_do_paciente->setTitle(LoadResString(302));
    lbl__consulta_incluir[0]->setText(LoadResString(203));
    lbl__consulta_incluir[1]->setText(LoadResString(303));
    lbl__consulta_incluir[2]->setText(LoadResString(7060));
    // Reads the caption back, so it must follow the setText of label 2.
    platform::nomear_pela_legenda(cbo__clinica, lbl__consulta_incluir[2]->text());
    lbl__consulta_incluir[1]->setBuddy(meb__data_consulta);
    // The patient's name is shown, not typed: its caption's access key
    // leads to the next control, the first one that takes input.
    lbl__consulta_incluir[0]->setBuddy(cbo__clinica);
    cmd__incluir->setText(LoadResString(12));
    cmd__alterar->setText(LoadResString(14));
    cmd__cancelar->setText(LoadResString(2001));
    using entry_dialog::set_hint;
    set_hint(this, LoadResString(313));
    set_hint(fra__dados_do_paciente, LoadResString(313), true);
    for (QLabel* l : lbl__consulta_incluir)
        set_hint(l, LoadResString(313), true);
    set_hint(lbl__nome_do_paciente, LoadResString(5005), true);
    set_hint(cmd__incluir, LoadResString(312));
    set_hint(cmd__cancelar, LoadResString(311));
    // Leaves the first requester chosen. Form_Load replaces that choice when altering, so it has
    // to call this method before selecting the consultation's own requester.
    fill_requesters(QString());
    cmd__incluir_solicitante->setToolTip(LoadResString(7081));
}

// An include starts with today's date and the first requester, an alteration with the stored
// values. An exception is caught here, and the steps after the failing one are skipped.
void frm__22_consulta_incluir::Form_Load()
{
    try {
        entry_dialog::maximize_main_window();
        entry_dialog::apply_colours(this);
        sub_carrega_captions_consulta_incluir();
        lbl__nome_do_paciente->setText(g_str_nome_paciente);
        cmd__incluir->setVisible(incluir_);
        cmd__alterar->setVisible(!incluir_);
        if (incluir_) {
            meb__data_consulta->setText(entry_db::to_display(QDate::currentDate()));
        } else {
            // A stored date that cannot be parsed is shown as it stands.
            const auto date = entry::parse_masked_date(g_str_data_consulta);
            meb__data_consulta->setText(date ? entry_db::to_display(*date) : g_str_data_consulta);
            // The consultation's requester; one that is no longer in the
            // register leaves the list without a choice.
            const QString name = entry::consultation_requester_name(entry_db::connection(), g_lng_id_indice_consulta);
            // findText also gives -1 for a name missing from the list, so both cases end with
            // nothing selected.
            cbo__clinica->setCurrentIndex(name.isEmpty() ? -1 : cbo__clinica->findText(name, Qt::MatchExactly));
        }
        entry_dialog::set_hint(meb__data_consulta, platform::LoadResString(314), true);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), kForm, e);
    }
}

// Sets the controls in both directions, so a second call after the first requester is entered
// enables them again.
void frm__22_consulta_incluir::set_empty_register_state()
{
    cmd__incluir->setEnabled(!handover_.fboo_incluir_clinica);
    meb__data_consulta->setEnabled(!handover_.fboo_incluir_clinica);
}

bool frm__22_consulta_incluir::Form_Activate()
{
    set_empty_register_state();
    if (!handover_.fboo_incluir_clinica)
        return true;
    asking_ = true;
    const int answer = platform::MsgBox(
        platform::LoadResString(30791) + QChar(13) +
            platform::LoadResString(30792),
        platform::vbExclamation | platform::vbOKCancel);
    // OK returns true even if the operator added no requester; the flag is then still set and the
    // controls stay disabled.
    if (answer == platform::vbOK) {
        cmd__incluir_solicitante_Click();
        set_empty_register_state();
        asking_ = false;
        return true;
    }
    asking_ = false;
    // Before the first showing there is no open window to close, and the false result is what
    // keeps the caller from showing it. After a "+" click the dialog is open and this closes it.
    cmd__cancelar_Click();
    return false;
}

void frm__22_consulta_incluir::cmd__incluir_solicitante_Click()
{
    try {
        // The tag carries the current choice into the requester list, and whatever it holds
        // afterwards is the name selected in the reloaded box.
        handover_.tag = cbo__clinica->currentText();
        gsub__cadastro_solicitante(handover_, this);
        fill_requesters(handover_.tag);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__incluir_solicitante_Click"), kForm, e);
    }
}

// Tests the date, then its uniqueness, then the requester, and stops at the first refusal with the
// focus on the field to correct. The outputs are written only when all three pass.
bool frm__22_consulta_incluir::checks(QDate& date, int32_t& id_clinica)
{
    const QSqlDatabase db = entry_db::connection();
    const auto typed = entry::consultation_date(meb__data_consulta->text());
    if (!typed) {
        platform::MsgBox(entry::consultation_date_refusal_text(), platform::vbExclamation);
        meb__data_consulta->setFocus();
        return false;
    }
    // An alteration passes its own key so that its unchanged date can be told apart from another
    // consultation's; an include has no key yet.
    const std::optional<int32_t> self = incluir_ ? std::nullopt : std::optional<int32_t>(g_lng_id_indice_consulta);
    if (entry::consultation_date_taken(db, g_lng_id_paciente, *typed, self)) {
        platform::MsgBox(entry::consultation_date_taken_text(), platform::vbExclamation, windowTitle());
        meb__data_consulta->setFocus();
        return false;
    }
    // The requester is stored by its key; a name that no row bears is the
    // operator's to correct, never a consultation without requester.
    const auto key = entry::requester_key(db, cbo__clinica->currentText());
    // The key is looked up at OK, not when the list was filled.
    if (!key) {
        platform::MsgBox(platform::LoadResString(30793) +
                             QChar(10) + platform::LoadResString(30794),
                         platform::vbExclamation, windowTitle());
        cbo__clinica->setFocus();
        return false;
    }
    date = *typed;
    id_clinica = *key;
    return true;
}

// Runs only after the database write succeeded. The global date is set first, so the hook finds it
// current, and the dialog is accepted last.
void frm__22_consulta_incluir::finish(const QDate& date)
{
    g_str_data_consulta = entry_db::to_display(date);
    if (entry_hooks::consultation_saved)
        entry_hooks::consultation_saved(g_str_data_consulta);
    accept();
}

void frm__22_consulta_incluir::cmd__incluir_Click()
{
    const QString procedure = QStringLiteral("cmd__incluir_Click");
    try {
        QDate date;
        int32_t id_clinica = 0;
        if (!checks(date, id_clinica))
            return;
        // The new key becomes the current consultation before finish runs the hook. If the write
        // throws, the assignment does not happen, the former consultation stays current and the
        // dialog is not accepted.
        g_lng_id_indice_consulta = entry::consultation_include(entry_db::connection(), g_lng_id_paciente, date, id_clinica);
        finish(date);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(procedure, kForm, e);
    }
}

void frm__22_consulta_incluir::cmd__alterar_Click()
{
    const QString procedure = QStringLiteral("cmd__alterar_Click");
    try {
        QDate date;
        int32_t id_clinica = 0;
        if (!checks(date, id_clinica))
            return;
        // The consultation keeps its key, so only the date global needs renewing, which finish
        // does.
        entry::consultation_alter(entry_db::connection(), g_lng_id_indice_consulta, date, id_clinica);
        finish(date);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(procedure, kForm, e);
    }
}

void frm__22_consulta_incluir::cmd__cancelar_Click()
{
    reject();
}

// Activation runs before the dialog is shown, so the question about an empty register comes first
// and Cancel there returns false at once.
bool gfun__consulta_incluir(bool fboo_consulta_incluir, requester::requester_handover& handover, QWidget* parent)
{
    frm__22_consulta_incluir dialog(fboo_consulta_incluir, handover, parent);
    if (!dialog.Form_Activate())
        return false;
    return platform::ShowModal(&dialog) == QDialog::Accepted;
}

bool gfun__consulta_incluir(bool fboo_consulta_incluir, QWidget* parent)
{
    return gfun__consulta_incluir(fboo_consulta_incluir, g_requester_handover(), parent);
}
