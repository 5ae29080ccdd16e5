#pragma once
// The usage warning: asks the operator to read the user manual before
// using the equipment, until the operator declares, and confirms, having
// read and understood it. It is left only through its two buttons.
#include <QDialog>

class QPushButton;

class frm__22_alerta_de_uso : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_alerta_de_uso(QWidget* parent = nullptr);

    QPushButton* cmd_li_entendi = nullptr;
    QPushButton* cmd__ainda_nao_li = nullptr;

    void cmd__ainda_nao_li_Click();
    void cmd_li_entendi_Click();

public slots:
    // Escape and the window system's close do not leave the warning.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
};
