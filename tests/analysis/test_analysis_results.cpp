/*
 * Checks that storing and deleting analysis results keeps two places in step: the rows of
 * Consulta_Resultados_analise, found by signal, channel and slot, and the record inside g_ondas(1,
 * 3). Tests store through the functions under test, then read the rows back with SQL and the
 * record through its accessors. Failures are provoked by SQLite triggers that abort one kind of
 * statement, after which both places must hold what they held before. Slots 1 to 7 hold waves and
 * 8 to 14 the intervals and amplitude relations made of them, so deleting a wave reaches into the
 * higher slots too.
 */
#include "analysis_fixture.h"

#include "analysis/analysis_results.h"
#include "analysis/interlatencies.h"
#include "analysis/peak_names.h"
#include "database/database.h"

using namespace anatest;

namespace {

// Sets up consultation 7 with trace 3 of exam type 1 and one signal row per channel. Criterion 1
// and range 2 stand in both the trace's row and the record, so a test can tell whether a deletion
// cleared them or kept them.
class AnalysisResults : public AnalysisDb {
protected:
    void SetUp() override
    {
        AnalysisDb::SetUp();
        add_consultation(7);
        lista_ = add_trace(7, 1, 3, 1, 2);
        sinal1_ = add_signal(lista_, 1);
        sinal2_ = add_signal(lista_, 2);
        g_ondas(1, 3).resultados_analise.id_criterio_analise = 1;
        g_ondas(1, 3).resultados_analise.id_faixa = 2;
    }
    // Gives the six stored values in the order of the fields of valores_resultado, or an empty
    // list when there is no such row. That difference lets a test tell a row of zeros from a
    // missing one.
    QVariantList linha(qint64 sinal, int canal, int slot)
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT Analise, Latencia, Amplitude_resultante, Amplitude_pico, Latencia_vale, "
                                 "Amplitude_vale FROM Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados=? "
                                 "AND Id_canal=? AND Pico_analise=?"));
        // The placeholders are positional, so the order of binding has to follow the WHERE clause.
        q.addBindValue(sinal);
        q.addBindValue(canal);
        q.addBindValue(slot);
        q.exec();
        QVariantList v;
        if (q.next())
            for (int i = 0; i < 6; ++i)
                v << q.value(i);
        return v;
    }
    qint64 linhas(qint64 sinal, int canal)
    {
        return count(QStringLiteral("Consulta_Resultados_analise"), QStringLiteral("Id_Sinais_Aquisitados=? AND Id_canal=?"),
                     {sinal, canal});
    }
    qint64 lista_ = 0, sinal1_ = 0, sinal2_ = 0;
};

TEST_F(AnalysisResults, StoringASlotTwiceKeepsOneRowWithTheSecondValues)
{
    // These values are all multiples of 0.25 and so exact in binary, which lets the row be
    // compared with double literals without rounding.
    const valores_resultado primeiro{1, 3.5f, 0.75f, 0.5f, 3.75f, -0.25f};
    const valores_resultado segundo{4, 3.25f, 1.5f, 1.25f, 3.5f, -0.25f};
    ASSERT_TRUE(gsub__analise_grava_pico(1, 3, 3, 1, primeiro, g_ondas, int32_t(sinal1_)));
    // The table holds a single row here, so the key needs no WHERE clause. It must be the same
    // after the second store: the row is updated in place, not added again.
    const qint64 chave = scalar(QStringLiteral("SELECT id_indice_resultados FROM Consulta_Resultados_analise")).toLongLong();
    ASSERT_TRUE(gsub__analise_grava_pico(1, 3, 3, 1, segundo, g_ondas, int32_t(sinal1_)));
    EXPECT_EQ(linhas(sinal1_, 1), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_indice_resultados FROM Consulta_Resultados_analise")).toLongLong(), chave);
    EXPECT_EQ(linha(sinal1_, 1, 3), (QVariantList{4, 3.25, 1.5, 1.25, 3.5, -0.25}));
    EXPECT_EQ(gfun__valores_do_registro(g_ondas(1, 3).resultados_analise, 1, 3), segundo);
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(AnalysisResults, SingleValuesSurviveTheRoundTrip)
{
    // None of these but 1.5 is exact in binary: 1.41f widened to double is not the double 1.41.
    // The columns are therefore narrowed to float before they are compared.
    const valores_resultado v{2, 1.41f, 1.59f, 0.98f, 1.5f, -0.61f};
    ASSERT_TRUE(gsub__analise_grava_pico(1, 3, 1, 2, v, g_ondas, int32_t(sinal2_)));
    const QVariantList l = linha(sinal2_, 2, 1);
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0].toInt(), 2);
    EXPECT_EQ(float(l[1].toDouble()), 1.41f);
    EXPECT_EQ(float(l[2].toDouble()), 1.59f);
    EXPECT_EQ(float(l[3].toDouble()), 0.98f);
    EXPECT_EQ(float(l[4].toDouble()), 1.5f);
    EXPECT_EQ(float(l[5].toDouble()), -0.61f);
}

