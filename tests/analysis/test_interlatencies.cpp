/*
 * Checks how the differences between marked peaks are calculated, judged and stored. The tests put
 * peak latencies and amplitudes into the low slots of a record in g_ondas, and
 * sub__analise_calcular_interlatenciask fills later slots of that same record from them.
 * gfun__julga_interlatencia codes an interval against the limits of its two peaks.
 * gsub__analise_grava_interlatencias_interamplitudes refreshes the intervals, judges some of them
 * and writes one row per slot for a signal, so the limits must be loaded and the signal must exist
 * before it is called. Failures are observed through the captured messages together with the state
 * of record and table.
 */
#include "analysis_fixture.h"

#include "analysis/analysis_results.h"
#include "analysis/interlatencies.h"
#include "config/typ_ini.h"
#include "database/database.h"

using namespace anatest;

namespace {

// Pure computation on a trace record (no database).
class Interlatencies : public TraceRecordTest {
protected:
    // Runs the calculation for slots 1 to ate in ascending order. The calculation reacts to
    // certain slot numbers only, depending on the exam type, so a test that wants all intervals
    // refreshed has to go through the whole range rather than make one call.
    void calcula(uint8_t tipo, int ate)
    {
        for (int s = 1; s <= ate; ++s)
            sub__analise_calcular_interlatenciask(tipo, 1, 1, uint8_t(s), g_ondas);
    }
};

// One expected difference: result slot `slot` holds the latency of peak b minus that of peak a.
// The order matters because the sign is kept.
struct Regra {
    uint8_t tipo;
    int slot, b, a;  // L(b) − L(a)
};

TEST_F(Interlatencies, LatencyDifferencesOfEveryExamType)
{
    // Peaks k at latency k + k/8 ms (exact in binary): every difference is
    // exact, and each rule reads its own pair.
    const Regra regras[] = {
        {EXAME_MLR, 9, 2, 1},   {EXAME_MLR, 10, 3, 1},  {EXAME_MLR, 11, 4, 1},  {EXAME_MLR, 12, 5, 1},
        {EXAME_MLR, 13, 6, 1},  {EXAME_MLR, 14, 7, 1},  {EXAME_MLR, 15, 8, 1},  {EXAME_MLR, 16, 4, 2},
        {EXAME_MLR, 17, 6, 4},  {EXAME_MLR, 18, 5, 3},  {EXAME_MLR, 19, 8, 7},  {EXAME_LLR, 7, 2, 1},
        {EXAME_LLR, 8, 3, 1},   {EXAME_LLR, 9, 4, 1},   {EXAME_LLR, 10, 5, 1},  {EXAME_LLR, 11, 4, 2},
        {EXAME_LLR, 12, 6, 3},  {EXAME_LLR, 13, 5, 3},  {EXAME_LLR, 14, 6, 4},  {EXAME_LLR, 15, 6, 5},
        {EXAME_P300, 5, 3, 2},  {EXAME_P300, 6, 4, 3},  {EXAME_P300, 7, 1, 4},  {EXAME_BERA, 8, 3, 1},
        {EXAME_BERA, 9, 5, 1},  {EXAME_BERA, 10, 5, 3},
    };
    auto L = [](int k) { return float(k) * 1.125f; };
    for (uint8_t tipo : {EXAME_BERA, EXAME_MLR, EXAME_LLR, EXAME_P300}) {
        // Seeding all eight slots also puts values into slots that belong to results in some exam
        // types. For LLR, slot 7 starts at 7.875 and has to be replaced by 2.25 − 1.125 = 1.125;
        // for BERA, slot 8 starts at 9 and has to become 3.375 − 1.125 = 2.25. A calculation that
        // skipped its slot would therefore be noticed.
        for (int k = 1; k <= 8; ++k)
            r(tipo).Latencia(1, k) = L(k);
        calcula(tipo, 8);
    }
    for (const Regra& g : regras)
        EXPECT_FLOAT_EQ(r(g.tipo).Latencia(1, g.slot), L(g.b) - L(g.a)) << int(g.tipo) << " slot " << g.slot;
    // The P300 "N2-P300" difference is negative: peak 1 lies before peak 4 here.
    EXPECT_LT(r(EXAME_P300).Latencia(1, 7), 0.0f);

    // A missing peak zeroes the rules that need it, and only those.
    for (const Regra& g : regras) {
        typ__resultados_analise& x = r(g.tipo);
        // Peak a is the one taken away, so a missing-peak check is needed here: plain subtraction
        // with a = 0 would return the latency of b instead of 0.
        const float antes = x.Latencia(1, g.a);
        x.Latencia(1, g.a) = 0;
        calcula(g.tipo, 8);
        EXPECT_EQ(x.Latencia(1, g.slot), 0.0f) << int(g.tipo) << " slot " << g.slot;
        // Put the peak back and recalculate, so that the next rule starts from a complete record.
        // Several rules share the same peak, and peak 1 alone serves most of the MLR ones.
        x.Latencia(1, g.a) = antes;
        calcula(g.tipo, 8);
    }
}

TEST_F(Interlatencies, LlrActsOnlyOnTheCallForSlotTwoBeraOnOneThreeFive)
{
    r(EXAME_LLR).Latencia(1, 1) = 1.0f;
    r(EXAME_LLR).Latencia(1, 2) = 3.0f;
    // Both peaks of the rule are already present, so slot 7 staying at 0 shows that it is the slot
    // number passed in, not the available data, that triggers LLR. The call for slot 2 then gives
    // 3 − 1 = 2.
    for (int s : {1, 3, 4, 5, 6})
        sub__analise_calcular_interlatenciask(EXAME_LLR, 1, 1, uint8_t(s), g_ondas);
    EXPECT_EQ(r(EXAME_LLR).Latencia(1, 7), 0.0f);
    sub__analise_calcular_interlatenciask(EXAME_LLR, 1, 1, 2, g_ondas);
    EXPECT_EQ(r(EXAME_LLR).Latencia(1, 7), 2.0f);

    r(EXAME_BERA).Latencia(1, 1) = 1.5f;
    r(EXAME_BERA).Latencia(1, 3) = 3.5f;
    // Same idea for BERA: these slots leave the I-III interval alone, and the single call for slot
    // 3 is enough to produce 3.5 − 1.5 = 2.
    for (int s : {2, 4, 6, 7})
        sub__analise_calcular_interlatenciask(EXAME_BERA, 1, 1, uint8_t(s), g_ondas);
    EXPECT_EQ(r(EXAME_BERA).Latencia(1, 8), 0.0f);
    sub__analise_calcular_interlatenciask(EXAME_BERA, 1, 1, 3, g_ondas);
    EXPECT_EQ(r(EXAME_BERA).Latencia(1, 8), 2.0f);

    // MMN and VEMP: nothing.
    r(EXAME_MMN).Latencia(1, 5) = 7.0f;
    // A nonzero marker in slot 5 reveals any write there, including a reset to 0, which an empty
    // record would hide. VEMP is checked on the amplitude, MMN on the latency.
    r(EXAME_VEMP).Amplitude_resultante(1, 5) = 7.0f;
    calcula(EXAME_MMN, 8);
    calcula(EXAME_VEMP, 8);
    EXPECT_EQ(r(EXAME_MMN).Latencia(1, 5), 7.0f);
    EXPECT_EQ(r(EXAME_VEMP).Amplitude_resultante(1, 5), 7.0f);
}

TEST_F(Interlatencies, BeraAmplitudeDifferencesAndRatio)
{
    // L and A are the latencies and amplitudes of peaks 1, 3 and 5. The expected s8 to s10 are
    // latency differences (3−1, 5−1, 5−3), s11 to s13 are the amplitude differences of the same
    // pairs, and s14 is A5 ÷ A1. In the first case that is 1.10 − 1.59 = −0.49, 2.56 − 1.59 =
    // 0.97, 2.56 − 1.10 = 1.46 and 2.56 ÷ 1.59 ≈ 1.61.
    struct Caso {
        const char* nome;
        float L1, L3, L5, A1, A3, A5;
        float s8, s9, s10, s11, s12, s13, s14;
    };
    // Two conditions are told apart here. A peak counts as missing by its latency: with L3 = 0 the
    // amplitude differences of wave III are 0 although A3 is 0.9. An amplitude of exactly 0 counts
    // as not measured, while a negative one still takes part in differences: 0.5 − (−0.5) = 1.0.
    // The ratio is stricter and needs A1 above 0.
    const Caso casos[] = {
        {"all present", 1.5f, 3.75f, 5.5f, 1.59f, 1.10f, 2.56f, 2.25f, 4.0f, 1.75f, -0.49f, 0.97f, 1.46f, 1.61f},
        // III missing: its rules are 0; I-V and V/I are filled.
        {"III missing", 1.5f, 0, 5.5f, 0.5f, 0.9f, 1.25f, 0, 4.0f, 0, 0, 0.75f, 0, 2.5f},
        // A(I) never measured (a hand mark without its amplitude): every
        // relation made of wave I has no value; III-V stands.
        {"A(I) not measured", 1.5f, 3.75f, 5.5f, 0, 0.5f, 1.25f, 2.25f, 4.0f, 1.75f, 0, 0, 0.75f, 0},
        {"A(III) not measured", 1.5f, 3.75f, 5.5f, 0.5f, 0, 1.25f, 2.25f, 4.0f, 1.75f, 0, 0.75f, 0, 2.5f},
        {"A(V) not measured", 1.5f, 3.75f, 5.5f, 0.5f, 0.9f, 0, 2.25f, 4.0f, 1.75f, 0.4f, 0, 0, 0},
        // A(I) negative: V/I is 0 too.
        {"A(I) negative", 1.5f, 3.75f, 5.5f, -0.5f, 0.5f, 1.25f, 2.25f, 4.0f, 1.75f, 1.0f, 1.75f, 0.75f, 0},
        // Two decimals, half to even: 2.5 ÷ 0.8 = 3.125 → 3.12.
        {"ratio rounding", 1.5f, 3.75f, 5.5f, 0.8f, 0.5f, 2.5f, 2.25f, 4.0f, 1.75f, -0.3f, 1.7f, 2.0f, 3.12f},
    };
    for (const Caso& c : casos) {
        typ__resultados_analise& x = r(EXAME_BERA);
        // The cases share one record, so it is emptied first; otherwise a result expected to be 0
        // could be confused with a value from the case before.
        x = typ__resultados_analise{};
        x.Latencia(1, 1) = c.L1;
        x.Latencia(1, 3) = c.L3;
        x.Latencia(1, 5) = c.L5;
        x.Amplitude_resultante(1, 1) = c.A1;
        x.Amplitude_resultante(1, 3) = c.A3;
        x.Amplitude_resultante(1, 5) = c.A5;
        calcula(EXAME_BERA, 7);
        EXPECT_FLOAT_EQ(x.Latencia(1, 8), c.s8) << c.nome;
        EXPECT_FLOAT_EQ(x.Latencia(1, 9), c.s9) << c.nome;
        EXPECT_FLOAT_EQ(x.Latencia(1, 10), c.s10) << c.nome;
        EXPECT_FLOAT_EQ(x.Amplitude_resultante(1, 11), c.s11) << c.nome;
        EXPECT_FLOAT_EQ(x.Amplitude_resultante(1, 12), c.s12) << c.nome;
        EXPECT_FLOAT_EQ(x.Amplitude_resultante(1, 13), c.s13) << c.nome;
        EXPECT_FLOAT_EQ(x.Amplitude_resultante(1, 14), c.s14) << c.nome;
        EXPECT_EQ(x.Latencia(1, 15), 0.0f) << c.nome;  // "IV-V" is never computed
    }
}

TEST_F(Interlatencies, JudgementLimitsBelongToTheWindow)
{
    // The first index picks the kind of figure and the second the peak slot. The figures are exact
    // in binary, which lets the cases below hit the ends of the window precisely.
    typ__limites_analise f;
    f.sng_dados_picos[DADO_LATENCIA][1] = 1.5f;
    f.sng_dados_picos[DADO_TOLERANCIA_LATENCIA][1] = 0.25f;
    f.sng_dados_picos[DADO_LATENCIA][5] = 5.0f;
    f.sng_dados_picos[DADO_TOLERANCIA_LATENCIA][5] = 0.25f;
    // Limits of I-V: (5 − 0.25) − (1.5 + 0.25) = 3 and (5 + 0.25) − (1.5 − 0.25) = 4.
    struct Caso {
        float x;
        uint8_t codigo;
    };
    // Code 1 means within the window, both ends included, and 2 means outside: 2.9375 and 4.0625
    // miss the ends by 1/16. An interval of 0 gets 2 here, so a caller that wants a missing
    // interval left unjudged must not pass it to this function.
    const Caso casos[] = {{3.0f, 1}, {4.0f, 1}, {3.5f, 1}, {2.9375f, 2}, {4.0625f, 2}, {0.0f, 2}};
    for (const Caso& c : casos)
        EXPECT_EQ(gfun__julga_interlatencia(c.x, f, 1, 5), c.codigo) << c.x;
    // The empty range: only 0 is within.
    EXPECT_EQ(gfun__julga_interlatencia(0.0f, typ__limites_analise{}, 1, 5), 1);
    EXPECT_EQ(gfun__julga_interlatencia(0.25f, typ__limites_analise{}, 1, 5), 2);
}

// EcochG: 1000 samples over 10 ms, so peak latency L ms is sample 100 × L.
class EcochG : public Interlatencies {
protected:
    // Builds a flat trace at 2048 with the three marked samples moved later by atraso samples,
    // while the latencies stay at 1, 1.5 and 2 ms. A nonzero atraso therefore gives correct
    // amplitudes only if the calculation adds the same delay when it turns a latency into a sample
    // number. The returned reference points into g_ondas, so the calculation works on this very
    // record.
    typ__ondas& prepara(const QString& escala, const QString& fone, int atraso)
    {
        typ__ondas& o = g_ondas(EXAME_ECOCHG, 1);
        o.str_numero_de_amostras = QStringLiteral("1000");
        o.Str_Janela_Temporal = QStringLiteral("10ms");
        o.str_tipo_de_fone = fone;
        o.Str_Fundo_Escala_Sinal_Aquisitado[1] = escala;
        for (int i = 1; i <= 1000; ++i)
            o.sng_sinal_filtrado(1, i) = 2048.0f;
        o.sng_sinal_filtrado(1, 100 + atraso) = 2048.0f;   // BL at 1 ms
        o.sng_sinal_filtrado(1, 150 + atraso) = 2112.0f;   // SP at 1.5 ms: 64 units above
        o.sng_sinal_filtrado(1, 200 + atraso) = 1792.0f;   // AP at 2 ms: 256 units below
        typ__resultados_analise& x = o.resultados_analise;
        x.Latencia(1, 1) = 1.0f;
        x.Latencia(1, 2) = 1.5f;
        x.Latencia(1, 3) = 2.0f;
        return o;
    }
};

TEST_F(EcochG, AmplitudesAgainstTheBaselineAndTheirRatio)
{
    struct Caso {
        const char* escala;
        const char* fone;
        int atraso;
        float sp_bl, ap_bl;
    };
    // The delay is in milliseconds: 0.9 ms at 100 samples per ms gives the 90 samples used for the
    // insert earphone below.
    g_ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;
    const Caso casos[] = {
        // F = 10 × 20 = 200: 200 × 64 ÷ 4096 = 3.125 and 200 × 256 ÷ 4096 = 12.5.
        {"20µV", "TDH-39", 0, 3.125f, 12.5f},
        // F = 5000, divided by 1000 for the nanovolt scale.
        {"500nV", "TDH-39", 0, 0.078125f, 0.3125f},
        // An insert earphone reads 90 samples later.
        {"20µV", "E-A-RTONE 3A", 90, 3.125f, 12.5f},
    };
    for (const Caso& c : casos) {
        typ__ondas& o = prepara(QString::fromUtf8(c.escala), QString::fromLatin1(c.fone), c.atraso);
        calcula(EXAME_ECOCHG, 4);
        const typ__resultados_analise& x = o.resultados_analise;
        EXPECT_FLOAT_EQ(x.Amplitude_resultante(1, 5), c.sp_bl) << c.escala << c.fone;
        EXPECT_FLOAT_EQ(x.Amplitude_resultante(1, 6), c.ap_bl) << c.escala << c.fone;
        // Slot 7 is SP as a percentage of AP: 3.125 ÷ 12.5 × 100 = 25. The scale cancels out, so
        // the nanovolt case gives the same figure. SP lies above the baseline and AP below it, yet
        // both amplitudes are expected as positive values.
        EXPECT_FLOAT_EQ(x.Amplitude_resultante(1, 7), 25.0f) << c.escala << c.fone;
        // Clear the whole record, trace included, so that neither samples nor results reach the
        // next case.
        g_ondas(EXAME_ECOCHG, 1) = typ__ondas{};
    }
    // Without the shift the insert earphone's samples are missed.
    typ__ondas& o = prepara(QStringLiteral("20µV"), QStringLiteral("TDH-39"), 90);
    // The marked samples now sit at 190, 240 and 290, but with this earphone the calculation reads
    // 100, 150 and 200. All of those hold 2048, so the amplitude comes out as 0.
    calcula(EXAME_ECOCHG, 4);
    EXPECT_EQ(o.resultados_analise.Amplitude_resultante(1, 5), 0.0f);
}

TEST_F(EcochG, MissingBaselineZeroesAllThree)
{
    typ__ondas& o = prepara(QStringLiteral("20µV"), QStringLiteral("TDH-39"), 0);
    // Both amplitudes are measured from the baseline peak, so without its latency neither has a
    // reference, and the ratio falls with them.
    o.resultados_analise.Latencia(1, 1) = 0;
    calcula(EXAME_ECOCHG, 4);
    for (int s = 5; s <= 7; ++s)
        EXPECT_EQ(o.resultados_analise.Amplitude_resultante(1, s), 0.0f) << s;
}

TEST_F(EcochG, AFailureLeavesTheResultsAsTheyWere)
{
    platform::PromptScript script;
    typ__ondas& o = prepara(QStringLiteral("20µV"), QStringLiteral("TDH-39"), 0);
    // BL and SP are still readable and would give 3.125 in this slot. The old 9 must survive all
    // the same: a failure on AP may not leave a partly updated set of results.
    o.resultados_analise.Amplitude_resultante(1, 5) = 9.0f;
    o.resultados_analise.Latencia(1, 3) = 12.0f;  // sample 1200: past the trace
    // One direct call instead of calcula, because the test counts messages and repeated calls
    // could each report the same failure.
    sub__analise_calcular_interlatenciask(EXAME_ECOCHG, 1, 1, 1, g_ondas);
    EXPECT_EQ(o.resultados_analise.Amplitude_resultante(1, 5), 9.0f);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[sub__analise_calcular_interlatenciask]")));
}

// Storing the intervals of a channel.
class InterlatencyStore : public AnalysisDb {
protected:
    // The order follows the references between the rows: the trace is added to consultation 3, and
    // the signal to the trace whose id add_trace returns.
    void SetUp() override
    {
        AnalysisDb::SetUp();
        add_consultation(3);
        sinal_ = add_signal(add_trace(3, 1, 1), 1);
    }
    // Id of the signal under which the intervals are stored; the store takes it as a 32-bit value,
    // hence the casts at the calls.
    qint64 sinal_ = 0;
};

TEST_F(InterlatencyStore, BeraStoresSevenJudgedIntervalRows)
{
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    typ__resultados_analise& x = g_ondas(1, 1).resultados_analise;
    x.id_faixa = faixa_adulto(QStringLiteral("110-110"));
    x.Latencia(1, 1) = 1.41f;  // I-III 2.4 in 1.65..2.73; I-V 4.2 in 3.5..4.58
    x.Latencia(1, 3) = 3.81f;
    x.Latencia(1, 5) = 5.61f;  // III-V 1.8 in 1.09..2.61
    x.Amplitude_resultante(1, 1) = 1.59f;
    x.Amplitude_resultante(1, 3) = 1.10f;
    x.Amplitude_resultante(1, 5) = 2.56f;
    x.Analise(1, 12) = 3;  // an interval that is not judged keeps its code
    // The test fills in peaks 1, 3 and 5 only and never calls the calculation itself, so the
    // values in slots 8 to 14 have to come from within the store.
    ASSERT_TRUE(gsub__analise_grava_interlatencias_interamplitudes(1, 1, 1, g_ondas, int32_t(sinal_)));
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 7);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise"), QStringLiteral("Pico_analise=15")), 0);
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("SELECT Pico_analise, Analise, Latencia, Amplitude_resultante FROM "
                          "Consulta_Resultados_analise ORDER BY Pico_analise"));
    struct Linha {
        int slot, analise;
        float latencia, amplitude;
    };
    // Slots 8 to 10 carry a latency and a judgement, slots 11 to 14 an amplitude and whatever code
    // the record already had: 3 for slot 12, 0 for the others. The lines must stay in ascending
    // slot order, since they are matched one by one with the sorted query.
    const Linha esperado[] = {{8, 1, 3.81f - 1.41f, 0},  {9, 1, 5.61f - 1.41f, 0},   {10, 1, 5.61f - 3.81f, 0},
                              {11, 0, 0, -0.49f},        {12, 3, 0, 0.97f},          {13, 0, 0, 1.46f},
                              {14, 0, 0, 1.61f}};
    for (const Linha& l : esperado) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), l.slot);
        EXPECT_EQ(q.value(1).toInt(), l.analise) << l.slot;
        // The database returns a double; narrowing it to float compares it at the precision the
        // record itself uses.
        EXPECT_FLOAT_EQ(float(q.value(2).toDouble()), l.latencia) << l.slot;
        EXPECT_FLOAT_EQ(float(q.value(3).toDouble()), l.amplitude) << l.slot;
    }
    // III gone: I-III and III-V become 0 and are not judged at all (code 0,
    // not "outside the criterion"); I-V keeps its judgement.
    x.Latencia(1, 3) = 0;
    // Storing again for the same signal replaces its rows, so the count stays at 7 instead of
    // growing to 14.
    ASSERT_TRUE(gsub__analise_grava_interlatencias_interamplitudes(1, 1, 1, g_ondas, int32_t(sinal_)));
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 7);
    for (int slot : {8, 10}) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT Analise FROM Consulta_Resultados_analise WHERE Pico_analise=?"), {slot}).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Latencia FROM Consulta_Resultados_analise WHERE Pico_analise=?"), {slot}).toDouble(), 0.0);
        // The code is reset in memory as well as in the table; the first store had left 1 in both
        // slots.
        EXPECT_EQ(x.Analise(1, slot), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT Analise FROM Consulta_Resultados_analise WHERE Pico_analise=9")).toInt(), 1);
}

