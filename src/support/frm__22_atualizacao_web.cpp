/*
 * Drives a chain of three transfers in which the completion of one starts the next: version file,
 * archive, signature. The transfer objects share one host, port and local folder, so each result
 * is picked up from disk by name and not handed over by a signal. Before each StartDownload the
 * g_boo_download_iniciado flag is cleared and tmr_conexao restarted, and each completion handler
 * stops that timer before it decides how to go on. The last handler checks archive and signature
 * together, then either refuses both or closes the window and hands over to the installation.
 */
#include "support/frm__22_atualizacao_web.h"

#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/string_table.h"
#include "support/atualizacao.h"
#include "support/program_version.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace support;

namespace {
const QString k_janela = QStringLiteral("frm__22_atualizacao_web");
// cls__winsock names the local file after the last part of the remote path. This name and the next
// must therefore match the ends of ARQUIVO_VERSAO and ARQUIVO_SISTEMA, or the handlers would look
// for files that were not written.
const QString k_versao_local = QStringLiteral("versao.txt");
const QString k_sistema_local = QStringLiteral("inst_qvr.zip");
} // namespace

// The signals are connected before the automatic start at the end, so a transfer begun in here
// already finds its handlers in place.
frm__22_atualizacao_web::frm__22_atualizacao_web(QWidget* parent) : janela_download(k_janela, parent)
{
    setWindowTitle(QStringLiteral("Atualizando Sistema..."));
    fstr_host = host_atualizacao();
    fint_porta = porta_atualizacao();
    pgb__download->setValue(0);
    auto criar = [this](const QString& remoto) {
        auto* obj = new cls__winsock(this);
        obj->setRemoteHost(fstr_host);
        obj->setRemotePort(fint_porta);
        obj->setRemoteFile(remoto);
        obj->setLocalPath(pasta_dados());
        return obj;
    };
    obj__Download_versao = criar(ARQUIVO_VERSAO);
    obj__Download_sistema = criar(ARQUIVO_SISTEMA);
    obj__Download_assinatura = criar(ARQUIVO_SISTEMA + SUFIXO_ASSINATURA);
    ligar_familia(obj__Download_versao, QStringLiteral("obj__Download_versao"),
                  platform::LoadResString(30577));
    ligar_familia(obj__Download_sistema, QStringLiteral("obj__Download_sistema"),
                  platform::LoadResString(30577));
    // The signature fetch only needs the watchdog; any failure refuses the archive.
    objetos_ << obj__Download_assinatura;
    // Error carries three arguments and the slot takes none; Qt drops the surplus, and the slot
    // shows its fixed refusal text.
    connect(obj__Download_assinatura, &cls__winsock::Error, this, &frm__22_atualizacao_web::recusar_instalador);
    connect(obj__Download_versao, &cls__winsock::DownloadCompleted, this,
            &frm__22_atualizacao_web::obj__Download_versao_DownloadCompleted);
    connect(obj__Download_sistema, &cls__winsock::DownloadCompleted, this,
            &frm__22_atualizacao_web::obj__Download_sistema_DownloadCompleted);
    connect(obj__Download_assinatura, &cls__winsock::DownloadCompleted, this,
            &frm__22_atualizacao_web::obj__Download_assinatura_DownloadCompleted);
    connect(cmd_iniciar, &QPushButton::clicked, this, &frm__22_atualizacao_web::cmd_iniciar_Click);
    connect(cmd_Cancelar, &QPushButton::clicked, this, &frm__22_atualizacao_web::cmd_cancelar_Click);

    if (g_boo_atualizacao_automatica) {
        cmd_Cancelar->hide();
        cmd_iniciar->hide();
        cmd_iniciar_Click();
    }
}

// The window is the objects' parent, yet deleting them here causes no second delete: a destroyed
// QObject takes itself off its parent's list.
frm__22_atualizacao_web::~frm__22_atualizacao_web()
{
    // Form_Unload: a transfer still running stops with its object.
    delete obj__Download_versao;
    delete obj__Download_sistema;
    delete obj__Download_assinatura;
}

QString frm__22_atualizacao_web::pasta_dados() const { return g_ini.str_path_banco_dados; }

void frm__22_atualizacao_web::cmd_iniciar_Click()
{
    try {
        pgb__download->setValue(0);
        g_boo_download_iniciado = false;
        tmr_conexao->start();
        cmd_iniciar->setEnabled(false);
        cmd_Cancelar->setEnabled(true);
        const QString versao = pasta_dados() + QLatin1Char('/') + k_versao_local;
        // A version file from an earlier run goes first, so that what the completion handler reads
        // was fetched in this run.
        if (QFile::exists(versao))
            QFile::remove(versao);
        obj__Download_versao->StartDownload();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd_iniciar_Click"), k_janela, e);
    }
}

