// Adding and deleting traces, the signal rule, the clean-up of traces never
// acquired, the cascade delete through the installed procedure, the note.
#include "test_trace_fixture.h"

#include "acquisition/trace_exames.h"
#include "acquisition/trace_load.h"

using namespace tracetest;
using namespace platform;

namespace {

// Checks adding, deleting, blanking and annotating traces against a freshly installed database, by
// reading the tables back with SQL and comparing them with g_ondas, the combo list and the
// messages shown. Each fixture test starts with patient 1, consultations 10 and 11 and no traces,
// builds its rows with the TraceDb helpers, calls the acquisition functions and counts what is
// left. Failures are provoked with triggers that abort one kind of statement. Questions are
// answered through a local PromptScript, which has to exist before the call that asks.
class trace_exames : public TraceDb {
protected:
    void SetUp() override
    {
        // The base class has to run first: it installs the database that add_consultation writes
        // to, and it empties g_ondas before it is sized here for types 1 to 9 and codes 1 to 99.
        TraceDb::SetUp();
        add_consultation(1, 10);
        add_consultation(1, 11);
        g_ondas.redimensionar(1, 9, 1, 99);
    }
    // Signals (two channels, three results each) on a trace.
    void acquire(qint64 lista, QByteArray canal2 = {})
    {
        // Two signal rows and six result rows per call are the figures behind the counts in the
        // delete tests: three acquired traces give 6 signals and 18 results.
        for (int c = 1; c <= 2; ++c) {
            SignalRow s;
            s.canal = c;
            // A null canal2 means the default samples, while QByteArray("") is empty but not null
            // and so is stored as a channel without bytes.
            s.bytes = c == 2 && !canal2.isNull() ? canal2 : samples3({1, 2, 3});
            const qint64 id = add_signal(lista, s);
            for (int p = 0; p < 3; ++p)
                add_result(id, c, p, 1, 1.0 + p, 0.5);
        }
    }
    static qint64 traces(int consulta) { return count(QStringLiteral("Consulta_Lista_de_exames"), QStringLiteral("Id_indice_consulta=?"), {consulta}); }
};

// With the fifth argument false the new code is one above the highest in the combo, not one above
// the last item: 1, 2, 5, 3, 4 ends in 4 but gives 6. The number of items plays no part either, as
// 98 alone gives 99.
TEST_F(trace_exames, include_after_the_highest_code_of_the_combo)
{
    struct Caso {
        QStringList combo;
        QString codigo;
    } casos[] = {
        {{}, "1"},
        {{"1", "2", "3"}, "4"},
        {{"1", "2", "5", "3", "4"}, "6"},
        {{"98"}, "99"},
    };
    for (const Caso& c : casos) {
        // A copy, because the call appends the new code to the list it is given and c.combo is
        // needed unchanged for the comparison.
        QStringList combo = c.combo;
        EXPECT_EQ(gsub__aquisicao_exame_incluir(10, EXAME_MLR, 1, combo, false, 0, g_ini, QStringLiteral("TDH-39"), {}),
                  c.codigo);
        EXPECT_EQ(combo, c.combo + QStringList{c.codigo});
        exec(QStringLiteral("DELETE FROM Consulta_Lista_de_exames"));
    }
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
}

// The third argument, 2, picks the entry of the exam settings: the stored stimulus is
// str_estimulo[2] and the ear is Direito. The analysis criterion comes from g_ini.analise, set to
// 1 before the call, and the headphone from its own argument. Loading afterwards shows that the
// two rows are enough for a record without signal rows.
TEST_F(trace_exames, an_included_trace_has_its_rows_and_loads_without_signal)
{
    g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 1;
    QStringList combo{"1"};
    const QString codigo = gsub__aquisicao_exame_incluir(10, EXAME_BERA, 2, combo, false, 0, g_ini,
                                                         QStringLiteral("E-A-RTONE 3A"), {});
    ASSERT_EQ(codigo, QStringLiteral("2"));
    const QVariantMap l = row(QStringLiteral("SELECT * FROM Consulta_Lista_de_exames WHERE Id_Exame=2"));
    EXPECT_EQ(l.value(QStringLiteral("Id_indice_consulta")).toInt(), 10);
    EXPECT_EQ(l.value(QStringLiteral("Id_Tipo_Exame")).toInt(), EXAME_BERA);
    EXPECT_EQ(l.value(QStringLiteral("Id_Criterio_Analise")).toInt(), 1);
    EXPECT_EQ(l.value(QStringLiteral("Id_faixa")).toInt(), 0);  // no stimulus range chosen yet
    EXPECT_EQ(l.value(QStringLiteral("str_ouvido_visualizado")).toString(), QStringLiteral("Direito"));
    EXPECT_EQ(l.value(QStringLiteral("boo_checked_lista_exames")).toInt(), 0);
    const QVariantMap c = row(QStringLiteral("SELECT * FROM Configuracao_Exame WHERE Id_Configuracao_Exame=?"),
                              {l.value(QStringLiteral("Id_Configuracao_Exame"))});
    // row gives an empty map when nothing matches, so the test stops here if the list row points
    // at no configuration.
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(c.value(QStringLiteral("str_ouvido")).toString(), QStringLiteral("Direito"));
    EXPECT_EQ(c.value(QStringLiteral("Str_Tipo_Exame")).toString(), QStringLiteral("Tracado"));
    EXPECT_EQ(c.value(QStringLiteral("Str_Tipo_de_Fone")).toString(), QStringLiteral("E-A-RTONE 3A"));
    EXPECT_EQ(c.value(QStringLiteral("Str_Estimulo")).toString(), g_ini.exame[EXAME_BERA].str_estimulo[2]);

    uint8_t tipo = EXAME_BERA;
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 2, tipo, g_ondas));
    EXPECT_EQ(g_ondas(EXAME_BERA, 2).Id_exame, QStringLiteral("2"));
    EXPECT_EQ(g_ondas(EXAME_BERA, 2).Str_Ouvido, QStringLiteral("Direito"));
    EXPECT_FALSE(g_ondas(EXAME_BERA, 2).boo_possui_sinal);
    EXPECT_EQ(g_ondas(EXAME_BERA, 2).str_posicao_X_linha_1, QStringLiteral("200"));
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
}

