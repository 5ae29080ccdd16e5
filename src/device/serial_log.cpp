/*
 * Formats the serial log's lines and appends them to the file named by the shared path
 * g_str_arquivo_log_debug. The file is opened and closed on each append, so no handle stays open
 * between calls.
 */
#include "device/serial_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString g_str_arquivo_log_debug;

namespace device {

QString caminho_log_debug(const QString& pasta_dados, const QDate& dia)
{
    return QDir(pasta_dados).filePath(QStringLiteral("log_") + dia.toString(QStringLiteral("yyyyMMdd"))
                                      + QStringLiteral(".log"));
}

QByteArray linha_separador_log()
{
    return "\"" + QByteArray(67, '=') + "\"\r\n";
}

QByteArray linha_abertura_log(int porta, const QDateTime& quando)
{
    return "\"****** Abre Porta Com:" + QByteArray::number(porta) + "\",#"
           + quando.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + "#\r\n";
}

QByteArray linha_dado_log(const QByteArray& enviado)
{
    QByteArray codigos;
    for (int i = 0; i < enviado.size(); ++i) {
        if (i > 0)
            codigos += ' ';
        // The unsigned cast keeps bytes above 127 positive: sending "O" logs ASC 79, and byte 0xFF
        // logs 255.
        codigos += QByteArray::number(static_cast<uint8_t>(enviado.at(i)));
    }
    return "\"Dado:[" + enviado + "] ASC:[" + codigos + "]\"\r\n";
}

bool anexa_log_debug(const QByteArray& linhas)
{
    // Opening for append creates a missing file but not a missing folder.
    if (g_str_arquivo_log_debug.isEmpty() || !QFileInfo(g_str_arquivo_log_debug).dir().exists())
        return false;
    QFile f(g_str_arquivo_log_debug);
    if (!f.open(QIODevice::Append))
        return false;
    const bool ok = f.write(linhas) == linhas.size();
    f.close();
    return ok;
}

} // namespace device
