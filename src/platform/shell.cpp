/*
 * Turns requests to open a document or start a program into desktop or process calls, and answers
 * two questions about paths. Opening and starting share one pattern: a PedidoShell is filled in
 * first, then handed to the hook in g_gancho if one is set, and only without a hook does the real
 * work begin. The hook therefore sees a request before it is checked for a matching program or an
 * existing file. The folder confinement and disk space functions use neither the hook nor the
 * request.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QWidget>

namespace platform {
namespace {
GanchoShell g_gancho;

QString nome_janela(QWidget* janela) { return janela ? janela->objectName() : QString(); }
} // namespace

// Passing an empty function removes the hook, and requests go to the desktop and QProcess again.
void definir_gancho_shell(GanchoShell gancho) { g_gancho = std::move(gancho); }

QUrl url_do_alvo(const QString& arquivo)
{
    const QString minusculo = arquivo.trimmed().toLower();
    if (minusculo.startsWith(QLatin1String("http://")) || minusculo.startsWith(QLatin1String("https://")) ||
        minusculo.startsWith(QLatin1String("mailto:")))
        return QUrl(arquivo.trimmed(), QUrl::TolerantMode);
    if (minusculo.startsWith(QLatin1String("www.")))
        return QUrl(QStringLiteral("http://") + arquivo.trimmed(), QUrl::TolerantMode);
    // A relative name is resolved against the current directory, because a file URL needs an
    // absolute path.
    return QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath());
}

bool existe_programa_para_abrir(const QString& arquivo)
{
    // The desktop's opener (xdg-open) starts whether or not a program takes
    // the file, and then fails unseen: its own query tells beforehand.
    const QString xdg_mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdg_mime.isEmpty())
        return true;  // nothing to ask: the desktop's answer is the one there is
    const QString tipo = QMimeDatabase().mimeTypeForFile(arquivo).name();
    QProcess consulta;
    consulta.start(xdg_mime, {QStringLiteral("query"), QStringLiteral("default"), tipo});
    // This is also false when xdg-mime could not be started. Either way the question stays
    // unanswered and the desktop decides; the second wait lets the killed process end before its
    // QProcess is destroyed.
    if (!consulta.waitForFinished(5000)) {
        consulta.kill();
        consulta.waitForFinished();
        return true;
    }
    return consulta.exitStatus() == QProcess::NormalExit &&
           !consulta.readAllStandardOutput().trimmed().isEmpty();
}

bool gsub__abrir_arquivo_shell(QWidget* janela, const QString& arquivo)
{
    PedidoShell pedido;
    pedido.tipo = PedidoShell::ABRIR;
    pedido.url = url_do_alvo(arquivo);
    pedido.janela = nome_janela(janela);
    if (g_gancho)
        return g_gancho(pedido);
    if (pedido.url.isLocalFile() && !existe_programa_para_abrir(pedido.url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(pedido.url);
}

bool gsub__executar_programa(QWidget* janela, const QString& programa, const QStringList& argumentos)
{
    PedidoShell pedido;
    pedido.tipo = PedidoShell::EXECUTAR;
    pedido.programa = QFileInfo(programa).absoluteFilePath();
    pedido.argumentos = argumentos;
    pedido.janela = nome_janela(janela);
    if (g_gancho)
        return g_gancho(pedido);
    if (!QFileInfo(pedido.programa).isFile())
        return false;
    return QProcess::startDetached(pedido.programa, argumentos, QFileInfo(pedido.programa).absolutePath());
}

std::optional<QString> caminho_dentro_da_pasta(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty() || nome.isEmpty() || QDir::isAbsolutePath(nome) || nome.contains(QLatin1Char('\\')))
        return std::nullopt;
    const QStringList partes = nome.split(QLatin1Char('/'));
    // An empty part comes from a doubled, leading or trailing slash: "a//b" and "a/" are refused.
    for (const QString& p : partes)
        if (p == QLatin1String("..") || (p.isEmpty() && partes.size() > 1))
            return std::nullopt;
    // Empty when the folder does not exist, so nothing can be resolved inside a missing folder.
    const QString base = QDir(pasta).canonicalPath();
    if (base.isEmpty())
        return std::nullopt;
    const QString caminho = QDir::cleanPath(base + QLatin1Char('/') + nome);
    // A link on the way must not lead out of the folder.
    const QString real = QFileInfo(caminho).canonicalFilePath();
    const QString verificado = real.isEmpty() ? caminho : real;
    // The added slash keeps a sibling such as "/dados2/x" from passing for base "/dados". It also
    // refuses the name ".", which resolves to the folder itself.
    if (!verificado.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    return caminho;
}

double gfun_retorna_espacao_disco(const QString& caminho, int seletor)
{
    if (caminho.isEmpty() || !QDir::isAbsolutePath(caminho))
        return 0;
    // The drive of a file still to be written is its nearest existing folder's.
    QFileInfo info(caminho);
    QString existente = info.absoluteFilePath();
    // Climbs one folder at a time: for "/dados/novo/a.txt" with only "/dados" present, the drive
    // of "/dados" is queried. A path that is its own parent is the root, which ends the climb.
    while (!QFileInfo::exists(existente)) {
        const QString acima = QFileInfo(existente).absolutePath();
        if (acima == existente)
            return 0;
        existente = acima;
    }
    QStorageInfo unidade(existente);
    if (!unidade.isValid() || !unidade.isReady())
        return 0;
    const double bytes = seletor == 1 ? static_cast<double>(unidade.bytesAvailable())
                                      : static_cast<double>(unidade.bytesTotal());
    return bytes / 1024.0 / 1024.0;
}

} // namespace platform