TEST_F(AnalysisResults, CodeZeroIsAValidRow)
{
    ASSERT_TRUE(gsub__analise_grava_pico(1, 3, 2, 1, valores_resultado{}, g_ondas, int32_t(sinal1_)));
    // Six zeros, not an empty list: a result with code 0 is still written as a row.
    EXPECT_EQ(linha(sinal1_, 1, 2), (QVariantList{0, 0.0, 0.0, 0.0, 0.0, 0.0}));
}

TEST_F(AnalysisResults, ValuesFromTheRecordWhenAsked)
{
    gsub__valores_no_registro(g_ondas(1, 3).resultados_analise, 1, 9, {1, 4.0f, 0, 0, 0, 0});
    // Deliberately different from the record. With the flag true the record's values are the ones
    // stored, and they also come back through v, so none of the nines may survive.
    valores_resultado v{3, 9, 9, 9, 9, 9};
    ASSERT_TRUE(sub__analise_gravar(1, 3, 1, 9, true, v, g_ondas, int32_t(sinal1_)));
    EXPECT_EQ(v, (valores_resultado{1, 4.0f, 0, 0, 0, 0}));
    EXPECT_EQ(linha(sinal1_, 1, 9), (QVariantList{1, 4.0, 0.0, 0.0, 0.0, 0.0}));
}

TEST_F(AnalysisResults, AFailedStoreIsReportedAndLeavesTheRecord)
{
    // The table is empty, so storing has to go through an INSERT, which this trigger aborts.
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON Consulta_Resultados_analise "
                        "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    platform::PromptScript script;
    const valores_resultado antes{3, 2.5f, 0.5f, 0.25f, 2.75f, 0};
    // Writes the record alone, with no row behind it, so that the failed store has earlier values
    // it could wrongly overwrite.
    gsub__valores_no_registro(g_ondas(1, 3).resultados_analise, 1, 1, antes);
    EXPECT_FALSE(gsub__analise_grava_pico(1, 3, 1, 1, {1, 1.5f, 1, 1, 2, 0}, g_ondas, int32_t(sinal1_)));
    EXPECT_EQ(linhas(sinal1_, 1), 0);
    // Memory never holds what the database lacks.
    EXPECT_EQ(gfun__valores_do_registro(g_ondas(1, 3).resultados_analise, 1, 1), antes);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[sub__analise_gravar]")));
}

TEST_F(AnalysisResults, DeletingOneSlotLeavesTheOthers)
{
    // Latency equals the slot number, so a value that ended up in the wrong slot would show.
    for (uint8_t s = 1; s <= 3; ++s)
        ASSERT_TRUE(gsub__analise_grava_pico(1, 3, s, 1, {1, float(s), 1.0f, 0.5f, float(s) + 0.25f, -0.5f}, g_ondas,
                                             int32_t(sinal1_)));
    // The arguments run patient, consultation, exam type, trace, channel and slot; false asks for
    // that one slot, not the whole channel.
    ASSERT_TRUE(gsub__analise_excluir(1, 7, 1, 3, 1, 2, false, g_ondas, gfun__nomes_picos_exame(1)));
    const typ__resultados_analise& r = g_ondas(1, 3).resultados_analise;
    EXPECT_EQ(r.Analise(1, 2), 0);
    EXPECT_EQ(r.Latencia(1, 2), 0.0f);
    EXPECT_EQ(r.Amplitude_resultante(1, 2), 0.0f);
    EXPECT_EQ(r.Latencia(1, 1), 1.0f);
    EXPECT_EQ(r.Latencia(1, 3), 3.0f);
    // Counts wave slots only, because deleting a wave may store interval rows from slot 8 upwards.
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise"),
                    QStringLiteral("Id_Sinais_Aquisitados=? AND Id_canal=1 AND Pico_analise<=7"), {sinal1_}),
              2);
    EXPECT_TRUE(linha(sinal1_, 1, 2).isEmpty());
    EXPECT_EQ(r.id_faixa, 2);  // one slot: criterion and range stay
}

