#pragma once
// The modal name dialog `frm__22_utilitarios_analise_incluir` of a new or
// renamed criterion. Mode from g_str_tag_utilitarios ("I" new, "A" rename
// of g_lng_id_criterio_analise); Cancel (or the close box) sets "E".
// A new name goes to g_str_nome_criterio_analise; a rename is written here.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frm__22_utilitarios_analise_incluir : public QDialog {
    Q_OBJECT
public:
    // `nome_mostrado`: the name shown in the tab's criteria combo.
    explicit frm__22_utilitarios_analise_incluir(const QString& nome_mostrado, QWidget* parent = nullptr);

    QGroupBox* fra__geral = nullptr;
    QLineEdit* txt__analise = nullptr;
    QLabel* lbl__tipo_exame = nullptr;
    QPushButton* cmd__ok = nullptr;
    QPushButton* cmd__cancelar = nullptr;

    void cmd__ok_Click();
    void cmd__cancelar_Click();

protected:
    void reject() override;  // the close box counts as Cancel

private:
    QString nome_mostrado_;
};
