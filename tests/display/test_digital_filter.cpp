#include "display/digital_filter.h"
#include "platform/prompts.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The published coefficients c(1)..c(51), typed here independently of the
// filter's own table.
const double C[52] = {
    0,
    -0.0002990718, -0.0004338591, -0.00058120344, -0.00074040686, -0.00090809097,
    -0.0010771703, -0.0012363234, -0.0013701237, -0.0014599201, -0.0014854718,
    -0.0014272511, -0.0012692257, -0.0010018626, -0.0006250235, -0.00015039963,
    0.00039687147, 0.0009777166, 0.0015400039, 0.002020914, 0.0023508042,
    0.0024584148, 0.0022771321, 0.0017518792, 0.0008461095, -0.0004516931,
    -0.0021226231, -0.0041136565, -0.006336144, -0.008666871, -0.010951861,
    -0.01301292, -0.014656698, -0.015685804, -0.015911361, -0.015166185,
    -0.013317722, -0.010279778, -0.0060221613, -0.0005774191, 0.005955963,
    0.0134143215, 0.021573693, 0.030158684, 0.038854927, 0.04732444,
    0.055223048, 0.0622187, 0.068009675, 0.07234141, 0.0750209,
    0.075927705,
};

double c(int k) { return C[k <= 51 ? k : 102 - k]; }

// Only c(1)..c(100) take part in a pass.
double ganho_passagem()
{
    double g = 0;
    for (int j = 1; j <= 100; ++j)
        g += float(c(j));
    return g;
}

// Forward then backward: the response to one raised point is the
// autocorrelation of the 100 used coefficients.
double autocorrelacao(int lag)
{
    lag = std::abs(lag);
    double r = 0;
    for (int j = 1; j + lag <= 100; ++j)
        r += double(float(c(j))) * double(float(c(j + lag)));
    return r;
}

struct Filtro : ::testing::Test {
    matriz_amostras m;
    platform::PromptScript script;
    void plano(int n, float v, int canal = 1)
    {
        for (int i = 1; i <= n; ++i)
            m(canal, i) = v;
    }
};

} // namespace

TEST(FiltroDigital, CoefficientTableIsSymmetricAboutTheCentre)
{
    const auto& t = coeficientes_filtro_digital;
    for (int k = 1; k <= 51; ++k) {
        EXPECT_EQ(t[size_t(k)], float(C[k])) << k;
        EXPECT_EQ(t[size_t(102 - k)], t[size_t(k)]) << k;
    }
    double soma = 0;
    for (int k = 1; k <= 101; ++k)
        soma += t[size_t(k)];
    EXPECT_NEAR(soma, 0.7827, 1e-4);
}

