/*
 * Checks how start switches become global flags: the arguments after the program name are joined
 * into one line, and that line sets a flag only if, once trimmed, it equals a switch exactly.
 */
#include "app/command_line.h"
#include "platform/startup_globals.h"

#include <gtest/gtest.h>

TEST(CommandLine, WholeTrimmedLineComparedExactly)
{
    struct Case { const char* linha; bool ajuste, debug, exportar; };
    const Case cases[] = {
        {"/ajustar", true, false, false},
        {"/debug", false, true, false},
        {"/export", false, false, true},
        {"  /debug  ", false, true, false},
        {"\t/export ", false, false, true},
        {" /ajustar", true, false, false},
        {"/DEBUG", false, false, false},
        {"/Ajustar", false, false, false},
        {"/debug /export", false, false, false},
        {"/ajustar /debug", false, false, false},
        {"", false, false, false},
        {"debug", false, false, false},
        {"/debugx", false, false, false},
    };
    for (const auto& c : cases) {
        // The flags are globals that outlive each call, and "/ajustar" leaves the debug flag
        // alone, so such a row placed after a "/debug" row would fail without this reset.
        g_boo_modo_ajuste = g_boo_modo_debug = g_boo_exportar_sinais = false;
        gsub__le_linha_de_comando(QString::fromUtf8(c.linha));
        EXPECT_EQ(g_boo_modo_ajuste, c.ajuste) << c.linha;
        EXPECT_EQ(g_boo_modo_debug, c.debug) << c.linha;
        EXPECT_EQ(g_boo_exportar_sinais, c.exportar) << c.linha;
    }
}

TEST(CommandLine, AdjustModeLeavesTheDebugFlagAsItWas)
{
    // Starts true because a false flag could not show whether the call skipped it or cleared it.
    g_boo_modo_debug = true;
    gsub__le_linha_de_comando(QStringLiteral("/ajustar"));
    EXPECT_TRUE(g_boo_modo_ajuste);
    EXPECT_TRUE(g_boo_modo_debug);
    // Any other line sets the debug flag from itself again.
    gsub__le_linha_de_comando(QString());
    EXPECT_FALSE(g_boo_modo_ajuste);
    EXPECT_FALSE(g_boo_modo_debug);
}

TEST(CommandLine, ArgumentsAfterTheProgramNameJoinedByBlanks)
{
    EXPECT_EQ(linha_de_comando({QStringLiteral("/usr/bin/quorvel")}), QString());
    EXPECT_EQ(linha_de_comando({QStringLiteral("quorvel"), QStringLiteral("/debug")}), QStringLiteral("/debug"));
    // Two switches join into the line that the table above expects to set no flag, so passing both
    // turns on neither.
    EXPECT_EQ(linha_de_comando({QStringLiteral("quorvel"), QStringLiteral("/debug"), QStringLiteral("/export")}),
              QStringLiteral("/debug /export"));
}
