// A window's size against the screen: the available area is one
// replaceable source, the screen width follows it when only it is
// replaced, and fit_to_screen keeps the frame inside it without going
// below what the layout needs.
#include "platform/largura_tela.h"
#include "platform/window_size.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class TamanhoJanela : public ::testing::Test {
protected:
    void TearDown() override
    {
        platform::definir_area_tela({});
        platform::definir_largura_tela({});
    }
};

} // namespace

TEST_F(TamanhoJanela, TheWidthFollowsAReplacedAreaUnlessItIsReplacedItself)
{
    platform::definir_area_tela([] { return QRect(0, 0, 800, 600); });
    EXPECT_EQ(platform::largura_tela(), 800);
    EXPECT_EQ(platform::classe_tela(platform::largura_tela()), 800);
    platform::definir_largura_tela([] { return 1280; });
    EXPECT_EQ(platform::largura_tela(), 1280);
    EXPECT_EQ(platform::area_tela(), QRect(0, 0, 800, 600));
}

// A design size taller than the area shrinks to it, frame included, and
// the window is centred in the area; one smaller keeps its size; the
// layout's minimum wins over the area.
TEST_F(TamanhoJanela, FitToScreenKeepsTheFrameInsideTheAvailableArea)
{
    const struct {
        QRect area;
        QSize desenho;
        QSize minimo;
    } casos[] = {
        {{0, 0, 1024, 768}, {900, 860}, {100, 100}},
        {{0, 28, 1024, 740}, {900, 860}, {100, 100}},
        {{0, 0, 1280, 1024}, {900, 860}, {100, 100}},
        {{0, 0, 800, 600}, {790, 570}, {100, 100}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4").arg(c.area.x()).arg(c.area.y()).arg(c.area.width()).arg(c.area.height()).toStdString());
        platform::definir_area_tela([a = c.area] { return a; });
        QDialog d;
        auto* l = new QVBoxLayout(&d);
        auto* conteudo = new QLabel(QStringLiteral("Conteúdo"));
        conteudo->setMinimumSize(c.minimo);
        l->addWidget(conteudo);
        platform::fit_to_screen(&d, c.desenho);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_TRUE(c.area.contains(d.frameGeometry()))
            << d.frameGeometry().y() << ' ' << d.frameGeometry().height();
        EXPECT_LE(d.width(), c.desenho.width());
        EXPECT_LE(d.height(), c.desenho.height());
        if (c.area.height() >= c.desenho.height() + 40)
            EXPECT_EQ(d.size(), c.desenho);
        // Centred, within what the frame the window system gave differs
        // from the room kept for it before it had one.
        EXPECT_LE(std::abs((d.frameGeometry().left() - c.area.left()) - (c.area.right() - d.frameGeometry().right())), 8);
    }
    platform::definir_area_tela([] { return QRect(0, 0, 800, 600); });
    QDialog grande;
    auto* l = new QVBoxLayout(&grande);
    auto* conteudo = new QLabel(QStringLiteral("Conteúdo"));
    conteudo->setMinimumSize(700, 700);
    l->addWidget(conteudo);
    platform::fit_to_screen(&grande, QSize(600, 600));
    EXPECT_GE(grande.height(), 700);
}
