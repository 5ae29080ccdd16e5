/*
 * Keeps one kind of standard text in a list dialog and, in select mode, passes the chosen text to
 * a hook of the active work window. Include, alter and delete write to the database through the
 * standard_text functions and then refill the tree from it. A text travels to and from the entry
 * dialog in the list's own fields fstr_input and flng_input_codigo; an empty fstr_input after the
 * dialog means that it was cancelled. Form_Activate has to run before the window is shown, because
 * it selects the first row; gsub__listas_modelos keeps that order.
 */
#include "records/frm__22_cadastro_textos_modelos.h"

#include "platform/error_box.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/entry_db.h"
#include "records/entry_dialog_support.h"
#include "records/entry_hooks.h"
#include "records/records_state.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kList = QStringLiteral("frm__22_listas_modelos");
const QString kEntry = QStringLiteral("frm__22_listas_modelos_dados");

// A command that needs the selected row and finds none.
platform::RuntimeError no_selection()
{
    // Thrown inside the click handlers and caught by their own catch block, so a command without a
    // selected row ends in the error box and changes nothing.
    return platform::RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
}

} // namespace

// Builds the window, then loads captions and rows in the Form_Load part. No row is selected yet
// when it returns. A loading error goes to the error box instead of out of the constructor, so the
// caller still gets a window.
frm__22_listas_modelos::frm__22_listas_modelos(uint8_t g_byt_tipo_lista_modelos, bool select_mode, QWidget* parent)
    : QDialog(parent), kind_(g_byt_tipo_lista_modelos), select_mode_(select_mode)
{
    setObjectName(kList);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The sizes are in twips, 15 to a pixel at 96 dpi: 8685 / 15 = 579 wide, 3645 / 15 = 243 high.
    setMinimumSize(8685 / 15, 3645 / 15);

    lbl__titulo[0] = new QLabel(this);
    lbl__titulo[1] = new QLabel(this);
    lsv__listas = new QTreeWidget(this);
    lsv__listas->setRootIsDecorated(false);
    lsv__listas->setSelectionMode(QAbstractItemView::SingleSelection);
    // The tree's own sorting stays off because sub__carrega__codigos sorts the rows before adding
    // them; the header must still take clicks, as these choose the column.
    lsv__listas->setSortingEnabled(false);
    lsv__listas->header()->setSectionsClickable(true);
    cmd__selecionar = new QPushButton(this);
    cmd__fechar = new QPushButton(this);
    cmd__incluir = new QPushButton(this);
    cmd__excluir = new QPushButton(this);
    cmd__alterar = new QPushButton(this);
    cmd__imprimir = new QPushButton(this);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmd__selecionar, cmd__fechar, cmd__incluir, cmd__excluir, cmd__alterar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    cmd__imprimir->setAutoDefault(false);
    buttons->addWidget(cmd__imprimir);
    auto* left = new QVBoxLayout;
    left->addWidget(lbl__titulo[0]);
    left->addWidget(lsv__listas, 1);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);

    connect(lsv__listas->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lsv__listas_ColumnClick(column); });
    connect(lsv__listas, &QTreeWidget::itemDoubleClicked, this, [this] { sub__selecionar(); });
    connect(cmd__selecionar, &QPushButton::clicked, this, [this] { sub__selecionar(); });
    connect(cmd__fechar, &QPushButton::clicked, this, &frm__22_listas_modelos::cmd__fechar_Click);
    connect(cmd__incluir, &QPushButton::clicked, this, &frm__22_listas_modelos::cmd__incluir_Click);
    connect(cmd__alterar, &QPushButton::clicked, this, &frm__22_listas_modelos::cmd__alterar_Click);
    connect(cmd__excluir, &QPushButton::clicked, this, &frm__22_listas_modelos::cmd__excluir_Click);
    connect(cmd__imprimir, &QPushButton::clicked, this, &frm__22_listas_modelos::cmd__imprimir_Click);

    // Form_Load
    try {
        const standard_text::kind_info& k = standard_text::kind_of(kind_);
        sub_carrega_captions_listas();
        // The entry dialog looks up its text limit by fstr_qry_lista, so this must be set before
        // an include or alter starts.
        fstr_qry_lista = k.recordset;
        fstr_tabela = k.table;
        fstr_campo_id = k.key_column;
        fstr_campo_detalhe = k.text_column;
        sub__carrega__codigos();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), kList, e);
    }
}

