#pragma once
// The data folder locator: lets the operator point the program at the
// folder that holds QUORVEL.MDB when the data folder lacks it. Gravar is
// enabled only while the shown folder holds the database file; it stores
// the folder as the data folder, in the settings record and in the store.
//
// The database layer's connection asks for a folder through its own
// prompt; this window is the full locator it can use instead.
#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace maintenance {

// True when `pasta` holds the database file.
bool pasta_tem_banco(const QString& pasta);
// The folder as the data folder keeps it: without a trailing separator,
// except for the root of a drive ("/", "D:\").
QString normalizar_pasta_dados(const QString& pasta);
// Stores `pasta` as the data folder: g_ini first, then the settings store
// (section "PATH", "Path Banco de Dados"). False when the store could not
// be written (reported with the standard error box).
bool gravar_pasta_dados(const QString& pasta);

class frm__22_procurar_bd : public QDialog {
    Q_OBJECT
public:
    // How the window ended.
    enum Resultado { Fechado = QDialog::Rejected, Gravado = QDialog::Accepted, Cancelado = 2 };

    explicit frm__22_procurar_bd(QWidget* parent = nullptr);

    // The folder shown (label 4); changing it re-evaluates Gravar.
    void mostrar_pasta(const QString& pasta);
    void dir__caminho_Change();
    void drv__caminho_Change();
    void cmd__gravar_Click();
    void cmd__cancelar_Click();

    QString pasta_mostrada() const;
    QLabel* lbl__arquivo_encontrado = nullptr;  // label 5
    QLabel* lbl__pasta = nullptr;               // label 4
    QPushButton* cmd__gravar = nullptr;
    QPushButton* cmd__cancelar = nullptr;
    QComboBox* drv__caminho = nullptr;
    QTreeView* dir__caminho = nullptr;

private:
    QFileSystemModel* modelo_ = nullptr;
};

// Shows the locator modally, opened at the default data folder (where an
// installation keeps its first database: the user's data location, or the
// program folder where that is the data folder). Returns the result, and in
// `pasta` the stored folder after Gravar.
frm__22_procurar_bd::Resultado procurar_pasta_dados(QString* pasta, QWidget* parent = nullptr);

// What the database layer's connection gets back from the locator, given
// the data folder it could not open: the stored folder after Gravar; the
// same, unchanged folder after the close box, so that the connection goes
// on with it (and asks again while it still lacks the database); after
// Cancelar, `encerrar` ends the program and the answer is empty.
QString localizar_pasta_dados(const QString& pasta_atual, const std::function<void()>& encerrar,
                              QWidget* parent = nullptr);

} // namespace maintenance
