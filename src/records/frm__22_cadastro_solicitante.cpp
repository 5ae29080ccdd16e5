/*
 * Maintains the register of requesters with two dialogs: a list that shows, deletes and can hand
 * back a requester, and an entry dialog that adds or alters one. Both build the same seven boxes
 * through requester_boxes. The list's Tag carries the mode ("I" or "A") to the entry dialog and
 * brings back the name to select; the handover object carries the chosen name to the caller and
 * the state of a first include into an empty register. Form_Activate of either dialog must run
 * before it is shown, as it fills the boxes and, for the list, decides whether to show it.
 */
#include "records/frm__22_cadastro_solicitante.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/entry_db.h"
#include "records/entry_dialog_support.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Object names of the two dialogs, given to the error box as well so that a report tells list and
// entry apart.
const QString kList = QStringLiteral("frm__22_cadastro_solicitante");
const QString kEntry = QStringLiteral("frm__22_cadastro_solicitante_dados");

// An empty or a taken name is refused with the system's messages and the
// name box keeps the focus.
bool name_accepted(const QSqlDatabase& db, QLineEdit* name_box, std::optional<int32_t> self)
{
    // self is empty for an include and holds the row's own id for a change, so the check knows
    // which row is being edited. Both entry handlers call this before they write.
    switch (requester::requester_check_name(db, name_box->text(), self)) {
    case requester::name_check::empty:
        platform::MsgBox(platform::LoadResString(7075), platform::vbInformation | platform::vbOKOnly);
        name_box->setFocus();
        return false;
    case requester::name_check::taken:
        platform::MsgBox(platform::LoadResString(7076), platform::vbExclamation | platform::vbOKOnly);
        name_box->setFocus();
        return false;
    case requester::name_check::ok:
        break;
    }
    return true;
}

} // namespace

// ---- requester boxes ------------------------------------------------------

void requester_boxes::build_boxes()
{
    // The frame must already exist: each dialog creates fra__dados first and then calls this, and
    // the boxes, labels and grid are all parented to it.
    QWidget* frame = fra__dados;
    txt__nome = new QLineEdit(frame);
    txt__endereco = new QLineEdit(frame);
    txt__telefone = new QLineEdit(frame);
    txt__bairro = new QLineEdit(frame);
    txt__cidade = new QLineEdit(frame);
    txt__cep = new QLineEdit(frame);
    txt__estado = new QLineEdit(frame);
    // This order ties the three arrays and lbl__solicitante together: index 5 is the postal code
    // with limit 9 and caption 232. A new box needs an entry at the same place in each.
    QLineEdit* boxes[7] = {txt__nome, txt__endereco, txt__telefone, txt__bairro, txt__cidade, txt__cep, txt__estado};
    const int limits[7] = {40, 40, 15, 30, 30, 9, 2};
    const int captions[7] = {140, 144, 145, 230, 231, 232, 233};
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < 7; ++i) {
        boxes[i]->setMaxLength(limits[i]);
        lbl__solicitante[i] = new QLabel(platform::LoadResString(captions[i]), frame);
        lbl__solicitante[i]->setBuddy(boxes[i]);
    }
    // Each caption beside its box, so that the list below keeps its room
    // at the 800 layout; postal code and state share the last row.
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(lbl__solicitante[i], i, 0);
        // The box spans columns 1 to 3, so its right edge lines up with the state box, which sits
        // in column 3 of the last row.
        grid->addWidget(boxes[i], i, 1, 1, 3);
    }
    grid->addWidget(lbl__solicitante[5], 5, 0);
    grid->addWidget(boxes[5], 5, 1);
    grid->addWidget(lbl__solicitante[6], 5, 2);
    grid->addWidget(boxes[6], 5, 3);
    // Spare width goes to column 1, which widens the postal code box and the spanning boxes above
    // it.
    grid->setColumnStretch(1, 1);
    // Room for three wide letters plus 16 pixels, enough for the two characters the state box
    // accepts at the current font.
    boxes[6]->setMaximumWidth(boxes[6]->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 16);
}

void requester_boxes::show_row(const requester::requester_row& r)
{
    // The name is left out on purpose of the callers: dtl__solicitante_Click and copy_boxes both
    // set txt__nome themselves before calling this.
    txt__endereco->setText(r.endereco);
    txt__telefone->setText(r.telefone);
    txt__bairro->setText(r.bairro);
    txt__cidade->setText(r.cidade);
    txt__cep->setText(r.cep);
    txt__estado->setText(r.estado);
}

requester::requester_row requester_boxes::typed() const
{
    // id_clinica is not filled in, as no box holds it; a change passes the id to requester_alter
    // separately.
    requester::requester_row r;
    r.nome = txt__nome->text();
    r.endereco = txt__endereco->text();
    r.telefone = txt__telefone->text();
    r.bairro = txt__bairro->text();
    r.cidade = txt__cidade->text();
    r.cep = txt__cep->text();
    r.estado = txt__estado->text();
    return r;
}

