// The information window: its texts from the string table and its
// layout and picture by exam type.
#include "acquisition/dialogos_legendas.h"
#include "acquisition/frm__22_aquisicao_legendas.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace dialogos;

// Checks the information window in three steps: its texts, its size and picture for an exam type
// number, and the symbols it paints. The first two are compared with the plain data functions, and
// the window is then built to show that it uses them; the last is judged from the pixels of a
// grab.
TEST(Legendas, Texts)
{
    const TextosLegenda t = textos_legenda();
    EXPECT_EQ(t.titulo, QStringLiteral("Informações Gerais"));
    EXPECT_EQ(t.eletrodos, (QStringList{"V: Eletrodo Vértex", "D: Eletrodo Orelha Direita",
                                        "E: Eletrodo Orelha Esquerda", "R: Eletrodo Referência"}));
    EXPECT_EQ(t.codigos_resultado.last(), QStringLiteral("ND = Não Disponível"));
    EXPECT_EQ(t.marcas, (QStringList{"A = Automática Normal", "A = Automática Alterada", "M = Manual Normal",
                                     "M = Manual Alterada"}));
    EXPECT_EQ(t.notacao, QStringLiteral("nn.nn - TT - F"));
    EXPECT_EQ(t.amplificador[2], QStringLiteral("F.60Hz: Filtro Notch 60Hz"));
}

TEST(Legendas, LayoutByExamType)
{
    // Types 7 and 8 have a size and picture of their own; 1, 6 and 9 share the smaller window with
    // the Bera picture.
    const struct { uint8_t tipo; int largura, altura; ArranjoLegenda::Figura figura; } casos[] = {
        {7, 14235, 6450, ArranjoLegenda::Figura::Ecochg}, {8, 10975, 4900, ArranjoLegenda::Figura::Vemp},
        {1, 8200, 4710, ArranjoLegenda::Figura::Bera},   {9, 8200, 4710, ArranjoLegenda::Figura::Bera},
        {6, 8200, 4710, ArranjoLegenda::Figura::Bera},
    };
    for (const auto& c : casos) {
        const ArranjoLegenda a = arranjo_legenda(c.tipo);
        EXPECT_EQ(a.largura_janela, c.largura) << int(c.tipo);
        EXPECT_EQ(a.altura_janela, c.altura) << int(c.tipo);
        EXPECT_EQ(a.figura, c.figura) << int(c.tipo);
        frm__22_aquisicao_legendas j(c.tipo);
        // isHidden is asked because the window is never shown here: isVisible would be false for
        // all three pictures.
        EXPECT_EQ(!j.img__ecochg->isHidden(), c.figura == ArranjoLegenda::Figura::Ecochg);
        EXPECT_EQ(!j.img__centro_impedancia_vemp->isHidden(), c.figura == ArranjoLegenda::Figura::Vemp);
        EXPECT_EQ(!j.img__centro_impedancia_bera->isHidden(), c.figura == ArranjoLegenda::Figura::Bera);
        EXPECT_EQ(j.lbl_pic[0]->text(), QStringLiteral("V: Eletrodo Vértex"));
        EXPECT_EQ(j.lbl__geral__linha[6]->text(), QStringLiteral("ND = Não Disponível"));
    }
}

namespace {

TEST(Legendas, MarkSymbolsAndConnectorsAreDrawnInTheirColours)
{
    const auto& t = dialogos::tracos_legenda();
    EXPECT_EQ(t.size(), 11u);  // 4 connector lines, circle, square, 3 triangle sides, 2 cross lines
    dialogos::frm__22_aquisicao_legendas j(1);
    j.show();
    QWidget* simbolos = j.findChild<QWidget*>(QStringLiteral("simbolos_legenda"));
    ASSERT_NE(simbolos, nullptr);
    const QImage img = simbolos->grab().toImage();
    // True as soon as one pixel of the area is near the colour, each channel less than 40 away,
    // which leaves room for softened edges. For the grey cross each channel may run from 89 to
    // 167, so black or white does not pass. Points outside the image are skipped, so an area
    // beyond it finds nothing.
    auto tem_cor = [&](QRect area, QColor cor) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) {
                    const QColor c = img.pixelColor(x, y);
                    if (std::abs(c.red() - cor.red()) < 40 && std::abs(c.green() - cor.green()) < 40
                        && std::abs(c.blue() - cor.blue()) < 40)
                        return true;
                }
        return false;
    };
    // The circle's green outline, the grey cross, the dark-red path.
    EXPECT_TRUE(tem_cor(QRect(99, 40, 11, 11), QColor(0, 128, 0)));
    EXPECT_TRUE(tem_cor(QRect(99, 88, 10, 8), QColor(128, 128, 128)));
    // A strip four pixels wide, columns 91 to 94, beside the circle's area, which starts at column
    // 99.
    EXPECT_TRUE(tem_cor(QRect(91, 40, 4, 40), QColor(128, 0, 0)));
}

} // namespace
