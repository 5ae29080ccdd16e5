#pragma once
// The two shapes of exchange window. An export window lists records with
// check boxes and writes the checked ones into an archive the operator
// names; an import window opens an archive into a work folder, lists its
// records with check boxes and imports the checked ones. The protocol and
// patient windows differ only in their texts and in the functions below.
#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "exchange/roteiros_troca.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace exchange {

// One row of a check list: the record's key and the texts of its columns.
struct linha_lista {
    int32_t id = 0;
    QStringList textos;
};

struct config_exportacao {
    QString objeto;              // the window's name
    int legenda = 0;             // window caption entry
    int legenda_quadro = 0;      // frame caption entry
    QStringList cabecalhos;      // column headers
    int titulo_dialogo = 0;      // save dialog title entry
    QString sem_registros;       // message of an empty list
    QString nenhum_marcado;      // message when nothing is checked
    std::function<QString(const QDate&)> nome_padrao;
    QString prefixo_pasta;
    std::function<std::vector<linha_lista>()> lista;
    // The export job: data folder, work folder name, archive, the checked
    // keys, the failure's text, and the share of the archive written (for
    // the window's progress bar).
    std::function<bool(const QString&, const QString&, const QString&, const std::vector<int32_t>&, QString*,
                       const platform::ZipProgressHandler&)>
        exporta;
};

class janela_exportacao : public QDialog {
    Q_OBJECT
public:
    janela_exportacao(config_exportacao config, QString& pasta_exportacao, QWidget* parent);

    QGroupBox* fra__exportar = nullptr;
    QTreeWidget* lista = nullptr;
    QCheckBox* chk__selecionar = nullptr;
    QPushButton* cmd__exportar = nullptr;
    QPushButton* cmd__cancelar = nullptr;
    QProgressBar* pgb__zip = nullptr;
    QLabel* lbl__status = nullptr;

    void cmd__exportar_Click();
    void cmd__cancelar_Click();
    void sub__deleta_listas_exportacao(bool boo_apagar_pasta);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    config_exportacao config_;
    QString& pasta_;
};

struct arquivo_listado {
    bool listado = false;
    QDateTime data_hora;
    QString arquivo_banco;
    std::vector<linha_lista> linhas;
};

struct config_importacao {
    QString objeto;
    int legenda = 0;
    int legenda_lista = 0;       // list frame caption entry
    int legenda_numero = 0;      // caption entry of the number label
    QStringList cabecalhos;
    int titulo_dialogo = 0;      // open dialog title entry
    QString prefixo_pasta;
    std::function<arquivo_listado(const QString& arquivo, const QString& pasta)> abre;
    // (folder, database file, checked rows, hooks) -> 0, 1 or 2.
    std::function<int32_t(const QString&, const QString&, const std::vector<linha_lista>&, const ganchos_importacao&)>
        importa;
    bool mensagem_de_sucesso = false;  // "Importação concluída com sucesso." after result 0
    std::function<void(const QString&)> antes_de_importar;  // gets the first checked row's text
};

class janela_importacao : public QDialog {
    Q_OBJECT
public:
    janela_importacao(config_importacao config, QString& pasta_importacao, QWidget* parent);
    ~janela_importacao() override;

    QPushButton* cmd__importar = nullptr;
    QPushButton* cmd__abrir_arquivo = nullptr;
    QPushButton* cmd__cancelar = nullptr;
    QGroupBox* fra__consultas = nullptr;
    QLabel* lbl__estado[2] = {};
    QLabel* lbl__estado_valor[2] = {};
    QGroupBox* fra__lista_pacientes = nullptr;
    QCheckBox* chk__selecionar = nullptr;
    QTreeWidget* lista = nullptr;
    QGroupBox* fra__status_importacao = nullptr;
    QProgressBar* pgb__zip = nullptr;
    QLabel* lbl__status = nullptr;
    QString fstr_arquivo_banco;  // the extracted database's file name

    void cmd__abrir_arquivo_Click();
    void cmd__importar_Click();
    void sub__deleta_listas_base(bool boo_apagar_pasta);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void limpa_lista();
    config_importacao config_;
    QString& pasta_;
};

} // namespace exchange
