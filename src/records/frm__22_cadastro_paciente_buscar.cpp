/*
 * Searches patients by name as the operator types and returns the one chosen. The names are loaded
 * once into indice_; each text change turns the box into a pattern, refills the list, selects its
 * first row and draws that patient's summary table. A click on a row copies its name into the
 * search box, with fbyt_ocupado raised so that the copy does not start a new search. The button
 * and the double click both go through sub_seleciona, which leaves the result in
 * g_str_paciente_lista, where gfun__paciente_buscar picks it up after the dialog is accepted.
 */
#include "records/frm__22_cadastro_paciente_buscar.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/entry_db.h"
#include "records/entry_dialog_support.h"
#include "records/entry_hooks.h"
#include "records/records_state.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
const QString kForm = QStringLiteral("frm__22_cadastro_paciente_buscar");
}

search_table_picture::search_table_picture(QWidget* parent) : QWidget(parent)
{
    // Without this Qt would not paint the palette's Window colour behind the widget, and the grey
    // set below would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));  // light grey until the first table
    setPalette(p);
    // Integer division gives a fixed 496 by 201 pixels, so the layout above takes all the change
    // when the dialog is resized.
    setFixedSize(7440 / 15, 3015 / 15);
}

void search_table_picture::show_layout(const search::table_layout& layout, double font_size)
{
    // The layout and its font size are stored together, because painting happens later and may be
    // repeated at any time.
    layout_ = layout;
    font_size_ = font_size;
    if (!drawn_) {
        // From the first table on, the picture takes the dialog's colour.
        setPalette(parentWidget() ? parentWidget()->palette() : QPalette());
        drawn_ = true;
    }
    // Only schedules a repaint; the table itself is drawn in paintEvent.
    update();
}

void search_table_picture::paintEvent(QPaintEvent*)
{
    // Before the first table only the filled background is seen.
    if (!drawn_)
        return;
    QPainter painter(this);
    search::paint_table(painter, size(), layout_, font_size_);
}

lista_pacientes_encontrados::lista_pacientes_encontrados(QWidget* parent)
    : QListView(parent), model_(new QStringListModel(this))
{
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // One height for all rows spares measuring each of thousands.
    setUniformItemSizes(true);
}

void lista_pacientes_encontrados::set_names(const QStringList& names)
{
    // The copy in names_ lets names() return a reference and lets a row number index straight into
    // the list. It must change together with the model. Resetting the model also drops the
    // selection, so callers select a row afterwards.
    names_ = names;
    model_->setStringList(names_);
}

const QStringList& lista_pacientes_encontrados::names() const { return names_; }

