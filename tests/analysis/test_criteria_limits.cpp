/*
 * Checks how the analysis limits of a criterion are loaded from the database into
 * g_limites_analise and how one range is then looked up by its key. A load puts an empty element
 * at index 0 and the ranges from index 1 on, sorted by their stimulus text, so a vector without
 * ranges still has size 1. The lookup hands back a reference into that same vector, which is why
 * tests load first and read afterwards. Tests that need unusual data insert their own criterion,
 * range and peak rows before loading.
 */
#include "analysis_fixture.h"

#include "analysis/criteria_limits.h"

using namespace anatest;

namespace {

class CriteriaLimits : public AnalysisDb {};

// Starts at 2 because element 0 is the empty one and element 1 is the first real range, with no
// range before it. Equal neighbours pass, as several criteria may share a range text; a vector
// with fewer than two ranges counts as ordered.
bool em_ordem(const std::vector<typ__limites_analise>& l)
{
    for (size_t i = 2; i < l.size(); ++i)
        if (l[i - 1].FaixaEstimulo > l[i].FaixaEstimulo)
            return false;
    return true;
}

TEST_F(CriteriaLimits, AdultCriterionLoadsItsFourteenRangesInTextOrder)
{
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    // Fourteen ranges plus the empty element at index 0.
    ASSERT_EQ(g_limites_analise.size(), 15u);
    const typ__limites_analise& zero = g_limites_analise[0];
    EXPECT_EQ(zero.id_faixa, 0);
    EXPECT_TRUE(zero.Nome.isEmpty());
    EXPECT_EQ(zero.dado(1, 1), 0.0f);
    EXPECT_EQ(g_limites_analise[1].FaixaEstimulo, QStringLiteral("045-045"));
    EXPECT_EQ(g_limites_analise[14].FaixaEstimulo, QStringLiteral("110-110"));
    EXPECT_TRUE(em_ordem(g_limites_analise));
    // "095-095" before "100-100": zero-padded bounds sort by their value.
    EXPECT_EQ(g_limites_analise[11].FaixaEstimulo, QStringLiteral("095-095"));
    EXPECT_EQ(g_limites_analise[12].FaixaEstimulo, QStringLiteral("100-100"));
    for (size_t i = 1; i < g_limites_analise.size(); ++i) {
        EXPECT_EQ(g_limites_analise[i].id_criterio_analise, 1);
        EXPECT_EQ(g_limites_analise[i].id_tipo_exame, 1);
        EXPECT_EQ(g_limites_analise[i].Nome, QStringLiteral("Quorvel-Pirov-Adultos"));
    }
}

TEST_F(CriteriaLimits, PeakValuesOfARangeByKindAndPeak)
{
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    // The reference points into g_limites_analise, so it must not be used after another load
    // refills the vector.
    const typ__limites_analise& l = gfun__limites_da_faixa(g_limites_analise, faixa_adulto(QStringLiteral("110-110")));
    ASSERT_EQ(l.FaixaEstimulo, QStringLiteral("110-110"));
    struct Caso {
        int tipo, pico;
        float valor;
    };
    // Kind and peak both count from 1. The windows of peaks 1, 3 and 5 join without a gap: 0.31 to
    // 2.5, 2.5 to 4.5 and 4.5 to 7.5. The last three cases read combinations that have no value in
    // this range and expect zero.
    const Caso casos[] = {
        {DADO_LATENCIA, 1, 1.43f},      {DADO_TOLERANCIA_LATENCIA, 1, 0.16f}, {DADO_JANELA_INICIO, 1, 0.31f},
        {DADO_JANELA_FIM, 1, 2.5f},     {DADO_LATENCIA, 3, 3.62f},            {DADO_TOLERANCIA_LATENCIA, 3, 0.38f},
        {DADO_JANELA_INICIO, 3, 2.5f},  {DADO_JANELA_FIM, 3, 4.5f},           {DADO_LATENCIA, 5, 5.47f},
        {DADO_TOLERANCIA_LATENCIA, 5, 0.38f}, {DADO_JANELA_INICIO, 5, 4.5f}, {DADO_JANELA_FIM, 5, 7.5f},
        {DADO_LATENCIA, 2, 0.0f},       {DADO_AMPLITUDE, 1, 0.0f},            {DADO_JANELA_FIM, 8, 0.0f},
    };
    for (const Caso& c : casos)
        EXPECT_FLOAT_EQ(l.dado(c.tipo, c.pico), c.valor) << "tipo " << c.tipo << " pico " << c.pico;
}

TEST_F(CriteriaLimits, KeyZeroLoadsEveryCriterionInterleaved)
{
    // Key 0 stands for no filter by criterion, so the expected size is each row of
    // Criterio_Analise_Dados plus the empty element: 22 + 1 = 23.
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 0));
    ASSERT_EQ(g_limites_analise.size(), size_t(count(QStringLiteral("Criterio_Analise_Dados")) + 1));
    EXPECT_EQ(g_limites_analise.size(), 23u);
    EXPECT_TRUE(em_ordem(g_limites_analise));
    // The three "110-110" ranges of three criteria stand together at the end.
    QSet<int32_t> criterios;
    for (size_t i = 20; i <= 22; ++i) {
        EXPECT_EQ(g_limites_analise[i].FaixaEstimulo, QStringLiteral("110-110"));
        criterios.insert(g_limites_analise[i].id_criterio_analise);
    }
    // A set drops duplicates, so a size of 3 proves that the three ranges belong to different
    // criteria.
    EXPECT_EQ(criterios.size(), 3);
}

