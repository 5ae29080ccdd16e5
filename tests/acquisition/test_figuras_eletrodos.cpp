// The electrode placement pictures on their own: their natural sizes, and
// each read back from its picture box at its natural size, enlarged, shrunk
// to the 800 layout and in a box of other proportions.
#include "acquisition/figuras_eletrodos.h"
#include "acquisition/leitura_figuras_eletrodos.h"
#include "platform/string_table.h"

#include <gtest/gtest.h>

using namespace leitura_figuras;

namespace {

TEST(FigurasEletrodos, NaturalSizes)
{
    const struct { FiguraEletrodos f; QSize tamanho; } casos[] = {
        {FiguraEletrodos::EcochgCorte, {640, 299}}, {FiguraEletrodos::Bera, {200, 200}},
        {FiguraEletrodos::Ecochg, {200, 200}},      {FiguraEletrodos::Vemp, {200, 200}},
        {FiguraEletrodos::VempPolaridade, {413, 206}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(eletrodos::tamanho_natural(c.f), c.tamanho) << int(c.f);
        QuadroFiguraEletrodos q(c.f);
        EXPECT_EQ(q.sizeHint(), c.tamanho + QSize(2, 2)) << "the picture and its one-pixel border";
    }
}

// Drawn as lines and text, the picture reads the same at any size the box takes.
TEST(FigurasEletrodos, EveryPictureReadsTheSameAtEverySize)
{
    const double escalas[] = {1.0, 2.5, 0.75};
    for (const CasoFigura& c : casos_figuras())
        for (const double escala : escalas) {
            SCOPED_TRACE(escala);
            QuadroFiguraEletrodos q(c.figura);
            const QSize natural = eletrodos::tamanho_natural(c.figura);
            q.resize((QSizeF(natural) * escala).toSize() + QSize(2, 2));
            q.show();
            verifica_figura(&q, q.grab().toImage());
        }
}

// A box of other proportions keeps the picture's: centred, nothing cut off.
TEST(FigurasEletrodos, ABoxOfOtherProportionsCentresThePicture)
{
    QuadroFiguraEletrodos q(FiguraEletrodos::Bera);
    q.resize(402, 202);
    q.show();
    const QImage img = q.grab().toImage();
    verifica_figura(&q, img);
    const QRectF onde = eletrodos::transformacao_figura(FiguraEletrodos::Bera, q.area_figura()).mapRect(QRectF(0, 0, 200, 200));
    EXPECT_NEAR(onde.center().x(), q.area_figura().center().x(), 0.5);
    EXPECT_NEAR(onde.height(), 200.0, 0.5);
}

// The section's texts are the program's own, from its string table.
TEST(FigurasEletrodos, SectionTextsComeFromTheStringTable)
{
    const struct { int entrada; const char* texto; } casos[] = {
        {9760, "Corte da orelha: eletrodo extratimpânico"}, {9761, "Pavilhão auricular"},
        {9762, "Meato acústico externo"},                    {9763, "Membrana timpânica"},
        {9764, "Orelha média"},                              {9765, "Cóclea"},
        {9766, "Eletrodo\nextratimpânico (V)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(platform::LoadResString(c.entrada), QString::fromUtf8(c.texto)) << c.entrada;
}

} // namespace