void requester_boxes::copy_boxes(const requester_boxes& from)
{
    // show_row does not write the name, so it is copied here first; the other six boxes go through
    // a row made by typed().
    txt__nome->setText(from.txt__nome->text());
    show_row(from.typed());
}

// ---- requester list -------------------------------------------------------

frm__22_cadastro_solicitante::frm__22_cadastro_solicitante(requester::requester_handover& handover, QWidget* parent)
    : QDialog(parent), handover_(handover)
{
    setObjectName(kList);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Integer division gives a minimum of 427 by 342 pixels.
    setMinimumSize(6405 / 15, 5130 / 15);
    // A starting value only; entry() replaces it with a mode before the entry dialog reads it.
    Tag = QStringLiteral("7070");

    fra__dados = new QGroupBox(this);
    build_boxes();
    fra__dados->setEnabled(false);  // its boxes only show the data
    fra__lista = new QGroupBox(this);
    dtl__solicitante = new QListWidget(fra__lista);
    auto* list_layout = new QVBoxLayout(fra__lista);
    list_layout->addWidget(dtl__solicitante);

    cmd__selecionar = new QPushButton(this);
    cmd__incluir = new QPushButton(this);
    cmd__alterar = new QPushButton(this);
    cmd__excluir = new QPushButton(this);
    cmd__cancelar = new QPushButton(this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmd__selecionar, cmd__incluir, cmd__alterar, cmd__excluir, cmd__cancelar}) {
        // Keeps Enter from pressing one of the buttons, which include the delete button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(fra__dados);
    left->addWidget(fra__lista);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);

    // itemClicked comes only from the mouse; after a selection made by code, refill calls the
    // handler itself.
    connect(dtl__solicitante, &QListWidget::itemClicked, this, [this] { dtl__solicitante_Click(); });
    connect(cmd__selecionar, &QPushButton::clicked, this, &frm__22_cadastro_solicitante::cmd__selecionar_Click);
    connect(cmd__incluir, &QPushButton::clicked, this, &frm__22_cadastro_solicitante::cmd__incluir_Click);
    connect(cmd__alterar, &QPushButton::clicked, this, &frm__22_cadastro_solicitante::cmd__alterar_Click);
    connect(cmd__excluir, &QPushButton::clicked, this, &frm__22_cadastro_solicitante::cmd__excluir_Click);
    connect(cmd__cancelar, &QPushButton::clicked, this, &frm__22_cadastro_solicitante::cmd__cancelar_Click);

    // Form_Load
    cmd__selecionar->setVisible(!handover_.tag.isEmpty());
    sub__carrega_captions();
    entry_dialog::apply_colours(this);
}

void frm__22_cadastro_solicitante::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window; centring then would undo the operator's own placement.
    if (!event->spontaneous())
        entry_dialog::center_on_screen(this);
}

void frm__22_cadastro_solicitante::sub__carrega_captions()
{
    using platform::LoadResString;
    setWindowTitle(LoadResString(7070));
    fra__dados->setTitle(LoadResString(7077));
    fra__lista->setTitle(LoadResString(7078));
    dtl__solicitante->setAccessibleName(LoadResString(7078));  // a list is read with its frame's title
    cmd__selecionar->setText(LoadResString(2004));
    cmd__incluir->setText(LoadResString(12));
    cmd__alterar->setText(LoadResString(14));
    cmd__excluir->setText(LoadResString(13));
    cmd__cancelar->setText(LoadResString(19));
}

QString frm__22_cadastro_solicitante::selected_name() const
{
    const QListWidgetItem* item = dtl__solicitante->currentItem();
    // The current item counts only while it is selected; otherwise the name is empty.
    return item && item->isSelected() ? item->text() : QString();
}

void frm__22_cadastro_solicitante::select_name(const QString& name)
{
    QListWidgetItem* chosen = nullptr;
    // The first exact match ends the search; the comparison is case-sensitive.
    for (int i = 0; i < dtl__solicitante->count() && !chosen; ++i)
        if (dtl__solicitante->item(i)->text() == name)
            chosen = dtl__solicitante->item(i);
    // A name no entry bears (a cancelled include) selects the first one.
    if (!chosen && dtl__solicitante->count() > 0)
        chosen = dtl__solicitante->item(0);
    // With an empty list this passes null, which leaves no current item.
    dtl__solicitante->setCurrentItem(chosen);
    // selected_name asks for an item that is both current and selected, so the selection is made
    // explicit.
    if (chosen)
        chosen->setSelected(true);
}