// The stimulus 999 is replaced by the factory value in the stored row, yet the caller's ini still
// holds 999 afterwards, so the correction has to be made on a copy. The ear Ambos is accepted and
// reaches both the configuration row and the list row.
TEST_F(trace_exames, the_callers_record_is_validated_in_a_copy_and_its_ear_is_used)
{
    typ__ini ini = g_ini;
    ini.exame[EXAME_LLR].str_estimulo[1] = QStringLiteral("999");
    ini.exame[EXAME_LLR].str_ouvido[1] = QStringLiteral("Ambos");
    const typ__ini antes = ini;
    QStringList combo;
    ASSERT_EQ(gsub__aquisicao_exame_incluir(10, EXAME_LLR, 1, combo, true, 0, ini, QStringLiteral("TDH-39"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(ini.exame[EXAME_LLR].str_estimulo[1], antes.exame[EXAME_LLR].str_estimulo[1]);
    const QVariantMap c = row(QStringLiteral("SELECT c.* FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l "
                                             "ON l.Id_Configuracao_Exame=c.Id_Configuracao_Exame WHERE l.Id_Tipo_Exame=3"));
    EXPECT_EQ(c.value(QStringLiteral("Str_Estimulo")).toString(), g_ini_fabrica.exame[EXAME_LLR].str_estimulo[1]);
    EXPECT_EQ(c.value(QStringLiteral("str_ouvido")).toString(), QStringLiteral("Ambos"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT str_ouvido_visualizado FROM Consulta_Lista_de_exames")).toString(),
              QStringLiteral("Ambos"));
}

// Two ways over the limit: 99 leaves no next code, and 97 is refused because the sixth argument,
// 2, counts towards the limit, although 98 would still be free. A refusal returns -2, shows one
// information box per call and leaves the combo and both tables as they were. The value -1,
// expected in other tests, stands for an error.
TEST_F(trace_exames, the_limit_of_99_refuses_without_writing)
{
    QStringList combo{"1", "99"};
    EXPECT_EQ(gsub__aquisicao_exame_incluir(10, EXAME_BERA, 1, combo, false, 0, g_ini, QStringLiteral("TDH-39"), {}),
              QStringLiteral("-2"));
    QStringList combo2{"97"};
    EXPECT_EQ(gsub__aquisicao_exame_incluir(10, EXAME_BERA, 1, combo2, false, 2, g_ini, QStringLiteral("TDH-39"), {}),
              QStringLiteral("-2"));
    EXPECT_EQ(combo, (QStringList{"1", "99"}));
    EXPECT_EQ(traces(10), 0);
    EXPECT_EQ(count(QStringLiteral("Configuracao_Exame")), 0);
    const auto m = prompts_.messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].prompt, QStringLiteral("O limite de 99 exames será atingido!\rNão é possível adicionar estes exames. "
                                          "Reveja as configurações deste roteiro."));
    EXPECT_EQ(m[0].title, QStringLiteral("Aquisição"));
    EXPECT_EQ(m[0].style, vbInformation);
}

// With the fifth argument true the lowest unused code of the consultation is taken: 1, 2 and 4
// give 3, then 5. The combo gets them at its end, so it is no longer in numeric order.
TEST_F(trace_exames, first_free_code_fills_gaps_and_refuses_when_all_are_used)
{
    for (int e : {1, 2, 4})
        add_trace(10, EXAME_BERA, e);
    add_trace(11, EXAME_BERA, 3);  // another consultation's code does not count
    QStringList combo{"1", "2", "4"};
    EXPECT_EQ(gsub__aquisicao_exame_incluir(10, EXAME_BERA, 1, combo, true, 0, g_ini, QStringLiteral("TDH-39"), {}),
              QStringLiteral("3"));
    EXPECT_EQ(gsub__aquisicao_exame_incluir(10, EXAME_BERA, 1, combo, true, 0, g_ini, QStringLiteral("TDH-39"), {}),
              QStringLiteral("5"));
    EXPECT_EQ(combo, (QStringList{"1", "2", "4", "3", "5"}));

    // These rows go straight into the table, so the combo still lists only 1 to 5. The refusal
    // that follows shows that the used codes are read from the database; judged by the combo, 6
    // would be free.
    for (int e = 6; e <= 99; ++e)
        add_trace(10, EXAME_BERA, e);
    const qint64 antes = traces(10);
    EXPECT_EQ(gsub__aquisicao_exame_incluir(10, EXAME_BERA, 1, combo, true, 0, g_ini, QStringLiteral("TDH-39"), {}),
              QStringLiteral("-1"));
    EXPECT_EQ(traces(10), antes);
    ASSERT_EQ(prompts_.message_texts(), QStringList{QStringLiteral("Ocorreu um erro ao incluir um novo exame.")});
    EXPECT_EQ(prompts_.messages()[0].style, vbCritical);
}

// The trigger aborts only the configuration row. Whichever of the two rows is written first, no
// list row may remain, and the combo must stay empty or it would offer a code that has no trace.
TEST_F(trace_exames, a_failed_configuration_row_leaves_no_list_row)
{
    exec(QStringLiteral("CREATE TRIGGER bloqueia BEFORE INSERT ON Configuracao_Exame BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    QStringList combo;
    EXPECT_EQ(gsub__aquisicao_exame_incluir(10, EXAME_BERA, 1, combo, false, 0, g_ini, QStringLiteral("TDH-39"), {}),
              QStringLiteral("-1"));
    EXPECT_TRUE(combo.isEmpty());
    EXPECT_EQ(traces(10), 0);
    EXPECT_FALSE(prompts_.message_texts().isEmpty());
}

// Each acquired trace owns one configuration row, two signals and six results, so deleting one of
// three leaves 2, 4 and 12. Both survivors share code 1 with the target; one differs in exam type,
// the other in consultation, so a delete that matched on fewer keys would lower these counts.
TEST_F(trace_exames, delete_removes_results_signals_configuration_and_list_row)
{
    const qint64 alvo = add_trace(10, EXAME_BERA, 1);
    acquire(alvo);
    const qint64 outro = add_trace(10, EXAME_MLR, 1);  // same code, other exam type
    acquire(outro);
    const qint64 vizinho = add_trace(11, EXAME_BERA, 1);
    acquire(vizinho);
    // Read before the delete, since the list row holds the link to the configuration row and is
    // gone afterwards.
    const QVariant config = scalar(QStringLiteral("SELECT Id_Configuracao_Exame FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"), {alvo});

    ASSERT_TRUE(gfun__aquisicao_exame_apagar(1, 10, EXAME_BERA, 1));
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames"), QStringLiteral("Id_indice_lista_exames=?"), {alvo}), 0);
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados"), QStringLiteral("Id_indice_lista_exames=?"), {alvo}), 0);
    EXPECT_EQ(count(QStringLiteral("Configuracao_Exame"), QStringLiteral("Id_Configuracao_Exame=?"), {config}), 0);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 12);
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 4);
    EXPECT_EQ(count(QStringLiteral("Configuracao_Exame")), 2);
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames")), 2);
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
    // A trace that is not there deletes nothing and succeeds.
    EXPECT_TRUE(gfun__aquisicao_exame_apagar(1, 10, EXAME_BERA, 1));
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames")), 2);
}

// The second map sets the link to 0, but add_trace has already stored a configuration row of its
// own. That row is not linked to the trace and has to survive, which is why one row is expected
// and not none.
TEST_F(trace_exames, a_list_row_without_configuration_deletes_no_configuration_row)
{
    const qint64 alvo = add_trace(10, EXAME_BERA, 1, {}, {{QStringLiteral("Id_Configuracao_Exame"), 0}});
    ASSERT_TRUE(gfun__aquisicao_exame_apagar(1, 10, EXAME_BERA, 1));
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames"), QStringLiteral("Id_indice_lista_exames=?"), {alvo}), 0);
    EXPECT_EQ(count(QStringLiteral("Configuracao_Exame")), 1) << "the trace pointed at none";
}

// The trigger stops the delete of the list row, so whatever was removed from the other three
// tables up to then has to come back. The dumps compare content and not just row counts.
TEST_F(trace_exames, a_failing_delete_leaves_every_row_and_is_reported)
{
    acquire(add_trace(10, EXAME_BERA, 1));
    exec(QStringLiteral("CREATE TRIGGER bloqueia BEFORE DELETE ON Consulta_Lista_de_exames BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    const QString antes = dump_table(QStringLiteral("Consulta_Resultados_analise")) + dump_table(QStringLiteral("Consulta_Sinais_aquisitados")) +
                          dump_table(QStringLiteral("Configuracao_Exame"));
    EXPECT_FALSE(gfun__aquisicao_exame_apagar(1, 10, EXAME_BERA, 1));
    EXPECT_EQ(dump_table(QStringLiteral("Consulta_Resultados_analise")) + dump_table(QStringLiteral("Consulta_Sinais_aquisitados")) +
                  dump_table(QStringLiteral("Configuracao_Exame")),
              antes);
    EXPECT_EQ(prompts_.message_texts().size(), 1);
}

// The procedure has to be installed before gfun__exluir_consultas runs. Consultation 10 holds two
// traces of different types and 11 holds one, so what remains is one trace with its configuration
// row, two signals and six results.
TEST_F(trace_exames, cascade_delete_of_a_consultation_goes_through_the_installed_procedure)
{
    gsub__instalar_exclusao_de_tracados();
    acquire(add_trace(10, EXAME_BERA, 1));
    acquire(add_trace(10, EXAME_P300, 2));
    acquire(add_trace(11, EXAME_BERA, 1));
    bool excluido = false;
    gfun__exluir_consultas(1, 10, 1, &excluido);
    ASSERT_TRUE(excluido) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(traces(10), 0);
    EXPECT_EQ(traces(11), 1);
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 2);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 6);
    EXPECT_EQ(count(QStringLiteral("Configuracao_Exame")), 1);
    EXPECT_EQ(count(QStringLiteral("consulta"), QStringLiteral("id_indice_consulta=10")), 0);
}

// Signals are numbered from 1 across traces, so the first trace has 1 and 2 and the second 3 and
// 4. The trigger lets the results of the first trace go and blocks those of the second, so work
// already done on the first has to be undone too.
TEST_F(trace_exames, a_failure_inside_the_cascade_undoes_the_whole_cascade)
{
    gsub__instalar_exclusao_de_tracados();
    acquire(add_trace(10, EXAME_BERA, 1));
    acquire(add_trace(10, EXAME_BERA, 2));
    exec(QStringLiteral("CREATE TRIGGER bloqueia BEFORE DELETE ON Consulta_Resultados_analise "
                        "WHEN old.Id_Sinais_Aquisitados > 2 BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    const QString antes = dump_table(QStringLiteral("Consulta_Lista_de_exames")) + dump_table(QStringLiteral("Consulta_Sinais_aquisitados"));
    // Starts true, so that false can only come from the call.
    bool excluido = true;
    gfun__exluir_consultas(1, 10, 1, &excluido);
    EXPECT_FALSE(excluido);
    EXPECT_EQ(dump_table(QStringLiteral("Consulta_Lista_de_exames")) + dump_table(QStringLiteral("Consulta_Sinais_aquisitados")), antes);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 12);
    EXPECT_EQ(count(QStringLiteral("consulta"), QStringLiteral("id_indice_consulta=10")), 1);
    // The installed procedure's failure (reported by the database layer)
    // then the cascade's own box: the default procedure would give one box.
    ASSERT_EQ(prompts_.message_texts().size(), 2) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompts_.message_texts()[1].contains(QStringLiteral("gfun__exluir_consultas")));
}

// A trace has a signal only when it has at least one row and none of its rows is null or empty;
// one good row beside a bad one gives false. Text counts like bytes. This is stricter than the
// clean-up on leaving, where a trace with one empty channel still counts as acquired.
TEST_F(trace_exames, the_signal_rule)
{
    struct Caso {
        const char* nome;
        std::vector<QVariant> sinais;  // one signal row per entry
        bool possui;
    } casos[] = {
        {"sem_linhas", {}, false},
        {"duas_com_texto", {QByteArray("\0\0\1", 3), QByteArray("\0\0\2", 3)}, true},
        {"uma_vazia", {QByteArray("\0\0\1", 3), QByteArray("")}, false},
        {"uma_nula", {QVariant(), QByteArray("\0\0\1", 3)}, false},
        {"texto_antigo", {QStringLiteral("ab")}, true},
    };
    int codigo = 0;
    for (const Caso& c : casos) {
        // A fresh code for each case keeps the signal rows of earlier cases from counting.
        ++codigo;
        const qint64 lista = add_trace(10, EXAME_BERA, codigo);
        for (const QVariant& v : c.sinais) {
            const qint64 id = scalar(QStringLiteral("SELECT coalesce(max(Id_Sinais_Aquisitados),0)+1 FROM Consulta_Sinais_aquisitados")).toLongLong();
            // Written directly and not through add_signal, so that each QVariant is bound as it
            // is: null, bytes or text.
            exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, "
                                "Id_Canal, Str_Sinal_Aquisitado) VALUES (?,?,1,?)"),
                 {id, lista, v});
        }
        EXPECT_EQ(gfun__tracado_possui_sinal(10, EXAME_BERA, uint8_t(codigo)), c.possui) << c.nome;
    }
}