void frm__22_listas_modelos::sub_carrega_captions_listas()
{
    using platform::LoadResString;
    const standard_text::kind_info& k = standard_text::kind_of(kind_);
    lbl__titulo[0]->setText(LoadResString(k.title_id));
    lbl__titulo[0]->setBuddy(lsv__listas);
    lsv__listas->setAccessibleName(platform::nome_da_legenda(lbl__titulo[0]->text()));
    setWindowTitle(LoadResString(k.caption_id));
    lbl__titulo[1]->setText(LoadResString(6001));
    lbl__titulo[1]->hide();  // the list's own header carries "Descrição"
    cmd__incluir->setText(LoadResString(12));
    cmd__fechar->setText(LoadResString(2005));
    cmd__excluir->setText(LoadResString(13));
    cmd__imprimir->setText(LoadResString(2009));
    cmd__alterar->setText(LoadResString(2002));
    cmd__selecionar->setText(LoadResString(select_mode_ ? 2004 : 2000));
    // Read after setWindowTitle, since the hints below join a message, a blank, this title and a
    // full stop.
    const QString c = windowTitle();
    using entry_dialog::set_hint;
    set_hint(this, LoadResString(1459) + QLatin1Char(' ') + c + QLatin1Char('.'));
    set_hint(lbl__titulo[1], LoadResString(1459) + QLatin1Char(' ') + c + QLatin1Char('.'));
    set_hint(cmd__incluir, LoadResString(1455) + QLatin1Char(' ') + c + QLatin1Char('.'));
    set_hint(cmd__excluir, LoadResString(1453) + QLatin1Char(' ') + c + QLatin1Char('.'));
    set_hint(cmd__imprimir, LoadResString(1454) + QLatin1Char(' ') + c + QLatin1Char('.'));
    set_hint(cmd__alterar, LoadResString(1465));
    set_hint(cmd__fechar, LoadResString(k.fechar_hint_id));
    set_hint(cmd__selecionar, select_mode_ ? LoadResString(k.selecionar_hint_id)
                                           : LoadResString(1458) + QLatin1Char(' ') + c + QLatin1Char('.'));
}

// Refills the tree from the database in the order of sort_column_ and sets the buttons to match.
// Clearing the tree deletes the items and with them the selection, so callers note a row's code or
// position beforehand and must not use an item pointer afterwards.
void frm__22_listas_modelos::sub__carrega__codigos()
{
    lsv__listas->clear();
    lsv__listas->setColumnCount(2);
    lsv__listas->setHeaderLabels({platform::LoadResString(6000), platform::LoadResString(6001)});
    lsv__listas->setColumnWidth(0, 800 / 15);
    const auto stored = standard_text::rows(entry_db::connection(), kind_);
    QList<QPair<QString, QString>> rows;
    // Kind 2 shows one extra row that is not stored. It goes into rows but not into stored, so it
    // is sorted with the others without counting as an entry.
    if (kind_ == 2)
        rows.append({standard_text::pseudo_code(), standard_text::pseudo_text()});
    for (const auto& r : stored)
        rows.append({standard_text::display_code(r.key), r.text});
    // Sorted as text by the chosen column, without regard to case (codes
    // too: "10" comes before "9").
    const int column = sort_column_;
    std::stable_sort(rows.begin(), rows.end(), [column](const auto& a, const auto& b) {
        const QString& x = column == 0 ? a.first : a.second;
        const QString& y = column == 0 ? b.first : b.second;
        return x.compare(y, Qt::CaseInsensitive) < 0;
    });
    for (const auto& r : rows)
        lsv__listas->addTopLevelItem(new QTreeWidgetItem({r.first, r.second}));
    // Counts stored entries, not shown rows: kind 2 with nothing stored shows its extra row, yet
    // has_rows is false and the list and its commands are switched off.
    const bool has_rows = !stored.empty();
    cmd__selecionar->setEnabled(has_rows);
    lsv__listas->setEnabled(has_rows);
    cmd__alterar->setEnabled(has_rows);
    cmd__excluir->setEnabled(has_rows);
    // The list prints through the report viewer, when the program has one.
    cmd__imprimir->setEnabled(static_cast<bool>(entry_hooks::mostrar_relatorio));
    // In maintenance mode this button just closes the window, so it must work on an empty list
    // too; Form_Activate hides the close button there.
    if (maintenance_mode())
        cmd__selecionar->setEnabled(true);
}

