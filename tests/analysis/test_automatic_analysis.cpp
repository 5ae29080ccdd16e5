/*
 * Runs the automatic analysis on synthetic traces with dips at known samples and checks the waves,
 * intervals and judgements it finds, both in the record and in the database. SetUp builds trace 2
 * of exam type 1 with two channels; a test may then change the samples, scale, limits or triggers
 * before calling sub__analisa_automaticamente_sinal for one channel at a time. Its return code
 * tells stored, not applicable, no signal row and failed apart. A failed run must leave rows,
 * trace row and record as they were. The last test covers the rescaling used for display and needs
 * no database.
 */
#include "analysis_fixture.h"

#include "analysis/analysis_results.h"
#include "analysis/automatic_analysis.h"
#include "analysis/amplitude_scale.h"
#include "display/display_scale.h"
#include "database/database.h"

#include <QSqlQuery>

using namespace anatest;

namespace {

// Channel 1 has dips at samples 140, 380 and 560, standing for waves I, III and V; channel 2 has a
// single dip at 600. The 1000 samples span 10 ms, so sample 140 lies at 1.40 ms.
class AutomaticAnalysis : public AnalysisDb {
protected:
    void SetUp() override
    {
        AnalysisDb::SetUp();
        // The search and the judging both read these limits, so they are loaded before any range
        // is looked up.
        ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
        add_consultation(5);
        // The trace's row starts with criterion and range 0 while the record gets real ones below,
        // so a test can see the analysis write them to the database.
        lista_ = add_trace(5, 1, 2, 0, 0);
        sinal1_ = add_signal(lista_, 1);
        sinal2_ = add_signal(lista_, 2);
        faixa_ = faixa_adulto(QStringLiteral("110-110"));
        const auto nos = [] {
            std::vector<No> v;
            // Position, depth and height of the bump that follows. Wave V is 1000 units deep and
            // gives 1000 × 10 ÷ 4097 = 2.44 µV; its bump of 250 gives −0.61.
            for (const auto& p : {vale(140, 500, 250), vale(380, 250, 250), vale(560, 1000, 250)})
                v.insert(v.end(), p.begin(), p.end());
            return v;
        }();
        typ__ondas& o = prepara_tracado(1, 2, tracado(1000, nos), 1);
        // No bump follows this dip, so its valley amplitude comes out as 0.
        prepara_tracado(1, 2, tracado(1000, vale(600, 500)), 2);
        o.resultados_analise.id_criterio_analise = 1;
        o.resultados_analise.id_faixa = faixa_;
    }
    qint64 linhas(qint64 sinal)
    {
        return count(QStringLiteral("Consulta_Resultados_analise"), QStringLiteral("Id_Sinais_Aquisitados=?"), {sinal});
    }
    // A column name cannot be bound as a parameter, so it is joined into the text; only the row's
    // key is bound.
    QVariant coluna_lista(const char* coluna)
    {
        return scalar(QStringLiteral("SELECT ") + QString::fromLatin1(coluna) +
                          QStringLiteral(" FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"),
                      {lista_});
    }
    qint64 lista_ = 0, sinal1_ = 0, sinal2_ = 0;
    int32_t faixa_ = 0;
};

TEST_F(AutomaticAnalysis, BothChannelsStoreSevenPeaksAndSevenIntervals)
{
    for (uint8_t c : {1, 2})
        ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, c, QStringLiteral("1µV"), g_ondas),
                  resultado_analise_automatica::Armazenada);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    // Seven wave slots and seven interval slots. A wave that was not found still has its row, as
    // channel 2 shows with its single dip.
    EXPECT_EQ(linhas(sinal1_), 14);
    EXPECT_EQ(linhas(sinal2_), 14);
    EXPECT_EQ(coluna_lista("Id_Criterio_Analise").toInt(), 1);
    EXPECT_EQ(coluna_lista("Id_faixa").toInt(), faixa_);

    // Every stored row equals the record's slot.
    const typ__resultados_analise& r = g_ondas(1, 2).resultados_analise;
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("SELECT Id_canal, Pico_analise, Analise, Latencia, Amplitude_resultante, Amplitude_pico, "
                          "Latencia_vale, Amplitude_vale FROM Consulta_Resultados_analise"));
    int n = 0;
    while (q.next()) {
        const uint8_t c = uint8_t(q.value(0).toInt()), s = uint8_t(q.value(1).toInt());
        // Narrowed to float so that the comparison with the record can be exact.
        const valores_resultado v{uint8_t(q.value(2).toInt()), float(q.value(3).toDouble()), float(q.value(4).toDouble()),
                                  float(q.value(5).toDouble()), float(q.value(6).toDouble()),
                                  float(q.value(7).toDouble())};
        EXPECT_EQ(v, gfun__valores_do_registro(r, c, s)) << int(c) << "/" << int(s);
        ++n;
    }
    // Also catches a query that failed or found nothing, in which case the loop above would have
    // compared no rows at all.
    EXPECT_EQ(n, 28);

    // Channel 1: the three dips, judged within; channel 2: one dip at 600,
    // found at 600 beyond the norm of V (509..585).
    EXPECT_EQ(r.Analise(1, 1), 1);
    EXPECT_FLOAT_EQ(r.Latencia(1, 1), 1.40f);
    // Peak minus valley: 2.44 − (−0.61) = 3.05.
    EXPECT_FLOAT_EQ(r.Amplitude_resultante(1, 5), 3.05f);
    EXPECT_EQ(r.Analise(1, 9), 1);
    EXPECT_FLOAT_EQ(r.Amplitude_resultante(1, 14), 1.67f);  // 3.05 ÷ 1.83
    // Code 2 marks a wave outside its norm, here 6.00 ms against an upper limit of 5.85; code 1
    // marks one within it.
    EXPECT_EQ(r.Analise(2, 5), 2);
    EXPECT_FLOAT_EQ(r.Latencia(2, 5), 6.00f);
    EXPECT_EQ(r.Analise(2, 1), 0);
    EXPECT_EQ(r.Analise(2, 9), 0);  // I missing: I-V is 0 and not judged
}

