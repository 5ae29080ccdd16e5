// The differences picture, read from the picture's journal: the fixed
// titles, the points of each ear (rings for means), the normal band, the
// latency axis by time window and the value lines at their places.
#include "analysis/grafico_diferencas.h"
#include "analysis/frm__22_aquisicao_diferencas.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace dialogos;
using namespace diferencas;

namespace {

LinhaResultados linha(const QString& rotulo, const QString& intensidade, const QString& lat_V)
{
    LinhaResultados l;
    l[0] = rotulo;
    l[1] = intensidade;
    for (int c = 2; c < COLUNAS_RESULTADOS; ++c)
        l[static_cast<size_t>(c)] = QStringLiteral("0");
    l[6] = lat_V;
    return l;
}

QStringList textos(const platform::PictureBox& pic)
{
    QStringList t;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text)
            t << op.str;
    return t;
}

std::vector<platform::picture_op> circulos(const platform::PictureBox& pic, double raio)
{
    std::vector<platform::picture_op> c;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::circle && op.x2 == raio)
            c.push_back(op);
    return c;
}

} // namespace

TEST(DiferencasGrafico, EmptyTablesStillDrawFrameAndAxes)
{
    platform::PictureBox pic(100, 100);
    sub__plota_dados(pic, TabelasDiferencas{}, ParametrosGraficoDiferencas{});
    const QStringList t = textos(pic);
    EXPECT_TRUE(t.contains(QStringLiteral("DIFERENÇAS ENTRE ORELHA DIREITA E ESQUERDA")));
    EXPECT_TRUE(t.contains(QStringLiteral(" Estimulo     I-III    I-V   III-V  I-III   I-V  III-V    I     III     V  ")));
    EXPECT_TRUE(t.contains(QStringLiteral("T(ms)")));
    EXPECT_TRUE(t.contains(QStringLiteral("Escala: dB SPL/NPS")));
    // No time window: the axis reads 20 down to 2.
    EXPECT_TRUE(t.contains(QStringLiteral("20")));
    EXPECT_FALSE(t.contains(QStringLiteral(" 1")));
    EXPECT_TRUE(circulos(pic, 6).empty());
}

TEST(DiferencasGrafico, PointsRingsBandAndValueLines)
{
    TabelasDiferencas t;
    t.janela_temporal = QStringLiteral("10ms");
    t.esquerda = {linha("D©", "80", "5,5"), linha("E03", "60", "6")};
    t.direita = {linha("D01", "80", "5,75")};
    LinhaResultados d;
    d[0] = QStringLiteral("80");
    for (int c = 1; c <= 9; ++c)
        d[static_cast<size_t>(c)] = QStringLiteral("0");
    d[9] = QStringLiteral("0,25");
    t.diferencas = {d};
    ParametrosGraficoDiferencas p;
    p.str_gerais_escala_dB = QStringLiteral("NHL");
    p.sng_gerais_relacao_db_NHL = 30;
    p.faixa_normal = {{80, 5.6f, 0.3f}, {40, 7.0f, 0.4f}, {60, 6.2f, 0.3f}};
    platform::PictureBox pic(100, 100);
    sub__plota_dados(pic, t, p);

    const auto pontos = circulos(pic, 6);
    ASSERT_EQ(pontos.size(), 3u);
    // The right ear first: one filled red point at 80 dB, 5.75 ms.
    EXPECT_EQ(pontos[0].color, 0x0000FF);
    EXPECT_EQ(pontos[0].fill_color, 0x0000FF);
    EXPECT_NEAR(pontos[0].x1, 3 + 45 + 80 * 5.6, 1e-6);
    EXPECT_NEAR(pontos[0].y1, 800 + 3700 - 5.75 * 370, 1e-3);
    // The left ear: the 60 dB trace filled blue, the 80 dB mean a ring.
    EXPECT_EQ(pontos[1].fill_color, 0xFF0000);
    EXPECT_NEAR(pontos[1].x1, 3 + 45 + 60 * 5.6, 1e-6);
    EXPECT_EQ(pontos[2].fill_color, 0xFFFFFF);
    EXPECT_EQ(pontos[2].color, 0xFF0000);

    // The band: two grey lines per pair of neighbouring ranges.
    int cinzas = 0;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::line && op.color == 0x808080)
            ++cinzas;
    EXPECT_EQ(cinzas, 4);

    // The value line in nHL, at its place.
    bool achou = false;
    for (const auto& op : pic.journal())
        if (op.kind == platform::picture_op::text && op.str.startsWith(QStringLiteral(" 50 dB"))) {
            achou = true;
            EXPECT_NEAR(op.y1, 5770, 1e-6);
            EXPECT_NEAR(op.x1, 20, 1e-6);
            EXPECT_TRUE(op.str.endsWith(QStringLiteral("  0,25 ")));
        }
    EXPECT_TRUE(achou);
    const QStringList tx = textos(pic);
    EXPECT_TRUE(tx.contains(QStringLiteral("V")));  // the peak's name
    EXPECT_TRUE(tx.contains(QStringLiteral("Escala: dB NHL/NA")));
    EXPECT_TRUE(tx.contains(QStringLiteral(" 1")));  // 10 ms axis
}

TEST(DiferencasGrafico, WindowCaption)
{
    frm__22_aquisicao_diferencas j(TabelasDiferencas{}, ParametrosGraficoDiferencas{});
    EXPECT_EQ(j.windowTitle(), QStringLiteral("DIFERENÇAS ENTRE ORELHA DIREITA E ESQUERDA"));
    EXPECT_TRUE(j.Label1->text().isEmpty());
}