TEST_F(InterlatencyStore, RowsPerExamType)
{
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    struct Caso {
        uint8_t tipo;
        std::vector<int> posicoes;
    };
    // No peaks are marked for these types, so the rows do not depend on intervals being present: a
    // slot without a value still gets its row. VEMP has a row for slot 5 although the calculation
    // leaves that slot alone. Types with an empty list store nothing and still succeed without a
    // message.
    const Caso casos[] = {
        {EXAME_MLR, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {EXAME_LLR, {7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {EXAME_P300, {5, 6, 7}},
        {EXAME_VEMP, {5}},
        {EXAME_MMN, {}},
        {EXAME_SSP, {}},
        {EXAME_EEG, {}},
    };
    for (const Caso& c : casos) {
        // All types are stored under the same signal, so the table is emptied to keep the rows of
        // one type out of the list read for the next.
        exec(QStringLiteral("DELETE FROM Consulta_Resultados_analise"));
        g_ondas(c.tipo, 1).str_numero_de_amostras = QStringLiteral("1000");
        g_ondas(c.tipo, 1).Str_Janela_Temporal = QStringLiteral("10ms");
        ASSERT_TRUE(gsub__analise_grava_interlatencias_interamplitudes(c.tipo, 1, 1, g_ondas, int32_t(sinal_)));
        QSqlQuery q(database::cnt_banco());
        q.exec(QStringLiteral("SELECT Pico_analise FROM Consulta_Resultados_analise ORDER BY Pico_analise"));
        std::vector<int> posicoes;
        while (q.next())
            posicoes.push_back(q.value(0).toInt());
        EXPECT_EQ(posicoes, c.posicoes) << int(c.tipo);
    }
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(InterlatencyStore, AnEcochGFailureIsShownOnceAndTheRowsStillStored)
{
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    typ__ondas& o = g_ondas(EXAME_ECOCHG, 1);
    o.str_numero_de_amostras = QStringLiteral("1000");
    o.Str_Janela_Temporal = QStringLiteral("10ms");
    o.str_tipo_de_fone = QStringLiteral("TDH-39");
    o.Str_Fundo_Escala_Sinal_Aquisitado[1] = QStringLiteral("20µV");
    o.resultados_analise.Latencia(1, 1) = 1.0f;
    o.resultados_analise.Latencia(1, 3) = 12.0f;  // past the trace
    o.resultados_analise.Amplitude_resultante(1, 5) = 9.0f;
    // A failed calculation does not make the store fail. The message names the calculation, slot 5
    // keeps its 9, and that older value is what goes into the row. This differs from a refused
    // row, which undoes the whole store.
    ASSERT_TRUE(gsub__analise_grava_interlatencias_interamplitudes(EXAME_ECOCHG, 1, 1, g_ondas, int32_t(sinal_)));
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts()[0].contains(QStringLiteral("[sub__analise_calcular_interlatenciask]")));
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 3);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT Amplitude_resultante FROM Consulta_Resultados_analise "
                                           "WHERE Pico_analise=5")).toDouble(), 9.0);
}

