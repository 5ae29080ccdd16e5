/*
 * Collects one patient's details in a modal dialog and stores them as a new row or over the
 * current patient's row. The mode is fixed at construction; the constructor builds the controls,
 * and Form_Load then sets the captions and, in alter mode, fills the boxes from the row of
 * g_lng_id_paciente. On OK, typed() gathers the boxes, entry::patient_check may refuse them and
 * entry::patient_save writes them. The current-patient globals, the hook and accept() come only
 * after a successful save, so an accepted dialog means a stored patient.
 */
#include "records/frm__22_cadastro_paciente.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/window_size.h"
#include "records/entry_db.h"
#include "records/entry_dialog_support.h"
#include "records/entry_hooks.h"
#include "records/records_state.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Used both as the dialog's object name and as the form name given to the error box.
const QString kForm = QStringLiteral("frm__22_cadastro_paciente");
}

frm__22_cadastro_paciente::frm__22_cadastro_paciente(uint8_t modo, QWidget* parent)
    : QDialog(parent), modo_(modo)
{
    setObjectName(kForm);
    // Takes only the "?" button off the title bar; the other window flags stay as they were.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    fra__paciente_incluir = new QGroupBox(this);
    fra__sexo = new QGroupBox(fra__paciente_incluir);
    // Maximum lengths by box index: name 40, address 40, phone 15, district 30, city 30, CEP 9
    // (eight digits and the hyphen), state 2. QLineEdit applies the limit to setText as well, so a
    // lower number here would also shorten values loaded in alter mode.
    const int limits[7] = {40, 40, 15, 30, 30, 9, 2};
    for (int i = 0; i < 7; ++i) {
        txt__dados_cadastro[i] = new QLineEdit(fra__paciente_incluir);
        txt__dados_cadastro[i]->setMaxLength(limits[i]);
        txt__dados_cadastro[i]->setObjectName(QStringLiteral("txt__dados_cadastro_%1").arg(i));
    }
    meb__data_nascimento = entry_dialog::make_date_box(fra__paciente_incluir);
    meb__data_nascimento->setObjectName(QStringLiteral("meb__data_nascimento"));
    for (int i = 0; i < 8; ++i)
        lbl__paciente_incluir[i] = new QLabel(fra__paciente_incluir);
    // Both buttons need the same parent: Qt makes radio buttons of one parent exclusive, so
    // checking one clears the other.
    opt__sexo[0] = new QRadioButton(fra__sexo);
    opt__sexo[1] = new QRadioButton(fra__sexo);
    cmd__incluir = new QPushButton(this);
    cmd__cancelar = new QPushButton(this);
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them.
    cmd__incluir->setAutoDefault(false);
    cmd__cancelar->setAutoDefault(false);

    auto* sexo = new QVBoxLayout(fra__sexo);
    sexo->addWidget(opt__sexo[0]);
    sexo->addWidget(opt__sexo[1]);

    // Rows as the operator reads them: name and sex, birth date, address
    // and phone, district and city, postal code and state.
    auto* grid = new QGridLayout(fra__paciente_incluir);
    grid->addWidget(lbl__paciente_incluir[0], 0, 0, 1, 2);
    grid->addWidget(txt__dados_cadastro[0], 1, 0, 1, 2);
    grid->addWidget(fra__sexo, 0, 2, 3, 1);
    grid->addWidget(lbl__paciente_incluir[1], 2, 0);
    grid->addWidget(meb__data_nascimento, 3, 0);
    grid->addWidget(lbl__paciente_incluir[2], 4, 0);
    grid->addWidget(txt__dados_cadastro[1], 5, 0, 1, 2);
    grid->addWidget(lbl__paciente_incluir[3], 4, 2);
    grid->addWidget(txt__dados_cadastro[2], 5, 2);
    grid->addWidget(lbl__paciente_incluir[4], 6, 0);
    grid->addWidget(txt__dados_cadastro[3], 7, 0);
    grid->addWidget(lbl__paciente_incluir[5], 6, 1);
    grid->addWidget(txt__dados_cadastro[4], 7, 1);
    grid->addWidget(lbl__paciente_incluir[6], 8, 0);
    grid->addWidget(txt__dados_cadastro[5], 9, 0);
    grid->addWidget(lbl__paciente_incluir[7], 8, 1);
    grid->addWidget(txt__dados_cadastro[6], 9, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmd__incluir);
    buttons->addWidget(cmd__cancelar);
    buttons->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addWidget(fra__paciente_incluir, 1);
    main->addLayout(buttons);

    // setTabOrder places its second widget right after its first, so the pairs must be chained
    // from the first control to the last. The order follows the screen rather than creation: name,
    // sex, birth date, address and on to the buttons.
    setTabOrder(txt__dados_cadastro[0], opt__sexo[0]);
    setTabOrder(opt__sexo[0], opt__sexo[1]);
    setTabOrder(opt__sexo[1], meb__data_nascimento);
    setTabOrder(meb__data_nascimento, txt__dados_cadastro[1]);
    for (int i = 1; i < 6; ++i)
        setTabOrder(txt__dados_cadastro[i], txt__dados_cadastro[i + 1]);
    setTabOrder(txt__dados_cadastro[6], cmd__incluir);
    setTabOrder(cmd__incluir, cmd__cancelar);

    connect(cmd__incluir, &QPushButton::clicked, this, &frm__22_cadastro_paciente::cmd__incluir_Click);
    connect(cmd__cancelar, &QPushButton::clicked, this, &frm__22_cadastro_paciente::cmd__cancelar_Click);

    // Has to come after the controls exist, because it writes to nearly all of them. It catches
    // its own std::exception errors, so a failed read still leaves a constructed dialog.
    Form_Load();
    platform::set_starting_size(this, 7920, 3690);
}

