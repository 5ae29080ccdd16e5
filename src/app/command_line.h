#pragma once
// The command-line switches. The whole command line, without leading and
// trailing blanks, is compared exactly with each switch word, so a run has
// at most one switch on.
#include <QString>
#include <QStringList>

// The command line after the program's name, as one text: the arguments
// joined by single blanks.
QString linha_de_comando(const QStringList& arguments);

// Sets g_boo_modo_ajuste, g_boo_modo_debug and g_boo_exportar_sinais from
// the command line. "/ajustar" leaves the debug flag as it was.
void gsub__le_linha_de_comando(const QString& command_line);
