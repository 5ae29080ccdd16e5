/*
 * Runs the analysis commands against a real database and the global g_ondas, checking three things
 * after each: result rows, the in-memory record and the messages shown. The fixture prepares
 * consultation 8 with analysable BERA traces, and each test then takes one route through the
 * commands: the whole consultation, one selected trace, deletion, the choice and check of a
 * stimulus range, or reloading stored results. Messages go to the scripted prompts_, so an
 * unexpected question shows up as text in its list.
 */
#include "analysis_fixture.h"

#include "acquisition/trace_load.h"
#include "analysis/analysis_commands.h"
#include "analysis/analysis_results.h"
#include "config/typ_ini.h"
#include "database/database.h"

using namespace anatest;

namespace {

// Needs no fixture, as the functions only build strings. The comparison is exact, including the
// \r\n breaks and the differing spacing before the question marks.
TEST(AnalysisQuestions, Texts)
{
    EXPECT_EQ(gfun__pergunta_analisar_tracado(QStringLiteral("3"), QStringLiteral("X - [0002]")),
              QStringLiteral("Você está prestes a analisar o Traçado 3 com a qualificação \r\nX - [0002].\r\nContinuar?"));
    EXPECT_EQ(gfun__pergunta_analisar_todos(QStringLiteral("Quorvel-Pirov-Adultos")),
              QStringLiteral("Analisar todos os traçados desta consulta, utilizando\r\n"
                             "o critério selecionado nas opções do programa:\r\n"
                             "Critério:[Quorvel-Pirov-Adultos]\r\nContinuar ?"));
    EXPECT_EQ(gfun__pergunta_apagar_todas(),
              QStringLiteral("Tem certeza que deseja excluir todas as análises desta consulta?"));
    EXPECT_EQ(gfun__pergunta_apagar_tracado(QStringLiteral("4")),
              QStringLiteral("Tem certeza que deseja excluir as análises do traçado 4?"));
}

// Consultation 8 with the same synthetic trace under three codes, so a command aimed at one trace
// can be checked for leaving the others alone.
class AnalysisCommands : public AnalysisDb {
protected:
    void SetUp() override
    {
        // The base must run first: it installs the database that the rows go into and dimensions
        // g_ondas for prepara_tracado.
        AnalysisDb::SetUp();
        add_consultation(8);
        g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 1;
        // Traces 1, 4 and 7 of BERA have signals; trace 2 has a list row only.
        for (uint8_t t : {1, 4, 7}) {
            const qint64 lista = add_trace(8, 1, t, 1, 1);
            sinal_[t][1] = add_signal(lista, 1);
            sinal_[t][2] = add_signal(lista, 2);
            // Both channels get the same shape: a single dip to 1048 at sample 560 and a bump to
            // 2298 at 570. With 1000 samples over 10ms the dip lies at 5.6 ms. The rest is flat,
            // so some waves cannot be found, which the first analysis test relies on.
            prepara_tracado(1, t, tracado(1000, vale(560, 1000, 250)), 1);
            prepara_tracado(1, t, tracado(1000, vale(560, 1000, 250)), 2);
        }
        add_trace(8, 1, 2, 1, 1);
    }
    // Counts the result rows of both channels together, through the signal keys saved in SetUp. It
    // is meaningful for traces 1, 4 and 7 only; other entries hold key 0.
    qint64 linhas(int t) const
    {
        return count(QStringLiteral("Consulta_Resultados_analise"), QStringLiteral("Id_Sinais_Aquisitados IN (?, ?)"),
                     {sinal_[t][1], sinal_[t][2]});
    }
    // Indexed directly by trace code and channel, both counted from 1: size 8 reaches trace 7 and
    // size 3 reaches channel 2, leaving row and column 0 unused.
    qint64 sinal_[8][3] = {};
};

// The list of traces to analyse comes from the records that have a signal, so trace 2 adds neither
// to the returned count nor to the progress total.
TEST_F(AnalysisCommands, AnalyseEveryTraceWithASignal)
{
    const preparo_analise_todos p = gfun__prepara_analise_todos(EXAME_BERA);
    EXPECT_EQ(p.id_criterio, 1);
    EXPECT_EQ(p.nome, QStringLiteral("Quorvel-Pirov-Adultos"));
    EXPECT_TRUE(p.possui_faixas);
    std::vector<std::pair<int, int>> progresso;
    EXPECT_EQ(gsub__analisa_todos_tracados(8, EXAME_BERA, p, QStringLiteral("1µV"), g_ondas,
                                           [&](int v, int m) { progresso.emplace_back(v, m); }),
              3);
    // Progress is reported once before the first trace and once after each, so three traces give
    // four calls and the last one reaches the maximum.
    EXPECT_EQ(progresso, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    for (int t : {1, 4, 7}) {
        // 28 rows are 2 channels times 14 result slots. Slots whose wave was not found are stored
        // too, so the number does not depend on how many peaks the trace has.
        EXPECT_EQ(linhas(t), 28) << t;
        EXPECT_EQ(g_ondas(1, t).resultados_analise.id_criterio_analise, 1);
        // The range the search chose for 110 dB, which also judges the intervals.
        EXPECT_EQ(g_ondas(1, t).resultados_analise.id_faixa, faixa_adulto(QStringLiteral("110-110")));
        EXPECT_EQ(g_ondas(1, t).resultados_analise.Analise(1, 5), 1) << t;
        EXPECT_EQ(g_ondas(1, t).resultados_analise.Analise(1, 10), 0) << t;  // III missing: not judged
    }
    // The chosen range has to reach the list row in the database as well as the record in memory;
    // this counts the three stored rows.
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames"), QStringLiteral("Id_faixa=? AND Id_indice_consulta=8 AND Id_Exame IN (1, 4, 7)"),
                    {faixa_adulto(QStringLiteral("110-110"))}),
              3);
    EXPECT_EQ(g_ondas(1, 2).resultados_analise.id_criterio_analise, 0);  // no signal: untouched
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
}