// False means that leaving may go on. The silent delete applies to a list of one: in the tests
// below a single trace without signal among several does lead to the question.
TEST_F(trace_exames, leaving_with_one_trace_without_signal_deletes_it_without_asking)
{
    add_trace(10, EXAME_BERA, 1);
    EXPECT_FALSE(fun__apagar_exames_sem_sinal(1, 10));
    EXPECT_TRUE(prompts_.asked().empty());
    EXPECT_EQ(traces(10), 0);
}

// Only code 2 has no signal rows. Code 3, with one empty channel, is kept although the_signal_rule
// gives false for such a pair, so using that check here would delete acquired data. The four
// signal rows left are two for each kept trace.
TEST_F(trace_exames, leaving_with_traces_without_signal_asks_and_yes_deletes_only_those)
{
    acquire(add_trace(10, EXAME_BERA, 1));
    add_trace(10, EXAME_MLR, 2);
    acquire(add_trace(10, EXAME_LLR, 3), QByteArray(""));  // one channel stored empty: still acquired
    PromptScript script;
    script.answer_msgbox(vbYes);
    EXPECT_FALSE(fun__apagar_exames_sem_sinal(1, 10));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Existem exames na lista sem aquisição de sinal.\rDesejas continuar?"));
    EXPECT_EQ(script.messages()[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Aquisição"));
    EXPECT_EQ(traces(10), 2);
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames"), QStringLiteral("Id_indice_consulta=10 AND Id_Tipo_Exame=?"),
                    {EXAME_MLR}),
              0);
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 4);
}

