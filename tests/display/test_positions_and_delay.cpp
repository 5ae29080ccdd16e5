#include "config/typ_ini.h"
#include "display/curve_positions.h"
#include "display/delay_shift.h"
#include "display/display_globals.h"
#include "platform/prompts.h"
#include "platform/startup_globals.h"
#include "platform/vb_numbers.h"

#include <gtest/gtest.h>

TEST(DeslocamentoFone, DelayBecomesALeftShiftInPictureUnits)
{
    struct Case { float atraso; float janela; const char* fone; float esperado; } cases[] = {
        {0.9f, 10.0f, "E-A-RTONE 3A", -71.82f},
        {0.9f, 5.0f, "E-A-RTONE 3A", -143.64f},   // the 10 ms window at factor 2
        {0.9f, 10.0f, "B-71", -71.82f},
        {0.9f, 10.0f, "", -71.82f},
        {0.9f, 10.0f, "TDH-39", 0.0f},
        {25.0f, 10.0f, "TDH-39", 0.0f},
        {0.0f, 10.0f, "B-71", 0.0f},
        {0.9f, 0.0f, "B-71", 0.0f},               // a shown range of 0: 0, no message
        {0.0f, 0.0f, "B-71", 0.0f},
        {3e38f, 1e-30f, "B-71", 0.0f},            // overflow: 0
    };
    platform::PromptScript script;
    for (const Case& c : cases) {
        const float r = gfun__retorna_deslocamento_fone(c.atraso, 798.0f, c.janela, QString::fromUtf8(c.fone));
        EXPECT_EQ(r, c.esperado) << c.atraso << " " << c.janela << " " << c.fone;
    }
    // Shown as the readout shows it.
    EXPECT_EQ(vb::CStr(gfun__retorna_deslocamento_fone(0.9f, 798.0f, 10.0f, QStringLiteral("B-71"))),
              QStringLiteral("-71,82"));
    EXPECT_EQ(vb::CStr(gfun__retorna_deslocamento_fone(0.9f, 798.0f, 5.0f, QStringLiteral("B-71"))),
              QStringLiteral("-143,64"));
    EXPECT_TRUE(script.messages().empty());
}

