/*
 * Checks where the vertical marker lines for the peaks stand and which of them are visible. The
 * fixture holds one trace record and one set of eight lines, and passes both to the placing
 * routine with an exam type, a peak count and a channel. A line takes the X of the measured
 * latency when there is one and a default for the exam type otherwise, while visibility depends on
 * the key, the peak count and a usable trace. The last tests cover the choice of ear channel, the
 * key that switches the lines through the global records, and the line number taken from a control
 * name.
 */
#include "config/typ_ini.h"
#include "display/display_globals.h"
#include "display/marker_lines.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>

namespace {

struct Linhas : ::testing::Test {
    typ__ondas r;
    linhas_marcadoras l;
    platform::PromptScript script;
    float atraso_antes = 0;
    QString em_analise_antes;
    // The earphone delay, the P300 curve and the zoom factor are globals that affect the result,
    // so they are fixed here or in the test and put back in TearDown.
    void SetUp() override
    {
        atraso_antes = g_ini.sng_gerais_tipo_de_fone_eartone_atraso;
        em_analise_antes = g_ini.exame[EXAME_P300].str_tracado_em_analise;
        g_ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;
        g_sng_fator_latencia = 1.0f;
        r.str_numero_de_amostras = QStringLiteral("500");
        r.Str_Janela_Temporal = QStringLiteral("10ms");
        r.str_tipo_de_fone = QStringLiteral("TDH-39");
    }
    void TearDown() override
    {
        g_ini.sng_gerais_tipo_de_fone_eartone_atraso = atraso_antes;
        g_ini.exame[EXAME_P300].str_tracado_em_analise = em_analise_antes;
        g_sng_fator_latencia = 1.0f;
    }
    void mostra(uint8_t tipo, uint8_t picos, uint8_t canal = 1, bool habilitado = true, uint8_t tracado = 1)
    {
        sub__sinalizacao_linhas_habilitar(l, tipo, tracado, canal, picos, habilitado, r);
    }
    // Gives line numbers from 1 to 8, while the arrays behind them are indexed from 0.
    std::vector<int> visiveis() const
    {
        std::vector<int> v;
        for (int k = 1; k <= 8; ++k)
            if (l.visivel[size_t(k - 1)])
                v.push_back(k);
        return v;
    }
};

} // namespace