// True tells the caller to stay, and the trace without signal is kept along with the acquired one.
TEST_F(trace_exames, leaving_and_answering_no_keeps_everything)
{
    acquire(add_trace(10, EXAME_BERA, 1));
    add_trace(10, EXAME_BERA, 2);
    PromptScript script;
    script.answer_msgbox(vbNo);
    EXPECT_TRUE(fun__apagar_exames_sem_sinal(1, 10));
    EXPECT_EQ(traces(10), 2);
}

// The empty list has to be tried before traces are added. It returns false like a fully acquired
// list, and so does consultation 99, which does not exist.
TEST_F(trace_exames, leaving_with_every_trace_acquired_or_none_asks_nothing)
{
    EXPECT_FALSE(fun__apagar_exames_sem_sinal(1, 10)) << "no trace";
    acquire(add_trace(10, EXAME_BERA, 1));
    acquire(add_trace(10, EXAME_BERA, 2));
    EXPECT_FALSE(fun__apagar_exames_sem_sinal(1, 10));
    EXPECT_FALSE(fun__apagar_exames_sem_sinal(1, 99)) << "no consultation";
    EXPECT_TRUE(prompts_.asked().empty());
    EXPECT_EQ(traces(10), 2);
}

// The reset works on the record in place and clears the arrays only in part: offset 6 goes to 0
// while offset 0 stays, and scale 1 becomes --- while scale 3 keeps its text. Code that reuses a
// record therefore cannot take it as empty after this call.
TEST_F(trace_exames, blanking_a_record_keeps_samples_and_results)
{
    typ__ondas& o = g_ondas(EXAME_BERA, 4);
    o.Id_exame = QStringLiteral("4");
    o.Str_Janela_Temporal = QStringLiteral("10ms");
    o.str_Observacao_tracado = QStringLiteral("nota");
    o.str_posicao_X_linha_5 = QStringLiteral("300");
    o.boo_possui_sinal = o.boo_checked_lista_exames = true;
    o.Sng_Offset_Sinal[6] = 5;
    o.Sng_Offset_Sinal[0] = 7;
    o.Str_Fundo_Escala_Sinal_Aquisitado[3] = QStringLiteral("5µV");
    o.Str_Estimulos_Gerados_canais_3_4 = QStringLiteral("240");
    o.sng_sinal(1, 1) = 99;
    o.resultados_analise.Latencia(1, 5) = 5.5f;
    o.resultados_analise.id_faixa = 3;
    o.numero_de_vezes = 2;
    gsub__reseta_registro_ondas_exame(EXAME_BERA, 4, g_ondas);
    EXPECT_EQ(o.Id_exame, QStringLiteral("---"));
    EXPECT_EQ(o.Str_Janela_Temporal, QStringLiteral("---"));
    EXPECT_EQ(o.Str_Fundo_Escala_Sinal_Aquisitado[1], QStringLiteral("---"));
    EXPECT_EQ(o.str_Observacao_tracado, QString());
    EXPECT_EQ(o.str_posicao_X_linha_5, QStringLiteral("0"));
    EXPECT_FALSE(o.boo_possui_sinal);
    EXPECT_FALSE(o.boo_checked_lista_exames);
    EXPECT_EQ(o.Sng_Offset_Sinal[6], 0.f);
    EXPECT_EQ(o.resultados_analise.id_faixa, 0);
    // Kept.
    EXPECT_EQ(o.Sng_Offset_Sinal[0], 7.f);
    EXPECT_EQ(o.Str_Fundo_Escala_Sinal_Aquisitado[3], QStringLiteral("5µV"));
    EXPECT_EQ(o.Str_Estimulos_Gerados_canais_3_4, QStringLiteral("240"));
    EXPECT_EQ(o.sng_sinal(1, 1), 99.f);
    EXPECT_EQ(o.resultados_analise.Latencia(1, 5), 5.5f);
    EXPECT_EQ(o.numero_de_vezes, 2);
}