void frm__22_cadastro_paciente::sub_carrega_captions_paciente_incluir()
{
    using platform::LoadResString;
    setWindowTitle(LoadResString(alter_mode() ? 202 : 201));
    cmd__incluir->setText(LoadResString(alter_mode() ? 2002 : 12));
    meb__data_nascimento->setToolTip(LoadResString(224));
    fra__paciente_incluir->setTitle(LoadResString(130));
    fra__sexo->setTitle(LoadResString(141));
    // Caption numbers in label order: 0 name, 1 birth date, 2 address, then phone, district, city,
    // CEP and state.
    const int labels[8] = {203, 204, 144, 208, 230, 231, 232, 233};
    for (int i = 0; i < 8; ++i)
        lbl__paciente_incluir[i]->setText(LoadResString(labels[i]));
    // Each box is named by its own caption (for the mnemonics and for screen
    // readers, which would otherwise name every box by the frame).
    lbl__paciente_incluir[0]->setBuddy(txt__dados_cadastro[0]);
    lbl__paciente_incluir[1]->setBuddy(meb__data_nascimento);
    lbl__paciente_incluir[2]->setBuddy(txt__dados_cadastro[1]);
    // From here the label index runs one ahead of the box index, since label 1 belongs to the date
    // box, which is outside the array: label 3 goes with box 2 and label 7 with box 6.
    for (int i = 3; i < 8; ++i)
        lbl__paciente_incluir[i]->setBuddy(txt__dados_cadastro[i - 1]);
    opt__sexo[0]->setText(LoadResString(205));
    opt__sexo[1]->setText(LoadResString(206));
    cmd__cancelar->setText(LoadResString(2001));
    using entry_dialog::set_hint;
    set_hint(cmd__incluir, LoadResString(alter_mode() ? 220 : 216), true);
    set_hint(cmd__cancelar, LoadResString(alter_mode() ? 219 : 215), true);
    set_hint(fra__sexo, LoadResString(223), true);
    set_hint(lbl__paciente_incluir[1], LoadResString(224));
    // Label 1 is left out because it has just received the birth date hint, which this loop would
    // overwrite.
    for (int i : {0, 2, 3, 4, 5, 6, 7})
        set_hint(lbl__paciente_incluir[i], windowTitle());
    set_hint(fra__paciente_incluir, windowTitle());
    set_hint(this, windowTitle());
}