void lista_pacientes_encontrados::setCurrentRow(int row)
{
    const QModelIndex index = model_->index(row, 0);
    // Selecting by code does not emit clicked(), so dtl__paciente_encontrados_Click does not run
    // from here and the search text stays as typed.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

QString lista_pacientes_encontrados::selected_name() const
{
    const QModelIndex index = currentIndex();
    // A row can be current without being selected, for instance after Ctrl+click has deselected
    // it; that counts as no choice.
    if (!index.isValid() || !selectionModel()->isSelected(index))
        return QString();
    return names_.value(index.row());
}

frm__22_cadastro_paciente_buscar::frm__22_cadastro_paciente_buscar(QWidget* parent) : QDialog(parent)
{
    setObjectName(kForm);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    fra__nome_do_paciente = new QGroupBox(this);
    txt__nome_do_paciente = new QLineEdit(fra__nome_do_paciente);
    txt__nome_do_paciente->setMaxLength(40);
    (new QVBoxLayout(fra__nome_do_paciente))->addWidget(txt__nome_do_paciente);
    fra__paciente_encontrados = new QGroupBox(this);
    dtl__paciente_encontrados = new lista_pacientes_encontrados(fra__paciente_encontrados);
    (new QVBoxLayout(fra__paciente_encontrados))->addWidget(dtl__paciente_encontrados);
    cmd__selecionar = new QPushButton(this);
    cmd__cancelar = new QPushButton(this);
    cmd__selecionar->setAutoDefault(false);
    cmd__cancelar->setAutoDefault(false);
    pic__tabela = new search_table_picture(this);

    auto* left = new QVBoxLayout;
    left->addWidget(fra__nome_do_paciente);
    left->addWidget(fra__paciente_encontrados, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmd__selecionar);
    buttons->addWidget(cmd__cancelar);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(pic__tabela);

    entry_dialog::maximize_main_window();
    using platform::LoadResString;
    setWindowTitle(LoadResString(701));
    fra__nome_do_paciente->setTitle(LoadResString(702));
    fra__paciente_encontrados->setTitle(LoadResString(703));
    dtl__paciente_encontrados->setAccessibleName(LoadResString(703));  // a list is read with its frame's title
    cmd__selecionar->setText(LoadResString(2004));
    cmd__cancelar->setText(LoadResString(2001));
    using entry_dialog::set_hint;
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(fra__nome_do_paciente),
                       static_cast<QWidget*>(fra__paciente_encontrados)})
        set_hint(w, LoadResString(715));
    set_hint(txt__nome_do_paciente, LoadResString(716));
    set_hint(dtl__paciente_encontrados, LoadResString(714), true);
    set_hint(cmd__selecionar, LoadResString(713));
    set_hint(cmd__cancelar, LoadResString(712));
    entry_dialog::apply_colours(this);

    connect(txt__nome_do_paciente, &QLineEdit::textChanged, this, [this] { txt__nome_do_paciente_Change(); });
    connect(dtl__paciente_encontrados, &QListView::clicked, this, [this] { dtl__paciente_encontrados_Click(); });
    connect(dtl__paciente_encontrados, &QListView::doubleClicked, this,
            [this] { dtl__paciente_encontrados_DblClick(); });
    connect(cmd__selecionar, &QPushButton::clicked, this, &frm__22_cadastro_paciente_buscar::cmd__selecionar_Click);
    connect(cmd__cancelar, &QPushButton::clicked, this, &frm__22_cadastro_paciente_buscar::cmd__cancelar_Click);

    // Form_Load: the names are read once; the first search, with the box
    // still empty, lists everyone.
    try {
        // A failed load is reported and construction goes on, so the dialog still opens.
        indice_.load(entry_db::connection());
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), kForm, e);
    }
    fbyt_ocupado = 0;
    // Called directly because the box is empty from the start and has emitted no textChanged that
    // would trigger the search.
    txt__nome_do_paciente_Change();
}

QStringList frm__22_cadastro_paciente_buscar::found_names() const
{
    return dtl__paciente_encontrados->names();
}

QString frm__22_cadastro_paciente_buscar::selected_name() const
{
    return dtl__paciente_encontrados->selected_name();
}

void frm__22_cadastro_paciente_buscar::txt__nome_do_paciente_Change()
{
    // The text is being written by dtl__paciente_encontrados_Click. Searching now would replace
    // the list under the row just clicked.
    if (fbyt_ocupado == 1)
        return;
    try {
        const auto pattern = search::like_pattern(txt__nome_do_paciente->text());
        // No pattern could be made from the text: the list and table stay as they are and the
        // operator goes on typing.
        if (!pattern) {
            txt__nome_do_paciente->setFocus();
            return;
        }
        const search::patient_index::found found = indice_.find(*pattern);
        dtl__paciente_encontrados->set_names(found.names);
        if (found.names.isEmpty())
            return;
        dtl__paciente_encontrados->setCurrentRow(0);
        cmd__selecionar->setEnabled(true);
        // Row 0 has just been selected, so the first id found is the one whose summary is drawn.
        // This path looks up by id, whereas a click looks up by name.
        mostra_tabela(search::summary_rows(entry_db::connection(), found.ids.front()));
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("txt__nome_do_paciente_Change"), kForm, e);
    }
}