// Criterion 30 is created without any row in Criterio_Analise_Dados, so there is no range to
// search with. Both the whole run and the single-trace command must stop before changing anything.
TEST_F(AnalysisCommands, ACriterionWithoutRangesAnalysesNothing)
{
    // Loads the limits of criterion 1 beforehand, so usable ranges are already in memory. A run
    // that went on with those leftovers instead of noticing that criterion 30 is empty would write
    // rows and fail the test.
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (30, 'Vazio', 1)"));
    g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 30;
    const preparo_analise_todos p = gfun__prepara_analise_todos(EXAME_BERA);
    EXPECT_FALSE(p.possui_faixas);
    // A mark to detect changes: if the run assigned its criterion before checking for ranges, this
    // 1 would become 30.
    g_ondas(1, 4).resultados_analise.id_criterio_analise = 1;
    // Nothing is touched, and the operator is told why.
    EXPECT_EQ(gsub__analisa_todos_tracados(8, EXAME_BERA, p, QStringLiteral("1µV"), g_ondas), 0);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
    EXPECT_EQ(g_ondas(1, 4).resultados_analise.id_criterio_analise, 1);
    const QString aviso = QStringLiteral("O critério de análise escolhido não possui faixas de estímulo cadastradas: "
                                         "nenhum traçado foi analisado.");
    EXPECT_EQ(prompts_.message_texts(), QStringList{aviso});

    // The single-trace command returns true here although it analysed nothing, so its result alone
    // does not tell whether rows were written. It shows the same message, which therefore appears
    // a second time in the list.
    EXPECT_TRUE(gsub__analisa_tracado_com_criterio(8, EXAME_BERA, 4, 30, QStringLiteral("1µV"), g_ondas));
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
    EXPECT_EQ(g_ondas(1, 4).resultados_analise.id_criterio_analise, 1);
    EXPECT_EQ(prompts_.message_texts(), (QStringList{aviso, aviso}));
}

// For an exam type other than BERA the run still assigns the criterion to the record but writes no
// result rows.
TEST_F(AnalysisCommands, OtherExamTypesGetTheCriterionButNoAnalysis)
{
    g_ini.analise[EXAME_MLR].lng_id_criterio_analise = 1;
    // The flag alone makes the trace count. It has no samples and no list row, and the run still
    // returns 1, so the return value means traces handled, not traces with stored results.
    g_ondas(2, 5).boo_possui_sinal = true;
    const preparo_analise_todos p = gfun__prepara_analise_todos(EXAME_MLR);
    EXPECT_EQ(gsub__analisa_todos_tracados(8, EXAME_MLR, p, QStringLiteral("1µV"), g_ondas), 1);
    EXPECT_EQ(g_ondas(2, 5).resultados_analise.id_criterio_analise, 1);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
}