// Runs before the first showing and again after include, alter and delete. The first sort and
// selection are guarded by fboo_primeira_vez, so that a repeat call does not undo the column the
// user chose or the row just reselected.
void frm__22_listas_modelos::Form_Activate()
{
    entry_dialog::apply_colours(this);
    if (maintenance_mode()) {
        cmd__selecionar->setEnabled(true);
        cmd__fechar->hide();
    }
    if (!fboo_primeira_vez) {
        lsv__listas_ColumnClick(1);
        if (lsv__listas->topLevelItemCount() > 0)
            select_row(0);
        fboo_primeira_vez = true;
    }
}

// Sorts by the clicked column by refilling the tree, and carries the selection over by code, since
// a row's position changes with the order. With nothing selected, keep_code stays empty and no row
// is selected here.
void frm__22_listas_modelos::lsv__listas_ColumnClick(int column)
{
    try {
        const int keep = selected_index();
        const QString keep_code = keep >= 0 ? lsv__listas->topLevelItem(keep)->text(0) : QString();
        sort_column_ = column == 0 ? 0 : 1;
        sub__carrega__codigos();
        for (int i = 0; i < lsv__listas->topLevelItemCount(); ++i)
            if (!keep_code.isEmpty() && lsv__listas->topLevelItem(i)->text(0) == keep_code)
                select_row(i);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("lsv__listas_ColumnClick"), kList, e);
    }
}

QList<QPair<QString, QString>> frm__22_listas_modelos::shown_rows() const
{
    QList<QPair<QString, QString>> rows;
    for (int i = 0; i < lsv__listas->topLevelItemCount(); ++i)
        rows.append({lsv__listas->topLevelItem(i)->text(0), lsv__listas->topLevelItem(i)->text(1)});
    return rows;
}

void frm__22_listas_modelos::select_row(int index)
{
    QTreeWidgetItem* item = lsv__listas->topLevelItem(index);
    lsv__listas->clearSelection();
    // An index outside the list finds no item; the selection is already cleared by then, so none
    // remains.
    if (!item)
        return;
    lsv__listas->setCurrentItem(item);
    item->setSelected(true);
}

// Gives the position of the selected row, or -1 for none. It goes by the selection, not by the
// current item, which Qt tracks separately.
int frm__22_listas_modelos::selected_index() const
{
    const auto selected = lsv__listas->selectedItems();
    if (selected.isEmpty())
        return -1;
    return lsv__listas->indexOfTopLevelItem(selected.first());
}

void frm__22_listas_modelos::cmd__incluir_Click()
{
    try {
        const QSqlDatabase db = entry_db::connection();
        // The proposed code is handed to the dialog for display. include() below gets the text
        // without it, so the number shown does not decide the stored key.
        flng_input_codigo = standard_text::proposed_code(db, kind_);
        fstr_input.clear();
        frm__22_listas_modelos_dados dialog(*this, this);
        platform::ShowModal(&dialog);
        if (fstr_input.isEmpty())
            return;
        standard_text::include(db, kind_, fstr_input);
        sub__carrega__codigos();
        Form_Activate();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__incluir_Click"), kList, e);
    }
}