// Waves I, III and V of channel 2 stored with their intervals, as marking
// them leaves them; then one of them deleted.
TEST_F(AnalysisResults, DeletingOneWaveStoresTheChannelsIntervalsAgain)
{
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    // The intervals are judged against a range, so the placeholder 2 from SetUp gives way to one
    // looked up among the adult ranges.
    g_ondas(1, 3).resultados_analise.id_faixa = faixa_adulto(QStringLiteral("060-060"));
    // Indexed by wave number; places 0, 2 and 4 are fillers that the loop never reads.
    const float latencias[] = {0, 1.7f, 0, 3.9f, 0, 5.9f};
    const float amplitudes[] = {0, 0.4f, 0, 0.44f, 0, 0.86f};
    for (uint8_t onda : {1, 3, 5}) {
        ASSERT_TRUE(gsub__analise_grava_pico(1, 3, onda, 2, {3, latencias[onda], amplitudes[onda], 0, 0, 0}, g_ondas,
                                             int32_t(sinal2_)));
        // Called after each wave, so the early passes work with waves still missing and only the
        // last one sees all three.
        ASSERT_TRUE(gsub__analise_grava_interlatencias_interamplitudes(1, 3, 2, g_ondas, int32_t(sinal2_)));
    }
    // Slot 8 is I-III: 3.9 − 1.7 = 2.2. The tolerance absorbs the float subtraction.
    ASSERT_NEAR(linha(sinal2_, 2, 8).value(1).toDouble(), 2.2, 1e-5);
    // Must differ from zero now, or the zero expected after the deletion would prove nothing.
    ASSERT_NE(linha(sinal2_, 2, 11).value(2).toDouble(), 0.0);
    const QVariantList iii_v = linha(sinal2_, 2, 10);
    const QVariantList iii_v_amplitude = linha(sinal2_, 2, 13);

    ASSERT_TRUE(gsub__analise_excluir(1, 7, 1, 3, 2, 1, false, g_ondas, gfun__nomes_picos_exame(1)));
    EXPECT_TRUE(linha(sinal2_, 2, 1).isEmpty());
    // I-III and I-V: no latency, no judgement; the relations made of I: nothing.
    for (int slot : {8, 9})
        EXPECT_EQ(linha(sinal2_, 2, slot), (QVariantList{0, 0.0, 0.0, 0.0, 0.0, 0.0})) << slot;
    // value(2) of an empty list also converts to 0.0, so this accepts a zeroed row as well as an
    // absent one.
    for (int slot : {11, 12, 14})
        EXPECT_EQ(linha(sinal2_, 2, slot).value(2).toDouble(), 0.0) << slot;
    // III-V stands as it was.
    EXPECT_EQ(linha(sinal2_, 2, 10), iii_v);
    EXPECT_EQ(linha(sinal2_, 2, 13), iii_v_amplitude);
    const typ__resultados_analise& r = g_ondas(1, 3).resultados_analise;
    for (int slot : {8, 9}) {
        EXPECT_EQ(r.Latencia(2, slot), 0.0f) << slot;
        EXPECT_EQ(r.Analise(2, slot), 0) << slot;
    }
    for (int slot : {11, 12, 14})
        EXPECT_EQ(r.Amplitude_resultante(2, slot), 0.0f) << slot;
    EXPECT_FLOAT_EQ(r.Latencia(2, 10), 2.0f);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join('\n').toStdString();
}

TEST_F(AnalysisResults, AFailedIntervalStoreLeavesTheDeletedWaveInPlace)
{
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    for (uint8_t onda : {1, 3})
        ASSERT_TRUE(gsub__analise_grava_pico(1, 3, onda, 2, {3, float(onda), 0.5f, 0, 0, 0}, g_ondas,
                                             int32_t(sinal2_)));
    ASSERT_TRUE(gsub__analise_grava_interlatencias_interamplitudes(1, 3, 2, g_ondas, int32_t(sinal2_)));
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON Consulta_Resultados_analise "
                        "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    platform::PromptScript script;
    EXPECT_FALSE(gsub__analise_excluir(1, 7, 1, 3, 2, 1, false, g_ondas, gfun__nomes_picos_exame(1)));
    EXPECT_EQ(script.message_texts().size(), 1);
    // Neither the row of wave I nor the interval made of it went.
    EXPECT_EQ(linha(sinal2_, 2, 1).value(1).toDouble(), 1.0);
    EXPECT_EQ(linha(sinal2_, 2, 8).value(1).toDouble(), 2.0);
    EXPECT_EQ(g_ondas(1, 3).resultados_analise.Latencia(2, 1), 1.0f);
    EXPECT_EQ(g_ondas(1, 3).resultados_analise.Latencia(2, 8), 2.0f);
}