TEST(AmplitudeNaPosicaoY, ReadsMicrovoltsFromTheFrameBottom)
{
    struct Case { const char* escala; float y; float esperado; } cases[] = {
        {"1µV", 4096, 0.0f},
        {"1µV", 0, 10.0f},        // 9.99756 rounded
        {"1µV", 2048, 5.0f},
        {"1µV", -300, 10.73f},    // above the picture: its true height, no ceiling
        {"5µV", -4096, 99.98f},   // twenty divisions above the bottom line
        {"10µV", 10000, -50.0f},  // floor of five divisions, not rounded
        {"10µV", 4200, -2.54f},
        {"1.5µV", 3000, 4.01f},   // 1.5 × 10 / 4097 × 1096 = 4.0127
        {"25nV", 0, 0.25f},
        {"7.5µV", 20000, -37.5f},
        {"abc", 0, 0.0f},
        {"abc", 9000, 0.0f},
        {"", 100, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(fun__retorna_amplitude_na_posicao_Y(QString::fromUtf8(c.escala), c.y), c.esperado)
            << c.escala << " " << c.y;
}

namespace {

struct YNaLatencia : ::testing::Test {
    typ__ondas r;
    platform::PromptScript script;
    float atraso_antes = 0;
    void SetUp() override
    {
        atraso_antes = g_ini.sng_gerais_tipo_de_fone_eartone_atraso;
        g_ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;
        g_boo_modo_ajuste = false;
        g_boo_manter_offset_sinal = false;
        r.str_numero_de_amostras = QStringLiteral("500");
        r.Str_Janela_Temporal = QStringLiteral("10ms");
        r.str_tipo_de_fone = QStringLiteral("TDH-39");
        r.Str_Fundo_Escala_Sinal_Aquisitado[1] = QStringLiteral("5µV");
        r.Str_Fundo_Escala_Sinal_Aquisitado[2] = QStringLiteral("100µV");  // never read
        for (int i = 1; i <= 500; ++i) {
            r.sng_sinal(1, i) = 2000.0f + float(i);
            r.sng_sinal(2, i) = 3000.0f + float(i);
            r.sng_sinal_filtrado(1, i) = 1000.0f + float(i);
        }
        r.Sng_Offset_Sinal[1] = 10;
        r.sng_posicao_inicio_sinal[1] = 2011;  // offset + first sample: no move
        r.Sng_Offset_Sinal[2] = 0;
        r.sng_posicao_inicio_sinal[2] = 3001;
    }
    void TearDown() override { g_ini.sng_gerais_tipo_de_fone_eartone_atraso = atraso_antes; }
};

} // namespace

TEST_F(YNaLatencia, TakesTheSampleAtTheLatencyPlusTheOffset)
{
    // 5 ms of a 10 ms window of 500 samples: sample 250.
    EXPECT_FLOAT_EQ(fun__retorna_Y_na_latencia(QStringLiteral("5µV"), 5.0f, 1, r, false), 10 + 2250.0f);
    // The insert earphone reads 0.9 ms later: 1.0 ms takes sample 95.
    r.str_tipo_de_fone = QStringLiteral("E-A-RTONE 3A");
    EXPECT_FLOAT_EQ(fun__retorna_Y_na_latencia(QStringLiteral("5µV"), 1.0f, 1, r, false), 10 + 2095.0f);
    // The filtered copy when the filter key is pressed.
    // Its first point 1001 keeps the height 2011: the offset becomes 1010.
    EXPECT_FLOAT_EQ(fun__retorna_Y_na_latencia(QStringLiteral("5µV"), 1.0f, 1, r, true), 1010.0f + 1095.0f);
    EXPECT_FLOAT_EQ(r.Sng_Offset_Sinal[1], 1010.0f);
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(YNaLatencia, RescalesWithChannelOnesStoredScale)
{
    // Channel 2 rescaled from channel 1's "5µV" (not its own "100µV") to "10µV":
    // sample 250 = 3250 → (3250 - 2047) / 2 + 2047 = 2648.5.
    // The first point moves from 3001 to 2524, so the offset becomes 477.
    const float y = fun__retorna_Y_na_latencia(QStringLiteral("10µV"), 5.0f, 2, r, false);
    EXPECT_FLOAT_EQ(r.Sng_Offset_Sinal[2], 477.0f);
    EXPECT_FLOAT_EQ(y, 477.0f + 2648.5f);
}

TEST_F(YNaLatencia, IndexRoundsHalfToEvenAndNegativeTakesSampleZero)
{
    // 0.01 ms × 500 / 10 = 0.5 → sample 0 of the copy, which is 0.
    EXPECT_FLOAT_EQ(fun__retorna_Y_na_latencia(QStringLiteral("5µV"), 0.01f, 1, r, false), 10.0f);
    EXPECT_FLOAT_EQ(fun__retorna_Y_na_latencia(QStringLiteral("5µV"), -3.0f, 1, r, false), 10.0f);
    // 0.03 ms: 1.5 → sample 2.
    EXPECT_FLOAT_EQ(fun__retorna_Y_na_latencia(QStringLiteral("5µV"), 0.03f, 1, r, false), 10 + 2002.0f);
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(YNaLatencia, LatencyPastTheWindowOrBadRecordReportsAndGivesZero)
{
    struct Case { const char* amostras; const char* janela; const char* fone; float latencia; } cases[] = {
        {"500", "10ms", "E-A-RTONE 3A", 9.5f},  // 10.4 ms past the 10 ms window
        {"500", "10ms", "TDH-39", 10.02f},
        {"---", "10ms", "TDH-39", 5.0f},
        {"", "10ms", "TDH-39", 5.0f},
        {"500", "ms", "TDH-39", 5.0f},
        {"500", "0ms", "TDH-39", 5.0f},
    };
    for (const Case& c : cases) {
        script.clear();
        r.str_numero_de_amostras = QString::fromUtf8(c.amostras);
        r.Str_Janela_Temporal = QString::fromUtf8(c.janela);
        r.str_tipo_de_fone = QString::fromUtf8(c.fone);
        EXPECT_EQ(fun__retorna_Y_na_latencia(QStringLiteral("5µV"), c.latencia, 1, r, false), 0.0f)
            << c.amostras << " " << c.janela << " " << c.latencia;
        ASSERT_EQ(script.messages().size(), 1u) << c.amostras << " " << c.janela;
        const QString msg = script.messages()[0].prompt;
        EXPECT_TRUE(msg.contains(QStringLiteral("[fun__retorna_Y_na_latencia]"))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QStringLiteral("Formulário: [frm__22_aquisicao]"))) << msg.toStdString();
    }
    // The last sample itself is inside the window.
    script.clear();
    r.str_numero_de_amostras = QStringLiteral("500");
    r.Str_Janela_Temporal = QStringLiteral("10ms");
    EXPECT_FLOAT_EQ(fun__retorna_Y_na_latencia(QStringLiteral("5µV"), 10.0f, 1, r, false), 10 + 2500.0f);
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(YNaLatencia, TraceSelectorTextPicksTheRecordOfGOndas)
{
    g_ondas.redimensionar(1, 8, 1, 99);
    g_ondas(1, 12) = r;
    EXPECT_FLOAT_EQ(fun__retorna_Y_na_latencia(QStringLiteral("5µV"), 5.0f, 1, 1, QStringLiteral("12"), false),
                    10 + 2250.0f);
    EXPECT_EQ(fun__retorna_Y_na_latencia(QStringLiteral("5µV"), 5.0f, 1, 1, QString(), false), 0.0f);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("[fun__retorna_Y_na_latencia]")));
    g_ondas.apagar();
}

TEST(AmplitudeNaAltura, OneReadingFromEitherZeroLine)
{
    // From the bottom line (the readout and the marking) and from the middle
    // line (the automatic analysis): the same reading, held between five
    // divisions below zero and, when asked, the divisions above the zero line.
    struct Case { const char* escala; float y, zero, esperado; } cases[] = {
        {"1µV", 2048, 2048, 0.0f},
        {"1µV", 1648, 2048, 0.98f},
        {"1µV", 2298, 2048, -0.61f},
        {"100µV", 0, 2048, 499.88f},
        {"1µV", -5000, 2048, 5.0f},   // beyond the top: five divisions
        {"1µV", 9000, 2048, -5.0f},
        {"1µV", 0, 4096, 10.0f},      // 9.99756 rounded
        {"1µV", 20000, 4096, -5.0f},
        {"200µV", 100, 2048, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(amplitude_na_altura(QString::fromUtf8(c.escala), c.y, c.zero), c.esperado)
            << c.escala << " " << c.y << " " << c.zero;
    // Without the ceiling (the readout and the manual marking): only the floor holds.
    EXPECT_FLOAT_EQ(amplitude_na_altura(QStringLiteral("1µV"), -300, 4096, teto_amplitude::nenhum), 10.73f);
    EXPECT_FLOAT_EQ(amplitude_na_altura(QStringLiteral("1µV"), -5000, 2048, teto_amplitude::nenhum), 17.2f);
    EXPECT_FLOAT_EQ(amplitude_na_altura(QStringLiteral("1µV"), 20000, 4096, teto_amplitude::nenhum), -5.0f);
}
