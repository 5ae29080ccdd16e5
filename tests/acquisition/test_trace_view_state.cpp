// The saved view state: controls to records, records to the database and
// back through the load, and the restore of an exam type.
#include "test_trace_fixture.h"

#include "acquisition/trace_load.h"
#include "acquisition/trace_view_state.h"

using namespace tracetest;

namespace {

// The tests start from a consultation whose traces are already in both the database and g_ondas.
// It covers the cases the save tells apart: BERA traces 1 and 2 with two channels, BERA trace 3
// without signal rows, and a P300 trace with all six channels.
class trace_view_state : public TraceDb {
protected:
    void SetUp() override
    {
        TraceDb::SetUp();
        add_consultation(1, 10);
        for (int e : {1, 2}) {
            const qint64 l = add_trace(10, EXAME_BERA, e);
            for (int c = 1; c <= 2; ++c) {
                SignalRow s;
                s.canal = c;
                s.bytes = samples3({100, 200});
                add_signal(l, s);
            }
        }
        add_trace(10, EXAME_BERA, 3);  // no signal
        const qint64 p = add_trace(10, EXAME_P300, 1);
        for (int c = 1; c <= 6; ++c) {
            SignalRow s;
            s.canal = c;
            s.bytes = samples3({c});
            add_signal(p, s);
        }
        uint8_t tipo = 0;
        // The load fills the global records from the rows added above, so it must come last. A
        // failure here is fatal, and the test body is then not run against empty records.
        ASSERT_TRUE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas));
    }
    // Reads the row afresh at each call, so it can be used before and after a save.
    static QVariantMap consulta() { return row(QStringLiteral("SELECT * FROM consulta WHERE id_indice_consulta=10")); }
};

TEST_F(trace_view_state, saved_state_comes_back_through_the_load)
{
    // A reference into g_ondas, so these edits are what the save reads. The values differ between
    // fields and channels, so that a swapped column is noticed on the way back.
    typ__ondas& o = g_ondas(EXAME_BERA, 1);
    o.boo_checked_lista_exames = true;
    o.boo_filtro_digital = true;
    o.boo_linhas_comparacao = true;
    o.boo_mostrar_raro_frequente = false;
    o.str_posicao_X_linha_1 = QStringLiteral("215");
    o.str_posicao_X_linha_8 = QStringLiteral("\"903\"");  // a quote is only text
    o.Str_Ouvido_visualizado = QStringLiteral("Ambos");
    o.Sng_Offset_Sinal[1] = 12.75f;
    o.Sng_Offset_Sinal[2] = -3.5f;
    o.Str_Fundo_Escala_Visualizacao_Aquisicao[1] = QStringLiteral("5µV");
    o.Str_Fundo_Escala_Visualizacao_Aquisicao[2] = QStringLiteral("2µV");
    g_ondas(EXAME_BERA, 2).boo_mostrar_raro_frequente = true;
    g_ondas(EXAME_BERA, 3).boo_checked_lista_exames = true;  // no signal rows: not written
    // A real copy is needed here: the array is erased and loaded again below, and o could no
    // longer tell what was saved.
    const typ__ondas salvo1 = o;

    // Exams are named with two digits as in the list, "01", while the selected trace is the plain
    // number 2. It is stored without padding, as "2".
    ASSERT_TRUE(sub__estado_aquisicao_gravar_BD(1, 10, EXAME_BERA, 2, {"01", "02", "03"}, g_ondas));
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(consulta().value(QStringLiteral("Id_Ultimo_Tipo_Exame")).toInt(), EXAME_BERA);
    EXPECT_EQ(consulta().value(QStringLiteral("str_ultimo_exame_BERA_selecionado")).toString(), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT boo_checked_lista_exames FROM Consulta_Lista_de_exames WHERE Id_Exame=3 AND Id_Tipo_Exame=1")).toInt(), 0);

    // The records are erased before the load, so the values checked below can only have come from
    // the database.
    g_ondas.apagar();
    uint8_t tipo = 0;
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas));
    const typ__ondas& lido = g_ondas(EXAME_BERA, 1);
    EXPECT_EQ(lido.boo_checked_lista_exames, salvo1.boo_checked_lista_exames);
    EXPECT_EQ(lido.boo_filtro_digital, salvo1.boo_filtro_digital);
    EXPECT_EQ(lido.boo_linhas_comparacao, salvo1.boo_linhas_comparacao);
    EXPECT_EQ(lido.boo_mostrar_raro_frequente, salvo1.boo_mostrar_raro_frequente);
    EXPECT_EQ(lido.str_posicao_X_linha_1, QStringLiteral("215"));
    EXPECT_EQ(lido.str_posicao_X_linha_2, QStringLiteral("449"));
    EXPECT_EQ(lido.str_posicao_X_linha_8, QStringLiteral("\"903\""));
    EXPECT_EQ(lido.Str_Ouvido_visualizado, QStringLiteral("Ambos"));
    // 12.75 and -3.5 have exact binary forms, so they survive the trip through the database and
    // can be compared for equality.
    EXPECT_EQ(lido.Sng_Offset_Sinal[1], 12.75f);
    EXPECT_EQ(lido.Sng_Offset_Sinal[2], -3.5f);
    EXPECT_EQ(lido.Str_Fundo_Escala_Visualizacao_Aquisicao[1], QStringLiteral("5µV"));
    EXPECT_EQ(lido.Str_Fundo_Escala_Visualizacao_Aquisicao[2], QStringLiteral("2µV"));
    EXPECT_EQ(lido.Str_Fundo_Escala_Sinal_Aquisitado[1], QStringLiteral("1µV")) << "the stored scale stays";
    EXPECT_TRUE(g_ondas(EXAME_BERA, 2).boo_mostrar_raro_frequente);
    EXPECT_FALSE(g_ondas(EXAME_BERA, 3).boo_checked_lista_exames);
}