// Follows one operator session in order: choose a criterion, analyse two traces, delete one, then
// delete all. Each step checks the traces it should not touch as well as the one it should.
TEST_F(AnalysisCommands, AnalyseTheSelectedTraceThenDeleteItAndAll)
{
    estado_qualificacao q;
    ASSERT_TRUE(sub__carrega_e_seleciona_combo_qualificacao(q, 0, EXAME_BERA, true));
    gsub__prepara_analise_selecionado(q);
    EXPECT_EQ(q.selecionado, 1);
    // Not yet the trace's criterion: the operator has not confirmed.
    EXPECT_EQ(g_ondas(1, 4).resultados_analise.id_criterio_analise, 0);

    // Only trace 4 is given a range beforehand. Trace 7 goes in without one and still ends with 28
    // rows, so the command does not depend on it.
    g_ondas(1, 4).resultados_analise.id_faixa = faixa_adulto(QStringLiteral("110-110"));
    ASSERT_TRUE(gsub__analisa_tracado_com_criterio(8, EXAME_BERA, 4, 1, QStringLiteral("1µV"), g_ondas));
    ASSERT_TRUE(gsub__analisa_tracado_com_criterio(8, EXAME_BERA, 7, 1, QStringLiteral("1µV"), g_ondas));
    EXPECT_EQ(linhas(4), 28);
    EXPECT_EQ(linhas(7), 28);
    // Trace 1 has signals too, but was not asked for, so it must have no rows.
    EXPECT_EQ(linhas(1), 0);

    // Deleting one trace removes its rows and also resets its record: range and latency return to
    // 0. The 28 rows of trace 7 must survive.
    ASSERT_TRUE(gsub__apaga_analise_tracado(1, 8, EXAME_BERA, 4, g_ondas));
    EXPECT_EQ(linhas(4), 0);
    EXPECT_EQ(linhas(7), 28);
    EXPECT_EQ(g_ondas(1, 4).resultados_analise.id_faixa, 0);
    EXPECT_EQ(g_ondas(1, 4).resultados_analise.Latencia(1, 5), 0.0f);

    ASSERT_TRUE(gsub__apaga_analises_todos(1, 8, EXAME_BERA, g_ondas));
    // Counts the whole table without a condition, so a row left behind under any signal key would
    // be noticed.
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
}

// The range used for validation must come from the intensity text and the criterion, not from the
// range stored in the record.
TEST_F(AnalysisCommands, ValidationRangeIsTheOneTheSearchTakesForTheIntensity)
{
    // Whatever range the trace row holds: a new row holds the settings'
    // criterion id (1), which as a range key is the adult 110-110 range; an
    // earlier analysis may have left another range of the criterion.
    struct Caso {
        // estimulo is the intensity text put into the record, faixa_guardada the range id stored
        // there beforehand, and faixa the label of the range that must be chosen.
        const char* estimulo;
        int32_t faixa_guardada;
        const char* faixa;
    };
    // A range of the same criterion but of another intensity: the hardest leftover to tell from a
    // right one, since it does exist in the criterion.
    const int32_t f95 = faixa_adulto(QStringLiteral("095-095"));
    // Ranges are single levels, so 72 lies between 070-070 and 075-075 and takes the upper one.
    // The stored ids 1234 and 0 show that the old value has no influence on the choice.
    const Caso casos[] = {
        {"105", 1, "105-105"},   {"60", 1, "060-060"},   {"70", 1, "070-070"},
        {"110", f95, "110-110"}, {"72", 1234, "075-075"}, {"40", 0, "045-045"},  // below every range: the first
        {"120", 1, "110-110"},                                                   // above: the last
    };
    for (const Caso& c : casos) {
        g_ondas(1, 4).Str_Estimulo = QString::fromLatin1(c.estimulo);
        g_ondas(1, 4).resultados_analise.id_faixa = c.faixa_guardada;
        EXPECT_EQ(gfun__faixa_para_validacao(1, 4, 1, g_ondas), faixa_adulto(QString::fromLatin1(c.faixa)))
            << c.estimulo;
    }
    EXPECT_EQ(gfun__faixa_para_validacao(1, 4, 999, g_ondas), 0);  // a criterion without ranges
    // A text that is not a number raises an error, whereas a criterion without ranges gives 0; a
    // caller has to expect both outcomes.
    g_ondas(1, 4).Str_Estimulo = QStringLiteral("---");
    EXPECT_THROW(gfun__faixa_para_validacao(1, 4, 1, g_ondas), platform::RuntimeError);
}