// Both traces have code 3 and differ only in type, so a match on the code alone would write the
// note to the MLR trace too. The apostrophe would break an SQL string built by joining text. The
// note goes to the list row and to g_ondas together, and an empty code returns false without a
// message.
TEST_F(trace_exames, the_note_goes_to_its_own_trace_only)
{
    const qint64 bera = add_trace(10, EXAME_BERA, 3);
    const qint64 mlr = add_trace(10, EXAME_MLR, 3);
    const QString nota = QStringLiteral("paciente agitado; d'Ávila");
    ASSERT_TRUE(gsub__grava_observacao_tracado(10, EXAME_BERA, QStringLiteral("3"), nota, g_ondas));
    EXPECT_EQ(scalar(QStringLiteral("SELECT str_Observacao_tracado FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"), {bera}).toString(), nota);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT str_Observacao_tracado FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"), {mlr}).isNull());
    EXPECT_EQ(g_ondas(EXAME_BERA, 3).str_Observacao_tracado, nota);
    // At most 250 characters are kept.
    ASSERT_TRUE(gsub__grava_observacao_tracado(10, EXAME_MLR, QStringLiteral("3"), QString(300, QLatin1Char('x')), g_ondas));
    EXPECT_EQ(scalar(QStringLiteral("SELECT length(str_Observacao_tracado) FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"), {mlr}).toInt(), 250);
    EXPECT_FALSE(gsub__grava_observacao_tracado(10, EXAME_MLR, QString(), nota, g_ondas));
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

// One combo passes through a row of deletions, so the steps build on each other. Five traces lose
// codes 3, 1 and 2 in turn, which leaves 4 and 5 and the final count of 2. Only code 3 has signal
// rows.
TEST_F(trace_exames, the_delete_command_asks_only_for_a_trace_with_signal)
{
    for (int e = 1; e <= 5; ++e)
        add_trace(10, EXAME_BERA, e);
    acquire(scalar(QStringLiteral("SELECT Id_indice_lista_exames FROM Consulta_Lista_de_exames WHERE Id_Exame=3")).toLongLong());
    uint8_t tipo = 0;
    // The records have to be loaded first: code 3 in g_ondas is expected to hold its own code
    // after No and --- after Yes.
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas));
    QStringList combo{"1", "2", "3", "4", "5"};

    // With a signal: the question; No keeps rows, record and combo.
    uint8_t atual = 3;
    PromptScript nao;
    nao.answer_msgbox(vbNo);
    // The sixth argument is the position in the combo and not the code: position 2 holds code 3.
    exclusao_tracado r = sub__key_exame_excluir(1, 10, EXAME_BERA, atual, combo, 2, g_ondas);
    EXPECT_FALSE(r.excluido);
    ASSERT_EQ(nao.messages().size(), 1u);
    EXPECT_EQ(nao.messages()[0].prompt, QStringLiteral("Tens certeza que deseja excluir o traçado selecionado?"));
    EXPECT_EQ(nao.messages()[0].title, QStringLiteral("Aquisição"));
    EXPECT_EQ(nao.messages()[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(traces(10), 5);
    EXPECT_EQ(combo.size(), 5);
    EXPECT_EQ(atual, 3);
    EXPECT_EQ(g_ondas(EXAME_BERA, 3).Id_exame, QStringLiteral("3"));

    // Yes: the third of five goes and the second is selected.
    PromptScript sim;
    sim.answer_msgbox(vbYes);
    r = sub__key_exame_excluir(1, 10, EXAME_BERA, atual, combo, 2, g_ondas);
    EXPECT_TRUE(r.excluido);
    EXPECT_EQ(r.indice_a_selecionar, 1);
    EXPECT_FALSE(r.combo_vazio);
    EXPECT_EQ(combo, (QStringList{"1", "2", "4", "5"}));
    // The current code drops to 0 once its trace is deleted, so the next step assigns it again
    // before the call.
    EXPECT_EQ(atual, 0);
    EXPECT_EQ(g_ondas(EXAME_BERA, 3).Id_exame, QStringLiteral("---"));
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 0);
    EXPECT_EQ(traces(10), 4);

    // Without signal: no question; the first item goes and the new first is chosen.
    PromptScript silencio;
    atual = 1;
    r = sub__key_exame_excluir(1, 10, EXAME_BERA, atual, combo, 0, g_ondas);
    EXPECT_TRUE(r.excluido);
    EXPECT_EQ(r.indice_a_selecionar, 0);
    EXPECT_TRUE(silencio.asked().empty());
    // The last one left empties the combo.
    combo = QStringList{"2"};
    atual = 2;
    r = sub__key_exame_excluir(1, 10, EXAME_BERA, atual, combo, 0, g_ondas);
    EXPECT_TRUE(r.combo_vazio);
    EXPECT_EQ(r.indice_a_selecionar, -1);
    // No trace chosen.
    combo = QStringList{"4"};
    // Position -1 stands for no choice: nothing is deleted even though the combo and the table
    // still hold code 4.
    r = sub__key_exame_excluir(1, 10, EXAME_BERA, atual, combo, -1, g_ondas);
    EXPECT_FALSE(r.excluido);
    EXPECT_EQ(traces(10), 2);
}