TEST_F(trace_view_state, p300_writes_all_six_channels_and_eeg_only_the_type)
{
    typ__ondas& p = g_ondas(EXAME_P300, 1);
    // The offsets run from 1.5 to 6.5, a different one for each channel, so a value written to the
    // wrong channel or to all of them fails the check. A save that stopped after two channels, as
    // would do for BERA, fails from channel 3 on.
    for (int c = 1; c <= 6; ++c)
        p.Sng_Offset_Sinal[c] = float(c) + 0.5f;
    ASSERT_TRUE(sub__estado_aquisicao_gravar_BD(1, 10, EXAME_P300, 1, {"01"}, g_ondas));
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(scalar(QStringLiteral("SELECT Sng_Offset_Sinal FROM Consulta_Sinais_aquisitados s JOIN Consulta_Lista_de_exames l "
                                        "ON l.Id_indice_lista_exames=s.Id_indice_lista_exames WHERE l.Id_Tipo_Exame=4 AND s.Id_Canal=?"),
                         {c})
                      .toDouble(),
                  c + 0.5);
    EXPECT_EQ(consulta().value(QStringLiteral("str_ultimo_exame_P300_selecionado")).toString(), QStringLiteral("1"));

    // Both tables are dumped before the EEG save and compared as text afterwards, so a change in
    // any of their columns shows up.
    const QString sinais = dump_table(QStringLiteral("Consulta_Sinais_aquisitados")) + dump_table(QStringLiteral("Consulta_Lista_de_exames"));
    ASSERT_TRUE(sub__estado_aquisicao_gravar_BD(1, 10, EXAME_EEG, 3, {}, g_ondas));
    EXPECT_EQ(consulta().value(QStringLiteral("Id_Ultimo_Tipo_Exame")).toInt(), EXAME_EEG);
    // EEG has no remembered trace to store, and saving it must not overwrite the selection of
    // another type.
    EXPECT_EQ(consulta().value(QStringLiteral("str_ultimo_exame_P300_selecionado")).toString(), QStringLiteral("1"));
    EXPECT_EQ(dump_table(QStringLiteral("Consulta_Sinais_aquisitados")) + dump_table(QStringLiteral("Consulta_Lista_de_exames")), sinais);
}

TEST_F(trace_view_state, a_type_without_signals_writes_only_the_remembered_selection)
{
    add_trace(10, EXAME_MLR, 1);
    // The mark is set in memory only. Without signal rows for the trace it must not reach the
    // database, which the unchanged dump shows.
    g_ondas(EXAME_MLR, 1).boo_checked_lista_exames = true;
    const QString lista = dump_table(QStringLiteral("Consulta_Lista_de_exames"));
    ASSERT_TRUE(sub__estado_aquisicao_gravar_BD(1, 10, EXAME_MLR, 1, {"01"}, g_ondas));
    EXPECT_EQ(consulta().value(QStringLiteral("Id_Ultimo_Tipo_Exame")).toInt(), EXAME_MLR);
    EXPECT_EQ(consulta().value(QStringLiteral("str_ultimo_exame_MLR_selecionado")).toString(), QStringLiteral("1"));
    EXPECT_EQ(dump_table(QStringLiteral("Consulta_Lista_de_exames")), lista);
}

