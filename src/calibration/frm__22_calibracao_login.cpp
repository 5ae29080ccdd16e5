/*
 * Asks for a user name and password and checks them against a list downloaded from the update
 * server. "OK" first fetches a version file; only if this program is not older than the version in
 * it does the second download, the user list, begin. Each completion handler carries the check one
 * step further, and a 10 second timer watches for a download that never starts. Both files land in
 * a temporary folder that is thrown away as soon as the check ends or fails. The outcome is left
 * in global flags, where -1 means yes and 0 means no, and in the dialog's result.
 */
#include "calibration/frm__22_calibracao_login.h"

#include "calibration/arquivos_servico.h"
#include "calibration/calibracao.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"
#include "support/atualizacao.h"
#include "support/cls__winsock.h"
#include "support/janela_download.h"
#include "support/program_version.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Serves both as the Qt object name and as the window name in error reports.
const QString kJanela = QStringLiteral("frm__22_calibracao_login");
// Paths as the update server knows them; the spelling here must match the folders there.
const QString kArquivoVersao = QStringLiteral("/dowloads/software/quorvel22/versao.txt");
const QString kArquivoUsuarios = QStringLiteral("/dowloads/software/quorvel22/usuarios.auth");

} // namespace

frm__22_calibracao_login::frm__22_calibracao_login(QWidget* parent) : QDialog(parent)
{
    setObjectName(kJanela);
    setWindowTitle(QStringLiteral("Acesso ao módulo de calibração"));
    // No control box: the window closes through its buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* raiz = new QVBoxLayout(this);
    // The window follows the layout's size hint and cannot be resized by hand, so it adapts when
    // the status text changes length.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    auto* g = new QGridLayout;
    lbl__usuario = new QLabel(QStringLiteral("Usuário:"), this);
    txt__usuario = new QLineEdit(this);
    txt__usuario->setObjectName(QStringLiteral("txt__usuario"));
    lbl__senha = new QLabel(QStringLiteral("Senha:"), this);
    txt__senha = new QLineEdit(this);
    txt__senha->setObjectName(QStringLiteral("txt__senha"));
    txt__senha->setEchoMode(QLineEdit::Password);
    lbl__usuario->setBuddy(txt__usuario);
    lbl__senha->setBuddy(txt__senha);
    txt__usuario->setMinimumWidth(200);
    g->addWidget(lbl__usuario, 0, 0);
    g->addWidget(txt__usuario, 0, 1);
    g->addWidget(lbl__senha, 1, 0);
    g->addWidget(txt__senha, 1, 1);
    raiz->addLayout(g);
    lblStatus = new QLabel(QStringLiteral("Esperando Ação."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(QStringLiteral("color: #000080; background: white; font-weight: bold; padding: 2px;"));
    raiz->addWidget(lblStatus);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    cmd__ok = new QPushButton(QStringLiteral("OK"), this);
    cmd__ok->setObjectName(QStringLiteral("cmd__ok"));
    cmd__cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmd__cancelar->setObjectName(QStringLiteral("cmd__cancelar"));
    for (QPushButton* b : {cmd__ok, cmd__cancelar}) {
        // Without this, QDialog could press a button by itself when Enter is typed in a field.
        // Enter in the user name would then start the check instead of just moving on to the
        // password.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    pgb__download = new QProgressBar(this);
    pgb__download->setObjectName(QStringLiteral("pgb__download"));
    pgb__download->hide();  // follows the download, never seen
    tmr_conexao = new QTimer(this);
    tmr_conexao->setObjectName(QStringLiteral("tmr_conexao"));
    // In milliseconds, so 10 seconds. The timer repeats until stopped, which is why each handler
    // that ends a wait stops it.
    tmr_conexao->setInterval(10000);

    connect(cmd__ok, &QPushButton::clicked, this, &frm__22_calibracao_login::cmd__ok_Click);
    connect(cmd__cancelar, &QPushButton::clicked, this, &frm__22_calibracao_login::cmd__cancelar_Click);
    connect(txt__usuario, &QLineEdit::returnPressed, this, [this] { txt__senha->setFocus(); });
    // Enter in the password field reaches the handler directly and not through the button, so a
    // disabled button does not block it; the handler tests for that itself.
    connect(txt__senha, &QLineEdit::returnPressed, this, &frm__22_calibracao_login::cmd__ok_Click);
    connect(tmr_conexao, &QTimer::timeout, this, &frm__22_calibracao_login::tmr_conexao_Timer);

    // Form_Load
    try {
        // Access starts out denied, so whatever way the window ends, only a completed check can
        // have granted it.
        g_boo_calibracao_autorizada = 0;
        pgb__download->setValue(0);
        obj__Download_versao = std::make_unique<cls__winsock>();
        obj__Download_auth = std::make_unique<cls__winsock>();
        for (cls__winsock* o : {obj__Download_versao.get(), obj__Download_auth.get()}) {
            o->setRemoteHost(support::host_atualizacao());
            o->setRemotePort(support::porta_atualizacao());
        }
        // The two objects differ only in the file they fetch and in the handler that liga attaches
        // to their completion.
        obj__Download_versao->setRemoteFile(kArquivoVersao);
        obj__Download_auth->setRemoteFile(kArquivoUsuarios);
        liga(obj__Download_versao.get(), true);
        liga(obj__Download_auth.get(), false);
    } catch (const std::exception& e) {
        erro_janela(QStringLiteral("Form_Load"), e);
    }
}

frm__22_calibracao_login::~frm__22_calibracao_login()
{
    // Form_Unload: a download still under way closes with its object.
    obj__Download_versao.reset();
    obj__Download_auth.reset();
    // Goes last, because the objects destroyed above were given this folder to write into.
    descarta_pasta();
}

// Reports any exception under the name of the procedure. A RuntimeError keeps its own number and
// description; any other exception gets number -1 and its what() text.
void frm__22_calibracao_login::erro_janela(const QString& procedimento, const std::exception& e)
{
    const auto* re = dynamic_cast<const platform::RuntimeError*>(&e);
    erro_servico(procedimento, kJanela, re ? re->number : -1,
                 re ? re->description() : QString::fromLocal8Bit(e.what()));
}

QString frm__22_calibracao_login::pasta_download() const
{
    // Empty while no check has a folder, that is, before the first "OK" and after descarta_pasta.
    return pasta_ ? pasta_->path() : QString();
}

void frm__22_calibracao_login::descarta_pasta()
{
    // Harmless when there is no folder, so the error and exit paths can call it without testing
    // first.
    pasta_.reset();  // removes the folder and whatever landed in it
}

void frm__22_calibracao_login::sub__mensagem(const QString& texto)
{
    lblStatus->setText(texto);
    // Paints at once instead of waiting for the event loop, so the text shows even if the caller
    // goes straight on with other work.
    lblStatus->repaint();
}

// Connects one download object to the window. The window is the context of these connections, so
// Qt drops them when it is destroyed. versao picks only the completion handler; the other
// connections are the same for both downloads.
void frm__22_calibracao_login::liga(cls__winsock* o, bool versao)
{
    liga_mensagens_download(o, this, [this](const QString& t) { sub__mensagem(t); });
    connect(o, &cls__winsock::Connected, this, [this] { sub__mensagem(platform::LoadResString(30566)); });
    // Every end of a download passes here: completed, refused, or broken
    // off after it began (which the watchdog no longer watches). The window
    // then waits for "OK" or "Cancelar", so "OK" must be usable again; a
    // check that goes on takes it back before its next download.
    connect(o, &cls__winsock::Disconnected, this, [this] { cmd__ok->setEnabled(true); });
    // Raises the flag that tmr_conexao_Timer reads: from here on the server has answered and the
    // 10 second limit no longer applies.
    connect(o, &cls__winsock::DownloadStarted, this, [this] {
        sub__mensagem(platform::LoadResString(30577));
        g_boo_download_iniciado = true;
    });
    connect(o, &cls__winsock::DownloadProgress, this, [this](int32_t recebido, int32_t restante) {
        mostra_progresso_download(pgb__download, recebido, restante);
    });
    connect(o, &cls__winsock::Error, this, [this](int32_t numero, const QString&, const QString& descricao) {
        // Whatever landed of a failed download goes at once.
        descarta_pasta();
        // Shown after the folder is gone, so a message left open on the screen does not keep the
        // files on disk.
        platform::MsgBox(texto_erro_download(numero, descricao), platform::vbCritical);
    });
    if (versao)
        connect(o, &cls__winsock::DownloadCompleted, this,
                &frm__22_calibracao_login::obj__Download_versao_DownloadCompleted);
    else
        connect(o, &cls__winsock::DownloadCompleted, this,
                &frm__22_calibracao_login::obj__Download_auth_DownloadCompleted);
}

// Begins a check: rejects empty fields, prepares a new private folder for both downloads and
// requests the version file. The rest happens in the completion handlers, after this method has
// returned.
void frm__22_calibracao_login::cmd__ok_Click()
{
    if (!cmd__ok->isEnabled())
        return;
    try {
        // Nobody has an empty name or password: no need to ask the server.
        if (txt__usuario->text().isEmpty() || txt__senha->text().isEmpty()) {
            g_boo_calibracao_autorizada = 0;
            sub__mensagem(platform::LoadResString(30586));
            return;
        }
        // Every attempt gets its own folder, so a file left by an earlier attempt cannot be taken
        // for a new download.
        descarta_pasta();
        // QTemporaryDir replaces the trailing X characters with random ones and deletes the folder
        // when the object is destroyed.
        pasta_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvel-calibracao-XXXXXX"));
        if (!pasta_->isValid()) {
            // The invalid object is dropped before the throw, so pasta_ is either null or a usable
            // folder. The catch below reports number 75 and leaves "OK" as it can be used for
            // another try.
            pasta_.reset();
            throw platform::RuntimeError(75, QStringLiteral("Path/File access error"));
        }
        // Asks for access by the owner alone, since the user list holds passwords in clear. The
        // execute permission is needed because on Unix-like systems it is what allows a folder to
        // be entered.
        QFile::setPermissions(pasta_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        obj__Download_versao->setLocalPath(pasta_->path());
        obj__Download_auth->setLocalPath(pasta_->path());
        cmd__ok->setEnabled(false);  // one check at a time
        cmd__cancelar->setEnabled(true);
        // Cleared, and the timer started, before StartDownload. If the download began during that
        // call, clearing the flag afterwards would erase the news and the timer would report a
        // failed connection.
        g_boo_download_iniciado = false;
        tmr_conexao->start();
        obj__Download_versao->StartDownload();
    } catch (const std::exception& e) {
        cmd__ok->setEnabled(true);
        erro_janela(QStringLiteral("cmd__ok_Click"), e);
    }
}

// Second step of the check: reads the server's version, deletes the file and compares. Each way of
// stopping here discards the folder and enables "OK" again; going on reuses the same folder for
// the user list.
void frm__22_calibracao_login::obj__Download_versao_DownloadCompleted()
{
    try {
        const QString programa = gfun__texto_versao();
        sub__mensagem(platform::LoadResString(30587));
        // The wait for the first download is over; the timer is started afresh below if a second
        // one follows.
        tmr_conexao->stop();
        pgb__download->setValue(0);
        const QString arquivo = obj__Download_versao->caminho_local();
        obj__Download_versao->Cancel();
        QString versao;
        if (QFile::exists(arquivo)) {
            // A file that cannot be read as a version gives an empty text, so it ends in the same
            // branch as a missing file.
            versao = support::ler_arquivo_versao(arquivo).value_or(QString());
            QFile::remove(arquivo);
        }
        if (versao.isEmpty()) {
            descarta_pasta();
            platform::MsgBox(platform::LoadResString(30678) +
                                 QChar(13) +
                                 platform::LoadResString(30673),
                             platform::vbInformation);
            cmd__ok->setEnabled(true);
            return;
        }
        int32_t servidor = 0, nosso = 0;
        // A version text that cannot be turned into a number raises RuntimeError. It is caught
        // here so that its message is shown and the check stops without comparing.
        try {
            servidor = calibracao::numero_versao_login(versao);
            nosso = calibracao::numero_versao_login(programa);
        } catch (const platform::RuntimeError& e) {
            descarta_pasta();
            platform::gsub__erro_padrao(QStringLiteral("obj__Download_versao_DownloadCompleted"), kJanela, e.number,
                                        e.description());
            cmd__cancelar->setEnabled(true);
            cmd__ok->setEnabled(true);
            return;
        }
        // Only an older program is turned away. With servidor at 12, a nosso of 11 stops here,
        // while 12 or 13 goes on to the user list.
        if (nosso < servidor) {
            descarta_pasta();
            platform::MsgBox(platform::LoadResString(30674) +
                                 QChar(13) +
                                 platform::LoadResString(30675),
                             platform::vbInformation);
            cmd__cancelar->setEnabled(true);
            cmd__ok->setEnabled(true);
            return;
        }
        // Needed again although cmd__ok_Click did it: the end of the version download may have
        // passed through the Disconnected handler, which enables the button.
        cmd__ok->setEnabled(false);  // one check at a time
        cmd__cancelar->setEnabled(true);
        // Still true from the version download. Left so, the timer would take the user list as
        // already started and never report a server that does not answer.
        g_boo_download_iniciado = false;
        // Gives the second download a full 10 seconds of its own.
        tmr_conexao->start();
        obj__Download_auth->StartDownload();
    } catch (const std::exception& e) {
        descarta_pasta();
        cmd__ok->setEnabled(true);
        cmd__cancelar->setEnabled(true);
        const auto* re = dynamic_cast<const platform::RuntimeError*>(&e);
        platform::gsub__erro_padrao(QStringLiteral("obj__Download_versao_DownloadCompleted"), kJanela,
                                    re ? re->number : -1, re ? re->description() : QString::fromLocal8Bit(e.what()));
    }
}

// Last step: reads the user list into memory, removes it from disk, and compares it with the typed
// name and password. Acceptance sets the flags and closes the window; refusal leaves it open for
// another try.
void frm__22_calibracao_login::obj__Download_auth_DownloadCompleted()
{
    try {
        tmr_conexao->stop();
        pgb__download->setValue(0);
        const QString arquivo = obj__Download_auth->caminho_local();
        obj__Download_auth->Cancel();
        cmd__cancelar->setEnabled(false);
        cmd__ok->setEnabled(true);
        QByteArray conteudo;
        bool existe = false;
        {
            // The inner block closes the file before the folder is removed, because Windows does
            // not delete a file that is still open.
            QFile f(arquivo);
            if (f.open(QIODevice::ReadOnly)) {
                // Tells a file that could not be opened from one that is empty; an empty one still
                // goes through confere_usuarios.
                existe = true;
                conteudo = f.readAll();
            }
        }
        // The passwords in clear leave the disk before anything else happens.
        descarta_pasta();
        if (!existe)
            return;
        sub__mensagem(platform::LoadResString(30588));
        const calibracao::ResultadoUsuarios r =
            calibracao::confere_usuarios(conteudo, txt__usuario->text(), txt__senha->text());
        // Overwrites this buffer with zeros once the comparison is done, instead of leaving the
        // list in it until the method returns.
        conteudo.fill('\0');
        if (!r.aceito) {
            sub__mensagem(platform::LoadResString(30586));
            // Set explicitly on refusal, so the flag does not depend on what an earlier step left
            // in it.
            g_boo_calibracao_autorizada = 0;
            cmd__ok->setEnabled(true);
            cmd__cancelar->setEnabled(true);
            return;
        }
        sub__mensagem(platform::LoadResString(30589));
        // Uses the Visual Basic convention for booleans, -1 for true and 0 for false; code that
        // compares with 1 would miss it.
        g_boo_calibracao_autorizada = -1;
        // Being accepted and having full access are separate answers: an accepted user without
        // full access leaves the first flag at -1 and this one at 0.
        g_boo_calibracao_acesso_total = r.acesso_total ? -1 : 0;
        // Must come before accept(): closeEvent ignores a close while this flag is false.
        fechando_ = true;
        accept();
    } catch (const std::exception& e) {
        descarta_pasta();
        cmd__ok->setEnabled(true);
        cmd__cancelar->setEnabled(true);
        erro_janela(QStringLiteral("obj__Download_auth_DownloadCompleted"), e);
    }
}

// Runs 10 seconds after a download was requested. If DownloadStarted came in the meantime, say at
// second 3, it only stops the timer and the transfer may take as long as it needs. Otherwise it
// gives up the check and tells the user.
void frm__22_calibracao_login::tmr_conexao_Timer()
{
    try {
        if (g_boo_download_iniciado) {
            tmr_conexao->stop();
            return;
        }
        // Stopped before the message, since a repeating timer could otherwise fire again while the
        // box is still open.
        tmr_conexao->stop();
        descarta_pasta();
        platform::MsgBox(platform::LoadResString(30676),
                         platform::vbOKOnly);
        pgb__download->setValue(0);
        cmd__cancelar->setEnabled(false);
        // Both are cancelled because the same timer serves both downloads and does not record
        // which one was waiting.
        obj__Download_versao->Cancel();
        obj__Download_auth->Cancel();
        cmd__ok->setEnabled(true);
        sub__mensagem(platform::LoadResString(30557));
    } catch (const std::exception& e) {
        const auto* re = dynamic_cast<const platform::RuntimeError*>(&e);
        platform::gsub__erro_padrao(QStringLiteral("tmr_conexao_Timer"), kJanela, re ? re->number : -1,
                                    re ? re->description() : QString::fromLocal8Bit(e.what()));
    }
}

// Abandons whatever stage the check is in and closes with the dialog rejected and access denied.
void frm__22_calibracao_login::cmd__cancelar_Click()
{
    try {
        tmr_conexao->stop();
        pgb__download->setValue(0);
        cmd__cancelar->setEnabled(false);
        obj__Download_versao->Cancel();
        obj__Download_auth->Cancel();
        // Follows the two Cancel calls, so the downloads are told to stop before their folder is
        // taken away.
        descarta_pasta();
        cmd__ok->setEnabled(true);
        g_boo_calibracao_autorizada = 0;
        // As on acceptance, this has to precede the closing call for closeEvent to let it through.
        fechando_ = true;
        reject();
    } catch (const std::exception& e) {
        erro_janela(QStringLiteral("cmd__cancelar_Click"), e);
    }
}

void frm__22_calibracao_login::keyPressEvent(QKeyEvent* ev)
{
    if (ev->key() == Qt::Key_Escape) {
        // Passed on to QDialog, Escape would reject the dialog without the cleanup in
        // cmd__cancelar_Click, leaving the timer and a download running.
        ev->ignore();  // the window closes through its buttons only
        return;
    }
    QDialog::keyPressEvent(ev);
}

void frm__22_calibracao_login::closeEvent(QCloseEvent* ev)
{
    // A close that comes from outside the two button paths, such as Alt+F4 on Windows, finds the
    // flag false and is ignored, so the window stays open.
    if (!fechando_) {
        ev->ignore();
        return;
    }
    QDialog::closeEvent(ev);
}
