#pragma once
// The protocol export window `frm__22_roteiros_exportar`: every protocol
// of every exam type with a check box; "&Exportar" asks for the archive
// file and writes the checked protocols into it; "&Fechar" removes the
// work folder of the last export and closes. Shown modal by the protocol
// window's export command.
#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class frm__22_roteiros_exportar : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_roteiros_exportar(QWidget* parent = nullptr);

    QGroupBox* fra__exportar = nullptr;
    QTreeWidget* lvw__roteiro = nullptr;
    QCheckBox* chk__selecionar = nullptr;
    QPushButton* cmd__exportar = nullptr;
    QPushButton* cmd__cancelar = nullptr;
    QProgressBar* pgb__zip = nullptr;
    QLabel* lbl__status = nullptr;

    // Work folder of the last export, relative to the data folder; it
    // outlives the window for the program's run, as the clean-up needs.
    static QString fstr_pasta_exportacao;

    void cmd__exportar_Click();
    void cmd__cancelar_Click();
    void sub__deleta_listas_exportacao(bool boo_apagar_pasta);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    bool fun__carrega_lista();
};