// The manual marking stores its intervals through this: a refused row
// leaves neither rows nor new values in memory.
TEST_F(InterlatencyStore, ARefusedStorePutsTheRecordBack)
{
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    typ__resultados_analise& x = g_ondas(1, 1).resultados_analise;
    x.id_faixa = faixa_adulto(QStringLiteral("110-110"));
    x.Latencia(1, 1) = 1.41f;
    x.Latencia(1, 3) = 3.81f;
    x.Latencia(1, 5) = 5.61f;
    // These differ from what the new peaks give (2.4 with code 1), so a record that was not put
    // back would show up in slot 8.
    x.Latencia(1, 8) = 7.5f;  // what an earlier store left
    x.Analise(1, 8) = 2;
    // x is a reference into g_ondas, so a real copy is needed to compare with after the call.
    const typ__resultados_analise antes = x;
    // The last judged interval (III-V) is refused, after I-III and I-V were written.
    exec(QStringLiteral("CREATE TRIGGER recusa_iii_v BEFORE INSERT ON Consulta_Resultados_analise "
                        "WHEN NEW.Pico_analise = 10 BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    EXPECT_FALSE(gsub__analise_grava_interlatencias_interamplitudes(1, 1, 1, g_ondas, int32_t(sinal_)));
    // RAISE(ABORT) undoes just the refused insert. The rows already written for slots 8 and 9
    // disappear only if the store takes back its own earlier work.
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
    // Comparing the whole arrays covers the peaks and the other intervals too, not just the slot
    // seeded above.
    EXPECT_TRUE(x.Latencia == antes.Latencia);
    EXPECT_TRUE(x.Analise == antes.Analise);
    EXPECT_TRUE(x.Amplitude_resultante == antes.Amplitude_resultante);
    EXPECT_FLOAT_EQ(x.Latencia(1, 8), 7.5f);
    EXPECT_EQ(x.Analise(1, 8), 2);
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts()[0].contains(
        QStringLiteral("[gsub__analise_grava_interlatencias_interamplitudes]")));

    // Once the store takes them, memory and rows agree.
    exec(QStringLiteral("DROP TRIGGER recusa_iii_v"));
    // The same call with the same record now succeeds, which shows that the refused attempt left
    // nothing behind that blocks a retry. Slot 8 moves from 7.5 to 2.4.
    EXPECT_TRUE(gsub__analise_grava_interlatencias_interamplitudes(1, 1, 1, g_ondas, int32_t(sinal_)));
    EXPECT_FLOAT_EQ(x.Latencia(1, 8), 3.81f - 1.41f);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 7);
}

TEST_F(InterlatencyStore, WithoutLoadedLimitsNothingIsStored)
{
    // The limits are deliberately not loaded here. The store refuses as a whole, including the
    // amplitude slots that are not judged, and reports it once under its own name.
    EXPECT_FALSE(gsub__analise_grava_interlatencias_interamplitudes(1, 1, 1, g_ondas, int32_t(sinal_)));
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts()[0].contains(
        QStringLiteral("[gsub__analise_grava_interlatencias_interamplitudes]")));
}

} // namespace