TEST_F(trace_view_state, a_failed_save_writes_nothing)
{
    // The trigger makes every update of the signal table fail. Updates of the other two tables
    // made in the same save must then be undone, so all of them belong to one transaction.
    exec(QStringLiteral("CREATE TRIGGER bloqueia BEFORE UPDATE ON Consulta_Sinais_aquisitados BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    // A changed field gives the save something to write to the exam list; otherwise an unchanged
    // dump would prove little.
    g_ondas(EXAME_BERA, 1).boo_filtro_digital = true;
    const QString antes = dump_table(QStringLiteral("consulta")) + dump_table(QStringLiteral("Consulta_Lista_de_exames"));
    EXPECT_FALSE(sub__estado_aquisicao_gravar_BD(1, 10, EXAME_BERA, 1, {"01"}, g_ondas));
    EXPECT_EQ(dump_table(QStringLiteral("consulta")) + dump_table(QStringLiteral("Consulta_Lista_de_exames")), antes);
    EXPECT_FALSE(prompts_.message_texts().isEmpty());
}

TEST_F(trace_view_state, controls_are_copied_into_the_records)
{
    estado_controles_aquisicao c;
    // The marks belong to every exam in the list, while the other controls describe the selected
    // trace alone, here 2.
    c.lsv__exames = {{"01", true}, {"02", false}};
    c.cbo__tracados = QStringLiteral("2");
    c.cbo__amplitudes = QStringLiteral("750nV");
    c.key_direito_ver = true;
    c.key_filtro_digital = true;
    c.key_sinaliza_pico = true;
    // The mark starts as true so that the unticked row "02" has to clear it; a copy that only ever
    // sets marks would fail.
    g_ondas(EXAME_BERA, 2).boo_checked_lista_exames = true;
    // Channel 3 holds another scale beforehand. BERA uses two channels, so the amplitude of the
    // combo must reach channels 1 and 2 and leave this one alone.
    g_ondas(EXAME_BERA, 2).Str_Fundo_Escala_Visualizacao_Aquisicao[3] = QStringLiteral("5µV");
    sub__estado_aquisicao_atualizar_type_ondas(c, EXAME_BERA, g_ondas);
    EXPECT_TRUE(g_ondas(EXAME_BERA, 1).boo_checked_lista_exames);
    const typ__ondas& o = g_ondas(EXAME_BERA, 2);
    EXPECT_FALSE(o.boo_checked_lista_exames);
    EXPECT_EQ(o.Str_Ouvido_visualizado, QStringLiteral("Direito"));
    EXPECT_TRUE(o.boo_filtro_digital);
    // The peak key, key_sinaliza_pico, is what drives boo_linhas_comparacao; the two names do not
    // show the link.
    EXPECT_TRUE(o.boo_linhas_comparacao);
    EXPECT_FALSE(o.boo_mostrar_raro_frequente);
    EXPECT_EQ(o.Str_Fundo_Escala_Visualizacao_Aquisicao[1], QStringLiteral("750nV"));
    EXPECT_EQ(o.Str_Fundo_Escala_Visualizacao_Aquisicao[2], QStringLiteral("750nV"));
    EXPECT_EQ(o.Str_Fundo_Escala_Visualizacao_Aquisicao[3], QStringLiteral("5µV"));

    // Neither view key: the ear stays; an empty combo copies only the marks.
    c.key_direito_ver = false;
    sub__estado_aquisicao_atualizar_type_ondas(c, EXAME_BERA, g_ondas);
    EXPECT_EQ(o.Str_Ouvido_visualizado, QStringLiteral("Direito"));
    c.cbo__tracados.clear();
    // The key is switched off while no trace is selected, so the filter flag checked below must
    // stay true although the mark of exam 2 changes.
    c.key_filtro_digital = false;
    c.lsv__exames = {{"02", true}};
    sub__estado_aquisicao_atualizar_type_ondas(c, EXAME_BERA, g_ondas);
    EXPECT_TRUE(o.boo_filtro_digital);
    EXPECT_TRUE(o.boo_checked_lista_exames);
}

TEST_F(trace_view_state, restore_selects_the_remembered_type_and_trace)
{
    // The fixture has a single consultation, so the update needs no condition.
    exec(QStringLiteral("UPDATE consulta SET Id_Ultimo_Tipo_Exame=1, str_ultimo_exame_BERA_selecionado='2'"));
    // True is stored as -1 and false as 0; the restore has to accept -1 as true.
    exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET str_ouvido_visualizado='Esquerdo', boo_filtro_digital=-1, "
                        "boo_linhas_comparacao=-1, boo_mostrar_raro_frequente=0 WHERE Id_Tipo_Exame=1 AND Id_Exame=2"));
    // The restored marks come from the records and not from the list passed in. The controls say
    // true and false for exams 1 and 2, the records say false and true, and the result follows the
    // records. The row with an empty name has no record and keeps its current mark.
    g_ondas(EXAME_BERA, 2).boo_checked_lista_exames = true;
    estado_controles_aquisicao c;
    c.lsv__exames = {{"01", true}, {"02", false}, {"", true}};
    // The right-ear keys are on at the start, so the stored "Esquerdo" has to switch them off as
    // well as switch the left ones on.
    c.key_direito_ver = true;
    c.key_direito = true;
    uint8_t tipo = 0;
    // A type of 0 asks for the remembered one. It is returned twice, through the reference and as
    // the result.
    const estado_restaurado r = fun__estado_aquisicao_carregar_BD(1, 10, tipo, c, {"1", "2", "3"}, g_ondas);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tipo, EXAME_BERA);
    EXPECT_EQ(r.resultado, EXAME_BERA);
    EXPECT_EQ(r.marcas, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(r.habilitar_modulo, std::optional<bool>(true));
    EXPECT_EQ(r.tracado, QStringLiteral("2"));
    EXPECT_EQ(r.key_esquerdo_ver, std::optional<bool>(true));
    EXPECT_EQ(r.key_direito_ver, std::optional<bool>(false));
    EXPECT_EQ(r.key_esquerdo_analise, std::optional<bool>(true));
    EXPECT_EQ(r.key_direito_analise, std::optional<bool>(false));
    EXPECT_EQ(r.key_filtro_digital, std::optional<bool>(true));
    EXPECT_EQ(r.key_p300_raro_frequente, std::optional<bool>(false));
    EXPECT_EQ(r.key_sinaliza_pico, std::optional<bool>(true));
    EXPECT_EQ(r.linhas_visiveis, std::optional<bool>(true));
    EXPECT_EQ(r.canal_linhas, 2);
    EXPECT_FALSE(r.mostrar_configuracao);
    EXPECT_FALSE(r.selecionar_aba_eeg);
}