TEST_F(AnalysisResults, DeletingAWholeChannelClearsItsRowsAndTheCriterion)
{
    // Both channels get the same slots, two waves and two from the interval part, so clearing
    // channel 2 can be told from clearing the whole trace.
    for (uint8_t c = 1; c <= 2; ++c)
        for (uint8_t s : {1, 5, 8, 14})
            ASSERT_TRUE(gsub__analise_grava_pico(1, 3, s, c, {1, 2.0f, 1.0f, 0, 0, 0}, g_ondas,
                                                 int32_t(c == 1 ? sinal1_ : sinal2_)));
    // Slot 0 with the flag true means the whole channel.
    ASSERT_TRUE(gsub__analise_excluir(1, 7, 1, 3, 2, 0, true, g_ondas, gfun__nomes_picos_exame(1)));
    EXPECT_EQ(linhas(sinal2_, 2), 0);
    EXPECT_EQ(linhas(sinal1_, 1), 4);
    const typ__resultados_analise& r = g_ondas(1, 3).resultados_analise;
    for (int s = 1; s <= 15; ++s) {
        EXPECT_EQ(r.Analise(2, s), 0) << s;
        EXPECT_EQ(r.Latencia(2, s), 0.0f) << s;
    }
    EXPECT_EQ(r.Latencia(1, 5), 2.0f);
    // Criterion and range belong to the trace, not to a channel, so they go to 0 although channel
    // 1 keeps its four rows.
    EXPECT_EQ(r.id_criterio_analise, 0);
    EXPECT_EQ(r.id_faixa, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Id_Criterio_Analise FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"),
                     {lista_}).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Id_faixa FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"),
                     {lista_}).toInt(), 0);
}

// Finding no row counts as success: the call returns true and shows no message.
TEST_F(AnalysisResults, NothingToDeleteIsSilent)
{
    EXPECT_TRUE(gsub__analise_excluir(1, 7, 1, 3, 1, 4, false, g_ondas, gfun__nomes_picos_exame(1)));
    EXPECT_TRUE(gsub__analise_excluir(1, 7, 1, 3, 1, 0, true, g_ondas, gfun__nomes_picos_exame(1)));
    // Another patient's key finds nothing either.
    ASSERT_TRUE(gsub__analise_grava_pico(1, 3, 1, 1, {1, 2.0f, 1.0f, 0, 0, 0}, g_ondas, int32_t(sinal1_)));
    EXPECT_TRUE(gsub__analise_excluir(2, 7, 1, 3, 1, 1, false, g_ondas, gfun__nomes_picos_exame(1)));
    EXPECT_EQ(linhas(sinal1_, 1), 1);
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(AnalysisResults, AFailedDeleteChangesNeitherRowsNorRecord)
{
    // SQLite fires the trigger once per affected row, so without a stored row the DELETE would not
    // be refused.
    ASSERT_TRUE(gsub__analise_grava_pico(1, 3, 1, 1, {1, 2.0f, 1.0f, 0, 0, 0}, g_ondas, int32_t(sinal1_)));
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON Consulta_Resultados_analise "
                        "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    platform::PromptScript script;
    EXPECT_FALSE(gsub__analise_excluir(1, 7, 1, 3, 1, 0, true, g_ondas, gfun__nomes_picos_exame(1)));
    // The database layer reports the refused statement; nobody reports it twice.
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gfun__Abre_Tabela]")));
    EXPECT_EQ(linhas(sinal1_, 1), 1);
    EXPECT_EQ(g_ondas(1, 3).resultados_analise.Latencia(1, 1), 2.0f);
    EXPECT_EQ(g_ondas(1, 3).resultados_analise.id_faixa, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Id_faixa FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"),
                     {lista_}).toInt(), 2);
}

} // namespace