TEST_F(AutomaticAnalysis, TheRangeTheSearchChoseJudgesTheIntervals)
{
    // As the analysis of every trace leaves it: criterion 1, no range yet.
    g_ondas(1, 2).resultados_analise.id_faixa = 0;
    ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, 1, QStringLiteral("1µV"), g_ondas),
              resultado_analise_automatica::Armazenada);
    EXPECT_EQ(g_ondas(1, 2).resultados_analise.id_faixa, faixa_);
    EXPECT_EQ(coluna_lista("Id_faixa").toInt(), faixa_);
    // The intervals are 2.40, 4.20 and 1.80 ms. Code 1 in all three shows that they were judged
    // with the range just chosen, not with the 0 the record started from.
    for (int slot : {8, 9, 10})
        EXPECT_EQ(scalar(QStringLiteral("SELECT Analise FROM Consulta_Resultados_analise "
                                        "WHERE Id_Sinais_Aquisitados=? AND Pico_analise=?"),
                         {sinal1_, slot})
                      .toInt(),
                  1)
            << slot;
}

TEST_F(AutomaticAnalysis, WaveThreeMissingLeavesItsIntervalsUnjudged)
{
    const auto nos = [] {
        std::vector<No> v;
        for (const auto& p : {vale(140, 500, 250), vale(560, 1000, 250)})
            v.insert(v.end(), p.begin(), p.end());
        return v;
    }();
    // Replaces the samples of channel 1 by a trace without the dip at 380.
    prepara_tracado(1, 2, tracado(1000, nos), 1);
    ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, 1, QStringLiteral("1µV"), g_ondas),
              resultado_analise_automatica::Armazenada);
    // I-III and III-V both need wave III. I-V in slot 9 does not, so it is left out here.
    for (int slot : {8, 10}) {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT Latencia, Analise FROM Consulta_Resultados_analise "
                                 "WHERE Id_Sinais_Aquisitados=? AND Pico_analise=?"));
        q.addBindValue(sinal1_);
        q.addBindValue(slot);
        // The row has to exist: the zeros below are stored values, not the absence of a row.
        ASSERT_TRUE(q.exec() && q.next()) << slot;
        EXPECT_EQ(q.value(0).toDouble(), 0.0) << slot;
        EXPECT_EQ(q.value(1).toInt(), 0) << slot;
    }
}

