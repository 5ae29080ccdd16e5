/*
 * Turns stored analysis results into the text rows of a printed table and checks rows, layout
 * figures and symbols. Tests put values into the fixture's records where they need them, then call
 * monta, which builds the whole table from those records, so the values have to be in place first.
 * A row is a list of cells split by ';', and a cell is seven fields split by '#': the width is the
 * second, the colour code the sixth and the text the last. Row 0 holds nothing and the content
 * starts at row 1.
 */
#include "analysis_fixture.h"

#include "analysis/results_table.h"
#include "config/typ_ini.h"

using namespace anatest;

namespace {

class ResultsTable : public TraceRecordTest {
protected:
    // The peak names and their count both come from tipo, so they cannot disagree with the exam
    // being built. With largo true the layout is the wide one (Courier New 8); with false it is
    // the narrow one (Smallfonts 7), which has row heights of its own.
    tabela_resultados monta(uint8_t tipo, const char* nome, bool largo = true)
    {
        return gfun__monta_tabela_resultados(tipo, 1, gfun__nomes_picos_exame(tipo), gfun__numero_picos_exame(tipo),
                                             QString::fromLatin1(nome), g_ondas, largo);
    }
};

// Sum of the widths of a row's cells.
int largura(const QString& linha)
{
    int total = 0;
    // "07" is read as 7, and a cell without a numeric second field adds 0, so a malformed cell
    // lowers the total instead of stopping the count.
    for (const QString& c : linha.split(QLatin1Char(';')))
        total += c.split(QLatin1Char('#')).value(1).toInt();
    return total;
}

TEST(ResultsValueTexts, DashesUnitsAndSigns)
{
    struct Caso {
        float v;
        const char* latencia_pico;
        const char* valor_ms;
    };
    // The two functions part on small and negative values. A peak latency becomes dashes at zero,
    // below zero and also at 0.004, which would print as 0,00; a plain value has dashes for zero
    // but keeps "-0,25ms" and "0,00ms".
    const Caso casos[] = {
        {0.0f, "---", "---"},        {1.41f, "1,41ms", "1,41ms"}, {-0.25f, "---", "-0,25ms"},
        {0.004f, "---", "0,00ms"},   {12.5f, "12,50ms", "12,50ms"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(gfun__texto_latencia_pico(c.v), QString::fromLatin1(c.latencia_pico)) << c.v;
        EXPECT_EQ(gfun__texto_valor(c.v, QStringLiteral("ms")), QString::fromLatin1(c.valor_ms)) << c.v;
    }
    EXPECT_EQ(gfun__texto_valor(-0.49f, QStringLiteral("uV")), QStringLiteral("-0,49uV"));
    EXPECT_EQ(gfun__texto_valor(1.61f, QString()), QStringLiteral("1,61"));
}

TEST_F(ResultsTable, BeraRowsSymbolsAndTitle)
{
    typ__resultados_analise& x = r(EXAME_BERA);
    x.Latencia(1, 1) = 1.41f;
    x.Amplitude_resultante(1, 1) = 1.59f;
    x.Analise(1, 1) = 1;
    x.Latencia(2, 5) = 6.01f;
    x.Amplitude_resultante(2, 5) = 0.98f;
    x.Analise(2, 5) = 2;
    x.Latencia(1, 9) = 4.2f;
    x.Amplitude_resultante(1, 12) = 0.97f;
    x.Amplitude_resultante(2, 14) = 1.61f;
    const tabela_resultados t = monta(EXAME_BERA, "BERA");
    EXPECT_EQ(t.linhas[0], QString());
    EXPECT_EQ(t.linhas[1], QStringLiteral("N#07#E#B#1#0# ;N#18#C#B#1#1#Esq;N#18#C#B#1#2#Dir"));
    EXPECT_EQ(t.linhas[2], QStringLiteral("N#07#E#B#1#0#Análise;N#8#C#B#1#0#Lat.;N#8#C#B#1#0#Amp.;N#2#C#B#1#0#An;"
                                          "N#8#C#B#1#0#Lat.;N#8#C#B#1#0#Amp.;N#2#C#B#1#0#An"));
    EXPECT_EQ(t.linhas[3], QStringLiteral("N#07#E#B#1#0#I;N#8#D#N#1#1#1,41ms;N#8#D#N#1#1#1,59uV;N#2#E#N#1#0#;"
                                          "N#8#D#N#1#2#---;N#8#D#N#1#2#---;N#2#E#N#1#0#"));
    EXPECT_EQ(t.linhas[7], QStringLiteral("N#07#E#B#1#0#V;N#8#D#N#1#1#---;N#8#D#N#1#1#---;N#2#E#N#1#0#;"
                                          "N#8#D#N#1#2#6,01ms;N#8#D#N#1#2#0,98uV;N#2#E#N#1#0#"));
    EXPECT_EQ(t.linhas[10], QStringLiteral("N#07#E#B#1#0#;N#18#C#B#1#0#Inter-Latências;N#18#C#B#1#0#Inter-Amplitudes"));
    EXPECT_EQ(t.linhas[11], QStringLiteral("N#07#E#B#1#0#;N#9#C#B#1#1#Esq;N#9#C#B#1#2#Dir;N#9#C#B#1#1#Esq;N#9#C#B#1#2#Dir"));
    // The record's I-V inter-amplitude and V/I ratio stand on waves it does
    // not hold (left V, right I): they have no value.
    EXPECT_EQ(t.linhas[13], QStringLiteral("N#07#E#B#1#0#I-V;N#9#D#N#1#1#4,20ms;N#9#D#N#1#2#---;N#9#D#N#1#1#---;"
                                           "N#9#D#N#1#2#---"));
    EXPECT_EQ(t.linhas[15], QStringLiteral("N#43#C#B#1#0#Relação"));
    EXPECT_EQ(t.linhas[16], QStringLiteral("N#07#E#B#1#0#V/I;N#18#D#N#1#1#---;N#18#D#N#1#2#---"));
    EXPECT_EQ(t.ultima_linha, 16);
    // Rows split their width differently, 7 + 2 x 18, 7 + 2 x (8 + 8 + 2) or 7 + 4 x 9, but each
    // must add up to 43 so that the right edges line up.
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(largura(t.linhas[size_t(i)]), 43) << i;
    EXPECT_EQ(t.titulo, QStringLiteral("Resultados BERA"));
    EXPECT_EQ(t.altura_linha, 205.0f);
    EXPECT_EQ(t.fonte, QStringLiteral("Courier New"));
    EXPECT_EQ(t.tamanho_fonte, 8.0f);
    EXPECT_EQ(t.simbolos, (std::vector<simbolo_tabela>{{2780.0f, 3 * 205.0f + 150.0f, 1, 1},
                                                       {4850.0f, 7 * 205.0f + 150.0f, 5, 2}}));
}

// An inter-amplitude or the V/I ratio is shown only when both its waves
// were found with a measured amplitude, whatever value the record holds
// for it (an earlier version stored A(III) as I-III beside a wave I marked
// without its amplitude).
TEST_F(ResultsTable, BeraAmplitudeRelationsShowOnlyOnMeasuredWaves)
{
    struct Caso {
        const char* nome;
        float A1, A3, A5;
        const char *i_iii, *i_v, *iii_v, *v_i;
    };
    const Caso casos[] = {
        {"all measured", 1.5f, 0.9f, 2.5f, "0,44uV", "0,86uV", "1,20uV", "1,61"},
        {"I not measured", 0, 0.9f, 2.5f, "---", "---", "1,20uV", "---"},
        {"III not measured", 1.5f, 0, 2.5f, "---", "0,86uV", "---", "1,61"},
        {"V not measured", 1.5f, 0.9f, 0, "0,44uV", "---", "---", "---"},
    };
    for (const Caso& c : casos) {
        typ__resultados_analise& x = r(EXAME_BERA);
        // x refers to the fixture's own record, which outlives the iteration, so it is cleared
        // before each case.
        x = typ__resultados_analise{};
        for (uint8_t canal : {1, 2}) {
            // All three latencies are set in every case, so a zero amplitude is the one thing that
            // makes a wave count as not measured.
            x.Latencia(canal, 1) = 1.5f;
            x.Latencia(canal, 3) = 3.75f;
            x.Latencia(canal, 5) = 5.5f;
            x.Amplitude_resultante(canal, 1) = c.A1;
            x.Amplitude_resultante(canal, 3) = c.A3;
            x.Amplitude_resultante(canal, 5) = c.A5;
            // These values deliberately do not follow from A1, A3 and A5: 2.5 / 1.5 would print
            // 1,67, so a cell with 1,61 must have been read from the record.
            x.Amplitude_resultante(canal, 11) = 0.44f;
            x.Amplitude_resultante(canal, 12) = 0.86f;
            x.Amplitude_resultante(canal, 13) = 1.2f;
            x.Amplitude_resultante(canal, 14) = 1.61f;
        }
        const tabela_resultados t = monta(EXAME_BERA, "BERA");
        // Returns a cell's text, field 6 onwards. In rows 12 to 14 cells 3 and 4 are the left and
        // right amplitudes; in row 16 the two sides are cells 1 and 2.
        auto celula = [&](int linha, int indice) {
            return t.linhas[size_t(linha)].split(QLatin1Char(';')).value(indice).section(QLatin1Char('#'), 6);
        };
        for (int indice : {3, 4}) {
            EXPECT_EQ(celula(12, indice), QString::fromLatin1(c.i_iii)) << c.nome;
            EXPECT_EQ(celula(13, indice), QString::fromLatin1(c.i_v)) << c.nome;
            EXPECT_EQ(celula(14, indice), QString::fromLatin1(c.iii_v)) << c.nome;
        }
        for (int indice : {1, 2})
            EXPECT_EQ(celula(16, indice), QString::fromLatin1(c.v_i)) << c.nome;
    }
}

TEST_F(ResultsTable, LayoutsOfEveryExamType)
{
    struct Caso {
        uint8_t tipo;
        const char* nome;
        int ultima;
        const char* nome_ultima;  // name cell of the last row
        float altura_estreita;
    };
    // Row heights must let the longest tables fit. LLR has 19 rows and a title, so 4925 / 20 =
    // 246.25 ends exactly at 50 + 20 x 246.25 = 4975; MLR ends at 50 + 24 x 205 = 4970.
    const Caso casos[] = {
        {EXAME_MLR, "MLR", 23, "Nx-Px", 205}, {EXAME_LLR, "LLR", 19, "Px-Nx", 4925.0f / 20},
        {EXAME_P300, "P300", 11, "N2-P300", 302}, {EXAME_MMN, "MMN", 3, "MMN", 302},
        {EXAME_ECOCHG, "ECOCHG", 11, "SP/AP", 260}, {EXAME_VEMP, "VEMP", 4, "N23", 260},
        {EXAME_EEG, "EEG", 2, "Análise", 260},
    };
    for (const Caso& c : casos) {
        const tabela_resultados t = monta(c.tipo, c.nome, false);
        EXPECT_EQ(t.ultima_linha, c.ultima) << c.nome;
        EXPECT_EQ(t.linhas[size_t(c.ultima)].split(QLatin1Char(';'))[0].split(QLatin1Char('#'))[6],
                  QString::fromUtf8(c.nome_ultima))
            << c.nome;
        // The vector must reach one row past the last, and that row must be empty, since the
        // painter stops at the first empty row.
        EXPECT_TRUE(t.linhas[size_t(c.ultima) + 1].isEmpty()) << c.nome;
        for (int i = 1; i <= c.ultima; ++i)
            EXPECT_EQ(largura(t.linhas[size_t(i)]), 43) << c.nome << " " << i;
        EXPECT_EQ(t.altura_linha, c.altura_estreita) << c.nome;
        // The frame's bottom (top 50, a title row and the rows) within the
        // picture's 5000 units of height.
        EXPECT_LE(50 + t.altura_linha * float(t.ultima_linha + 1), 4975.0f) << c.nome;
        EXPECT_EQ(t.fonte, QStringLiteral("Smallfonts"));
        EXPECT_EQ(t.tamanho_fonte, 7.0f);
        EXPECT_TRUE(t.simbolos.empty());
    }
}

TEST_F(ResultsTable, P300ChoosesItsCurves)
{
    struct Caso {
        const char* tracado;
        uint8_t esq;
        const char* titulo;
    };
    // esq is the left curve and the right one is the next index, so "2" reads curves 5 and 6. An
    // unknown setting such as "x" falls back to curves 1 and 2 and leaves the suffix off the
    // title.
    const Caso casos[] = {{"1", 1, "Resultados P300 (Resultante)"},
                          {"2", 5, "Resultados P300 (Raro)"},
                          {"3", 3, "Resultados P300 (Frequente)"},
                          {"x", 1, "Resultados P300"}};
    for (const Caso& c : casos) {
        g_ini.exame[EXAME_P300].str_tracado_em_analise = QString::fromLatin1(c.tracado);
        // Without this reset, latencies left by the case before would still be in the other
        // curves, and reading the wrong pair could pass.
        g_ondas(EXAME_P300, 1) = typ__ondas{};
        r(EXAME_P300).Latencia(c.esq, 1) = 3.0f;
        r(EXAME_P300).Latencia(uint8_t(c.esq + 1), 1) = 3.5f;
        const tabela_resultados t = monta(EXAME_P300, "P300");
        EXPECT_EQ(t.titulo, QString::fromLatin1(c.titulo)) << c.tracado;
        EXPECT_TRUE(t.linhas[3].contains(QStringLiteral("#1#3,00ms"))) << c.tracado;
        EXPECT_TRUE(t.linhas[3].contains(QStringLiteral("#2#3,50ms"))) << c.tracado;
        EXPECT_EQ(t.altura_linha, 230.0f);
    }
}

TEST_F(ResultsTable, EcochGBaselineCorrections)
{
    typ__resultados_analise& x = r(EXAME_ECOCHG);
    for (uint8_t c : {1, 2}) {
        x.Latencia(c, 1) = 1.0f;
        x.Latencia(c, 2) = 1.5f;
        x.Latencia(c, 3) = 2.0f;
    }
    // Slots 5 and 6 hold SP and AP taken from the baseline, and slot 7 their ratio in percent:
    // 3.125 / 12.5 = 25%.
    x.Amplitude_resultante(1, 5) = 3.125f;  // SP-BL left
    x.Amplitude_resultante(1, 6) = 12.5f;
    x.Amplitude_resultante(1, 7) = 25.0f;
    x.Amplitude_resultante(2, 3) = 0.75f;   // AP right keeps its own amplitude
    const tabela_resultados t = monta(EXAME_ECOCHG, "ECOCHG");
    // The baseline is its own reference, so its amplitude prints as a fixed "0uV" and not as the
    // dashes a zero gets elsewhere.
    EXPECT_EQ(t.linhas[3], QStringLiteral("N#07#E#B#1#0#BL;N#8#D#N#1#1#1,00ms;N#8#D#N#1#1#0uV;N#2#E#N#1#0#;"
                                          "N#8#D#N#1#2#1,00ms;N#8#D#N#1#2#0uV;N#2#E#N#1#0#"));
    // 3.125 is exact in binary, so "3,13" also fixes the rounding: halves go away from zero, where
    // rounding to even would give 3,12.
    EXPECT_TRUE(t.linhas[4].contains(QStringLiteral("N#8#D#N#1#1#3,13uV")));   // from SP-BL
    EXPECT_TRUE(t.linhas[4].contains(QStringLiteral("N#8#D#N#1#2#---")));      // SP-BL right is "---"
    EXPECT_TRUE(t.linhas[5].contains(QStringLiteral("N#8#D#N#1#1#12,50uV")));
    // Slot 6 is zero on the right, so AP falls back to the amplitude in its own slot 3.
    EXPECT_TRUE(t.linhas[5].contains(QStringLiteral("N#8#D#N#1#2#0,75uV")));
    EXPECT_EQ(t.linhas[7], QStringLiteral("N#43#C#B#1#0#Resultados"));
    EXPECT_EQ(t.linhas[11], QStringLiteral("N#07#E#B#1#0#SP/AP;N#18#D#N#1#1#25,00%;N#18#D#N#1#2#---"));
}

} // namespace