void frm__22_atualizacao_web::cmd_cancelar_Click()
{
    try {
        tmr_conexao->stop();
        pgb__download->setValue(0);
        cmd_Cancelar->setEnabled(false);
        // The form does not record which stage is running, so all three objects are cancelled.
        obj__Download_versao->Cancel();
        obj__Download_sistema->Cancel();
        obj__Download_assinatura->Cancel();
        cmd_iniciar->setEnabled(true);
        reject();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd_cancelar_Click"), k_janela, e);
    }
}

void frm__22_atualizacao_web::obj__Download_versao_DownloadCompleted()
{
    try {
        const QString programa = gfun__texto_versao();
        sub__mensagem(platform::LoadResString(30576));
        // Stopped before the question box, so the timer cannot run out while the operator is still
        // reading.
        tmr_conexao->stop();
        pgb__download->setValue(0);
        obj__Download_versao->Cancel();
        if (const auto texto = ler_arquivo_versao(pasta_dados() + QLatin1Char('/') + k_versao_local))
            fstr_versao_servidor = *texto;
        const bool mais_nova = versao_mais_nova(fstr_versao_servidor, programa);
        // The comparison above takes the text as read; from here on the field holds its digits
        // form. Text with fewer than three numeric parts makes digitos_versao throw, and the catch
        // below gives both buttons back.
        fstr_versao_servidor = digitos_versao(fstr_versao_servidor);
        if (mais_nova) {
            const int resposta = platform::MsgBox(
                platform::LoadResString(30578),
                platform::vbInformation | platform::vbYesNo);
            if (resposta == platform::vbYes) {
                g_boo_download_iniciado = false;
                tmr_conexao->start();
                obj__Download_sistema->StartDownload();
            } else {
                cmd_Cancelar->setEnabled(true);
                cmd_iniciar->setEnabled(true);
            }
        } else if (g_boo_atualizacao_automatica) {
            g_boo_atualizacao_automatica = false;
            // Set before reject(), so code that runs as the window closes can already tell this
            // ending from an operator's cancel.
            fechou_sem_novidade_ = true;
            reject();
        } else {
            platform::MsgBox(platform::LoadResString(2021), platform::vbInformation);
            cmd_Cancelar->setEnabled(true);
            cmd_iniciar->setEnabled(true);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("obj__Download_versao_DownloadCompleted"), k_janela, e);
        cmd_Cancelar->setEnabled(true);
        cmd_iniciar->setEnabled(true);
    }
}

void frm__22_atualizacao_web::obj__Download_sistema_DownloadCompleted()
{
    tmr_conexao->stop();
    pgb__download->setValue(0);
    obj__Download_sistema->Cancel();
    // Without the archive on disk there is nothing to verify: the signature is not fetched and the
    // start button is offered again.
    if (!QFile::exists(pasta_dados() + QLatin1Char('/') + k_sistema_local)) {
        cmd_Cancelar->setEnabled(false);
        cmd_iniciar->setEnabled(true);
        return;
    }
    // The archive is installed only when the signature published beside it
    // verifies under the maker's key; fetch that first.
    const QString assinatura = obj__Download_assinatura->caminho_local();
    if (QFile::exists(assinatura))
        QFile::remove(assinatura);
    g_boo_download_iniciado = false;
    tmr_conexao->start();
    obj__Download_assinatura->StartDownload();
}

void frm__22_atualizacao_web::recusar_instalador()
{
    recusar(texto_assinatura_recusada());
}

void frm__22_atualizacao_web::recusar(const QString& mensagem)
{
    // A failed signature fetch comes here without passing the completion handler, so the timer may
    // still be running.
    tmr_conexao->stop();
    // Nothing of a refused release stays behind to be taken up later.
    QFile::remove(pasta_dados() + QLatin1Char('/') + k_sistema_local);
    QFile::remove(obj__Download_assinatura->caminho_local());
    platform::MsgBox(mensagem, platform::vbCritical);
    cmd_Cancelar->setEnabled(false);
    cmd_iniciar->setEnabled(true);
}

void frm__22_atualizacao_web::obj__Download_assinatura_DownloadCompleted()
{
    tmr_conexao->stop();
    pgb__download->setValue(0);
    obj__Download_assinatura->Cancel();
    const QString arquivo = pasta_dados() + QLatin1Char('/') + k_sistema_local;
    const QString em_uso = gfun__texto_versao();
    QString versao;
    // Installation needs an explicit CONFERE. A version that is not newer gets a text naming both
    // versions, and every other result falls into the default refusal, so a value added to the
    // enum later is refused until it has a case of its own.
    switch (confere_manifesto(arquivo, le_manifesto(obj__Download_assinatura->caminho_local()), em_uso, &versao)) {
    case ResultadoAssinatura::CONFERE:
        break;
    case ResultadoAssinatura::VERSAO_NAO_NOVA:
        recusar(texto_versao_nao_nova(versao, em_uso));
        return;
    default:
        recusar(texto_assinatura_recusada());
        return;
    }
    cmd_Cancelar->setEnabled(false);
    cmd_iniciar->setEnabled(true);
    QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr;
    accept();
    // The version announced is the one the maker signed.
    instalar_atualizacao(principal, pasta_dados(), versao);
}