TEST_F(Filtro, FlatChannelComesBackUnchanged)
{
    struct Case { float nivel; } cases[] = {{2047}, {4095}, {1000}, {0}};
    for (const Case& k : cases) {
        plano(1000, k.nivel);
        int16_t n = 1000;
        EXPECT_EQ(gfun__filtro_digital(m, n, 1), QString());
        EXPECT_EQ(n, 1000);
        for (int i = 1; i <= 1000; ++i)
            ASSERT_NEAR(m(1, i), k.nivel, 2e-3) << "level " << k.nivel << " point " << i;
    }
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(Filtro, ChannelAtFullScaleStaysExactly)
{
    plano(1000, 4095);
    int16_t n = 1000;
    gfun__filtro_digital(m, n, 3);  // another channel: untouched zeros there
    gfun__filtro_digital(m, n, 1);
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(m(1, i), 4095.0f) << i;
}

TEST_F(Filtro, RaisedPointBecomesTheFilterAutocorrelation)
{
    plano(1000, 2047);
    m(1, 500) = 2547;
    m(1, 0) = 123;  // point 0 is never touched
    m(2, 500) = 9;  // nor another channel
    int16_t n = 1000;
    gfun__filtro_digital(m, n, 1);
    const double g = ganho_passagem();
    // The gain correction brings the flat part back: the scale is 1 / g².
    for (int lag = -15; lag <= 15; ++lag) {
        const double esperado = 2047.0 + 500.0 * autocorrelacao(lag) / (g * g);
        EXPECT_NEAR(m(1, 500 + lag), esperado, 0.02) << "lag " << lag;
    }
    // Symmetric, with its top on the raised point, about 2100.
    for (int lag = 1; lag <= 98; ++lag)
        EXPECT_NEAR(m(1, 500 + lag), m(1, 500 - lag), 1e-2) << lag;
    EXPECT_GT(m(1, 500), m(1, 499));
    EXPECT_GT(m(1, 500), m(1, 501));
    EXPECT_NEAR(m(1, 500), 2100, 10);
    EXPECT_NEAR(m(1, 200), 2047, 2e-3);
    EXPECT_EQ(m(1, 0), 123.0f);
    EXPECT_EQ(m(2, 500), 9.0f);
}

TEST_F(Filtro, SamplesAreRoundedHalfToEvenBeforeFiltering)
{
    // 2548.5 - 4095 = -1546.5, taken as -1546 (even): a raise of 502, not 501.
    const double g = ganho_passagem();
    struct Case { float amostra; double altura; } cases[] = {{2548.5f, 502}, {2549.5f, 502}, {2547.4f, 500}};
    for (const Case& k : cases) {
        plano(1000, 2047);
        m(1, 500) = k.amostra;
        int16_t n = 1000;
        gfun__filtro_digital(m, n, 1);
        EXPECT_NEAR(m(1, 500), 2047.0 + k.altura * autocorrelacao(0) / (g * g), 0.02) << k.amostra;
    }
}

// The median of points 1..n (the mean of the two middle ones for an even n).
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The filter worked out in double precision straight from its formulas:
// the channel moved by a whole number of units to rest (its median) at
// 2047, extension, forward pass, reversal, backward pass, gain, and moved
// back. Points 1..n, n >= 500.
std::vector<double> referencia(const std::vector<double>& pontos)
{
    const int n = int(pontos.size()) - 1;
    const double d = std::floor(mediana(std::vector<double>(pontos.begin() + 1, pontos.end())) + 0.5) - 2047;
    std::vector<double> x(2001, 0.0), p(2001, 0.0), a(2001, 0.0), r(1601, 0.0), y(2001, 0.0);
    for (int i = 1; i <= n; ++i)
        x[i] = pontos[size_t(i)] - d - 4095;
    double m1 = 1;
    for (int i = 250; i <= 350; ++i)
        m1 = std::min(m1, x[i]);
    for (int k = 1; k <= 300; ++k)
        p[k] = std::nearbyint(2 * x[1] - x[301 - k]);
    for (int i = 1; i <= n; ++i)
        p[300 + i] = std::nearbyint(x[i]);
    for (int m = 0; m <= 300; ++m)
        p[301 + n + m] = std::nearbyint(2 * x[n] - x[n - m]);
    for (int i = 100; i <= n + 600; ++i)
        for (int j = 1; j <= 100; ++j)
            a[i] += double(float(c(j))) * p[i - j];
    for (int i = 1; i <= n + 600; ++i)
        r[n + 600 - i] = a[i];
    for (int i = 100; i <= n + 600; ++i) {
        a[i] = 0;
        for (int j = 1; j <= 100; ++j)
            a[i] += double(float(c(j))) * r[i - j];
    }
    for (int q = 0; q <= n; ++q)
        y[q] = a[300 + n - q];
    double m2 = 1;
    for (int i = 250; i <= 350; ++i)
        m2 = std::min(m2, y[i]);
    if (m2 == 0)
        m2 = 1;
    std::vector<double> saida(size_t(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        saida[size_t(i)] = m1 / m2 * y[i] + 4095 + d;
    return saida;
}

TEST_F(Filtro, MatchesTheFormulasWorkedOutInDoublePrecision)
{
    struct Case { const char* nome; int n; double (*f)(int); } cases[] = {
        // A straight line: the reflection repeats each end point once, which
        // bends the first and last points slightly (about 0.45 here).
        {"ramp", 1000, [](int i) { return 1000.0 + i; }},
        {"wave", 1000, [](int i) { return 2047 + 400 * std::sin(i / 23.0) + 150 * std::cos(i / 5.0); }},
        {"steps", 600, [](int i) { return i < 300 ? 1800.0 : 2300.0; }},
        {"bera", 512, [](int i) { return 2047 + 250 * std::exp(-std::pow((i - 140) / 12.0, 2)) -
                                          180 * std::exp(-std::pow((i - 300) / 20.0, 2)); }},
    };
    for (const Case& k : cases) {
        std::vector<double> pontos(size_t(k.n) + 1, 0.0);
        for (int i = 1; i <= k.n; ++i) {
            pontos[size_t(i)] = float(k.f(i));
            m(1, i) = float(k.f(i));
        }
        const std::vector<double> esperado = referencia(pontos);
        int16_t n = int16_t(k.n);
        gfun__filtro_digital(m, n, 1);
        double maior = 0;
        for (int i = 1; i <= k.n; ++i)
            maior = std::max(maior, std::fabs(m(1, i) - esperado[size_t(i)]));
        EXPECT_LT(maior, 0.02) << k.nome;
    }
    // The ramp keeps its straight middle.
    for (int i = 1; i <= 1000; ++i)
        m(1, i) = float(1000 + i);
    int16_t n = 1000;
    gfun__filtro_digital(m, n, 1);
    for (int i : {150, 250, 500, 750, 850})
        EXPECT_NEAR(m(1, i), float(1000 + i), 0.02) << i;
    EXPECT_GT(std::fabs(m(1, 1) - 1001.0f), 0.2f);
}

TEST_F(Filtro, ShortTraceIsFilteredDoubled)
{
    matriz_amostras dobrado;
    for (int i = 1; i <= 250; ++i) {
        const float v = 2047 + 300 * std::sin(i / 9.0f);
        m(1, i) = v;
        dobrado(1, 2 * i - 1) = dobrado(1, 2 * i) = v;
    }
    int16_t n = 250;
    gfun__filtro_digital(m, n, 1);
    EXPECT_EQ(n, 500);  // the count argument is raised
    int16_t n500 = 500;
    gfun__filtro_digital(dobrado, n500, 1);
    for (int i = 1; i <= 250; ++i)
        ASSERT_EQ(m(1, i), dobrado(1, 2 * i - 1)) << i;
    EXPECT_EQ(m(1, 251), 0.0f);
}

TEST_F(Filtro, ThreeHundredPointsRewriteOnlyTheFirst250)
{
    for (int i = 1; i <= 300; ++i)
        m(1, i) = 2047 + ((i % 7) * 20.0f);
    int16_t n = 300;
    gfun__filtro_digital(m, n, 1);
    EXPECT_EQ(n, 500);
    for (int i = 251; i <= 300; ++i)
        ASSERT_EQ(m(1, i), 2047 + ((i % 7) * 20.0f)) << i;
    int cambiados = 0;
    for (int i = 1; i <= 250; ++i)
        cambiados += m(1, i) != 2047 + ((i % 7) * 20.0f);
    EXPECT_GT(cambiados, 200);
}

TEST_F(Filtro, TwoHundredPointsWritePastTheEndOfTheTrace)
{
    plano(200, 2047);
    for (int i = 201; i <= 260; ++i)
        m(1, i) = 1234;
    int16_t n = 200;
    gfun__filtro_digital(m, n, 1);
    for (int i = 201; i <= 250; ++i)
        EXPECT_NE(m(1, i), 1234.0f) << i;
    for (int i = 251; i <= 260; ++i)
        EXPECT_EQ(m(1, i), 1234.0f) << i;
}

TEST_F(Filtro, CountPastTheMatrixOrBadChannelReportsTheError)
{
    struct Case { int16_t n; uint8_t canal; } cases[] = {{1001, 1}, {1000, 7}};
    for (const Case& k : cases) {
        script.clear();
        plano(1000, 2047, 1);
        int16_t n = k.n;
        EXPECT_EQ(gfun__filtro_digital(m, n, k.canal), QString());
        ASSERT_EQ(script.messages().size(), 1u);
        const QString msg = script.messages()[0].prompt;
        EXPECT_TRUE(msg.contains(QStringLiteral("Erro:9 ("))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QStringLiteral("[gfun__filtro_digital]")));
        EXPECT_TRUE(msg.contains(QStringLiteral("Módulo: [bas__aquisicao2]")));
        EXPECT_EQ(m(1, 10), 2047.0f);
    }
}

// Exact values worked out apart from the program, each step rounded to a
// single where the filter keeps a single: the channel moved by whole units
// to rest at 2047 (this one rests at 2049), the forward products of a
// single and a whole number in double precision, the backward products of
// two singles as singles. Points marked below come out otherwise when the
// backward products are kept in double precision.
TEST_F(Filtro, BackwardPassProductsAreSinglesBitForBit)
{
    for (int i = 1; i <= 1000; ++i)
        m(1, i) = float(2047 + (i >= 480 && i <= 520 ? 300 : 0) + (i * 7919) % 97 - 48);
    int16_t n = 1000;
    gfun__filtro_digital(m, n, 1);
    const struct { int ponto; float valor; } esperados[] = {
        {1, 0x1.f85758p+10f},    // differs when the products are doubles
        {2, 0x1.f77afp+10f},     // differs when the products are doubles
        {250, 0x1.f6a25p+10f},   // differs when the products are doubles
        {300, 0x1.f4413p+10f},
        {480, 0x1.107d8p+11f},
        {500, 0x1.2aee62p+11f},  // differs when the products are doubles
        {520, 0x1.103556p+11f},  // differs when the products are doubles
        {750, 0x1.f4da3cp+10f},
        {999, 0x1.f01b64p+10f},  // differs when the products are doubles
        {1000, 0x1.ee3d48p+10f}, // differs when the products are doubles
    };
    for (const auto& e : esperados)
        EXPECT_EQ(m(1, e.ponto), e.valor) << "point " << e.ponto;
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(Filtro, DoubledShortTraceIsBitExactToo)
{
    for (int i = 1; i <= 250; ++i)
        m(1, i) = float(2047 + (i >= 120 && i <= 130 ? 200 : 0) + (i * 104729) % 61 - 30);
    int16_t n = 250;
    gfun__filtro_digital(m, n, 1);
    EXPECT_EQ(n, 500);
    // This one rests at 2049 too.
    const struct { int ponto; float valor; } esperados[] = {
        {1, 0x1.061ec8p+11f},    // differs when the products are doubles
        {60, 0x1.02d54cp+11f},
        {125, 0x1.298978p+11f},
        {200, 0x1.03409cp+11f},
        {250, 0x1.021658p+11f},  // differs when the products are doubles
    };
    for (const auto& e : esperados)
        EXPECT_EQ(m(1, e.ponto), e.valor) << "point " << e.ponto;
}

// A brainstem-like channel on the zero line 2047: waves I, III and V as
// dips (a vertex-positive wave arrives as lower counts), each with its
// bump, over a slow swing; n points over the trace.
float tres_ondas(int i, int n)
{
    const double t = 1000.0 * i / n;  // where point i stands on 1000 points
    auto onda = [t](double centro, double largura, double altura) {
        return altura * std::exp(-std::pow((t - centro) / largura, 2));
    };
    return float(std::nearbyint(2047 - onda(178, 9, 230) + onda(205, 12, 90) - onda(392, 11, 300) + onda(425, 14, 110) -
                                onda(586, 13, 520) + onda(640, 22, 260) + 60 * std::sin(t / 130.0)));
}

// Stored channels rest wherever their curve was drawn (the storage folds
// the display offset into the whole numbers): far below the middle line,
// with a crest just under or just over 4095, tens of thousands of units
// up. The same samples must come back as the same curve, moved by the same
// whole amount, on either channel and for a short (doubled) trace too.
TEST_F(Filtro, TheFilteredCurveMovesWithTheChannelWhereverItWasStored)
{
    const int repousos[] = {796, 2047, 3672, 3900, 4095, 4400, 4672, 5172, 5472, 8771, 18330, 31000};
    for (const int pontos : {1000, 250}) {
        matriz_amostras base;
        for (int i = 1; i <= pontos; ++i)
            base(1, i) = tres_ondas(i, pontos);
        int16_t nb = int16_t(pontos);
        gfun__filtro_digital(base, nb, 1);
        const int escritos = pontos < 500 ? 250 : pontos;  // a doubled trace rewrites points 1..250
        for (const uint8_t canal : {uint8_t(1), uint8_t(2)})
            for (const int repouso : repousos) {
                const int passo = repouso - 2047;
                m = matriz_amostras{};
                for (int i = 1; i <= pontos; ++i)
                    m(canal, i) = tres_ondas(i, pontos) + float(passo);
                int16_t n = int16_t(pontos);
                gfun__filtro_digital(m, n, canal);
                double pior = 0;
                int onde = 0;
                for (int i = 1; i <= escritos; ++i) {
                    const double erro = std::fabs(double(m(canal, i)) - (double(base(1, i)) + passo));
                    if (erro > pior) {
                        pior = erro;
                        onde = i;
                    }
                }
                // Single precision at 31000 resolves 0.002.
                EXPECT_LT(pior, 0.01) << pontos << " points, channel " << int(canal) << ", resting at " << repouso
                                      << ": point " << onde << " is " << m(canal, onde) << ", not "
                                      << base(1, onde) + float(passo);
            }
    }
    EXPECT_TRUE(script.messages().empty());
}
