#pragma once
// The serial log written under "/debug": every port opening and every text
// sent to the module, appended to a file of the data folder named after
// the day ("log_yyyymmdd.log"). The switch itself is g_boo_modo_debug
// (platform/startup_globals.h); the records window sets the path when it
// opens in debug mode.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// Full path of the serial log; empty until the records window sets it.
extern QString g_str_arquivo_log_debug;

namespace device {

// "<data folder>/log_<yyyymmdd>.log".
QString caminho_log_debug(const QString& pasta_dados, const QDate& dia = QDate::currentDate());

// The lines as written (a quoted write list, CR LF at the end). Bytes of
// the sent text go to the file unchanged.
QByteArray linha_separador_log();
QByteArray linha_abertura_log(int porta, const QDateTime& quando);
QByteArray linha_dado_log(const QByteArray& enviado);

// Appends the lines to g_str_arquivo_log_debug; false when it cannot be
// written (no path, folder missing).
bool anexa_log_debug(const QByteArray& linhas);

} // namespace device