// The check that follows: a factory trace at 105, 60 or 70 dB fits the range
// it is analysed by and passes without a question; one beyond every range
// of the criterion is reported against the range it falls outside.
TEST_F(AnalysisCommands, ValidationOfAFactoryTraceAsksOnlyWhenItFallsOutside)
{
    // prepara_tracado leaves the stimulus type unset. Click matches the built-in ranges, so
    // intensity is the only property that can disagree in this test.
    g_ondas(1, 4).Str_Tipo_Estimulo = QStringLiteral("Click");
    g_ondas(1, 4).resultados_analise.id_faixa = 1;  // as a new trace row holds it
    for (const char* db : {"105", "60", "70", "45"}) {
        g_ondas(1, 4).Str_Estimulo = QString::fromLatin1(db);
        EXPECT_EQ(fun__analise_valida_criterio(gfun__faixa_para_validacao(1, 4, 1, g_ondas), 1, 4, g_ondas),
                  VALIDACAO_CONTINUAR)
            << db;
    }
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    // 40 lies below every range, so the first one, 045-045, is chosen and then fails the check.
    // That is why the message names 045-045 next to 40dB.
    g_ondas(1, 4).Str_Estimulo = QStringLiteral("40");
    // The answer must be queued before the call, because the question is asked and answered inside
    // it.
    prompts_.answer_msgbox(platform::vbNo);
    EXPECT_EQ(fun__analise_valida_criterio(gfun__faixa_para_validacao(1, 4, 1, g_ondas), 1, 4, g_ondas),
              VALIDACAO_RECUSADA);
    // ASSERT rather than EXPECT, since the next check reads element 0, which does not exist in an
    // empty list.
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_EQ(prompts_.message_texts()[0],
              QStringLiteral("Critério selecionado não condiz com as propriedades do traçado.\r\nInconsistências:\r\n"
                             "-Intensidade fora da Faixa - 045-045dB , Estimulo 40dB\r\n\r\n"
                             "Continuar análise automática mesmo assim ?"));
}

// Without the question (the run's own analysis) nothing is asked: a trace
// the factory criterion fits goes on; one it does not fit is declined as a
// No would be. The factory ranges are click levels from 45 to 110 dB in 5 dB
// steps, so clicks below 45 or off the grid, and every tone, do not fit.
// Asked for, the same traces still bring the question.
TEST_F(AnalysisCommands, WithoutTheQuestionATraceTheCriterionDoesNotFitIsDeclined)
{
    // cabe tells whether the trace fits the criterion; both the expected result without the
    // question and the expected number of messages follow from it.
    struct Caso {
        const char* estimulo;
        const char* tipo;
        bool cabe;
    };
    // Each way of not fitting has its own cases: 40 is below the lowest range, 92 falls between 90
    // and 95, and the tone at 80 has a valid level but the wrong stimulus type.
    const Caso casos[] = {
        {"80", "Click", true},  {"60", "Click", true},  {"45", "Click", true},  {"110", "Click", true},
        {"40", "Click", false}, {"30", "Click", false}, {"20", "Click", false}, {"92", "Click", false},
        {"72", "Click", false}, {"80", "Tom", false},   {"40", "Tom", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.estimulo) + " " + c.tipo);
        g_ondas(1, 4).Str_Estimulo = QString::fromLatin1(c.estimulo);
        g_ondas(1, 4).Str_Tipo_Estimulo = QString::fromLatin1(c.tipo);
        // Read after the new intensity is stored, because the range is chosen from it. Both calls
        // below then judge the same range.
        const int32_t faixa = gfun__faixa_para_validacao(1, 4, 1, g_ondas);
        // Drops the messages of the previous case, so the emptiness check and the count below
        // concern this case alone.
        prompts_.clear();
        EXPECT_EQ(fun__analise_valida_criterio(faixa, 1, 4, g_ondas, false),
                  c.cabe ? VALIDACAO_CONTINUAR : VALIDACAO_RECUSADA);
        EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();

        // An answer is queued only where a question is due. Queued for a fitting trace it would
        // stay unused and fail the all_answers_used check.
        if (!c.cabe)
            prompts_.answer_msgbox(platform::vbYes);
        // With Yes as the answer, a trace that does not fit continues as well, so the result is
        // the same for every case; the number of messages is what tells them apart.
        EXPECT_EQ(fun__analise_valida_criterio(faixa, 1, 4, g_ondas, true), VALIDACAO_CONTINUAR);
        EXPECT_TRUE(prompts_.all_answers_used());
        ASSERT_EQ(prompts_.message_texts().size(), c.cabe ? 0 : 1);
        if (!c.cabe)
            EXPECT_TRUE(prompts_.message_texts()[0].endsWith(QStringLiteral("Continuar análise automática mesmo assim ?")));
    }
    // Validation only decides whether to go on, so even accepted cases must leave the result table
    // empty.
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
}