void frm__22_cadastro_paciente::Form_Load()
{
    try {
        entry_dialog::maximize_main_window();
        sub_carrega_captions_paciente_incluir();
        entry_dialog::apply_colours(this);
        // Set before the mode is looked at, so that one option is checked in a new entry and also
        // when no row is found below.
        opt__sexo[0]->setChecked(true);
        if (!alter_mode())
            return;
        // An empty result means there is no row for this id; the boxes then stay blank.
        const auto data = entry::patient_load(entry_db::connection(), g_lng_id_paciente);
        if (!data)
            return;
        txt__dados_cadastro[0]->setText(data->nome);
        // The inverse of the choice in typed(): 1 checks the first button and any other value the
        // second. Keep the two in step.
        opt__sexo[data->id_sexo == 1 ? 0 : 1]->setChecked(true);
        meb__data_nascimento->setText(data->nascimento);
        txt__dados_cadastro[1]->setText(data->endereco);
        txt__dados_cadastro[2]->setText(data->telefone);
        txt__dados_cadastro[3]->setText(data->bairro);
        txt__dados_cadastro[4]->setText(data->cidade);
        txt__dados_cadastro[5]->setText(data->cep);
        txt__dados_cadastro[6]->setText(data->estado);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), kForm, e);
    }
}

entry::patient_data frm__22_cadastro_paciente::typed() const
{
    // The texts are taken as they stand, with no trimming or checking; judging them is left to
    // entry::patient_check.
    entry::patient_data d;
    d.nome = txt__dados_cadastro[0]->text();
    d.nascimento = meb__data_nascimento->text();
    d.endereco = txt__dados_cadastro[1]->text();
    d.telefone = txt__dados_cadastro[2]->text();
    d.bairro = txt__dados_cadastro[3]->text();
    d.cidade = txt__dados_cadastro[4]->text();
    d.cep = txt__dados_cadastro[5]->text();
    d.estado = txt__dados_cadastro[6]->text();
    d.id_sexo = opt__sexo[0]->isChecked() ? 1 : 2;
    return d;
}

void frm__22_cadastro_paciente::cmd__incluir_Click()
{
    const QString procedure = QStringLiteral("cmd__incluir_Click");
    try {
        const QSqlDatabase db = entry_db::connection();
        const entry::patient_data data = typed();
        // Empty for a new patient, the current id for a change. The check and the save both
        // receive this value, so they work on the same row.
        const std::optional<int32_t> self = alter_mode() ? std::optional<int32_t>(g_lng_id_paciente) : std::nullopt;
        // A refusal carries its own message, style and the box to correct. Nothing has been
        // written yet, and the dialog stays open with the typed text.
        if (const auto refusal = entry::patient_check(db, data, self, QDate::currentDate(), procedure)) {
            platform::MsgBox(refusal->message, refusal->style);
            (refusal->focus == entry::patient_box::nome ? static_cast<QWidget*>(txt__dados_cadastro[0])
                                                        : static_cast<QWidget*>(meb__data_nascimento))
                ->setFocus();
            return;
        }
        std::optional<int32_t> saved;
        // The save has its own handler because a failed insert needs a second message; errors
        // elsewhere in this method go to the outer one.
        try {
            saved = entry::patient_save(db, data, self);
        } catch (const std::exception& e) {
            platform::gsub__erro_padrao(procedure, kForm, e);
            // When altering, the error box alone is shown. A new entry also gets message 809 and
            // returns to the name box. Either way the dialog stays open.
            if (!alter_mode()) {
                platform::MsgBox(platform::LoadResString(809), platform::vbCritical, windowTitle());
                txt__dados_cadastro[0]->setFocus();
            }
            return;
        }
        if (!saved)
            return;  // the patient being altered is gone: nothing to store

        // The globals are set before the hook runs, so code called through it already finds the
        // new current patient.
        g_lng_id_paciente = *saved;
        g_str_nome_paciente = data.nome;
        g_str_paciente_lista = data.nome;
        // The hook is optional; the save is complete without a listener.
        if (entry_hooks::patient_saved)
            entry_hooks::patient_saved(*saved, data.nome);
        // The records window's selection may have moved the globals while
        // it showed the patient; the saved one is the current one.
        g_lng_id_paciente = *saved;
        g_str_paciente_lista = data.nome;
        accept();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(procedure, kForm, e);
    }
}

void frm__22_cadastro_paciente::cmd__cancelar_Click()
{
    reject();
}

bool gfun__cadastro_paciente(QWidget* parent)
{
    // The mode global is read once, here; a later change to it does not affect the open dialog.
    frm__22_cadastro_paciente dialog(g_byt_modo_paciente, parent);
    return platform::ShowModal(&dialog) == QDialog::Accepted;
}
