#include "display/display_globals.h"
#include "display/display_scale.h"
#include "platform/prompts.h"
#include "platform/startup_globals.h"

#include <gtest/gtest.h>

namespace {

// Holds source, destination and record for one test, with the prompt script catching error
// messages. The two mode flags are globals, so they are cleared on both sides of a test to keep
// one test's choice from reaching the next.
struct Escala : ::testing::Test {
    matriz_amostras origem, destino;
    typ__ondas registro;
    platform::PromptScript script;
    void SetUp() override
    {
        g_boo_modo_ajuste = false;
        g_boo_manter_offset_sinal = false;
    }
    void TearDown() override
    {
        g_boo_modo_ajuste = false;
        g_boo_manter_offset_sinal = false;
    }
    // Uses the overload that takes the record directly; the one that looks it up in g_ondas has
    // its own test at the end.
    void aplica(int16_t n, const char* escolhido, const char* armazenado, uint8_t canal = 1)
    {
        gsub__aplica_relacao_fundo_escala(destino, origem, n, QString::fromUtf8(escolhido),
                                          QString::fromUtf8(armazenado), canal, registro);
    }
};

} // namespace

TEST(FundoEscala, NineteenScalesInAscendingOrderWithTheirFactors)
{
    const QStringList esperado = {
        QStringLiteral("25nV"), QStringLiteral("50nV"), QStringLiteral("75nV"), QStringLiteral("100nV"),
        QStringLiteral("150nV"), QStringLiteral("300nV"), QStringLiteral("500nV"), QStringLiteral("750nV"),
        QStringLiteral("1µV"), QStringLiteral("1.5µV"), QStringLiteral("2µV"), QStringLiteral("5µV"),
        QStringLiteral("7.5µV"), QStringLiteral("10µV"), QStringLiteral("15µV"), QStringLiteral("20µV"),
        QStringLiteral("50µV"), QStringLiteral("75µV"), QStringLiteral("100µV")};
    EXPECT_EQ(textos_fundo_escala_visualizacao(), esperado);
    // Factors are in microvolts, so 25nV is 0.025. Zero is the answer for a text outside the list.
    const float fatores[] = {0.025f, 0.05f, 0.075f, 0.1f, 0.15f, 0.3f, 0.5f, 0.75f, 1, 1.5f,
                             2,      5,     7.5f,   10,   15,    20,   50,   75,    100};
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(fator_fundo_escala_visualizacao(esperado[i]), fatores[i]) << esperado[i].toStdString();
    // Compared exactly: a comma, another case, a blank or "uV" is no scale.
    for (const char* outro : {"1,5µV", "10uV", "10µv", " 10µV", "200µV", "", "10"})
        EXPECT_EQ(fator_fundo_escala_visualizacao(QString::fromUtf8(outro)), 0.0f) << outro;
}