TEST_F(trace_view_state, restore_of_a_given_type_returns_0_and_falls_back_to_the_first_trace)
{
    // Four remembered selections that match no entry of the combo: zero, null, empty, and a trace
    // that is no longer there.
    struct Caso {
        const char* nome;
        QVariant lembrado;
    } casos[] = {{"zero", "0"}, {"nulo", QVariant()}, {"vazio", ""}, {"apagado", "7"}};
    for (const Caso& k : casos) {
        // The remembered type is set to P300 on purpose. BERA is passed in and must win, and the
        // result 0 says that the type was given and not looked up.
        exec(QStringLiteral("UPDATE consulta SET Id_Ultimo_Tipo_Exame=4, str_ultimo_exame_BERA_selecionado=?"), {k.lembrado});
        uint8_t tipo = EXAME_BERA;
        // The fallback is the first entry in combo order, 3, and not the lowest number.
        const estado_restaurado r = fun__estado_aquisicao_carregar_BD(1, 10, tipo, {}, {"3", "1"}, g_ondas);
        EXPECT_EQ(r.resultado, 0) << k.nome;
        EXPECT_EQ(tipo, EXAME_BERA) << k.nome;
        EXPECT_EQ(r.tracado, QStringLiteral("3")) << k.nome;
        EXPECT_EQ(r.habilitar_modulo, std::optional<bool>(true)) << k.nome;
        EXPECT_TRUE(r.mostrar_configuracao) << k.nome << ": trace 3 has no signal";
    }
}

