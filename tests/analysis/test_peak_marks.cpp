/*
 * Checks how stored latencies and codes become marks with a position, shape, colour and label. The
 * tests write results into the global trace table through r(), run the mark builder through
 * marcas(), and pick entries by index or, through de(), by slot. The signal is a ramp, so a mark's
 * height reveals which sample it was placed on. The trace table and settings are globals, filled
 * before each test and reset after it.
 */
#include "analysis_fixture.h"

#include "analysis/peak_marks.h"
#include "config/typ_ini.h"

using namespace anatest;

namespace {

// 1000 samples over 10 ms drawn over X 100..898: 0.798 units per sample.
class PeakMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ondas.redimensionar(1, 9, 1, 99);
        // 0.9 ms is 90 samples here. It has no effect while the earphone is the TDH-39 set below;
        // a test brings it in by changing the earphone text.
        g_ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;
        for (uint8_t tipo : {EXAME_BERA, EXAME_ECOCHG}) {
            typ__ondas& o = g_ondas(tipo, 1);
            // 1000 samples over 10 ms make 100 samples per ms, so a latency of 5.0 falls on sample
            // 500, whose height is 2500.
            o.str_numero_de_amostras = QStringLiteral("1000");
            o.Str_Janela_Temporal = QStringLiteral("10ms");
            o.str_tipo_de_fone = QStringLiteral("TDH-39");
        }
        for (int i = 0; i <= 1000; ++i)
            s_(1, i) = 2000.0f + float(i);  // a ramp: the height tells the sample
    }
    void TearDown() override
    {
        g_ondas.apagar();
        g_ini = typ__ini{};
    }
    typ__resultados_analise& r(uint8_t tipo = EXAME_BERA) { return g_ondas(tipo, 1).resultados_analise; }
    // The mark of one slot (an empty one when there is none).
    marca_pico de(const std::vector<marca_pico>& m, int slot)
    {
        // The mark is returned by value because callers pass the temporary list from marcas(); a
        // reference into it would dangle.
        for (const marca_pico& x : m)
            if (x.slot == slot)
                return x;
        ADD_FAILURE() << "no mark for slot " << slot;
        return {};
    }
    std::vector<marca_pico> marcas(const parametros_marcas& p = {}, uint8_t tipo = EXAME_BERA)
    {
        std::vector<marca_pico> m;
        // Expects success, so a test of a failing call has to call the builder directly.
        EXPECT_TRUE(gfun__marcas_picos_analise(s_, tipo, 1, 1, g_ondas, gfun__numero_picos_exame(tipo),
                                               gfun__nomes_picos_exame(tipo), p, m));
        return m;
    }
    matriz_amostras s_;
};

TEST_F(PeakMarks, ShapesByCodeAndStyle)
{
    // Slots count from 1, so index 0 is only a filler.
    const float lat[] = {0, 1.5f, 2.5f, 3.5f, 4.5f, 0, 0, 0};
    for (int k = 1; k <= 4; ++k) {
        r().Latencia(1, k) = lat[k];
        r().Analise(1, k) = uint8_t(k);
    }
    r().Latencia(1, 6) = 6.0f;  // a latency without a code: no mark
    const auto m = marcas();
    // The four coded slots plus slot 6, which is listed for its latency but has no shape or label.
    // The slots left at latency 0 are not listed.
    ASSERT_EQ(m.size(), 5u);
    const forma_marca formas[] = {forma_marca::Circulo, forma_marca::Retangulo, forma_marca::Triangulo, forma_marca::Cruz};
    const char* nomes[] = {"I", "II", "III", "IV"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m[size_t(k)].forma, formas[k]);
        // Codes 3 and 4 take the second colour, codes 1 and 2 the first.
        EXPECT_EQ(m[size_t(k)].segunda_cor, k >= 2);
        EXPECT_EQ(m[size_t(k)].rotulo, QString::fromLatin1(nomes[k]));
    }
    EXPECT_EQ(m[4].forma, forma_marca::Nenhuma);
    EXPECT_TRUE(m[4].rotulo.isEmpty());
    // Sample 150: X = 100 + 150 × 0.798, Y = the ramp's 2150.
    EXPECT_FLOAT_EQ(m[0].x, 100.0f + 150.0f * (798.0f / 1000.0f));
    EXPECT_EQ(m[0].y, 2150.0f);

    parametros_marcas tick;
    tick.estilo = QStringLiteral("TICK");
    for (const marca_pico& x : marcas(tick)) {
        if (x.slot <= 4) {
            EXPECT_EQ(x.forma, forma_marca::Traco) << int(x.slot);
        }
    }
}

TEST_F(PeakMarks, IvAndVAtOneLatencyAreOneWave)
{
    for (int k : {4, 5}) {
        r().Latencia(1, k) = 5.6f;
        r().Analise(1, k) = 1;
    }
    auto m = marcas();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].slot, 5);
    EXPECT_EQ(m[0].rotulo, QStringLiteral("IV-V"));
    // At 5.2 against 5.6 ms the two waves part again, and each gets its own label.
    r().Latencia(1, 4) = 5.2f;
    m = marcas();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].rotulo, QStringLiteral("IV"));
    EXPECT_EQ(m[1].rotulo, QStringLiteral("V"));
}

