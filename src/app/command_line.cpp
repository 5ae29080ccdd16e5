/*
 * Turns the command line into the start-up flags.
 */
#include "app/command_line.h"

#include "platform/startup_globals.h"

QString linha_de_comando(const QStringList& arguments)
{
    // Index 0 is the program's name: {"prog", "/debug"} gives "/debug".
    return arguments.mid(1).join(QLatin1Char(' '));
}

void gsub__le_linha_de_comando(const QString& command_line)
{
    const QString linha = command_line.trimmed();
    if (linha == QLatin1String("/ajustar")) {
        g_boo_modo_ajuste = true;
    } else {
        g_boo_modo_ajuste = false;
        g_boo_modo_debug = linha == QLatin1String("/debug");
    }
    // Set outside the branch, so "/ajustar" also clears it.
    g_boo_exportar_sinais = linha == QLatin1String("/export");
}