TEST_F(CriteriaLimits, AKeyWithoutRangesEmptiesTheLimits)
{
    // The previous criterion's ranges must not stand in for one that has none.
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (40, 'Vazio', 1)"));
    // Key 40 exists but has no ranges, while 999 is no criterion at all. Both count as a
    // successful load that leaves just element 0, without a message.
    for (int32_t chave : {40, 999}) {
        ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, chave));
        ASSERT_EQ(g_limites_analise.size(), 1u) << chave;
        EXPECT_EQ(g_limites_analise[0].id_faixa, 0);
        // Fills the vector again so that the next key also has old ranges to clear.
        ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    }
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(CriteriaLimits, MissingKindsStayZeroUnknownKindIgnoredLaterRowWins)
{
    exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (50, 'Teste', 1)"));
    exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados (id_faixa, id_criterio_analise, FaixaEstimulo, "
                        "Str_Tipo_Estimulo) VALUES (500, 50, '080-080', 'Click')"));
    // Adds one peak row of the given kind to range 500. Peaks 2 to 7 are fixed at zero, so the
    // first and last peak show whether both ends of the row land in place.
    auto linha = [](int id, int tipo, double p1, double p8) {
        exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados_Picos (Id_Dados_Picos, id_faixa, Tipo_dado, Pico_1, "
                            "Pico_2, Pico_3, Pico_4, Pico_5, Pico_6, Pico_7, Pico_8) VALUES (?,500,?,?,0,0,0,0,0,0,?)"),
             {id, tipo, p1, p8});
    };
    linha(9001, 1, 1.5, 8.25);
    linha(9002, 1, 1.75, 8.5);  // same kind again: the later row wins
    linha(9003, 7, 99.0, 99.0); // no such kind
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 50));
    ASSERT_EQ(g_limites_analise.size(), 2u);
    const typ__limites_analise& l = g_limites_analise[1];
    EXPECT_EQ(l.id_faixa, 500);
    EXPECT_EQ(l.Nome, QStringLiteral("Teste"));
    EXPECT_FLOAT_EQ(l.dado(1, 1), 1.75f);
    EXPECT_FLOAT_EQ(l.dado(1, 8), 8.5f);
    for (int t = 2; t <= 6; ++t)
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(l.dado(t, k), 0.0f) << t << "," << k;
}

TEST_F(CriteriaLimits, AnEmptyValueCellStopsTheLoadWithTheErrorBox)
{
    exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (60, 'Nulo', 1)"));
    exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados (id_faixa, id_criterio_analise, FaixaEstimulo) "
                        "VALUES (600, 60, '070-070')"));
    // Gives a value for Pico_1 alone and leaves Pico_2 to Pico_8 out, so the row has cells without
    // a value.
    exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados_Picos (Id_Dados_Picos, id_faixa, Tipo_dado, Pico_1) "
                        "VALUES (9100, 600, 1, 1.0)"));
    EXPECT_FALSE(gsub__carrega_limites_analise(g_limites_analise, 60));
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    // The box must name both the routine that failed and its module.
    EXPECT_TRUE(prompts_.message_texts()[0].contains(QStringLiteral("[gsub__carrega_limites_analise]")));
    EXPECT_TRUE(prompts_.message_texts()[0].contains(QStringLiteral("bas__22_analise")));
    // The range itself was loaded before the failure.
    ASSERT_EQ(g_limites_analise.size(), 2u);
    EXPECT_EQ(g_limites_analise[1].id_faixa, 600);
}

TEST_F(CriteriaLimits, RangeLookupByKeyFallsBackToTheEmptyElement)
{
    // Nothing has been loaded yet, so there is no element 0 to fall back to and the lookup throws.
    EXPECT_THROW(gfun__limites_da_faixa(g_limites_analise, 1), platform::RuntimeError);
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    // Comparing addresses proves that an unknown key yields element 0 itself, not a copy or some
    // other range with zero values.
    EXPECT_EQ(&gfun__limites_da_faixa(g_limites_analise, 123456), &g_limites_analise[0]);
    const int32_t f = faixa_adulto(QStringLiteral("060-060"));
    EXPECT_EQ(gfun__limites_da_faixa(g_limites_analise, f).FaixaEstimulo, QStringLiteral("060-060"));
}

} // namespace