// The trace has no signal, so no question comes first and the one message is that of the failed
// delete. Combo, current code and record may change only after the database has accepted the
// delete; otherwise the screen would lose a trace that still exists.
TEST_F(trace_exames, a_delete_that_fails_keeps_the_trace_on_screen)
{
    add_trace(10, EXAME_BERA, 1);
    uint8_t tipo = EXAME_BERA;
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas));
    exec(QStringLiteral("CREATE TRIGGER bloqueia BEFORE DELETE ON Consulta_Lista_de_exames BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    QStringList combo{"1"};
    uint8_t atual = 1;
    const exclusao_tracado r = sub__key_exame_excluir(1, 10, EXAME_BERA, atual, combo, 0, g_ondas);
    EXPECT_FALSE(r.excluido);
    EXPECT_EQ(combo, QStringList{"1"});
    EXPECT_EQ(atual, 1);
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).Id_exame, QStringLiteral("1"));
    EXPECT_EQ(prompts_.message_texts().size(), 1);
}

// Needs no database, hence a plain TEST. The item before the removed one is selected: position 2
// gives 1, and 4, the former last, gives 3. Removing position 0 stays at 0 while items remain, and
// -1 means that the list is empty. The second number is the count after the removal.
TEST(trace_combo, item_selected_after_a_deletion)
{
    struct Caso {
        int removido, restantes, esperado;
    } casos[] = {{2, 4, 1}, {0, 4, 0}, {0, 0, -1}, {4, 4, 3}};
    for (const Caso& c : casos)
        EXPECT_EQ(gfun__indice_apos_exclusao(c.removido, c.restantes), c.esperado) << c.removido;
}

} // namespace
