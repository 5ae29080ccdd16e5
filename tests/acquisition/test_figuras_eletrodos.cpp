// The electrode placement pictures on their own: their natural sizes, and
// each read back from its picture box at its natural size, enlarged, shrunk
// to the 800 layout and in a box of other proportions.
#include "acquisition/figuras_eletrodos.h"
#include "acquisition/leitura_figuras_eletrodos.h"
#include "platform/string_table.h"

#include <QPaintEngine>
#include <QPainter>
#include <climits>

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

// A paint device that keeps the texts drawn on it, one item a line, and
// draws nothing: what a picture writes, read from its drawing.
class DiarioTextos : public QPaintEngine {
public:
    DiarioTextos() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& t) override { textos << t.text(); }
    Type type() const override { return QPaintEngine::User; }
    QStringList textos;
};

class FolhaDiario : public QPaintDevice {
public:
    explicit FolhaDiario(QSize tamanho) : tamanho_(tamanho) {}
    QPaintEngine* paintEngine() const override { return &motor; }
    mutable DiarioTextos motor;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return tamanho_.width();
        case PdmHeight: return tamanho_.height();
        case PdmWidthMM: return tamanho_.width() * 254 / 960;
        case PdmHeightMM: return tamanho_.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize tamanho_;
};

// The texts a picture draws, in the order drawn.
QStringList textos_desenhados(FiguraEletrodos f)
{
    FolhaDiario folha(eletrodos::tamanho_natural(f));
    QPainter p(&folha);
    eletrodos::desenha_figura_eletrodos(p, f, QRectF(QPointF(0, 0), QSizeF(eletrodos::tamanho_natural(f))));
    p.end();
    return folha.motor.textos;
}

// The pictures' texts are the program's own, from its string table: the
// drawing writes each entry, line by line, and nothing else (the electrode
// letters are shapes, not text). Every view says from where the head is
// seen; the section of the ear carries its title and labels.
TEST(FigurasEletrodos, SectionTextsComeFromTheStringTable)
{
    const struct { int entrada; const char* texto; } entradas[] = {
        {9760, "Corte da orelha: eletrodo extratimpânico"}, {9761, "Pavilhão auricular"},
        {9762, "Meato acústico externo"},                    {9763, "Membrana timpânica"},
        {9764, "Orelha média"},                              {9765, "Cóclea"},
        {9766, "Eletrodo\nextratimpânico (V)"},              {9767, "Vista de cima"},
    };
    for (const auto& c : entradas)
        EXPECT_EQ(platform::LoadResString(c.entrada), QString::fromUtf8(c.texto)) << c.entrada;

    auto linhas = [](std::initializer_list<int> lista) {
        QStringList r;
        for (int e : lista)
            r << platform::LoadResString(e).split('\n');
        r.sort();
        return r;
    };
    const struct { FiguraEletrodos f; QStringList textos; } casos[] = {
        {FiguraEletrodos::Bera, linhas({9767})},
        {FiguraEletrodos::Ecochg, linhas({9767})},
        {FiguraEletrodos::Vemp, linhas({9767})},
        {FiguraEletrodos::VempPolaridade, linhas({9767, 9767})},
        {FiguraEletrodos::EcochgCorte, linhas({9767, 9760, 9761, 9762, 9763, 9764, 9765, 9766})},
    };
    for (const auto& c : casos) {
        QStringList desenhados = textos_desenhados(c.f);
        desenhados.sort();
        EXPECT_EQ(desenhados.join(QStringLiteral(" | ")).toStdString(), c.textos.join(QStringLiteral(" | ")).toStdString())
            << "picture " << int(c.f);
    }
}

} // namespace