void frm__22_cadastro_paciente_buscar::dtl__paciente_encontrados_Click()
{
    try {
        const QString name = selected_name();
        if (name.isEmpty() || fbyt_ocupado != 0) {
            cmd__selecionar->setEnabled(false);
            return;
        }
        // Must be raised before setText, which emits textChanged at once. With "Ana" typed and
        // "Ana Maria" clicked, the box changes to "Ana Maria" while the list keeps all the names
        // found for "Ana".
        fbyt_ocupado = 1;
        txt__nome_do_paciente->setText(name);
        sub__visualiza_dados_consultas(txt__nome_do_paciente->text());
        fbyt_ocupado = 0;
        cmd__selecionar->setEnabled(true);
    } catch (const std::exception& e) {
        // An error must lower the flag too, or later typing would no longer search.
        fbyt_ocupado = 0;
        platform::gsub__erro_padrao(QStringLiteral("dtl__paciente_encontrados_Click"), kForm, e);
    }
}

void frm__22_cadastro_paciente_buscar::sub_seleciona()
{
    QString name = selected_name();
    if (name.isEmpty()) {
        // With nothing selected, an empty list clears the global, which tells the callers there is
        // no choice; otherwise the first name found is taken.
        if (dtl__paciente_encontrados->count() == 0) {
            g_str_paciente_lista.clear();
            return;
        }
        name = dtl__paciente_encontrados->names().first();
        if (name.isEmpty())
            return;
    }
    // Stored before the hook is called, so the listener finds the name in the global as well.
    g_str_paciente_lista = name;
    if (entry_hooks::patient_chosen)
        entry_hooks::patient_chosen(name);
}

void frm__22_cadastro_paciente_buscar::cmd__selecionar_Click()
{
    try {
        // Disabled while the hook runs, so the choice cannot be made twice; enabled again on
        // success and in the handler.
        cmd__selecionar->setEnabled(false);
        sub_seleciona();
        cmd__selecionar->setEnabled(true);
        // An empty global means nothing was chosen, and the dialog stays open.
        if (!g_str_paciente_lista.isEmpty())
            accept();
    } catch (const std::exception& e) {
        cmd__selecionar->setEnabled(true);
        platform::gsub__erro_padrao(QStringLiteral("cmd__selecionar_Click"), kForm, e);
    }
}

void frm__22_cadastro_paciente_buscar::dtl__paciente_encontrados_DblClick()
{
    try {
        // Unlike the button, a double click needs a selected row and does not fall back on the
        // first name.
        if (selected_name().isEmpty())
            return;
        sub_seleciona();
        if (!g_str_paciente_lista.isEmpty())
            accept();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("dtl__paciente_encontrados_DblClick"), kForm, e);
    }
}

void frm__22_cadastro_paciente_buscar::cmd__cancelar_Click()
{
    reject();
}

void frm__22_cadastro_paciente_buscar::sub__visualiza_dados_consultas(const QString& str_procura)
{
    // Errors end here, so the calling click handler still lowers its flag and enables the button.
    try {
        mostra_tabela(search::summary_rows(entry_db::connection(), str_procura));
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__visualiza_dados_consultas"), kForm, e);
    }
}

void frm__22_cadastro_paciente_buscar::mostra_tabela(const QStringList& linhas)
{
    mstr_linha_ = linhas;
    search::table_style style;
    style.title = search::summary_title();
    // The font size comes from the same style the layout was computed with; the two have to match
    // when the table is painted.
    pic__tabela->show_layout(search::layout_table(mstr_linha_, style), style.font_size);
}

QString gfun__paciente_buscar(QWidget* parent)
{
    frm__22_cadastro_paciente_buscar dialog(parent);
    // Cancelling returns an empty string, whatever name the global still holds.
    if (platform::ShowModal(&dialog) == QDialog::Accepted)
        return g_str_paciente_lista;
    return QString();
}