TEST_F(AutomaticAnalysis, AWindowWithManyDipsIsSearchedToItsEnd)
{
    // 150 alternating dips over window V (samples 450..749).
    std::vector<float> amostras = tracado(1000, {});
    // Every second sample from 451 to 749 drops to the same level, so the window holds 150 equal
    // candidates. The search has to get through them all, and still mark one wave V without a
    // message.
    for (int i = 451; i < 750; i += 2)
        amostras[size_t(i)] = 1948.0f;
    prepara_tracado(1, 2, amostras, 1);
    ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, 1, QStringLiteral("1µV"), g_ondas),
              resultado_analise_automatica::Armazenada);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Consulta_Resultados_analise "
                                    "WHERE Id_Sinais_Aquisitados=? AND Pico_analise=5 AND Analise<>0"),
                     {sinal1_})
                  .toInt(),
              1);
}

TEST_F(AutomaticAnalysis, AnalysingTwiceReplacesTheRowsInPlace)
{
    ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, 1, QStringLiteral("1µV"), g_ondas),
              resultado_analise_automatica::Armazenada);
    // Joins all keys into one string, so a row that was deleted and inserted under a new key would
    // change it.
    const QVariant chaves = scalar(QStringLiteral("SELECT group_concat(id_indice_resultados) FROM Consulta_Resultados_analise"));
    ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, 1, QStringLiteral("1µV"), g_ondas),
              resultado_analise_automatica::Armazenada);
    EXPECT_EQ(linhas(sinal1_), 14);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(id_indice_resultados) FROM Consulta_Resultados_analise")), chaves);
}

TEST_F(AutomaticAnalysis, OtherExamTypesAreNotAnalysed)
{
    add_signal(add_trace(5, 2, 1), 1);
    // A copy of a trace that can be analysed, so that the exam type alone is the reason for the
    // refusal.
    g_ondas(2, 1) = g_ondas(1, 2);
    EXPECT_EQ(sub__analisa_automaticamente_sinal(5, 2, 1, 1, QStringLiteral("1µV"), g_ondas),
              resultado_analise_automatica::NaoAplicavel);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
    // The copy was taken before any analysis ran, so code 0 means the record was not touched.
    EXPECT_EQ(g_ondas(2, 1).resultados_analise.Analise(1, 1), 0);
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(AutomaticAnalysis, WithoutASignalRowOnlyTheRecordHoldsTheResults)
{
    typ__ondas& o = g_ondas(1, 4);
    o = g_ondas(1, 2);
    // The trace gets its row but no signal row, so there is no signal key under which results
    // could be stored.
    add_trace(5, 1, 4);
    // The missing row does not stop the analysis: the waves are still found and kept in the
    // record, and only the storing is left out.
    EXPECT_EQ(sub__analisa_automaticamente_sinal(5, 1, 4, 1, QStringLiteral("1µV"), g_ondas),
              resultado_analise_automatica::SemSinal);
    EXPECT_EQ(o.resultados_analise.Analise(1, 1), 1);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(AutomaticAnalysis, UnknownStoredScaleIsAnalysedUnscaled)
{
    // A stored scale outside the 19 no longer flattens the trace: it is
    // analysed as held, just as when it was stored at the chosen scale.
    const QString armazenada = g_ondas(1, 2).Str_Fundo_Escala_Sinal_Aquisitado[1];
    ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, 1, armazenada, g_ondas),
              resultado_analise_automatica::Armazenada);
    // A copy, not a reference, because the second run writes over the same record.
    const typ__resultados_analise esperado = g_ondas(1, 2).resultados_analise;
    g_ondas(1, 2).Str_Fundo_Escala_Sinal_Aquisitado[1] = QStringLiteral("200µV");
    ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, 1, armazenada, g_ondas),
              resultado_analise_automatica::Armazenada);
    const typ__resultados_analise& r = g_ondas(1, 2).resultados_analise;
    int marcados = 0;
    for (uint8_t s = 1; s <= 7; ++s) {
        EXPECT_EQ(r.Latencia(1, s), esperado.Latencia(1, s)) << int(s);
        EXPECT_EQ(r.Analise(1, s), esperado.Analise(1, s)) << int(s);
        marcados += r.Analise(1, s) != 0;
    }
    // Guards the loop above: two records without any marked wave would agree as well.
    EXPECT_GT(marcados, 0);
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(AutomaticAnalysis, EachChannelIsRescaledFromItsOwnStoredScale)
{
    // Channel 1 stored at "2µV", channel 2 at "1µV", both shown at "1µV":
    // channel 1 is doubled about 2047, channel 2 stays as it is.
    g_ondas(1, 2).Str_Fundo_Escala_Sinal_Aquisitado[1] = QStringLiteral("2µV");
    for (uint8_t c : {1, 2})
        ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, c, QStringLiteral("1µV"), g_ondas),
                  resultado_analise_automatica::Armazenada);
    const typ__resultados_analise& r = g_ondas(1, 2).resultados_analise;
    // Channel 2: Y(600) = 1548 → 500 × 10 ÷ 4097 = 1.22.
    EXPECT_FLOAT_EQ(r.Amplitude_pico(2, 5), 1.22f);
    // Channel 1: Y(560) = 2047 + 2 × (1048 − 2047) = 49 → 1999 × 10 ÷ 4097 = 4.88.
    EXPECT_FLOAT_EQ(r.Amplitude_pico(1, 5), 4.88f);
}

