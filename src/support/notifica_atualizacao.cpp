/*
 * Reports the module serial, program version and screen size to the update server, and remembers
 * in the registry that this was done. notificacao_pendente reads that flag;
 * gsub__notifica_atualizacao builds the address, starts the page request and waits in a local
 * event loop. The flag becomes "OK" only once the download has started, so a timeout without an
 * answer leaves the check-in pending.
 */
#include "support/notifica_atualizacao.h"

#include "config/settings_keys.h"
#include "device/device_data.h"
#include "platform/registry.h"
#include "support/atualizacao.h"
#include "support/cls__winsock.h"
#include "support/program_version.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace support {

QString endereco_notificacao(const QString& serial, const QString& versao, int largura, int altura)
{
    // The serial comes from the device file: encoded so that "&", "#", spaces
    // or line breaks in it cannot change the query.
    const auto cod = [](const QString& t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); };
    return QStringLiteral("/atualizacoes/index.php?serial=") + cod(serial) +
           QStringLiteral("&produto=Quorvel_2.2&versao=") + cod(versao) + QStringLiteral("&resolucao=") +
           QString::number(largura) + QLatin1Char('x') + QString::number(altura);
}

bool notificacao_pendente()
{
    return platform::gfun_Registro_Ler(chave::APLICACAO, secao::ATUALIZACAO, chave::FLAG_ATUALIZACAO,
                                       QStringLiteral("EXECUTA")) != QLatin1String("OK");
}

bool gsub__notifica_atualizacao(int espera_ms)
{
    // Without a primary screen the size stays 0 by 0 and is sent as "resolucao=0x0".
    QSize tela(0, 0);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        tela = s->size();
    // Declared before the socket, so it is destroyed after it, and the folder is removed together
    // with whatever was downloaded.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        return false;

    cls__winsock pagina;
    aponta_servidor_atualizacao(pagina,
                                endereco_notificacao(g_str_num_serie_modulo, gfun__texto_versao(), tela.width(),
                                                     tela.height()),
                                pasta.path());
    pagina.setTempoLimite(espera_ms);

    bool respondeu = false;
    QEventLoop espera;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
    QObject::connect(&pagina, &cls__winsock::DownloadStarted, [&] { respondeu = true; });
    QObject::connect(&pagina, &cls__winsock::Disconnected, &espera, &QEventLoop::quit);
    pagina.StartDownload();
    limite.start(espera_ms);
    // A quit sent before exec has begun is lost; the timer then ends the wait.
    espera.exec();
    pagina.Cancel();
    if (!respondeu)
        return false;
    return platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, chave::FLAG_ATUALIZACAO,
                                              QStringLiteral("OK"));
}

} // namespace support
