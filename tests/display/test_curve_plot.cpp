/*
 * Checks how a channel of samples becomes line segments on a picture box, and how its label is
 * worded and placed. The plot tests fill a sample matrix, call gsub__plota_sinal through the
 * fixture and read the drawn lines back from the picture's journal, while a prompt script collects
 * error messages. Zoom and label scale come from globals, so the tests set them before drawing and
 * put them back afterwards. Expected coordinates follow from a plot area running from 100 to 898
 * across and heights limited to 0..4096.
 */
#include "config/typ_ini.h"
#include "display/curve_plot.h"
#include "display/display_globals.h"
#include "display/signal_picture.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>

using platform::PictureBox;
using platform::picture_op;

namespace {

// Gives each test a fresh picture, matrix and prompt script. The zoom factor is a global that
// outlives the fixture, so it is set to 1 both before and after a test; otherwise the zoom test
// would stretch the ones that run after it.
struct Plot : ::testing::Test {
    PictureBox pic{910, 430};
    matriz_amostras m;
    platform::PromptScript script;
    void SetUp() override
    {
        g_sng_fator_latencia = 1.0f;
        gsub__configura_picture(pic, 4295, 910, 0);
        pic.Cls();
    }
    void TearDown() override { g_sng_fator_latencia = 1.0f; }
    std::vector<picture_op> lines() const
    {
        return pic.journal_lines();
    }
    // Fixes the height limits (0 and 4096) and the side edges (100 and 898) that the expected
    // numbers rest on. primeiro goes by reference: the call writes there the number of the point
    // where the first drawn segment starts.
    float plot(int16_t n, float offset, const QString& inv, float& primeiro, uint8_t canal = 1,
               float desloc = 0, int32_t cor = 0xFF0000)
    {
        gsub__plota_sinal(m, n, pic, cor, offset, 0, 4096, 100, 898, canal, desloc, inv, primeiro);
        return primeiro;
    }
};

} // namespace

TEST_F(Plot, PointsStandAtStepTimesNumberFromTheFrameEdge)
{
    for (int i = 1; i <= 10; ++i)
        m(1, i) = 2047.0f + float(i);
    float primeiro = -1;
    plot(10, 0, QStringLiteral("NAO"), primeiro);
    const auto l = lines();
    // Ten points make nine segments. The step is (898 - 100) / 10 = 79.8, so point 1 stands one
    // step in, at 179.8, and point 10 exactly on 898.
    ASSERT_EQ(l.size(), 9u);
    EXPECT_FLOAT_EQ(float(l[0].x1), 100.0f + 79.8f);
    EXPECT_FLOAT_EQ(float(l[0].y1), 2048.0f);
    EXPECT_FLOAT_EQ(float(l.back().x2), 898.0f);
    EXPECT_FLOAT_EQ(float(l.back().y2), 2057.0f);
    EXPECT_EQ(l[0].color, 0xFF0000);
    EXPECT_EQ(pic.ForeColor(), 0xFF0000);
    EXPECT_EQ(primeiro, 1.0f);
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(Plot, OffsetInversionAndClamping)
{
    // Mirroring takes 4096 - sample: 2147 becomes 1949 and 2247 becomes 1849. With "SIM" the
    // offset then grows by 2147 - 1949 = 198, which brings the pair to 2147 and 2047.
    struct Case { const char* inv; float offset; float s1, s2; float y1, y2; } cases[] = {
        {"NAO", 0, 2047, 2147, 2047, 2147},
        {"NAO", 100, 2047, 2147, 2147, 2247},
        // Mirrored, with the offset corrected so point 1 stays where it was.
        {"SIM", 0, 2147, 2247, 2147, 2047},
        {"SIM", 100, 2147, 2247, 2247, 2147},
        // Any text but "NAO" mirrors; only "SIM" corrects the offset.
        {"", 0, 2147, 2247, 1949, 1849},
        {"---", 0, 2147, 2247, 1949, 1849},
        // Y below 0 and above 4096 are limited.
        {"NAO", -2097, 2047, 2147, 0, 50},
        {"NAO", 2953, 2047, 2147, 4096, 4096},
    };
    for (const Case& c : cases) {
        pic.Cls();
        m(1, 1) = c.s1;
        m(1, 2) = c.s2;
        float primeiro = -1;
        plot(2, c.offset, QString::fromUtf8(c.inv), primeiro);
        const auto l = lines();
        ASSERT_EQ(l.size(), 1u) << c.inv;
        EXPECT_FLOAT_EQ(float(l[0].y1), c.y1) << c.inv << " " << c.offset;
        EXPECT_FLOAT_EQ(float(l[0].y2), c.y2) << c.inv << " " << c.offset;
    }
}

TEST_F(Plot, SinglePointDrawsNothingAndLeavesTheFirstPointAlone)
{
    m(1, 1) = 2047;
    // A value the call would not produce, so an unwanted write to primeiro shows up.
    float primeiro = 77;
    plot(1, 0, QStringLiteral("NAO"), primeiro);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(primeiro, 77.0f);
}

TEST_F(Plot, ZoomDrawsOnlySegmentsEndingInsideThePlot)
{
    for (int i = 1; i <= 114; ++i)
        m(1, i) = 2047;
    g_sng_fator_latencia = 2.0f;  // step 798 / 114 × 2 = 14: point k at 100 + 14 k
    float primeiro = -1;
    plot(114, 0, QStringLiteral("NAO"), primeiro);
    const auto l = lines();
    // Point 57 stands on 898: segments 1..56 are drawn, the rest is not.
    ASSERT_EQ(l.size(), 56u);
    // Segment 56 joins points 56 and 57, and 100 + 14 × 57 = 898: an end exactly on the edge still
    // counts as inside.
    EXPECT_DOUBLE_EQ(l.back().x2, 898.0);
    EXPECT_DOUBLE_EQ(l.front().x1, 114.0);
    EXPECT_EQ(primeiro, 1.0f);
}

TEST_F(Plot, ShiftLeftSkipsSegmentsEndingBeforeThePlotAndReportsTheFirstDrawn)
{
    for (int i = 1; i <= 10; ++i)
        m(1, i) = 2047;
    float primeiro = -1;
    // Shift -200: point k at -100 + 79.8 k; point 3 at 139.4 is the first end inside.
    plot(10, 0, QStringLiteral("NAO"), primeiro, 1, -200);
    const auto l = lines();
    // Point 2 stands at 59.6, so segment 1-2 is dropped and 2-3 to 9-10 remain. The first drawn
    // one starts at point 2, the number reported.
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(primeiro, 2.0f);
    EXPECT_LT(l[0].x1, 100.0);  // the start of the first drawn segment is not tested
}

TEST_F(Plot, ZeroPointsAndBadChannelReportTheError)
{
    float primeiro = 5;
    plot(0, 0, QStringLiteral("NAO"), primeiro);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("[gsub__plota_sinal]")));
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("Módulo: [bas__aquisicao2]")));
    // Emptied so that the next count of one belongs to the bad channel alone.
    script.clear();
    plot(5, 0, QStringLiteral("NAO"), primeiro, 7);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("Erro:9 ("))) << script.messages()[0].prompt.toStdString();
    // Neither failing call wrote to primeiro.
    EXPECT_EQ(primeiro, 5.0f);
}

