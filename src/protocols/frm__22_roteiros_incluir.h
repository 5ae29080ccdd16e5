#pragma once
// The new-protocol dialog `frm__22_roteiros_incluir`: asks for the name of
// a new protocol and its exam type and hands them back through the
// protocol window's fstr_nome_roteiro and fbyt_tipo_exame; it writes
// nothing to the database.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frm__22_roteiros;

class frm__22_roteiros_incluir : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_roteiros_incluir(frm__22_roteiros& janela, QWidget* parent = nullptr);

    QLabel* lbl__dados[2] = {};
    QLineEdit* txt__nome = nullptr;
    QComboBox* cbo_tipo_exame = nullptr;
    QPushButton* cmd__ok = nullptr;
    QPushButton* cmd__cancelar = nullptr;

    void sub__carrega_captions();
    void sub_carrega_tipos_exames();
    void cmd__ok_Click();
    void cmd__cancelar_Click();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void sub__cores_ambiente();
    frm__22_roteiros& janela_;
};