void frm__22_cadastro_solicitante::refill(const QString& target)
{
    // Reads the whole register again, so names added, changed or deleted since the last fill show
    // up. The target is a name rather than a row number, because positions may have shifted.
    dtl__solicitante->clear();
    for (const auto& r : requester::requester_list(entry_db::connection()))
        dtl__solicitante->addItem(r.nome);
    select_name(target);
    // Selecting by code emits no itemClicked, so the boxes and flng_id_clinica are brought up to
    // date by hand.
    dtl__solicitante_Click();
}

bool frm__22_cadastro_solicitante::Form_Activate()
{
    try {
        if (requester::requester_count(entry_db::connection()) == 0) {
            dtl__solicitante->clear();
            // Marks that a first requester is being asked for. A successful include lowers the
            // flag; cancelling while it is up writes "FORA" into the handover tag.
            handover_.fboo_incluir_clinica = true;
            // Runs the entry dialog modally, so the flag and the tag tested below already show how
            // it ended.
            cmd__incluir_Click();
            if (handover_.tag == QLatin1String("FORA") && handover_.fboo_incluir_clinica) {
                // The caller would otherwise receive "FORA" as if it were the name of a requester.
                handover_.tag.clear();
                reject();
                // Tells gsub__cadastro_solicitante not to show the list at all.
                return false;
            }
            return true;
        }
        const auto rows = requester::requester_list(entry_db::connection());
        // front() is valid here because the count above was not zero.
        refill(rows.front().nome);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Activate"), kList, e);
    }
    // Reached after an error as well: it has been reported, and the list is still shown.
    return true;
}

void frm__22_cadastro_solicitante::dtl__solicitante_Click()
{
    try {
        txt__nome->setText(selected_name());
        if (const auto row = requester::requester_by_name(entry_db::connection(), txt__nome->text())) {
            // The alter path of the entry dialog uses this id to find its row, so it has to follow
            // the requester on display.
            flng_id_clinica = row->id_clinica;
            show_row(*row);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("dtl__solicitante_Click"), kList, e);
    }
}

void frm__22_cadastro_solicitante::cmd__selecionar_Click()
{
    // Returns the name on display in place of the marker the caller passed in; cancelling leaves
    // the tag alone.
    handover_.tag = txt__nome->text();
    accept();
}

void frm__22_cadastro_solicitante::entry(const QString& mode)
{
    // Tag works in both directions. For an include it goes in as "I"; when the operator saves
    // "Ana" it comes back as "Ana", and refill then selects that entry.
    Tag = mode;
    frm__22_cadastro_solicitante_dados dialog(*this, this);
    // Reads Tag to set the title, the visible button and the boxes, so it comes after Tag is set
    // and before the dialog is shown.
    dialog.Form_Activate();
    platform::ShowModal(&dialog);
    refill(Tag);
}

void frm__22_cadastro_solicitante::cmd__incluir_Click()
{
    try {
        entry(QStringLiteral("I"));
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__incluir_Click"), kList, e);
    }
}

void frm__22_cadastro_solicitante::cmd__alterar_Click()
{
    try {
        entry(QStringLiteral("A"));
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__alterar_Click"), kList, e);
    }
}

void frm__22_cadastro_solicitante::cmd__excluir_Click()
{
    const QString procedure = QStringLiteral("cmd__excluir_Click");
    try {
        const QSqlDatabase db = entry_db::connection();
        // The requester whose name is shown, then everything by its key.
        const auto shown = requester::requester_by_name(db, txt__nome->text());
        // Thrown so that the handler below reports it like a database error; nothing has been
        // deleted.
        if (!shown)
            throw platform::RuntimeError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has "
                                                              "been deleted."));
        // A requester still in use is refused before the question is asked.
        if (requester::requester_in_use(db, shown->id_clinica)) {
            platform::MsgBox(platform::LoadResString(7074), platform::vbExclamation | platform::vbOKOnly);
            return;
        }
        // Any answer other than Yes leaves the register untouched.
        if (platform::MsgBox(platform::LoadResString(30780),
                             platform::vbQuestion | platform::vbYesNo) != platform::vbYes)
            return;
        requester::requester_delete(db, shown->id_clinica);
        // Read again after the delete, both to see whether anything is left and to find the first
        // name to select.
        const auto rows = requester::requester_list(db);
        if (rows.empty()) {
            reject();  // the register is empty now
            return;
        }
        refill(rows.front().nome);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(procedure, kList, e);
    }
}

void frm__22_cadastro_solicitante::cmd__cancelar_Click()
{
    reject();
}

// ---- requester entry dialog ----------------------------------------------