TEST_F(Escala, RescalesAboutTheZeroLine)
{
    // The result is 2047 + (sample - 2047) × stored / chosen. For 10µV over 5µV, 2147 gives 2047 +
    // 100 × 5 / 10 = 2097; a sample on 2047 stays put whatever the scales.
    struct Case { const char* escolhido; const char* armazenado; float fonte; float esperado; } cases[] = {
        {"10µV", "5µV", 2147, 2097},
        {"10µV", "5µV", 1947, 1997},
        {"5µV", "10µV", 2147, 2247},
        {"5µV", "5µV", 2100.5f, 2100.5f},
        {"1µV", "100µV", 2048, 2147},
        {"7.5µV", "1.5µV", 2547, 2147},
        {"100µV", "25nV", 2047, 2047},
    };
    for (const Case& c : cases) {
        origem(1, 1) = 2047;
        origem(1, 2) = c.fonte;
        aplica(2, c.escolhido, c.armazenado);
        EXPECT_FLOAT_EQ(destino(1, 2), c.esperado) << c.escolhido << " / " << c.armazenado;
    }
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(Escala, OnlyPointsOneToNOfTheChannelAreWritten)
{
    // Points 0 and 5 and channel 2 hold real source samples, so a copy reaching too far would
    // overwrite their -1.
    for (int i = 0; i <= 5; ++i) {
        origem(1, i) = 2147;
        origem(2, i) = 2147;
        destino(1, i) = -1;
        destino(2, i) = -1;
    }
    aplica(4, "10µV", "5µV");
    EXPECT_EQ(destino(1, 0), -1.0f);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(destino(1, i), 2097.0f);
    EXPECT_EQ(destino(1, 5), -1.0f);
    EXPECT_EQ(destino(2, 2), -1.0f);
}

TEST_F(Escala, StoredScaleOutsideTheListIsTakenUnscaledAndMovesTheOffset)
{
    destino(1, 1) = 2000;
    origem(1, 1) = 3000;
    origem(1, 2) = 1000;
    registro.Sng_Offset_Sinal[1] = 0;
    registro.sng_posicao_inicio_sinal[1] = 2100;
    aplica(2, "10µV", "200µV");
    EXPECT_EQ(destino(1, 1), 3000.0f);  // drawn as held, not left out
    EXPECT_EQ(destino(1, 2), 1000.0f);
    // The remembered height less the new first point: 2100 - 3000 = -900.
    EXPECT_EQ(registro.Sng_Offset_Sinal[1], -900.0f);  // the first point keeps its height
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(Escala, OffsetKeepsTheFirstPointWhereItWas)
{
    // The first point was shown at 2100; rescaled it moves by 40.
    origem(1, 1) = 2127;  // 10µV -> 5µV: 2207
    registro.Sng_Offset_Sinal[1] = -67;
    registro.sng_posicao_inicio_sinal[1] = 2100;
    aplica(1, "5µV", "10µV");
    EXPECT_EQ(destino(1, 1), 2207.0f);
    // 2047 + 80 × 10 / 5 = 2207, and 2100 - 2207 = -107 puts the point back at 2100.
    EXPECT_EQ(registro.Sng_Offset_Sinal[1], -107.0f);
    EXPECT_EQ(registro.sng_posicao_inicio_sinal[1], 2100.0f);
}

TEST_F(Escala, KeepOffsetFlagMovesTheRememberedHeightInstead)
{
    origem(1, 1) = 2127;
    registro.Sng_Offset_Sinal[1] = -67;
    registro.sng_posicao_inicio_sinal[1] = 2100;
    g_boo_manter_offset_sinal = true;
    aplica(1, "5µV", "10µV");
    EXPECT_EQ(registro.Sng_Offset_Sinal[1], -67.0f);
    // With the offset held at -67, the rescaled point stands at 2207 - 67 = 2140, and that becomes
    // the remembered height.
    EXPECT_EQ(registro.sng_posicao_inicio_sinal[1], 2140.0f);
}

TEST_F(Escala, FirstPointIsKeptWithinTheVisibleHeight)
{
    // With equal scales the point stays at 2047, so the final offset is the limited height less
    // 2047: 187 - 2047 = -1860 and 4096 - 2047 = 2049. The third case shows that the limit
    // outranks the keep-offset flag.
    struct Case { float offset; float nivel; bool manter; float offset_final; } cases[] = {
        {-1897, 150, false, -1860},   // would stand at 150: lifted to 187
        {2153, 4200, false, 2049},    // would stand at 4200: lowered to 4096
        {-1897, 0, true, -1860},      // kept offset, still limited
        {2049, 4096, false, 2049},    // at the limit: unchanged
    };
    for (const Case& c : cases) {
        origem(1, 1) = 2047;
        registro.Sng_Offset_Sinal[1] = c.offset;
        registro.sng_posicao_inicio_sinal[1] = c.nivel;
        g_boo_manter_offset_sinal = c.manter;
        aplica(1, "5µV", "5µV");
        EXPECT_EQ(registro.Sng_Offset_Sinal[1], c.offset_final) << c.offset << " " << c.nivel;
    }
}

TEST_F(Escala, AdjustmentModeLeavesTheRecordAlone)
{
    g_boo_modo_ajuste = true;
    origem(1, 1) = 2147;
    // Both values lie outside what the height limits would allow, so any adjustment of the record
    // would change them.
    registro.Sng_Offset_Sinal[1] = 5000;
    registro.sng_posicao_inicio_sinal[1] = 17;
    aplica(1, "10µV", "5µV");
    EXPECT_EQ(destino(1, 1), 2097.0f);
    EXPECT_EQ(registro.Sng_Offset_Sinal[1], 5000.0f);
    EXPECT_EQ(registro.sng_posicao_inicio_sinal[1], 17.0f);
}

TEST_F(Escala, ChosenScaleOutsideTheListIsNeverADivisionByZero)
{
    origem(1, 1) = 2147;
    // Differs from the expected result, which proves that the point is written even though the
    // chosen scale has no factor.
    destino(1, 1) = 11;
    registro.Sng_Offset_Sinal[1] = 5000;
    registro.sng_posicao_inicio_sinal[1] = 5000;
    aplica(1, "200µV", "5µV");
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(destino(1, 1), 2147.0f);  // unscaled
    // The remembered 5000 is limited to 4096 before the first point is subtracted, giving 1949.
    EXPECT_EQ(registro.Sng_Offset_Sinal[1], 4096.0f - 2147.0f);  // still kept in view
}

TEST_F(Escala, RecordOfGOndasIsAdjustedByExamTypeAndTrace)
{
    // Exam types run from 1 to 8 and traces from 1 to 99. The size is set before the reference r
    // is taken, since r points into the array.
    g_ondas.redimensionar(1, 8, 1, 99);
    typ__ondas& r = g_ondas(3, 7);
    r.Sng_Offset_Sinal[2] = 0;
    r.sng_posicao_inicio_sinal[2] = 2000;
    origem(2, 1) = 2047;
    gsub__aplica_relacao_fundo_escala(destino, origem, 1, QStringLiteral("5µV"), QStringLiteral("5µV"), 2, 3, 7);
    // Channel 2 of exam type 3, trace 7: 2000 - 2047 = -47. The arguments after the scales come in
    // that order.
    EXPECT_EQ(g_ondas(3, 7).Sng_Offset_Sinal[2], -47.0f);
    // A trace outside the array reports the subscript error.
    gsub__aplica_relacao_fundo_escala(destino, origem, 1, QStringLiteral("5µV"), QStringLiteral("5µV"), 2, 3, 0);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("Erro:9 (")));
    // g_ondas is global, so the array is emptied for the tests that follow.
    g_ondas.apagar();
}