void frm__22_listas_modelos::cmd__alterar_Click()
{
    try {
        const int position = selected_index();
        if (position < 0)
            throw no_selection();
        QTreeWidgetItem* item = lsv__listas->topLevelItem(position);
        // Kept for the comparison after the dialog, whose constructor empties fstr_input once it
        // has taken the text over.
        const QString before = item->text(1);
        fstr_input = before;
        flng_input_codigo = item->text(0).toInt();
        frm__22_listas_modelos_dados dialog(*this, this);
        platform::ShowModal(&dialog);
        // Writes when a text came back and differs from the old one. The dialog cuts to its limit,
        // so under a limit of 600 a stored text of 650 characters comes back shorter on OK and is
        // written as a change.
        if (!fstr_input.isEmpty() && fstr_input != before) {
            standard_text::alter(entry_db::connection(), kind_, flng_input_codigo, fstr_input);
            sub__carrega__codigos();
            select_row(position);
        }
        Form_Activate();
        lsv__listas->setFocus();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__alterar_Click"), kList, e);
    }
}

void frm__22_listas_modelos::cmd__excluir_Click()
{
    try {
        const QSqlDatabase db = entry_db::connection();
        // Asks the database first, so an empty register ends here quietly instead of in the error
        // for a missing selection.
        if (standard_text::rows(db, kind_).empty())
            return;
        const int position = selected_index();
        if (position < 0)
            throw no_selection();
        const QString code = lsv__listas->topLevelItem(position)->text(0);
        if (platform::MsgBox(standard_text::delete_question(kind_, code), platform::vbQuestion | platform::vbYesNo,
                             windowTitle()) != platform::vbYes)
            return;
        standard_text::remove(db, kind_, code.toInt());
        sub__carrega__codigos();
        Form_Activate();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__excluir_Click"), kList, e);
    }
}

void frm__22_listas_modelos::cmd__fechar_Click()
{
    reject();
}

// Closes the window, in select mode after passing the row's text through chosen_text to the hook
// of the active module. An error, such as no selected row, leaves the window open.
void frm__22_listas_modelos::sub__selecionar()
{
    try {
        if (maintenance_mode()) {
            accept();
            return;
        }
        const int position = selected_index();
        if (position < 0)
            throw no_selection();
        const QString text = standard_text::chosen_text(kind_, lsv__listas->topLevelItem(position)->text(1));
        // With a module other than 1 or 2, or a hook that is not set, nothing is written and the
        // window closes all the same.
        if (g_modulo_ativo == 1 && entry_hooks::standard_text_records)
            entry_hooks::standard_text_records(kind_, text);
        else if (g_modulo_ativo == 2 && entry_hooks::standard_text_acquisition)
            entry_hooks::standard_text_acquisition(kind_, text);
        accept();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__selecionar"), kList, e);
    }
}

// ---- entry dialog -------------------------------------------------------------