frm__22_cadastro_solicitante_dados::frm__22_cadastro_solicitante_dados(frm__22_cadastro_solicitante& list,
                                                                       QWidget* parent)
    : QDialog(parent), list_(list)
{
    // The dialog keeps a reference to the list and reads and writes its Tag, boxes and handover,
    // so the list must outlive it; entry() ensures this by creating the dialog as a local.
    setObjectName(kEntry);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(6405 / 15, 3435 / 15);
    fra__dados = new QGroupBox(this);
    build_boxes();
    cmd__incluir = new QPushButton(platform::LoadResString(12), this);
    cmd__alterar = new QPushButton(platform::LoadResString(14), this);
    cmd__cancelar = new QPushButton(platform::LoadResString(2001), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmd__incluir, cmd__alterar, cmd__cancelar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addWidget(fra__dados, 1);
    main->addLayout(buttons);
    setWindowTitle(platform::LoadResString(7070));
    connect(cmd__incluir, &QPushButton::clicked, this, &frm__22_cadastro_solicitante_dados::cmd__incluir_Click);
    connect(cmd__alterar, &QPushButton::clicked, this, &frm__22_cadastro_solicitante_dados::cmd__alterar_Click);
    connect(cmd__cancelar, &QPushButton::clicked, this, &frm__22_cadastro_solicitante_dados::cmd__cancelar_Click);
    entry_dialog::apply_colours(this);
}

void frm__22_cadastro_solicitante_dados::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        entry_dialog::center_on_screen(this);
}

void frm__22_cadastro_solicitante_dados::Form_Activate()
{
    // Anything but "I" counts as a change.
    const bool alter = list_.Tag != QLatin1String("I");
    fra__dados->setTitle(platform::LoadResString(alter ? 7080 : 7079));
    // One of the two save buttons is visible at a time, so the mode decides which handler can be
    // clicked.
    cmd__alterar->setVisible(alter);
    cmd__incluir->setVisible(!alter);
    // The starting values come from the list's boxes, not from a new read of the database; an
    // include starts with empty boxes.
    if (alter)
        copy_boxes(list_);
    txt__nome->setFocus();
}

void frm__22_cadastro_solicitante_dados::cmd__incluir_Click()
{
    try {
        const QSqlDatabase db = entry_db::connection();
        // There is no row of its own yet, hence no id to pass.
        if (!name_accepted(db, txt__nome, std::nullopt))
            return;
        requester::requester_include(db, typed());
        // Set only after the insert has succeeded; the list selects this name when it refills.
        list_.Tag = txt__nome->text();
        // The register has its first requester now, so Form_Activate of the list goes on to show
        // it instead of leaving.
        list_.handover().fboo_incluir_clinica = false;
        accept();
    } catch (const std::exception& e) {
        // Nothing was added: the dialog stays open and the register keeps
        // its state (an empty one still asks for a first requester).
        platform::gsub__erro_padrao(QStringLiteral("cmd__incluir_Click"), kEntry, e);
    }
}

void frm__22_cadastro_solicitante_dados::cmd__alterar_Click()
{
    try {
        const QSqlDatabase db = entry_db::connection();
        // The id is the one the list stored when it displayed the requester.
        if (!name_accepted(db, txt__nome, list_.flng_id_clinica))
            return;
        // A requester deleted meanwhile is an error the operator sees; the
        // dialog stays open and nothing is written.
        if (!requester::requester_alter(db, list_.flng_id_clinica, typed()))
            throw platform::RuntimeError(3021, QStringLiteral("Não há registro atual."));
        // The name may have been changed, so the list must look for the new one.
        list_.Tag = txt__nome->text();
        accept();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__alterar_Click"), kEntry, e);
    }
}

void frm__22_cadastro_solicitante_dados::cmd__cancelar_Click()
{
    // After a cancelled change with the name untouched, this selects the same requester again.
    list_.Tag = txt__nome->text();
    // Only a cancel during the first include into an empty register marks the handover; otherwise
    // the list simply reappears.
    if (list_.handover().fboo_incluir_clinica)
        list_.handover().tag = QStringLiteral("FORA");
    reject();
}

// ---- entry points -----------------------------------------------------------

void gsub__cadastro_solicitante(requester::requester_handover& handover, QWidget* parent)
{
    // The constructor reads the tag to decide on the select button, so the caller must fill the
    // handover beforehand. The list keeps a reference to it, and a chosen name is in the tag once
    // this function returns.
    frm__22_cadastro_solicitante list(handover, parent);
    // False means the register was empty and the operator cancelled the first include, so no empty
    // list is shown.
    if (!list.Form_Activate())
        return;
    platform::ShowModal(&list);
}

void mnu__cadastro__solicitante_Click(QWidget* parent)
{
    requester::requester_handover handover;
    // The empty tag hides the select button; the local handover is dropped afterwards, since the
    // menu needs no result.
    handover.tag.clear();
    gsub__cadastro_solicitante(handover, parent);
}
