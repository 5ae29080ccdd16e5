#pragma once
// The patient search `frm__22_cadastro_paciente_buscar`: finds patients by
// the first letters of the name at every change of the search text, shows
// the consultation summary of the patient under the selection, and hands
// the chosen name to the records window (`g_str_paciente_lista` and
// entry_hooks::patient_chosen).
#include "records/search_patients.h"

#include <QDialog>
#include <QListView>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QStringListModel;

// The list of the names found: a view over the list of names itself, so
// that tens of thousands of names change at a key without an item each.
class lista_pacientes_encontrados : public QListView {
    Q_OBJECT
public:
    explicit lista_pacientes_encontrados(QWidget* parent = nullptr);
    void set_names(const QStringList& names);
    const QStringList& names() const;
    int count() const { return int(names().size()); }
    // Makes the row current and selected (-1: none).
    void setCurrentRow(int row);
    // The current row's name when it is selected, else "".
    QString selected_name() const;

private:
    QStringListModel* model_ = nullptr;
    QStringList names_;
};

// The table picture at the bottom of the dialog.
class search_table_picture : public QWidget {
    Q_OBJECT
public:
    explicit search_table_picture(QWidget* parent = nullptr);
    void show_layout(const search::table_layout& layout, double font_size);
    bool drawn() const { return drawn_; }
    const search::table_layout& layout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    search::table_layout layout_;
    double font_size_ = 8;
    bool drawn_ = false;
};

class frm__22_cadastro_paciente_buscar : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_cadastro_paciente_buscar(QWidget* parent = nullptr);

    QGroupBox* fra__nome_do_paciente = nullptr;
    QLineEdit* txt__nome_do_paciente = nullptr;
    QGroupBox* fra__paciente_encontrados = nullptr;
    lista_pacientes_encontrados* dtl__paciente_encontrados = nullptr;
    QPushButton* cmd__selecionar = nullptr;
    QPushButton* cmd__cancelar = nullptr;
    search_table_picture* pic__tabela = nullptr;

    // 1 while the dialog itself writes the search text.
    uint8_t fbyt_ocupado = 0;

    void txt__nome_do_paciente_Change();
    void dtl__paciente_encontrados_Click();
    void dtl__paciente_encontrados_DblClick();
    void cmd__selecionar_Click();
    void cmd__cancelar_Click();
    // Draws the summary table of the patient named `str_procura`.
    void sub__visualiza_dados_consultas(const QString& str_procura);

    // Rows of the last table drawn (`mstr_linha`), the names found.
    const QStringList& mstr_linha() const { return mstr_linha_; }
    QStringList found_names() const;
    QString selected_name() const;

private:
    void sub_seleciona();
    void mostra_tabela(const QStringList& linhas);
    QStringList mstr_linha_;
    search::patient_index indice_;
};

// Shows the search modally; the chosen name ("" when the operator chose
// none or cancelled).
QString gfun__paciente_buscar(QWidget* parent = nullptr);
