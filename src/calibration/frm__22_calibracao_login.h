#pragma once
// The calibration login: checks that this program is not older than the
// version the maker publishes, then the typed user and password against
// the published users file. Both files are fetched into a private folder
// of this window (owner-only) and removed as soon as they are read, and on
// every other way out: the users file holds passwords in clear.
// Sets g_boo_calibracao_autorizada and g_boo_calibracao_acesso_total.
#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QTimer;
class cls__winsock;

class frm__22_calibracao_login : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_calibracao_login(QWidget* parent = nullptr);
    ~frm__22_calibracao_login() override;

    QLabel* lbl__usuario = nullptr;
    QLineEdit* txt__usuario = nullptr;
    QLabel* lbl__senha = nullptr;
    QLineEdit* txt__senha = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmd__ok = nullptr;
    QPushButton* cmd__cancelar = nullptr;
    QTimer* tmr_conexao = nullptr;  // the watchdog (10 s)
    QProgressBar* pgb__download = nullptr;

    void cmd__ok_Click();
    void cmd__cancelar_Click();
    // The private folder of the running check ("" when none).
    QString pasta_download() const;

protected:
    void keyPressEvent(QKeyEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;

private:
    void liga(cls__winsock* obj, bool versao);
    void obj__Download_versao_DownloadCompleted();
    void obj__Download_auth_DownloadCompleted();
    void tmr_conexao_Timer();
    void sub__mensagem(const QString& texto);
    void descarta_pasta();
    void erro_janela(const QString& procedimento, const std::exception& e);

    std::unique_ptr<cls__winsock> obj__Download_versao;
    std::unique_ptr<cls__winsock> obj__Download_auth;
    std::unique_ptr<QTemporaryDir> pasta_;
    bool fechando_ = false;
};