TEST(RotuloSinal, NhlScaleConvertsTheIntensityInsideTheLabel)
{
    // Under "NHL" the relation is subtracted from the intensity: 80 - 30 = 50. The number is
    // rewritten without leading zeros and with a decimal comma, a negative result keeps its sign
    // ("12--10D"), and a suffix such as "-Fr" replaces the side letter. Other scale texts leave
    // the label as it is.
    struct Case { const char* rotulo; const char* escala; float relacao; const char* esperado; } cases[] = {
        {"01-080E", "SPL", 30, "01-080E"},
        {"01-080E", "NHL", 30, "01-50E"},
        {"01-080D-Fr", "NHL", 30, "01-50Fr"},
        {"02-100A-Ra", "NHL", 30, "02-70Ra"},
        {"01-080E", "NHL", 32.5f, "01-47,5E"},
        {"01-080E", "NHL", 0, "01-80E"},
        {"12-020D", "NHL", 30, "12--10D"},
        {"01-080E", "", 30, "01-080E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texto_rotulo_sinal(QString::fromUtf8(c.rotulo), QString::fromUtf8(c.escala), c.relacao),
                  QString::fromUtf8(c.esperado))
            << c.rotulo << " " << c.escala;
}

TEST_F(Plot, LabelIsPrintedWithinItsHeightLimits)
{
    // g_ini is shared by the whole program, so both settings are kept here and put back after the
    // loop.
    const QString escala = g_ini.str_gerais_escala_dB;
    const float relacao = g_ini.sng_gerais_relacao_db_NHL;
    g_ini.str_gerais_escala_dB = QStringLiteral("NHL");
    g_ini.sng_gerais_relacao_db_NHL = 30;
    struct Case { float y; float limitado; } cases[] = {{100, 187}, {4200, 4096}, {2000, 2000}, {187, 187}};
    for (const Case& c : cases) {
        pic.Cls();
        // A copy, because the call writes the limited height (187 to 4096) back into its argument.
        float y = c.y;
        gsub__insere_rotulo_sinal_plotado(QStringLiteral("01-080E"), pic, 0xFF, 2.0f, y, QStringLiteral("Small Fonts"),
                                          6.75f);
        EXPECT_EQ(y, c.limitado);
        ASSERT_EQ(pic.journal().size(), 1u);
        const picture_op& op = pic.journal()[0];
        EXPECT_EQ(op.str, QStringLiteral("01-50E"));
        EXPECT_DOUBLE_EQ(op.x1, 2.0);
        EXPECT_DOUBLE_EQ(op.y1, double(c.limitado));
        EXPECT_EQ(op.color, 0xFF);
        EXPECT_EQ(op.font_name, QStringLiteral("Small Fonts"));
        EXPECT_DOUBLE_EQ(op.font_size, 6.75);
    }
    g_ini.str_gerais_escala_dB = escala;
    g_ini.sng_gerais_relacao_db_NHL = relacao;
}
