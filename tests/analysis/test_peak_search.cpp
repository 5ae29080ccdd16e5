#include "analysis_fixture.h"

#include "acquisition/trace_load.h"
#include "analysis/amplitude_scale.h"
#include "analysis/peak_search.h"
#include "config/typ_ini.h"
#include "display/digital_filter.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

using namespace anatest;

namespace {

TEST(AmplitudeOfAValue, TenDivisionsOver4097UnitsFromTheZeroLineWithNoPictureEdge)
{
    struct Caso {
        const char* escala;
        float y;
        float zero;
        float uV;
    };
    const Caso casos[] = {
        {"1µV", 2048.0f, 2048, 0.0f},     {"1µV", 1648.0f, 2048, 0.98f},    // 400 × 10 ÷ 4097 = 0.9763
        {"1µV", 2298.0f, 2048, -0.61f},   {"1µV", 1248.0f, 2048, 1.95f},    // −0.6102 and 1.9526
        {"10µV", 1848.0f, 2048, 4.88f},   {"100µV", 0.0f, 2048, 499.88f},   // 4.8816 and 499.878
        {"25nV", 0.0f, 2048, 0.12f},      {"500nV", 1024.0f, 2048, 1.25f},  // 0.12497 and 1.24969
        // Past five divisions, beyond the picture's edge: never held at the edge.
        {"1µV", -5000.0f, 2048, 17.2f},   {"1µV", 9000.0f, 2048, -16.97f},  // 17.2028 and −16.9685
        {"100µV", -4096.0f, 2048, 1499.63f},
        // Measured from the zero line given: a curve stored 5000 units up.
        {"1µV", 6548.0f, 7048, 1.22f},    {"1µV", 7298.0f, 7048, -0.61f},
        {"200µV", 0.0f, 2048, 0.0f},      {"", 100.0f, 2048, 0.0f},         // not a display scale
    };
    for (const Caso& c : casos)
        EXPECT_FLOAT_EQ(fun__retorna_amplitude_posicao_Y(QString::fromUtf8(c.escala), c.y, c.zero), c.uV)
            << c.escala << " " << c.y << " " << c.zero;
}

TEST(StimulusRangeChoice, FirstEqualElseNextHigherLowerBoundElseEnds)
{
    std::vector<typ__limites_analise> l(4);
    l[1].FaixaEstimulo = QStringLiteral("060-060");
    l[2].FaixaEstimulo = QStringLiteral("090-090");
    l[3].FaixaEstimulo = QStringLiteral("090-110");  // equal lower bound: the first one wins
    struct Caso {
        const char* estimulo;
        size_t faixa;
    };
    const Caso casos[] = {{"70", 2}, {"60", 1}, {"90", 2}, {"120", 3}, {"20", 1}, {"89", 2}, {"61", 2}};
    for (const Caso& c : casos)
        EXPECT_EQ(gfun__faixa_para_estimulo(l, QString::fromLatin1(c.estimulo)), c.faixa) << c.estimulo;
    EXPECT_THROW(gfun__faixa_para_estimulo(l, QStringLiteral("---")), platform::RuntimeError);
    EXPECT_THROW(gfun__faixa_para_estimulo({}, QStringLiteral("70")), platform::RuntimeError);
    EXPECT_THROW(gfun__faixa_para_estimulo(std::vector<typ__limites_analise>(1), QStringLiteral("70")),
                 platform::RuntimeError);
}

TEST(InsertEarphoneDelay, OnlyTheTdh39HasNone)
{
    g_ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;
    EXPECT_EQ(gfun__atraso_fone_pontos(QStringLiteral("TDH-39"), 1000, 10), 0);
    EXPECT_EQ(gfun__atraso_fone_pontos(QStringLiteral("E-A-RTONE 3A"), 1000, 10), 90);
    EXPECT_EQ(gfun__atraso_fone_pontos(QStringLiteral("B-71"), 1000, 10), 90);
    EXPECT_EQ(gfun__atraso_fone_pontos(QStringLiteral("B-71"), 500, 20), 22);  // 22.5 → 22 (half to even)
    g_ini = typ__ini{};
}

// The search against the built-in adult criterion at 110 dB: peak I is
// searched in samples 31..249 (norm 127..159), III in 250..449 (324..400),
// V in 450..749 (509..585); the other five peaks have empty windows. A peak
// is the lowest sample of its dip.
class PeakSearch : public AnalysisDb {
protected:
    void SetUp() override
    {
        AnalysisDb::SetUp();
        ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    }
    // Runs the search on channel 1 of BERA trace 1 and returns its results.
    const typ__resultados_analise& busca(const std::vector<No>& nos, const QString& fone = QStringLiteral("TDH-39"),
                                        const QString& escala = QStringLiteral("1µV"),
                                        const QString& estimulo = QStringLiteral("110"),
                                        const std::vector<typ__limites_analise>& limites = g_limites_analise)
    {
        typ__ondas& o = prepara_tracado(1, 1, tracado(1000, nos), 1, estimulo, fone);
        EXPECT_TRUE(sub__analisar_sinal(o.sng_sinal_filtrado, 1, 1, limites, 1000, g_ondas, 1, 0, 4096, 100.0f,
                                        898.0f, escala));
        return o.resultados_analise;
    }
};

struct Esperado {
    int slot;
    uint8_t analise;
    float latencia, amplitude_resultante, amplitude_pico, latencia_vale, amplitude_vale;
};

void confere(const typ__resultados_analise& r, const Esperado& e, const char* caso)
{
    EXPECT_EQ(r.Analise(1, e.slot), e.analise) << caso << " slot " << e.slot;
    EXPECT_FLOAT_EQ(r.Latencia(1, e.slot), e.latencia) << caso << " slot " << e.slot;
    EXPECT_FLOAT_EQ(r.Amplitude_resultante(1, e.slot), e.amplitude_resultante) << caso << " slot " << e.slot;
    EXPECT_FLOAT_EQ(r.Amplitude_pico(1, e.slot), e.amplitude_pico) << caso << " slot " << e.slot;
    EXPECT_FLOAT_EQ(r.Latencia_vale(1, e.slot), e.latencia_vale) << caso << " slot " << e.slot;
    EXPECT_FLOAT_EQ(r.Amplitude_vale(1, e.slot), e.amplitude_vale) << caso << " slot " << e.slot;
}

std::vector<No> junta(std::initializer_list<std::vector<No>> partes)
{
    std::vector<No> v;
    for (const auto& p : partes)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST_F(PeakSearch, ThreeDipsAreFoundJudgedAndMeasured)
{
    // Each peak is the lowest point of its dip (c); its valley is the top of
    // the bump that follows (c + 10).
    const auto& r = busca(junta({vale(140, 500, 250), vale(380, 250, 250), vale(560, 1000, 250)}));
    const Esperado esperado[] = {
        // Y(140) = 1548 → 1.22 µV; valley 2298 → −0.61 µV
        {1, 1, 1.40f, 1.83f, 1.22f, 1.50f, -0.61f},
        {2, 0, 0, 0, 0, 0, 0},
        {3, 1, 3.80f, 1.22f, 0.61f, 3.90f, -0.61f},  // Y(380) = 1798
        {4, 0, 0, 0, 0, 0, 0},
        {5, 1, 5.60f, 3.05f, 2.44f, 5.70f, -0.61f},  // Y(560) = 1048
        {6, 0, 0, 0, 0, 0, 0},
        {7, 0, 0, 0, 0, 0, 0},
        {8, 0, 0, 0, 0, 0, 0},
    };
    for (const Esperado& e : esperado)
        confere(r, e, "tres picos");
}

TEST_F(PeakSearch, EdgeCasesOfOneWindow)
{
    struct Caso {
        const char* nome;
        std::vector<No> nos;
        Esperado pico_I;
    };
    const Caso casos[] = {
        {"flat trace", {}, {1, 0, 0, 0, 0, 0, 0}},
        // The lowest point at the last sample looked at: no rise follows inside the window.
        {"lowest point at the window end", vale(249, 500), {1, 0, 0, 0, 0, 0, 0}},
        // One sample earlier: found at the last sample, far outside the norm.
        {"rise at the window end", vale(248, 500), {1, 2, 2.48f, 1.22f, 1.22f, 2.53f, 0.0f}},
        // Two equal dips: the later one wins.
        {"two equal dips", junta({vale(100, 500), vale(200, 500)}), {1, 2, 2.00f, 1.22f, 1.22f, 2.05f, 0.0f}},
        // The deepest dip wins, also over a smaller one inside the norm: the
        // later of the two deepest, judged outside the norm.
        {"depth before the norm", junta({vale(100, 1000), vale(140, 250), vale(200, 1000)}),
         {1, 2, 2.00f, 2.44f, 2.44f, 2.05f, 0.0f}},
        // Two dips outside the norm: the deeper one wins whatever its place.
        {"deeper dip first", junta({vale(100, 1000), vale(200, 500)}), {1, 2, 1.00f, 2.44f, 2.44f, 1.05f, 0.0f}},
        // The norm's bounds belong to it: e = 127 and e = 159 are within.
        {"just below the norm", vale(126, 500), {1, 2, 1.26f, 1.22f, 1.22f, 1.31f, 0.0f}},
        {"lower norm bound", vale(127, 500), {1, 1, 1.27f, 1.22f, 1.22f, 1.32f, 0.0f}},
        {"upper norm bound", vale(159, 500), {1, 1, 1.59f, 1.22f, 1.22f, 1.64f, 0.0f}},
        {"just above the norm", vale(160, 500), {1, 2, 1.60f, 1.22f, 1.22f, 1.65f, 0.0f}},
        // A dip whose two lowest samples are equal: the crest is the first of them.
        {"flat bottom", {{95, 2048}, {100, 1548}, {101, 1548}, {106, 2048}}, {1, 2, 1.00f, 1.22f, 1.22f, 1.06f, 0.0f}},
        // A broad wave whose lowest sample is a ripple at 144: the crest is
        // that sample (1618: 1.05 µV), the deepest of the window.
        {"ripple off a broad crest", {{120, 2048}, {140, 1648}, {143, 1708}, {144, 1618}, {145, 1748}, {160, 2048}},
         {1, 1, 1.44f, 1.05f, 1.05f, 1.60f, 0.0f}},
        // Only falling to the end of the window: no candidate.
        {"only falling", {{200, 2048}, {260, 1448}}, {1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Caso& c : casos) {
        g_ondas(1, 1) = typ__ondas{};
        confere(busca(c.nos), c.pico_I, c.nome);
    }
}

TEST_F(PeakSearch, InsertEarphoneShiftsTheJudgementNotTheWindow)
{
    // Delay 0.9 ms = 90 samples. A dip at 650 is found in window V
    // (450..749) and judged with e = 560: latency 5.60, within 509..585.
    const auto& r = busca(vale(650, 1000, 250), QStringLiteral("E-A-RTONE 3A"));
    confere(r, {5, 1, 5.60f, 3.05f, 2.44f, 5.70f, -0.61f}, "fone de inserção");
    // The same dip at 560: e = 470 is below the norm.
    g_ondas(1, 1) = typ__ondas{};
    confere(busca(vale(560, 1000, 250), QStringLiteral("B-71")), {5, 2, 4.70f, 3.05f, 2.44f, 4.80f, -0.61f}, "B-71");
}

TEST_F(PeakSearch, PeakAtOrBeforeTheDelayKeepsTheSearchAmplitude)
{
    // Found at 50 in window I with a delay of 90: e = −40, latency −0.40.
    // The amplitude step skips it; its amplitude is that of the search, the
    // crest's own value: where the curve stands on the screen (its vertical
    // offset) is no part of it.
    for (const float offset : {0.0f, -400.0f, 1500.0f}) {
        g_ondas(1, 1) = typ__ondas{};
        typ__ondas& o = prepara_tracado(1, 1, tracado(1000, vale(50, 500)), 1, QStringLiteral("110"),
                                        QStringLiteral("E-A-RTONE 3A"));
        o.Sng_Offset_Sinal[1] = offset;
        ASSERT_TRUE(sub__analisar_sinal(o.sng_sinal_filtrado, 1, 1, g_limites_analise, 1000, g_ondas, 1, 0, 4096,
                                        100.0f, 898.0f, QStringLiteral("1µV")));
        // 1548 → 1.22 µV.
        confere(o.resultados_analise, {1, 2, -0.40f, 1.22f, 1.22f, 0.0f, 0.0f}, "antes do atraso");
    }
}

// A saturated crest (three or more equal samples at its top) is measured
// like any crest: the valley walk starts at the end of the flat top, so the
// top's own samples do not end it and leave an amplitude of 0.
TEST_F(PeakSearch, ASaturatedCrestIsMeasuredLikeAnyCrest)
{
    struct Caso {
        const char* nome;
        std::vector<No> nos;
        Esperado pico_I;
    };
    const Caso casos[] = {
        // Crest 1548 (1.22 µV) at 140..141, valley 2298 (−0.61 µV) at 151.
        {"two equal samples", {{135, 2048}, {140, 1548}, {141, 1548}, {146, 2048}, {151, 2298}, {156, 2048}},
         {1, 1, 1.40f, 1.83f, 1.22f, 1.51f, -0.61f}},
        {"three equal samples", {{135, 2048}, {140, 1548}, {142, 1548}, {147, 2048}, {152, 2298}, {157, 2048}},
         {1, 1, 1.40f, 1.83f, 1.22f, 1.52f, -0.61f}},
        {"six equal samples", {{135, 2048}, {140, 1548}, {145, 1548}, {150, 2048}, {155, 2298}, {160, 2048}},
         {1, 1, 1.40f, 1.83f, 1.22f, 1.55f, -0.61f}},
    };
    for (const Caso& c : casos) {
        g_ondas(1, 1) = typ__ondas{};
        confere(busca(c.nos), c.pico_I, c.nome);
    }
}

TEST_F(PeakSearch, DisplayScaleSetsTheAmplitudes)
{
    const auto& r = busca(vale(140, 500, 250), QStringLiteral("TDH-39"), QStringLiteral("10µV"));
    // 500 units at 10 µV per division: 12.20; the valley −250 units: −6.10.
    confere(r, {1, 1, 1.40f, 18.30f, 12.20f, 1.50f, -6.10f}, "10µV");
}

TEST_F(PeakSearch, ValleyWalkStopsAtTheSecondSampleThatDoesNotRise)
{
    // After the candidate the trace rises to 2148 at 150, stays 2148 for
    // two samples, then rises further to 2448: the walk stops at 152.
    const auto& r = busca({{135, 2048}, {140, 1548}, {145, 2048}, {150, 2148}, {152, 2148}, {160, 2448}, {170, 2048}});
    // Peak Y(140) = 1548 → 1.22; valley 2148 → −0.24.
    confere(r, {1, 1, 1.40f, 1.46f, 1.22f, 1.50f, -0.24f}, "vale");
}

TEST_F(PeakSearch, EmptyCriterionAndBadTextsStopWithTheErrorBox)
{
    typ__ondas& o = prepara_tracado(1, 1, tracado(1000, vale(140, 500)));
    o.Str_Estimulo = QStringLiteral("---");
    EXPECT_FALSE(sub__analisar_sinal(o.sng_sinal_filtrado, 1, 1, g_limites_analise, 1000, g_ondas, 1, 0, 4096, 100.0f,
                                     898.0f, QStringLiteral("1µV")));
    o.Str_Estimulo = QStringLiteral("110");
    o.Str_Janela_Temporal = QStringLiteral("0ms");
    EXPECT_FALSE(sub__analisar_sinal(o.sng_sinal_filtrado, 1, 1, g_limites_analise, 1000, g_ondas, 1, 0, 4096, 100.0f,
                                     898.0f, QStringLiteral("1µV")));
    o.Str_Janela_Temporal = QStringLiteral("10ms");
    EXPECT_FALSE(sub__analisar_sinal(o.sng_sinal_filtrado, 1, 1, {}, 1000, g_ondas, 1, 0, 4096, 100.0f, 898.0f,
                                     QStringLiteral("1µV")));
    ASSERT_EQ(prompts_.message_texts().size(), 3);
    for (const QString& m : prompts_.message_texts())
        EXPECT_TRUE(m.contains(QStringLiteral("[sub__analisar_sinal]"))) << m.toStdString();
    // Each stop reports its own error: type mismatch, division by zero, no ranges.
    const char* erros[3] = {"Erro:13 ", "Erro:11 ", "Erro:9 "};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(prompts_.message_texts()[i].startsWith(QLatin1String(erros[i])))
            << prompts_.message_texts()[i].toStdString();
    EXPECT_EQ(o.resultados_analise.Analise(1, 1), 0);
}

TEST_F(PeakSearch, AWindowPastTheSamplesStopsAfterTheEarlierSlots)
{
    // A 5 ms window over 1000 samples: window V (7.5 ms at its end) would
    // reach sample 1500. Peaks I to IV are handled; V keeps what it held
    // and no amplitude is measured.
    typ__ondas& o = prepara_tracado(1, 1, tracado(1000, vale(280, 500, 250)));
    o.Str_Janela_Temporal = QStringLiteral("5ms");
    o.resultados_analise.Analise(1, 5) = 4;
    EXPECT_FALSE(sub__analisar_sinal(o.sng_sinal_filtrado, 1, 1, g_limites_analise, 1000, g_ondas, 1, 0, 4096, 100.0f,
                                     898.0f, QStringLiteral("1µV")));
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts()[0].contains(QStringLiteral("[sub__analisar_sinal]")));
    // Found at 280: e = 280 within the norm 254..318; latency 5 × 280 ÷ 1000.
    EXPECT_EQ(o.resultados_analise.Analise(1, 1), 1);
    EXPECT_FLOAT_EQ(o.resultados_analise.Latencia(1, 1), 1.4f);
    EXPECT_FLOAT_EQ(o.resultados_analise.Amplitude_pico(1, 1), 1.22f);
    EXPECT_EQ(o.resultados_analise.Latencia_vale(1, 1), 0.0f);  // no amplitude step
    EXPECT_EQ(o.resultados_analise.Analise(1, 5), 4);
}

// What the search gives on the shapes a clinician meets, each case with
// its own criterion range (adult, n = 1000 samples over 10 ms): a crest is
// the lowest sample of its dip, each peak is searched in its own window and
// judged against its own norm.
TEST_F(PeakSearch, CrestsAreFoundWhereTheyAreAndJudgedByTheirNorms)
{
    // A criterion range in which peak IV's window overlaps V's (4.5..6.0
    // and 4.5..7.5 ms), as a criterion that marks the IV-V complex has it.
    std::vector<typ__limites_analise> complexo(2);
    complexo[1].id_criterio_analise = 50;
    complexo[1].id_faixa = 500;
    complexo[1].FaixaEstimulo = QStringLiteral("110-110");
    const float picos[2][5] = {{4, 5.0f, 0.3f, 4.5f, 6.0f}, {5, 5.6f, 0.4f, 4.5f, 7.5f}};
    for (const auto& p : picos) {
        const size_t k = size_t(p[0]);
        complexo[1].sng_dados_picos[DADO_LATENCIA][k] = p[1];
        complexo[1].sng_dados_picos[DADO_TOLERANCIA_LATENCIA][k] = p[2];
        complexo[1].sng_dados_picos[DADO_JANELA_INICIO][k] = p[3];
        complexo[1].sng_dados_picos[DADO_JANELA_FIM][k] = p[4];
    }
    struct Caso {
        const char* nome;
        const char* estimulo;
        std::vector<No> nos;
        const std::vector<typ__limites_analise>* limites;
        std::vector<Esperado> esperado;
    };
    const Caso casos[] = {
        // 105 dB: III's norm 3.33..3.99 ms, window 2.5..4.5. A delayed wave III
        // at 4.30 beside a small noise crest inside the norm at 3.35: the
        // wave is found at its crest and judged outside the norm. Its
        // amplitude is measured from the crest (1048) to the top of the bump
        // after it (2298 at 4.40).
        {"late III beside a noise crest in its norm", "105", junta({vale(335, 250), vale(430, 1000, 250)}), &g_limites_analise,
         {{3, 2, 4.30f, 3.05f, 2.44f, 4.40f, -0.61f}, {5, 0, 0, 0, 0, 0, 0}}},
        // 110 dB, V's norm 5.09..5.85: a wave V that rises slowly from 5.00
        // to its crest at 5.60 and falls steeply into its trough at 5.66
        // (2448: −0.98 µV) is marked at its crest sample, and measured from it.
        {"slow rise, steep fall", "110", {{500, 2048}, {560, 1048}, {566, 2448}, {600, 2048}}, &g_limites_analise,
         {{5, 1, 5.60f, 3.42f, 2.44f, 5.66f, -0.98f}}},
        // The same wave past V's norm (crest at 5.90): found there, judged 2.
        {"slow rise, steep fall, late", "110", {{530, 2048}, {590, 1048}, {596, 2448}, {630, 2048}}, &g_limites_analise,
         {{5, 2, 5.90f, 3.42f, 2.44f, 5.96f, -0.98f}}},
        // 70 dB: V's norm starts at 5.71 ms, its window at 5.90. A crest at
        // 5.80 lies in III's window (2.5..5.9), not in V's: it is III, late.
        {"crest between the windows of III and V", "70", vale(580, 1000, 250), &g_limites_analise,
         {{3, 2, 5.80f, 3.05f, 2.44f, 5.90f, -0.61f}, {5, 0, 0, 0, 0, 0, 0}}},
        // Peaks neither constrain nor exclude one another: IV and V take the
        // same crest, judged each by its own norm (IV 4.70..5.30, V 5.20..6.00).
        {"two peaks on one crest", "110", vale(560, 1000, 250), &complexo,
         {{4, 2, 5.60f, 3.05f, 2.44f, 5.70f, -0.61f}, {5, 1, 5.60f, 3.05f, 2.44f, 5.70f, -0.61f}}},
        // Of two crests of the same height, in both windows, the later is
        // IV's and V's, though the earlier lies in IV's norm.
        {"two equal crests, two peaks", "110", junta({vale(480, 1000), vale(580, 1000)}), &complexo,
         {{4, 2, 5.80f, 2.44f, 2.44f, 5.85f, 0.0f}, {5, 1, 5.80f, 2.44f, 2.44f, 5.85f, 0.0f}}},
    };
    for (const Caso& c : casos) {
        g_ondas(1, 1) = typ__ondas{};
        const typ__resultados_analise& r =
            busca(c.nos, QStringLiteral("TDH-39"), QStringLiteral("1µV"), QString::fromLatin1(c.estimulo), *c.limites);
        for (const Esperado& e : c.esperado)
            confere(r, e, c.nome);
        // The range the peaks were judged by is the trace's, for its intervals.
        EXPECT_EQ(r.id_faixa, c.limites == &complexo ? 500 : faixa_adulto(QStringLiteral("%1-%1").arg(QString::fromLatin1(c.estimulo), 3, QLatin1Char('0'))))
            << c.nome;
    }
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
}

// The stored whole numbers carry the offset the curve was drawn at: a
// channel drawn low or high, its values far past the 12-bit range (beyond
// 16 bits where traces were summed), or one lying wholly outside five
// divisions of the middle line, is measured like the same curve at the
// middle line, on either channel.
TEST_F(PeakSearch, AmplitudesDoNotDependOnWhereTheCurveWasStored)
{
    const std::vector<No> nos = junta({vale(140, 500, 250), vale(380, 250, 250), vale(560, 1000, 250)});
    const Esperado esperado[] = {
        {1, 1, 1.40f, 1.83f, 1.22f, 1.50f, -0.61f},
        {3, 1, 3.80f, 1.22f, 0.61f, 3.90f, -0.61f},
        {5, 1, 5.60f, 3.05f, 2.44f, 5.70f, -0.61f},
    };
    for (const uint8_t canal : {uint8_t(1), uint8_t(2)})
        for (const float deslocamento : {-1900.0f, 0.0f, 1500.0f, 2100.0f, 5000.0f, 9000.0f, 40000.0f}) {
            g_ondas(1, 1) = typ__ondas{};
            std::vector<float> amostras = tracado(1000, nos);
            for (float& a : amostras)
                a += deslocamento;
            typ__ondas& o = prepara_tracado(1, 1, amostras, canal);
            ASSERT_TRUE(sub__analisar_sinal(o.sng_sinal_filtrado, 1, 1, g_limites_analise, 1000, g_ondas, canal,
                                            std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(),
                                            100.0f, 898.0f, QStringLiteral("1µV")));
            const typ__resultados_analise& r = o.resultados_analise;
            for (const Esperado& e : esperado) {
                const std::string caso = "canal " + std::to_string(canal) + " deslocamento " +
                                         std::to_string(int(deslocamento)) + " slot " + std::to_string(e.slot);
                EXPECT_EQ(r.Analise(canal, e.slot), e.analise) << caso;
                EXPECT_FLOAT_EQ(r.Latencia(canal, e.slot), e.latencia) << caso;
                EXPECT_FLOAT_EQ(r.Amplitude_resultante(canal, e.slot), e.amplitude_resultante) << caso;
                EXPECT_FLOAT_EQ(r.Amplitude_pico(canal, e.slot), e.amplitude_pico) << caso;
                EXPECT_FLOAT_EQ(r.Latencia_vale(canal, e.slot), e.latencia_vale) << caso;
                EXPECT_FLOAT_EQ(r.Amplitude_vale(canal, e.slot), e.amplitude_vale) << caso;
            }
        }
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
}

// The same through the program's own filter, as the trace loader and the
// signal storage make the analysed copy: smooth waves I, III and V (dips,
// each with its bump) stored at levels from under 1000 to past 30,000,
// among them rests that put a crest or the window of the filter's gain just
// under or over 4095. Every level gives the results of the curve stored at
// the middle line, on either channel.
TEST_F(PeakSearch, ThroughTheProgramsFilterResultsDoNotDependOnWhereTheCurveWasStored)
{
    gsub__instalar_filtro_digital();
    struct Reinstala {
        ~Reinstala() { definir_filtro_digital({}); }
    } reinstala;
    auto amostras_no_nivel = [](float repouso) {
        std::vector<float> v(1001, 0.0f);
        auto onda = [](int i, double centro, double largura, double altura) {
            return altura * std::exp(-std::pow((i - centro) / largura, 2));
        };
        for (int i = 1; i <= 1000; ++i)
            v[size_t(i)] = float(std::nearbyint(repouso - onda(i, 140, 8, 260) + onda(i, 162, 10, 110) - onda(i, 380, 10, 330) +
                                                onda(i, 410, 12, 120) - onda(i, 560, 12, 560) + onda(i, 610, 20, 280)));
        return v;
    };
    auto analisa = [&](float repouso, uint8_t canal) {
        g_ondas(1, 1) = typ__ondas{};
        typ__ondas& o = prepara_tracado(1, 1, amostras_no_nivel(repouso), canal);
        gsub__refaz_copia_filtrada(o, 1000, canal);
        EXPECT_TRUE(sub__analisar_sinal(o.sng_sinal_filtrado, 1, 1, g_limites_analise, 1000, g_ondas, canal,
                                        std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(),
                                        100.0f, 898.0f, QStringLiteral("1µV")))
            << "resting at " << repouso;
        return o.resultados_analise;
    };
    for (const uint8_t canal : {uint8_t(1), uint8_t(2)}) {
        const typ__resultados_analise referencia = analisa(2048.0f, canal);
        // The comparison means something: I, III and V found where they
        // are, within their norms, each with its amplitude.
        for (const auto& [slot, latencia] : {std::pair{1, 1.40f}, {3, 3.80f}, {5, 5.60f}}) {
            EXPECT_EQ(referencia.Analise(canal, slot), 1) << slot;
            EXPECT_NEAR(referencia.Latencia(canal, slot), latencia, 0.021f) << slot;
            EXPECT_GT(referencia.Amplitude_resultante(canal, slot), 0.2f) << slot;
        }
        for (const float repouso : {796.0f, 3672.0f, 4095.0f, 4672.0f, 5172.0f, 5472.0f, 4600.0f, 4700.0f, 8771.0f,
                                    18330.0f, 31000.0f}) {
            const typ__resultados_analise r = analisa(repouso, canal);
            for (int slot = 1; slot <= 8; ++slot) {
                const std::string caso = "channel " + std::to_string(canal) + " resting at " +
                                         std::to_string(int(repouso)) + " slot " + std::to_string(slot);
                EXPECT_EQ(r.Analise(canal, slot), referencia.Analise(canal, slot)) << caso;
                EXPECT_FLOAT_EQ(r.Latencia(canal, slot), referencia.Latencia(canal, slot)) << caso;
                EXPECT_FLOAT_EQ(r.Amplitude_resultante(canal, slot), referencia.Amplitude_resultante(canal, slot)) << caso;
                EXPECT_FLOAT_EQ(r.Amplitude_pico(canal, slot), referencia.Amplitude_pico(canal, slot)) << caso;
                EXPECT_FLOAT_EQ(r.Amplitude_vale(canal, slot), referencia.Amplitude_vale(canal, slot)) << caso;
                EXPECT_FLOAT_EQ(r.Latencia_vale(canal, slot), referencia.Latencia_vale(canal, slot)) << caso;
            }
        }
    }
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
