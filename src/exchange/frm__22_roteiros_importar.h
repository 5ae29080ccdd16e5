#pragma once
// The protocol import window `frm__22_roteiros_importar`: "&Abrir Arquivo"
// opens a protocol archive into its work folder and lists its protocols;
// "&Importar" imports the checked ones; "&Fechar" closes, removing the
// work folder. `exclui_roteiro` deletes a local protocol that the operator
// agrees to replace (the protocol window hands its own procedure over).
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class frm__22_roteiros_importar : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_roteiros_importar(std::function<bool(int32_t)> exclui_roteiro, QWidget* parent = nullptr);
    ~frm__22_roteiros_importar() override;

    QPushButton* cmd__importar = nullptr;
    QPushButton* cmd__abrir_arquivo = nullptr;
    QPushButton* cmd__cancelar = nullptr;
    QGroupBox* fra__consultas = nullptr;
    QLabel* lbl__estado[2] = {};
    QLabel* lbl__estado_valor[2] = {};
    QGroupBox* fra__lista_pacientes = nullptr;
    QCheckBox* chk__selecionar = nullptr;
    QTreeWidget* lvw__importacao_roteiro = nullptr;
    QGroupBox* fra__status_importacao = nullptr;
    QProgressBar* pgb__zip = nullptr;
    QLabel* lbl__status = nullptr;

    // Work folder of the opened archive, relative to the data folder; it
    // outlives the window so a folder left behind is removed next time.
    static QString fstr_pasta_importacao;
    QString fstr_arquivo_banco;  // the extracted database's file name

    void cmd__abrir_arquivo_Click();
    void cmd__importar_Click();
    void sub__deleta_listas_base(bool boo_apagar_pasta);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void limpa_lista();
    std::function<bool(int32_t)> exclui_roteiro_;
};