frm__22_listas_modelos_dados::frm__22_listas_modelos_dados(frm__22_listas_modelos& list, QWidget* parent)
    : QDialog(parent), list_(list)
{
    // The list is source and target: title, code, text and limit are read from it here, and
    // cmd_ok_Click writes the result back. It must outlive this dialog, since list_ is a
    // reference.
    setObjectName(kEntry);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(8505 / 15, 2895 / 15);
    lbl__codigo = new QLabel(this);
    lbl__codigo_item = new QLabel(this);
    lbl__codigo_item->setFrameShape(QFrame::Box);
    lbl__codigo_item->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = lbl__codigo_item->font();
    bold.setBold(true);
    lbl__codigo_item->setFont(bold);
    txt__input = new QPlainTextEdit(this);
    cmd_ok = new QPushButton(this);
    cmd_cancelar = new QPushButton(this);
    cmd_ok->setAutoDefault(false);
    cmd_cancelar->setAutoDefault(false);

    auto* code = new QHBoxLayout;
    code->addWidget(lbl__codigo);
    code->addWidget(lbl__codigo_item);
    code->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(code);
    left->addWidget(txt__input, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmd_ok);
    buttons->addWidget(cmd_cancelar);
    buttons->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);

    // Form_Load: the limit comes before the text, so a longer text is cut.
    setWindowTitle(list_.windowTitle());
    limit_ = standard_text::text_limit(list_.fstr_qry_lista);
    lbl__codigo_item->setText(QString::number(list_.flng_input_codigo));
    txt__input->setPlainText(list_.fstr_input.left(limit_));
    // Emptied once the text is in the box, so that leaving by Cancel, Escape or the title bar
    // hands back an empty text; cmd_ok_Click fills it again.
    list_.fstr_input.clear();
    using platform::LoadResString;
    cmd_ok->setText(LoadResString(2000));
    cmd_cancelar->setText(LoadResString(2001));
    lbl__codigo->setText(LoadResString(1506));
    lbl__codigo->setBuddy(txt__input);
    const QString c = windowTitle();
    using entry_dialog::set_hint;
    set_hint(cmd_ok, LoadResString(1501) + QLatin1Char(' ') + c + QLatin1Char('.'));
    set_hint(cmd_cancelar, LoadResString(1500) + QLatin1Char(' ') + c + QLatin1Char('.'));
    set_hint(txt__input, LoadResString(1502) + QLatin1Char(' ') + c + QLatin1Char('.'));
    set_hint(this, c + QLatin1Char('.'));

    // Typing beyond the limit is refused (a QPlainTextEdit has no length
    // limit of its own): the text is cut back to the limit, the cursor kept.
    connect(txt__input, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txt__input->toPlainText();
        if (text.size() <= limit_)
            return;
        // Without the block, setPlainText would fire textChanged from inside its own handler.
        QSignalBlocker block(txt__input);
        // The surplus is cut from the end of the text, not from where it was typed. With a limit
        // of 600 and a full box, a character typed at position 10 makes 601: the first 600 stay,
        // and the cursor stays at 11. After a paste at the end that reaches 620, the cursor comes
        // back to 600, the last position inside the cut text.
        const int cursor = std::min(int(txt__input->textCursor().position()), limit_);
        txt__input->setPlainText(text.left(limit_));
        QTextCursor c = txt__input->textCursor();
        c.setPosition(cursor);
        txt__input->setTextCursor(c);
    });
    connect(cmd_ok, &QPushButton::clicked, this, &frm__22_listas_modelos_dados::cmd_ok_Click);
    connect(cmd_cancelar, &QPushButton::clicked, this, &frm__22_listas_modelos_dados::cmd_cancelar_Click);

    entry_dialog::apply_colours(this);
    txt__input->setFocus();
}

// Hands the text back untrimmed if it holds more than white space; otherwise it warns and stays
// open. An empty text must not get through, because the list would read it as a cancel.
void frm__22_listas_modelos_dados::cmd_ok_Click()
{
    try {
        list_.flng_input_codigo = lbl__codigo_item->text().toInt();
        const QString text = txt__input->toPlainText();
        if (text.trimmed().isEmpty()) {
            platform::MsgBox(platform::LoadResString(1505), platform::vbExclamation, windowTitle());
            txt__input->setFocus();
            return;
        }
        list_.fstr_input = text;
        accept();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd_ok_Click"), kEntry, e);
    }
}

void frm__22_listas_modelos_dados::cmd_cancelar_Click()
{
    reject();
}

// ---- entry points -----------------------------------------------------------

void gsub__listas_modelos(uint8_t g_byt_tipo_lista_modelos, bool select_mode, QWidget* parent)
{
    frm__22_listas_modelos list(g_byt_tipo_lista_modelos, select_mode, parent);
    // Called by hand because the list has no showEvent of its own to do it; the window would
    // otherwise open without a selected row.
    list.Form_Activate();
    platform::ShowModal(&list);
}

void gsub__listas_modelos(uint8_t g_byt_tipo_lista_modelos, QWidget* parent)
{
    gsub__listas_modelos(g_byt_tipo_lista_modelos, g_lng_id_indice_consulta != 0, parent);
}

void frm__22_listas_modelos::cmd__imprimir_Click()
{
    cmd__imprimir->setEnabled(false);
    // The delete button's state tells whether the list has stored rows, as sub__carrega__codigos
    // sets it from has_rows. If it is off, the kind's own message appears and the print button
    // stays disabled until the next refill sets it.
    if (cmd__excluir->isEnabled() && entry_hooks::mostrar_relatorio) {
        entry_hooks::mostrar_relatorio(this);
        cmd__imprimir->setEnabled(true);
        return;
    }
    platform::MsgBox(platform::LoadResString(standard_text::kind_of(kind_).print_empty_id), platform::vbExclamation,
                     windowTitle());
}