TEST_F(Linhas, BeraShowsLinesOneThreeAndFiveAtTheirDefaults)
{
    mostra(EXAME_BERA, 7);
    EXPECT_EQ(visiveis(), (std::vector<int>{1, 3, 5}));
    // With the plot starting at X 100 and 798 units wide, this is the place of 1.38 ms on a 10 ms
    // window: 100 + 798 × 1.38 / 10 = 210.124.
    EXPECT_NEAR(l.left[0], 210.124, 1e-3);
    EXPECT_NEAR(l.left[2], 383.29, 1e-3);
    EXPECT_NEAR(l.left[4], 525.334, 1e-3);
    // X 50 is left of the plot and is where a line without a default for the exam type is parked.
    EXPECT_EQ(l.left[7], 50.0f);
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(Linhas, DefaultsByExamType)
{
    struct Case { uint8_t tipo; uint8_t picos; std::vector<int> visiveis; std::array<float, 8> x; } cases[] = {
        {EXAME_MLR, 8, {1, 2, 3, 4, 5, 6, 7, 8},
         {738.4f, 1217.2f, 1376.8f, 1855.6f, 2494.0f, 3451.6f, 4489.0f, 5047.6f}},
        {EXAME_LLR, 6, {1, 2, 3, 4, 5, 6}, {7681.0f, 15262.0f, 22045.0f, 50, 50, 50, 50, 50}},
        {EXAME_P300, 4, {1, 2, 3, 4}, {578.8f, 251.62f, 403.24f, 538.9f, 50, 50, 50, 50}},
        {EXAME_ECOCHG, 4, {2, 3, 4}, {578.8f, 251.62f, 403.24f, 538.9f, 50, 50, 50, 50}},
        {EXAME_MMN, 1, {1}, {50, 50, 50, 50, 50, 50, 50, 50}},
        {EXAME_VEMP, 2, {1, 2}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {EXAME_EEG, 0, {}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        l = {};
        mostra(c.tipo, c.picos);
        EXPECT_EQ(visiveis(), c.visiveis) << int(c.tipo);
        for (size_t k = 0; k < 8; ++k)
            EXPECT_NEAR(l.left[k], c.x[k], 1e-2) << int(c.tipo) << " line " << k + 1;
    }
}

// A peak at 5 ms of 10 is sample 250 of 500, so X is 100 + 798 / 2 = 499, and zoom 2 doubles the
// distance from the left edge to give 898. The insert earphone's delay leaves the expected X
// unchanged.
TEST_F(Linhas, MeasuredPeakStandsAtItsSampleOnTheZoomedDelayedTrace)
{
    struct Case { const char* fone; float fator; float esperado; } cases[] = {
        {"TDH-39", 1, 499}, {"E-A-RTONE 3A", 1, 499}, {"E-A-RTONE 3A", 2, 898}, {"TDH-39", 2, 898},
    };
    for (const Case& c : cases) {
        r.str_tipo_de_fone = QString::fromUtf8(c.fone);
        r.resultados_analise.Latencia(1, 5) = 5.0f;
        g_sng_fator_latencia = c.fator;
        mostra(EXAME_BERA, 7);
        EXPECT_NEAR(l.left[4], c.esperado, 1e-3) << c.fone << " " << c.fator;
        // A default line keeps its X whatever the zoom.
        EXPECT_NEAR(l.left[0], 210.124, 1e-3);
    }
}

// Starts from eight visible lines at the MLR positions, so both a line left showing and a line
// moved by mistake would be noticed. A missing sample count is a normal state here and hides the
// lines without a message.
TEST_F(Linhas, HidingAndTracesWithoutSamplesOrCode)
{
    mostra(EXAME_MLR, 8);
    const linhas_marcadoras antes = l;
    // No samples, or no trace: no line, whatever the key says.
    for (const char* amostras : {"", "---"}) {
        l = antes;
        r.str_numero_de_amostras = QString::fromUtf8(amostras);
        mostra(EXAME_BERA, 7, 1, true);
        EXPECT_EQ(visiveis(), std::vector<int>{}) << amostras;
        EXPECT_EQ(l.left, antes.left) << amostras;
    }
    r.str_numero_de_amostras = QStringLiteral("500");
    l = antes;
    mostra(EXAME_BERA, 7, 1, true, 0);  // trace code 0
    EXPECT_EQ(visiveis(), std::vector<int>{});
    l = antes;
    mostra(EXAME_BERA, 7, 1, false);
    EXPECT_EQ(visiveis(), std::vector<int>{});
    EXPECT_EQ(l.left, antes.left);  // hiding does not move them
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(Linhas, LinesAboveThePeakCountAreHidden)
{
    mostra(EXAME_MLR, 8);
    mostra(EXAME_P300, 4);
    EXPECT_EQ(visiveis(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(l.left[5], 50.0f);  // all eight are placed all the same
    mostra(EXAME_MMN, 1);
    EXPECT_EQ(visiveis(), (std::vector<int>{1}));
}

// For ear channel 1, curve 2 reads channel 5 and curve 3 reads channel 3; an unknown number or
// plain text falls back to channel 1. The latencies are cleared each round, so reading a wrong
// channel would give the default 251.62 instead of 499.
TEST_F(Linhas, P300FollowsTheCurveInAnalysis)
{
    struct Case { const char* em_analise; uint8_t canal_lido; } cases[] = {
        {"1", 1}, {"2", 5}, {"3", 3}, {"9", 1}, {"x", 1},
    };
    for (const Case& c : cases) {
        g_ini.exame[EXAME_P300].str_tracado_em_analise = QString::fromUtf8(c.em_analise);
        r.resultados_analise.Latencia.zerar();
        r.resultados_analise.Latencia(c.canal_lido, 2) = 5.0f;
        mostra(EXAME_P300, 4);
        EXPECT_NEAR(l.left[1], 499.0, 1e-3) << c.em_analise;
    }
    // Other exam types keep the ear channel.
    g_ini.exame[EXAME_P300].str_tracado_em_analise = QStringLiteral("2");
    r.resultados_analise.Latencia.zerar();
    r.resultados_analise.Latencia(1, 2) = 5.0f;
    mostra(EXAME_MLR, 8);
    EXPECT_NEAR(l.left[1], 499.0, 1e-3);
}

// A window without a number, a count of zero and a window of zero leave no usable scale, so each
// is reported once. This differs from an empty or dashed count, which hides the lines quietly.
TEST_F(Linhas, BadWindowOrCountReportsAndKeepsWhatWasSet)
{
    struct Case { const char* janela; const char* amostras; } cases[] = {{"abc", "500"}, {"10ms", "0"}, {"0ms", "500"}};
    for (const Case& c : cases) {
        script.clear();
        r.Str_Janela_Temporal = QString::fromUtf8(c.janela);
        r.str_numero_de_amostras = QString::fromUtf8(c.amostras);
        mostra(EXAME_BERA, 7);
        ASSERT_EQ(script.messages().size(), 1u) << c.janela << " " << c.amostras;
        EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("[sub__sinalizacao_linhas_habilitar]")));
        EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("Formulário: [frm__22_aquisicao]")));
    }
}

TEST(LinhasTeclas, EarChannelFromShownThenStimulatedEars)
{
    // The first two flags are the shown ears, the last two the stimulated ones. A single shown ear
    // decides alone, even against the stimulated ear. With both shown the stimulated ear decides,
    // and channel 1 is the answer when both or neither qualify.
    struct Case { bool ev, dv, e, d; uint8_t canal; } cases[] = {
        {true, false, false, true, 1}, {false, true, true, false, 2}, {true, true, false, true, 2},
        {false, false, true, false, 1}, {true, true, true, true, 1}, {false, false, false, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canal_linhas_marcadoras({c.ev, c.dv, c.e, c.d}), c.canal) << c.ev << c.dv << c.e << c.d;
}

TEST(LinhasTeclas, KeyWritesTheTraceFlagAndPlacesTheLines)
{
    platform::PromptScript script;
    g_ondas.redimensionar(1, 8, 1, 99);
    typ__ondas& r = g_ondas(EXAME_BERA, 3);
    r.str_numero_de_amostras = QStringLiteral("500");
    r.Str_Janela_Temporal = QStringLiteral("10ms");
    r.str_tipo_de_fone = QStringLiteral("TDH-39");
    r.resultados_analise.Latencia(2, 1) = 5.0f;  // right ear only
    linhas_marcadoras l;
    teclas_ouvido teclas;
    teclas.key_direito_ver = true;
    sub__key_sinaliza_pico(l, true, teclas, EXAME_BERA, QStringLiteral("3"), 3, 7);
    EXPECT_TRUE(g_ondas(EXAME_BERA, 3).boo_linhas_comparacao);
    EXPECT_TRUE(l.visivel[0]);
    EXPECT_NEAR(l.left[0], 499.0, 1e-3);
    sub__key_sinaliza_pico(l, false, teclas, EXAME_BERA, QStringLiteral("3"), 3, 7);
    EXPECT_FALSE(g_ondas(EXAME_BERA, 3).boo_linhas_comparacao);
    EXPECT_FALSE(l.visivel[0]);
    // An empty selector changes nothing.
    sub__key_sinaliza_pico(l, true, teclas, EXAME_BERA, QString(), 3, 7);
    // The flag and the line were switched off just before, so an attempt to switch them on with no
    // trace chosen would show here.
    EXPECT_FALSE(g_ondas(EXAME_BERA, 3).boo_linhas_comparacao);
    EXPECT_FALSE(l.visivel[0]);
    EXPECT_TRUE(script.messages().empty());
    g_ondas.apagar();
}

// The number is the digit at the end of the name, and a name that ends without one gives 0, which
// matches no line.
TEST(LinhasTeclas, PickedLineFromTheControlName)
{
    EXPECT_EQ(numero_linha_selecionada(QStringLiteral("pic__linha_1")), 1);
    EXPECT_EQ(numero_linha_selecionada(QStringLiteral("pic__linha_8")), 8);
    EXPECT_EQ(numero_linha_selecionada(QStringLiteral("pic__linha_")), 0);
}