// Analyses a trace, loads the consultation from the database into a separate matrix and compares
// the two records. Most of the body fills columns that the fixture's short inserts leave out but
// the loader reads.
TEST_F(AnalysisCommands, StoredResultsLoadBackIntoTheTraceRecords)
{
    g_ondas(1, 4).resultados_analise.id_faixa = faixa_adulto(QStringLiteral("110-110"));
    ASSERT_TRUE(gsub__analisa_tracado_com_criterio(8, EXAME_BERA, 4, 1, QStringLiteral("1µV"), g_ondas));
    // A copy, not a reference, so the comparison keeps the values as they were right after the
    // analysis.
    const typ__resultados_analise antes = g_ondas(1, 4).resultados_analise;
    // The trace loader reads each stored row back into its slot.
    // Complete the rows the loader reads, as an acquisition leaves them.
    exec(QStringLiteral("UPDATE Consulta_Sinais_aquisitados SET Str_numero_de_bytes_amostra='3', "
                        "Str_Estimulos_Gerados='2100', Str_Estimulos_Promediados='2000', Sng_Offset_Sinal=0, "
                        "Str_Fundo_Escala_Visualizacao_Aquisicao='1µV'"));
    // Column names are taken from the table itself, so the test needs no list of them. The inner
    // block ends the query before the updates start, and the key is left out so that row 50 keeps
    // its number.
    QStringList colunas;
    {
        QSqlQuery q(database::cnt_banco());
        q.exec(QStringLiteral("PRAGMA table_info(Configuracao_Exame)"));
        while (q.next())
            if (q.value(1).toString() != QLatin1String("Id_Configuracao_Exame"))
                colunas << q.value(1).toString();
    }
    exec(QStringLiteral("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame) VALUES (50)"));
    // Column names cannot be bound as parameters, hence the joined text. Every column first gets
    // '---'; the update after the loop must come later, as it replaces three of these with real
    // values.
    for (const QString& c : colunas)
        exec(QStringLiteral("UPDATE Configuracao_Exame SET ") + c + QStringLiteral("='---' WHERE Id_Configuracao_Exame=50"));
    exec(QStringLiteral("UPDATE Configuracao_Exame SET Str_Janela_Temporal='10ms', Str_Estimulo='110', "
                        "Str_Frequencia='27,7' WHERE Id_Configuracao_Exame=50"));
    {
        QSqlQuery q(database::cnt_banco());
        q.exec(QStringLiteral("PRAGMA table_info(Consulta_Lista_de_exames)"));
        while (q.next()) {
            const QString c = q.value(1).toString();
            // Only NULLs are filled, by name prefix: 0 for boo_ columns and an empty text for str_
            // ones. Keys and the values written by add_trace or the analysis stay as they are.
            if (c.startsWith(QLatin1String("boo_"), Qt::CaseInsensitive))
                exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET ") + c + QStringLiteral("=0 WHERE ") + c +
                     QStringLiteral(" IS NULL"));
            else if (c.startsWith(QLatin1String("str_"), Qt::CaseInsensitive))
                exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET ") + c + QStringLiteral("='' WHERE ") + c +
                     QStringLiteral(" IS NULL"));
        }
    }
    // Replaces the configuration 0 that add_trace wrote, so every list row points to the
    // configuration completed above.
    exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET Id_Configuracao_Exame=50"));
    // A fresh matrix instead of g_ondas, which still holds the analysed values; anything found in
    // it must have come from the database.
    typ__ondas_matriz lidos;
    uint8_t tipo = 1;
    ASSERT_TRUE(gfun__carrega_exames(1, 8, 0, tipo, lidos)) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    const typ__resultados_analise& depois = lidos(1, 4).resultados_analise;
    // Covers all 28 stored slots, 14 for each channel, so a row read back into the wrong channel
    // or slot shows up; the printed pair names the one that differs.
    for (uint8_t c : {1, 2})
        for (uint8_t s = 1; s <= 14; ++s)
            EXPECT_EQ(gfun__valores_do_registro(depois, c, s), gfun__valores_do_registro(antes, c, s))
                << int(c) << "/" << int(s);
    EXPECT_EQ(depois.id_criterio_analise, 1);
    EXPECT_EQ(depois.id_faixa, antes.id_faixa);
}

} // namespace
