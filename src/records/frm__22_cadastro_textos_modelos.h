#pragma once
// The standard-text list `frm__22_listas_modelos` and its entry dialog
// `frm__22_listas_modelos_dados`. The list shows one kind of standard text
// (0 clinical histories, 1 final evaluations, 2 diagnoses), keeps them and,
// in select mode, writes the chosen text as the whole text of the target
// box of the active work window (entry_hooks::standard_text_records or
// standard_text_acquisition by `g_modulo_ativo`).
#include "records/standard_text_lists.h"

#include <QDialog>
#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class frm__22_listas_modelos : public QDialog {
    Q_OBJECT
public:
    // `select_mode`: a consultation is current, so a choice is written;
    // otherwise the window only keeps the list (its select button reads "Ok").
    frm__22_listas_modelos(uint8_t g_byt_tipo_lista_modelos, bool select_mode, QWidget* parent = nullptr);

    // Hand-over with the entry dialog.
    QString fstr_input;
    int32_t flng_input_codigo = 0;
    QString fstr_qry_lista, fstr_tabela, fstr_campo_id, fstr_campo_detalhe;
    bool fboo_primeira_vez = false;

    std::array<QLabel*, 2> lbl__titulo{};
    QTreeWidget* lsv__listas = nullptr;
    QPushButton* cmd__selecionar = nullptr;
    QPushButton* cmd__fechar = nullptr;
    QPushButton* cmd__incluir = nullptr;
    QPushButton* cmd__excluir = nullptr;
    QPushButton* cmd__alterar = nullptr;
    QPushButton* cmd__imprimir = nullptr;

    void Form_Activate();
    void sub__carrega__codigos();
    void lsv__listas_ColumnClick(int column);
    void cmd__incluir_Click();
    void cmd__alterar_Click();
    void cmd__excluir_Click();
    void cmd__fechar_Click();
    // Prints the kind's list through the report viewer; an empty list is told.
    void cmd__imprimir_Click();
    void sub__selecionar();

    bool maintenance_mode() const { return !select_mode_; }
    uint8_t kind() const { return kind_; }
    // Rows as shown: code and text.
    QList<QPair<QString, QString>> shown_rows() const;
    // Selects the row at `index` (0-based).
    void select_row(int index);

private:
    void sub_carrega_captions_listas();
    int selected_index() const;

    uint8_t kind_;
    bool select_mode_;
    int sort_column_ = 1;
};

class frm__22_listas_modelos_dados : public QDialog {
    Q_OBJECT
public:
    frm__22_listas_modelos_dados(frm__22_listas_modelos& list, QWidget* parent = nullptr);

    QLabel* lbl__codigo = nullptr;
    QLabel* lbl__codigo_item = nullptr;
    QPlainTextEdit* txt__input = nullptr;
    QPushButton* cmd_ok = nullptr;
    QPushButton* cmd_cancelar = nullptr;

    int limit() const { return limit_; }
    void cmd_ok_Click();
    void cmd_cancelar_Click();

private:
    frm__22_listas_modelos& list_;
    int limit_ = 600;
};

// Opens the list of a kind modally. Select mode when a consultation is
// current (`g_lng_id_indice_consulta` not 0) unless `select_mode` says.
void gsub__listas_modelos(uint8_t g_byt_tipo_lista_modelos, QWidget* parent = nullptr);
void gsub__listas_modelos(uint8_t g_byt_tipo_lista_modelos, bool select_mode, QWidget* parent);