TEST_F(trace_view_state, restore_edge_cases)
{
    // Nothing remembered: the first enabled tab, BERA.
    uint8_t tipo = 0;
    estado_restaurado r = fun__estado_aquisicao_carregar_BD(1, 10, tipo, {}, {}, g_ondas);
    EXPECT_EQ(r.resultado, EXAME_BERA);
    EXPECT_EQ(r.habilitar_modulo, std::optional<bool>(false)) << "empty combo";
    EXPECT_EQ(r.tracado, QString());
    // Tabs disabled up to MLR's.
    tipo = 0;
    // The first tab is disabled, so the search for an enabled one goes on and ends at MLR.
    r = fun__estado_aquisicao_carregar_BD(1, 10, tipo, {}, {}, g_ondas, {false, true, true});
    EXPECT_EQ(r.resultado, EXAME_MLR);
    // EEG: its tab and the exam-type switch.
    tipo = EXAME_EEG;
    // The combo offers "1", but no trace is selected for EEG; only its tab is.
    r = fun__estado_aquisicao_carregar_BD(1, 10, tipo, {}, {"1"}, g_ondas);
    EXPECT_TRUE(r.selecionar_aba_eeg);
    EXPECT_EQ(r.tracado, QString());
    // No such consultation.
    tipo = 0;
    // The result 0 alone does not mean failure, as a given type returns it too. Here the missing
    // value of habilitar_modulo shows that nothing was restored, and no message is shown.
    r = fun__estado_aquisicao_carregar_BD(1, 99, tipo, {}, {"1"}, g_ondas);
    EXPECT_EQ(r.resultado, 0);
    EXPECT_FALSE(r.habilitar_modulo.has_value());
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
    // A null remembered type ends the restore with the error box.
    exec(QStringLiteral("UPDATE consulta SET Id_Ultimo_Tipo_Exame=NULL"));
    tipo = 0;
    r = fun__estado_aquisicao_carregar_BD(1, 10, tipo, {}, {"1"}, g_ondas);
    EXPECT_EQ(r.resultado, 0);
    // Exactly one message also confirms that the null type reported its error once.
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts().first().contains(QStringLiteral("[fun__estado_aquisicao_carregar_BD]")));
}

TEST_F(trace_view_state, viewed_ear_sets_the_view_and_analysis_keys)
{
    // For a known ear the stored value decides and the current keys do not matter. Both ears
    // switch on both view keys but give no value for the analysis keys. An unknown ear leaves the
    // view keys without a value, and the analysis keys then follow the current view: left off and
    // right on gives false and true, while both on gives no single ear and so no value.
    struct Caso {
        const char* ouvido;
        bool esq_atual, dir_atual;
        std::optional<bool> esq_ver, dir_ver, esq_analise, dir_analise;
    } casos[] = {
        {"Esquerdo", false, true, true, false, true, false},
        {"Direito", true, false, false, true, false, true},
        {"Ambos", false, false, true, true, std::nullopt, std::nullopt},
        {"outro", true, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"outro", false, true, std::nullopt, std::nullopt, false, true},
    };
    for (const Caso& k : casos) {
        // Only the database row is changed and the records are not loaded again, so the restore
        // must read the viewed ear from the row.
        exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET str_ouvido_visualizado=? WHERE Id_Tipo_Exame=1 AND Id_Exame=1"),
             {QString::fromUtf8(k.ouvido)});
        estado_controles_aquisicao c;
        c.key_esquerdo_ver = k.esq_atual;
        c.key_direito_ver = k.dir_atual;
        uint8_t tipo = EXAME_BERA;
        const estado_restaurado r = fun__estado_aquisicao_carregar_BD(1, 10, tipo, c, {"1"}, g_ondas);
        EXPECT_EQ(r.key_esquerdo_ver, k.esq_ver) << k.ouvido;
        EXPECT_EQ(r.key_direito_ver, k.dir_ver) << k.ouvido;
        EXPECT_EQ(r.key_esquerdo_analise, k.esq_analise) << k.ouvido;
        EXPECT_EQ(r.key_direito_analise, k.dir_analise) << k.ouvido;
        EXPECT_EQ(r.canal_linhas, 1);
    }
}

} // namespace