// A stored result is a function of the stored signal and the criterion:
// whether the channel was ever drawn (a channel never drawn after its run
// has no fitted offset and a first-point height of 0), where its curve
// stands and at which scale it is shown change nothing. Channel 1 holds I,
// III and V (V 1000 units deep, 2.44 µV, which leaves the picture at "1µV"
// when the curve starts near the top, and at "100nV" wherever it stands),
// channel 2 one V at 600 (1.22 µV).
TEST_F(AutomaticAnalysis, TheResultsDependOnTheStoredSignalNotOnTheScreen)
{
    // One state in which the display may have left the trace before it is analysed.
    struct Tela {
        const char* nome;
        const char* escala;
        bool desenhado;   // the channel's offset fitted to its first point
        float offset;     // else where the curve was left
    };
    // The flat part of the trace lies at 2048, so an offset of −1700 starts the curve at 348 and
    // one of 3000 at 5048, past the 4096 at which drawing stops. The scales change the size of the
    // drawn curve as well.
    const Tela telas[] = {
        {"shown at 1µV", "1µV", true, 0.0f},
        {"never drawn, 1µV", "1µV", false, 0.0f},
        {"shown at 100nV", "100nV", true, 0.0f},
        {"never drawn, 100nV", "100nV", false, 0.0f},
        {"shown at 300nV near the top", "300nV", false, -1700.0f},
        {"shown at 100µV", "100µV", true, 0.0f},
        {"curve below the picture", "1µV", false, 3000.0f},
    };
    struct Pico {
        uint8_t canal, slot, analise;
        float latencia, resultante, pico, latencia_vale, vale;
    };
    // The resulting amplitude is peak minus valley, 1.22 − (−0.61) = 1.83 for wave I. The expected
    // values are the same for every display state above.
    const Pico esperados[] = {
        {1, 1, 1, 1.40f, 1.83f, 1.22f, 1.50f, -0.61f},  // 1548, valley 2298
        {1, 3, 1, 3.80f, 1.22f, 0.61f, 3.90f, -0.61f},  // 1798
        {1, 5, 1, 5.60f, 3.05f, 2.44f, 5.70f, -0.61f},  // 1048
        {2, 5, 2, 6.00f, 1.22f, 1.22f, 6.05f, 0.0f},    // 1548, past its norm, no bump after it
    };
    for (const Tela& t : telas) {
        SCOPED_TRACE(t.nome);
        typ__ondas& o = g_ondas(1, 2);
        // Cleared for each state, so that results of the previous one cannot satisfy the checks.
        // The criterion has to be set again, while the range stays 0 and is left to the search.
        o.resultados_analise = typ__resultados_analise{};
        o.resultados_analise.id_criterio_analise = 1;
        for (uint8_t c : {1, 2}) {
            o.Sng_Offset_Sinal[c] = t.offset;
            // A drawn channel keeps the height of its first point, offset plus first sample; one
            // never drawn has 0 there.
            o.sng_posicao_inicio_sinal[c] = t.desenhado ? t.offset + o.sng_sinal(c, 1) : 0.0f;
        }
        // Taken before the analysis, to be compared with the display state after it.
        const auto offsets = o.Sng_Offset_Sinal;
        const auto niveis = o.sng_posicao_inicio_sinal;
        for (uint8_t c : {1, 2})
            ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, c, QString::fromUtf8(t.escala), g_ondas),
                      resultado_analise_automatica::Armazenada);
        const typ__resultados_analise& r = o.resultados_analise;
        for (const Pico& e : esperados) {
            EXPECT_EQ(r.Analise(e.canal, e.slot), e.analise) << "channel " << int(e.canal) << " slot " << int(e.slot);
            EXPECT_FLOAT_EQ(r.Latencia(e.canal, e.slot), e.latencia) << "channel " << int(e.canal) << " slot " << int(e.slot);
            EXPECT_FLOAT_EQ(r.Amplitude_resultante(e.canal, e.slot), e.resultante)
                << "channel " << int(e.canal) << " slot " << int(e.slot);
            EXPECT_FLOAT_EQ(r.Amplitude_pico(e.canal, e.slot), e.pico) << "channel " << int(e.canal) << " slot " << int(e.slot);
            EXPECT_FLOAT_EQ(r.Latencia_vale(e.canal, e.slot), e.latencia_vale)
                << "channel " << int(e.canal) << " slot " << int(e.slot);
            EXPECT_FLOAT_EQ(r.Amplitude_vale(e.canal, e.slot), e.vale) << "channel " << int(e.canal) << " slot " << int(e.slot);
        }
        // The stored rows say the same, and V/I of channel 1 is 3.05 ÷ 1.83.
        EXPECT_FLOAT_EQ(scalar(QStringLiteral("SELECT Amplitude_resultante FROM Consulta_Resultados_analise "
                                              "WHERE Id_Sinais_Aquisitados=? AND Pico_analise=5"),
                               {sinal1_})
                            .toFloat(),
                        3.05f);
        EXPECT_FLOAT_EQ(r.Amplitude_resultante(1, 14), 1.67f);
        // The analysis leaves the display state of the trace alone.
        EXPECT_EQ(o.Sng_Offset_Sinal, offsets);
        EXPECT_EQ(o.sng_posicao_inicio_sinal, niveis);
    }
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(AutomaticAnalysis, AFailureUndoesTheWholeChannel)
{
    // Only slot 9, the I-V interval, is refused. The other slots would be accepted, so an empty
    // table afterwards shows that the channel is stored as a whole or not at all.
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON Consulta_Resultados_analise WHEN NEW.Pico_analise=9 "
                        "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    typ__resultados_analise& r = g_ondas(1, 2).resultados_analise;
    // Differs from what the analysis would find, code 1 at 1.40 ms, so a record that was restored
    // can be told from one that kept the new results.
    r.Analise(1, 1) = 3;
    r.Latencia(1, 1) = 1.25f;
    const typ__resultados_analise antes = r;
    EXPECT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, 1, QStringLiteral("1µV"), g_ondas),
              resultado_analise_automatica::Falhou);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
    // Still the 0 from SetUp: the trace's row is undone together with the results.
    EXPECT_EQ(coluna_lista("Id_faixa").toInt(), 0);
    // The record holds what it held before: nothing the database lacks.
    for (uint8_t s = 1; s <= 20; ++s)
        EXPECT_EQ(gfun__valores_do_registro(r, 1, s), gfun__valores_do_registro(antes, 1, s)) << int(s);
    EXPECT_EQ(r.id_faixa, antes.id_faixa);
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts()[0].contains(QStringLiteral("[sub__analisa_automaticamente_sinal]")));
}