TEST_F(PeakMarks, InsertEarphoneDelayPlacesTheMarkLater)
{
    r().Latencia(1, 5) = 5.0f;
    r().Analise(1, 5) = 1;
    EXPECT_EQ(marcas()[0].y, 2500.0f);  // sample 500
    g_ondas(1, 1).str_tipo_de_fone = QStringLiteral("E-A-RTONE 3A");
    parametros_marcas p;
    // The delay in X units, 0.9 × 79.8 = 71.82, taken off to the left. Sample 590 lies at 100 +
    // 470.82, and the shift brings it to 499, where sample 500 stands without a delay.
    p.x_deslocamento = -(0.9f * 798.0f / 10.0f);
    // Looked up by slot, since with a delay the empty slots are listed too and the first entry is
    // no longer slot 5.
    const marca_pico m = de(marcas(p), 5);
    EXPECT_EQ(m.y, 2590.0f);  // sample 590
    EXPECT_NEAR(m.x, 100.0f + 500.0f * 0.798f, 0.01f);  // back at 5.0 ms on the shifted trace
    // Empty slots fall on the delay's sample: listed without shape or label.
    const marca_pico vazio = de(marcas(p), 1);
    EXPECT_EQ(vazio.forma, forma_marca::Nenhuma);
    EXPECT_TRUE(vazio.rotulo.isEmpty());
    EXPECT_FALSE(vazio.linha_amplitude);
}

TEST_F(PeakMarks, EdgesLimitsAndInversion)
{
    r().Latencia(1, 1) = 0.0f;  // no latency: no mark whatever the code
    r().Analise(1, 1) = 1;
    r().Latencia(1, 3) = 10.0f;  // sample 1000: not below n
    r().Analise(1, 3) = 1;
    EXPECT_TRUE(marcas().empty());

    r().Latencia(1, 3) = 3.0f;
    parametros_marcas p;
    // Sample 300 would stand at 2300, above this limit.
    p.y_maximo = 2200;
    EXPECT_EQ(marcas(p)[0].y, 2200.0f);  // held at the upper limit
    // Starts again from the defaults, so the height limit does not carry over into the X check.
    p = {};
    // The wider span gives 1.4 units per sample: sample 800 would land at 100 + 1120 = 1220, past
    // 898.
    p.x_final = 1500;  // X at or past 898 is not marked
    r().Latencia(1, 3) = 8.0f;
    EXPECT_TRUE(marcas(p).empty());

    // Inverted: the first sample keeps its height.
    r().Latencia(1, 3) = 0.01f;  // sample 1
    parametros_marcas inv;
    inv.inverter = QStringLiteral("SIM");
    inv.offset = 10;
    EXPECT_EQ(marcas(inv)[0].y, 10.0f + 2001.0f);
    r().Latencia(1, 3) = 3.0f;  // sample 300: mirrored about sample 1
    // The two 4096 terms cancel. The sample stands 299 above sample 1 (2300 against 2001), so it
    // is mirrored to 1702, and the offset of 10 makes 1712.
    EXPECT_EQ(marcas(inv)[0].y, 10.0f + 2.0f * 2001.0f - 4096.0f + 4096.0f - 2300.0f);
}

TEST_F(PeakMarks, AmplitudeLineToTheValley)
{
    r().Latencia(1, 5) = 5.0f;
    r().Analise(1, 5) = 2;
    r().Latencia_vale(1, 5) = 5.5f;
    parametros_marcas p;
    EXPECT_FALSE(marcas(p)[0].linha_amplitude);  // lines off
    p.linhas_amplitude = true;
    auto m = marcas(p);
    ASSERT_TRUE(m[0].linha_amplitude);
    EXPECT_EQ(m[0].y_vale, 2550.0f);
    EXPECT_FLOAT_EQ(m[0].x_vale, 100.0f + 550.0f * (798.0f / 1000.0f));
    // The valley is stored without the delay, like the peak: both move by D.
    g_ondas(1, 1).str_tipo_de_fone = QStringLiteral("B-71");
    // Any earphone text other than TDH-39 brings the 90 samples in: the peak moves from 500 to 590
    // and the valley from 550 to 640.
    const marca_pico atrasada = de(marcas(p), 5);
    EXPECT_EQ(atrasada.y, 2590.0f);
    EXPECT_EQ(atrasada.y_vale, 2640.0f);
    // A stored valley latency of 0 means no valley. The stored value decides, not the delayed
    // sample, so no line is drawn although lines are on.
    r().Latencia_vale(1, 5) = 0;
    EXPECT_FALSE(de(marcas(p), 5).linha_amplitude);
}

TEST_F(PeakMarks, EcochGBaselineWhateverItsCode)
{
    r(EXAME_ECOCHG).Latencia(1, 1) = 1.0f;
    // Code 0 gives other slots no shape, but slot 1 of this exam still gets its baseline, and the
    // TICK style does not replace it.
    r(EXAME_ECOCHG).Analise(1, 1) = 0;
    parametros_marcas tick;
    tick.estilo = QStringLiteral("TICK");
    for (const parametros_marcas& p : {parametros_marcas{}, tick}) {
        const auto m = marcas(p, EXAME_ECOCHG);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].forma, forma_marca::LinhaBase);
        EXPECT_TRUE(m[0].segunda_cor);
        EXPECT_TRUE(m[0].rotulo.isEmpty());
    }
}

TEST_F(PeakMarks, ATimeWindowOfZeroIsReported)
{
    // Set up before the call so that the error box it raises is recorded here.
    platform::PromptScript script;
    g_ondas(1, 1).Str_Janela_Temporal = QStringLiteral("0ms");
    std::vector<marca_pico> m;
    // Called directly because marcas() would count the expected false result as a failure.
    EXPECT_FALSE(gfun__marcas_picos_analise(s_, 1, 1, 1, g_ondas, 7, gfun__nomes_picos_exame(1), {}, m));
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gsub__plota_picos_analise]")));
}

} // namespace
