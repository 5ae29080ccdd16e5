/*
 * Checks two separate helpers: the choice of a local font family for a Windows one, and the status
 * line texts. A status text goes to the installed sink and is also kept by panel number, where it
 * can be read back. Sink and kept texts outlive a test, so each test sets what it relies on.
 */
#include "platform/font_map.h"
#include "platform/status_line.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

TEST(FontMap, WindowsFamiliesStandIn)
{
    struct Case { const char* windows; const char* aqui; };
    // The two spellings of Arial show that case does not matter, and Tahoma that a family may come
    // back under its own name.
    const Case cases[] = {{"Courier New", "Liberation Mono"}, {"Arial", "Liberation Sans"}, {"arial", "Liberation Sans"},
                          {"Verdana", "DejaVu Sans"}, {"Small Fonts", "DejaVu Sans"}, {"Smallfonts", "DejaVu Sans"},
                          {"Tahoma", "Tahoma"}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::font_family(QString::fromLatin1(c.windows)), QString::fromLatin1(c.aqui)) << c.windows;
    const QFont f = platform::make_font(QStringLiteral("Verdana"), 6.75, true, true);
    EXPECT_EQ(f.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 6.75);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.underline());
}

TEST(StatusLine, TextsGoToTheInstalledSinkAndAreKept)
{
    QList<std::pair<int, QString>> recebidos;
    platform::set_status_sink([&](int p, const QString& t) { recebidos.append({p, t}); });
    platform::gsub__escreve_dica(QStringLiteral("Incluir paciente"));
    platform::gsub__escreve_status(platform::PAINEL_ESCALA_DB, QStringLiteral("dB NHL/NA"));
    // The sink refers to the local list, so it has to be removed before the test ends. The text
    // written next reaches no sink, which leaves the list at two, but is still kept for panel 1.
    platform::set_status_sink({});
    platform::gsub__escreve_dica(QStringLiteral("sem janela"));
    ASSERT_EQ(recebidos.size(), 2);
    EXPECT_EQ(recebidos[0], std::make_pair(1, QStringLiteral("Incluir paciente")));
    EXPECT_EQ(recebidos[1], std::make_pair(2, QStringLiteral("dB NHL/NA")));
    EXPECT_EQ(platform::status_text(1), QStringLiteral("sem janela"));
}

TEST(StatusLine, ControlWritesItsHintWhenTheMouseMovesOverIt)
{
    QWidget botao;
    platform::instala_dica(&botao, QStringLiteral("Sair do programa"));
    // Blanks panel 1 first, so the hint found below must come from the Enter event.
    platform::gsub__escreve_dica(QString());
    QEvent entrar(QEvent::Enter);
    QCoreApplication::sendEvent(&botao, &entrar);
    EXPECT_EQ(platform::status_text(1), QStringLiteral("Sair do programa"));
}