// A search that stops part way (here wave V's window runs past the end of
// the 10 ms trace) has reported itself; nothing of it reaches the rows or
// the trace's row, and the record holds the earlier analysis again.
TEST_F(AutomaticAnalysis, ASearchThatStopsStoresNothingOverTheEarlierAnalysis)
{
    ASSERT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, 1, QStringLiteral("1µV"), g_ondas),
              resultado_analise_automatica::Armazenada);
    // Ordered by slot so that the lists from before and after can be compared entry by entry.
    const auto gravadas = [this] {
        QStringList r;
        QSqlQuery q = testdb::run(QStringLiteral("SELECT Pico_analise, Analise, Latencia, Amplitude_resultante, Latencia_vale, "
                                         "Amplitude_vale, Amplitude_pico FROM Consulta_Resultados_analise WHERE "
                                         "Id_Sinais_Aquisitados=? ORDER BY Pico_analise"),
                          {sinal1_});
        while (q.next())
            for (int i = 0; i < 7; ++i)
                r << q.value(i).toString();
        return r;
    };
    const QStringList antes_linhas = gravadas();
    ASSERT_FALSE(antes_linhas.isEmpty());
    // Put back to 0 so that a range written by the stopped search would show; the first analysis
    // had already stored one.
    exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET Id_faixa=0 WHERE Id_indice_lista_exames=?"), {lista_});
    const typ__resultados_analise antes = g_ondas(1, 2).resultados_analise;
    std::vector<typ__limites_analise> tardio = g_limites_analise;
    // The late end goes into each entry from index 1, so it takes effect whichever range the
    // search reads. A window ending at 12 ms cannot fit a trace of 10 ms.
    for (size_t i = 1; i < tardio.size(); ++i)
        tardio[i].sng_dados_picos[DADO_JANELA_FIM][5] = 12.0f;

    // The changed limits are passed as the last argument; the other calls leave it out, and
    // g_limites_analise itself stays as loaded.
    EXPECT_EQ(sub__analisa_automaticamente_sinal(5, 1, 2, 1, QStringLiteral("1µV"), g_ondas, tardio),
              resultado_analise_automatica::Falhou);
    EXPECT_EQ(gravadas(), antes_linhas);
    EXPECT_EQ(coluna_lista("Id_faixa").toInt(), 0);
    const typ__resultados_analise& r = g_ondas(1, 2).resultados_analise;
    for (uint8_t s = 1; s <= 20; ++s)
        EXPECT_EQ(gfun__valores_do_registro(r, 1, s), gfun__valores_do_registro(antes, 1, s)) << int(s);
    // Told once, by the search.
    ASSERT_EQ(prompts_.message_texts().size(), 1) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompts_.message_texts()[0].contains(QStringLiteral("Erro:9")));
    EXPECT_TRUE(prompts_.message_texts()[0].contains(QStringLiteral("[sub__analisar_sinal]")));
}

