/*
 * Defines the start-up values shared across the program, and helpers that find the program folder,
 * test a folder for writing and look up a file regardless of case.
 */
#include "platform/startup_globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

QString g_str_data_versao;
QString g_str_pasta_windows;
QString g_str_pasta_sistema;
QString g_str_pasta_programa;
std::array<QString, 3> g_arquivos_copia_seguranca;
bool g_boo_modo_ajuste = false;
bool g_boo_modo_debug = false;
bool g_boo_exportar_sinais = false;

QString gfun__pasta_programa_atual()
{
    return g_str_pasta_programa.isEmpty() ? QCoreApplication::applicationDirPath() : g_str_pasta_programa;
}

bool gfun__pasta_gravavel(const QString& pasta)
{
    if (!QFileInfo(pasta).isDir())
        return false;
    // Creating a real file tests permissions and read-only mounts together; QTemporaryFile removes
    // the probe when it goes out of scope.
    QTemporaryFile probe(QDir(pasta).filePath(QStringLiteral(".quorvel_XXXXXX")));
    return probe.open();
}

QString gfun__arquivo_sem_caixa(const QString& pasta, const QString& nome)
{
    const QDir dir(pasta);
    const auto entradas = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // If several names differ only in case, the first in the directory listing is returned.
    for (const QString& e : entradas)
        if (e.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}