TEST(DisplayRescale, AboutTheZeroLineWithTheFirstPointKeptInPlace)
{
    typ__ondas o;
    matriz_amostras origem, destino;
    origem(1, 1) = 2147;
    origem(1, 2) = 1947;
    o.Sng_Offset_Sinal[1] = 10;
    o.sng_posicao_inicio_sinal[1] = 2157;  // offset + first point
    // Chosen scale first, then the stored one. The factor is 5 ÷ 10 about 2047: 2147 becomes 2047
    // + 100 × 0.5 = 2097, and 1947 becomes 1997.
    gsub__aplica_relacao_fundo_escala(destino, origem, 2, QStringLiteral("10µV"), QStringLiteral("5µV"), 1, o);
    EXPECT_EQ(destino(1, 1), 2097.0f);
    EXPECT_EQ(destino(1, 2), 1997.0f);
    // The offset takes up what the scaling moved: 2157 − 2097 = 60.
    EXPECT_EQ(o.Sng_Offset_Sinal[1], 60.0f);  // the first point is still drawn at 2157

    // Held within 187..4096.
    o.sng_posicao_inicio_sinal[1] = 100;
    gsub__aplica_relacao_fundo_escala(destino, origem, 2, QStringLiteral("5µV"), QStringLiteral("5µV"), 1, o);
    EXPECT_EQ(o.Sng_Offset_Sinal[1] + destino(1, 1), 187.0f);
    // Likewise at the other end, where 5000 is lowered to 4096 and the offset becomes 1949.
    o.sng_posicao_inicio_sinal[1] = 5000;
    gsub__aplica_relacao_fundo_escala(destino, origem, 2, QStringLiteral("5µV"), QStringLiteral("5µV"), 1, o);
    EXPECT_EQ(o.Sng_Offset_Sinal[1] + destino(1, 1), 4096.0f);

    // A chosen scale outside the list divides by nothing: the points are
    // taken unscaled, without a message.
    platform::PromptScript script;
    // Cleared because the previous call already left 2147 here, which would hide a call that
    // copied nothing.
    destino(1, 1) = 0;
    gsub__aplica_relacao_fundo_escala(destino, origem, 2, QStringLiteral("3µV"), QStringLiteral("5µV"), 1, o);
    EXPECT_EQ(destino(1, 1), 2147.0f);
    EXPECT_EQ(destino(1, 2), 1947.0f);
    EXPECT_TRUE(script.message_texts().isEmpty());
}

} // namespace
