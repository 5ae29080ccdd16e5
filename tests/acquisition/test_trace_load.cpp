// Loading a consultation's traces into the trace records: all exam types
// or one trace, with configuration, view state, decoded samples, offsets,
// scales, counts and analysis results.
#include "test_trace_fixture.h"

#include "acquisition/trace_load.h"
#include "config/exam_types.h"
#include "database/bound_query.h"
#include "database/database.h"
#include "platform/error_box.h"

#include <QSqlRecord>
#include <cstdio>

using namespace tracetest;

namespace {

// Writes consultations row by row into a temporary database, loads them and compares the trace
// records, messages and progress calls with what was written. SetUp seeds a varied consultation 10
// plus neighbours that must not leak into it; a test then alters rows or adds a consultation,
// calls gfun__carrega_exames and reads the trace array. Type 0 loads the whole consultation and
// dimensions the array, while a type with a code from 1 to 99 loads one trace into an array
// dimensioned beforehand. Later tests give the same values to the checks used by imports and
// require check and loader to agree.
class trace_load : public TraceDb {
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, since the consultations and traces below are written
        // into the database it prepares.
        TraceDb::SetUp();
        add_consultation(1, 10);
        add_consultation(1, 11);  // another consultation of the same patient
        add_consultation(2, 20);  // another patient

        // BERA 1: two channels with results, view state set.
        bera1_ = add_trace(10, EXAME_BERA, 1, {{QStringLiteral("Str_Estimulo"), QStringLiteral("80")},
                                                {QStringLiteral("str_ouvido"), QStringLiteral("Esquerdo")},
                                                {QStringLiteral("Str_Mascaramento"), QStringLiteral("40")}},
                           {{QStringLiteral("boo_checked_lista_exames"), -1},
                            {QStringLiteral("boo_filtro_digital"), -1},
                            {QStringLiteral("str_posicao_X_linha_1"), QStringLiteral("0")},
                            {QStringLiteral("str_posicao_X_linha_2"), QStringLiteral("510")},
                            {QStringLiteral("str_posicao_X_linha_3"), QVariant()},
                            {QStringLiteral("str_posicao_X_linha_4"), QStringLiteral("")},
                            {QStringLiteral("str_posicao_X_linha_8"), QStringLiteral("123")},
                            {QStringLiteral("str_Observacao_tracado"), QStringLiteral("onda V nítida")},
                            {QStringLiteral("str_ouvido_visualizado"), QStringLiteral("Direito")}});
        SignalRow s1;
        s1.canal = 1;
        // 70000 does not fit in 16 bits, so it reads back correctly only if the third byte of the
        // sample is used.
        s1.bytes = samples3({4660, 2047, 70000});
        s1.offset = 12.5;
        s1.gerados = QStringLiteral("2100");
        const qint64 sinal1 = add_signal(bera1_, s1);
        // Channel 2 starts as a copy of channel 1, so the counts stay equal and the differences
        // are the ones set below: sample size, offset and scales.
        SignalRow s2 = s1;
        s2.canal = 2;
        s2.bytes = QByteArray("\x34\x12\xFF\x07", 4);  // two bytes, low first: 4660, 2047
        s2.numero_bytes = QStringLiteral("2");
        s2.offset = -3.0;
        s2.escala = QStringLiteral("2µV");
        // With no view scale stored, the loader has to fall back on the acquisition scale, here
        // 2µV.
        s2.escala_visualizacao = QVariant();
        const qint64 sinal2 = add_signal(bera1_, s2);
        add_result(sinal1, 1, 5, 1, 5.75, 0.25);
        // Slot 0 here and slot 20 below are the two ends of the slot range, so both limits are
        // covered by rows that must load.
        add_result(sinal1, 1, 0, 2, 1.5, 0.125);
        add_result(sinal2, 2, 20, 3, 9.0, -0.5);
        add_result(sinal2, 1, 7, 9, 9.9, 9.9);  // channel 1 result under channel 2's signal: not read

        // BERA 3: added but never acquired, both ears, masking ignored.
        add_trace(10, EXAME_BERA, 3, {{QStringLiteral("str_ouvido"), QStringLiteral("Ambos")},
                                      {QStringLiteral("Str_Mascaramento"), QStringLiteral("50")},
                                      {QStringLiteral("Str_Estimulo"), QStringLiteral("7")}});
        // MLR 2: "ambos" in other letter case keeps its masking.
        add_trace(10, EXAME_MLR, 2, {{QStringLiteral("str_ouvido"), QStringLiteral("ambos")},
                                     {QStringLiteral("Str_Mascaramento"), QStringLiteral("30")}});
        // P300 1: six channels with their pair counts.
        const qint64 p300 = add_trace(10, EXAME_P300, 1, {{QStringLiteral("str_ouvido"), QStringLiteral("Direito")}});
        // Texts and samples differ by channel, so the test can tell which channel of a pair
        // supplied the count that ends up in the record.
        for (int c = 1; c <= 6; ++c) {
            SignalRow s;
            s.canal = c;
            s.bytes = samples3({c * 100});
            s.gerados = QStringLiteral("G%1").arg(c);
            s.promediados = QStringLiteral("P%1").arg(c);
            add_signal(p300, s);
        }
        // Traces of other consultations.
        add_trace(11, EXAME_BERA, 2);
        // Codes 2 and 4 are not used by consultation 10, so a load that ignored the consultation
        // would fill slots the tests expect to be empty.
        add_trace(20, EXAME_BERA, 4);
    }
    // Key of the list row of BERA 1, kept for the tests that later change or break that row.
    qint64 bera1_ = 0;
};

TEST_F(trace_load, all_types_dimension_the_array_and_fill_every_trace)
{
    // A small array with an old record in it shows that the load both enlarges the array and
    // clears what was there.
    g_ondas.redimensionar(1, 3, 1, 5);
    g_ondas(1, 2).Id_exame = QStringLiteral("old");
    uint8_t tipo = 0;
    int linhas = 0;
    // Type 0 asks for the whole consultation, so the code 1 passed beside it does not narrow the
    // load. The callback counts the trace rows.
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas, [&] { ++linhas; }));
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tipo, 1);
    // The four rows are BERA 1, BERA 3, MLR 2 and P300 1; traces of the other consultations do not
    // advance the count.
    EXPECT_EQ(linhas, 4);
    EXPECT_EQ(g_ondas.tipo_inicial(), 1);
    EXPECT_EQ(g_ondas.tipo_final(), 9);  // Tipo_Exame holds codes 1..10
    EXPECT_EQ(g_ondas.exame_final(), 99);
    EXPECT_EQ(g_ondas(1, 2).Id_exame, QString()) << "a new load starts from empty records";

    const typ__ondas& o = g_ondas(EXAME_BERA, 1);
    EXPECT_EQ(o.Id_exame, QStringLiteral("1"));
    EXPECT_EQ(o.Str_Ouvido, QStringLiteral("Esquerdo"));
    EXPECT_EQ(o.Str_Ouvido_visualizado, QStringLiteral("Direito"));
    EXPECT_EQ(o.Str_Mascaramento, QStringLiteral("40"));
    EXPECT_EQ(o.Str_Janela_Temporal, g_ini_fabrica.exame[EXAME_BERA].str_janela_temporal[1]);
    EXPECT_EQ(o.str_tipo_de_fone, QStringLiteral("TDH-39"));
    // The label is the code on two digits, a hyphen, the stimulus on three digits and the first
    // letter of the ear: 1, 80 and Esquerdo give 01-080E.
    EXPECT_EQ(o.str_rotulo_tracado, QStringLiteral("01-080E"));
    EXPECT_EQ(o.str_Observacao_tracado, QStringLiteral("onda V nítida"));
    // The flags were stored as -1, which must read as true.
    EXPECT_TRUE(o.boo_checked_lista_exames);
    EXPECT_TRUE(o.boo_filtro_digital);
    EXPECT_FALSE(o.boo_linhas_comparacao);
    EXPECT_TRUE(o.boo_possui_sinal);
    EXPECT_EQ(o.resultados_analise.id_criterio_analise, 1);
    EXPECT_EQ(o.resultados_analise.id_faixa, 2);
    const QString linhas_esperadas[] = {"200", "510", "798", "798", "798", "798", "798", "123"};
    const QString* linhas_lidas[] = {&o.str_posicao_X_linha_1, &o.str_posicao_X_linha_2, &o.str_posicao_X_linha_3,
                                     &o.str_posicao_X_linha_4, &o.str_posicao_X_linha_5, &o.str_posicao_X_linha_6,
                                     &o.str_posicao_X_linha_7, &o.str_posicao_X_linha_8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(*linhas_lidas[i], linhas_esperadas[i]) << "line " << i + 1;

    // Samples: three bytes on channel 1, two bytes on channel 2.
    EXPECT_EQ(o.sng_sinal(1, 1), 4660.f);
    EXPECT_EQ(o.sng_sinal(1, 2), 2047.f);
    EXPECT_EQ(o.sng_sinal(1, 3), 70000.f);
    EXPECT_EQ(o.sng_sinal(2, 1), 4660.f);
    EXPECT_EQ(o.sng_sinal(2, 2), 2047.f);
    // Channel 2 holds two samples, so its third position stays 0. Samples count from 1, which is
    // why position 0 is also expected to be 0.
    EXPECT_EQ(o.sng_sinal(2, 3), 0.f);
    EXPECT_EQ(o.sng_sinal(1, 0), 0.f);
    // No filter is installed in this test, so the filtered copy equals the raw samples even though
    // the trace has its digital filter flag set.
    EXPECT_EQ(o.sng_sinal_filtrado(1, 3), 70000.f);
    EXPECT_EQ(o.str_numero_de_amostras, QStringLiteral("2")) << "from the last signal row read";
    EXPECT_EQ(o.Sng_Offset_Sinal[1], 12.5f);
    // The start position is the first sample plus the offset: 4660 + 12.5 = 4672.5 on channel 1
    // and 4660 - 3 = 4657 on channel 2.
    EXPECT_EQ(o.sng_posicao_inicio_sinal[1], 4672.5f);
    EXPECT_EQ(o.sng_posicao_inicio_sinal[2], 4657.f);
    EXPECT_EQ(o.Str_Fundo_Escala_Sinal_Aquisitado[2], QStringLiteral("2µV"));
    EXPECT_EQ(o.Str_Fundo_Escala_Visualizacao_Aquisicao[2], QStringLiteral("2µV")) << "null view scale";
    EXPECT_EQ(o.Str_Estimulos_Gerados_canais_1_2, QStringLiteral("2100"));
    // Results by channel and slot.
    const typ__resultados_analise& r = o.resultados_analise;
    EXPECT_EQ(r.Analise(1, 5), 1);
    EXPECT_FLOAT_EQ(r.Latencia(1, 5), 5.75f);
    EXPECT_FLOAT_EQ(r.Amplitude_resultante(1, 5), 0.25f);
    // The scenario passes just latency 5.75 and amplitude 0.25 to add_result; the valley and peak
    // figures are what the helper stores beside them. They differ from one another, so two swapped
    // columns would show.
    EXPECT_FLOAT_EQ(r.Latencia_vale(1, 5), 6.25f);
    EXPECT_FLOAT_EQ(r.Amplitude_vale(1, 5), 0.0f);
    EXPECT_FLOAT_EQ(r.Amplitude_pico(1, 5), 0.375f);
    EXPECT_EQ(r.Analise(1, 0), 2);
    EXPECT_EQ(r.Analise(2, 20), 3);
    // The row for slot 7 names channel 1 but hangs under the signal of channel 2. A result counts
    // when its channel matches that of its signal, so this slot stays 0.
    EXPECT_EQ(r.Analise(1, 7), 0);

    const typ__ondas& sem_sinal = g_ondas(EXAME_BERA, 3);
    EXPECT_EQ(sem_sinal.Id_exame, QStringLiteral("3"));
    EXPECT_FALSE(sem_sinal.boo_possui_sinal);
    // The ear "Ambos" discards the stored masking of 50 and shows dashes. The comparison respects
    // letter case, so MLR 2 with "ambos" keeps its 30 further down.
    EXPECT_EQ(sem_sinal.Str_Mascaramento, QStringLiteral("---"));
    EXPECT_EQ(sem_sinal.str_rotulo_tracado, QStringLiteral("03-007A"));
    EXPECT_EQ(sem_sinal.sng_sinal(1, 1), 0.f);
    EXPECT_EQ(g_ondas(EXAME_MLR, 2).Str_Mascaramento, QStringLiteral("30"));

    const typ__ondas& p = g_ondas(EXAME_P300, 1);
    // For a pair of channels the record ends with the count of the even one: G2 for channels 1 and
    // 2, G4 for 3 and 4, G6 for 5 and 6.
    EXPECT_EQ(p.Str_Estimulos_Gerados_canais_1_2, QStringLiteral("G2"));
    EXPECT_EQ(p.Str_Estimulos_Gerados_canais_3_4, QStringLiteral("G4"));
    EXPECT_EQ(p.Str_Estimulos_Promediados_canais_3_4, QStringLiteral("P4"));
    EXPECT_EQ(p.Str_Estimulos_Gerados_canais_5_6, QStringLiteral("G6"));
    EXPECT_EQ(p.Str_Estimulos_Promediados_canais_5_6, QStringLiteral("P6"));
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(p.sng_sinal(c, 1), float(c * 100));

    // Other consultations and empty slots stay empty.
    EXPECT_EQ(g_ondas(EXAME_BERA, 2).Id_exame, QString());
    EXPECT_EQ(g_ondas(EXAME_BERA, 4).Id_exame, QString());
    EXPECT_EQ(g_ondas(9, 99).Id_exame, QString());
}

// The configuration row keeps the number of averages asked, the signal rows
// the count averaged (past it when the module ended on a later epoch): the
// trace plays the first and shows the second.
TEST_F(trace_load, the_averages_asked_and_the_count_averaged_load_apart)
{
    struct Caso {
        int codigo;
        const char* promediados_sinal;  // nullptr: no signal row
        const char* contagem;           // what the trace shows as averaged
    };
    // The configuration asks for 20 averages in the three cases. A stored count of 27 is shown as
    // it is; an empty count or a trace without signal rows falls back to 20.
    const Caso casos[] = {
        {5, "27", "27"},
        {6, "", "20"},  // a row of an archive that kept no count
        {7, nullptr, "20"},
    };
    for (const Caso& k : casos) {
        const qint64 lista = add_trace(10, EXAME_BERA, k.codigo, {{QStringLiteral("Str_Promediacoes"), QStringLiteral("20")}});
        // The trace itself is already written at this point, so case 7 still loads, as a trace
        // added but not acquired.
        if (!k.promediados_sinal)
            continue;
        for (int c = 1; c <= 2; ++c) {
            SignalRow s;
            s.canal = c;
            s.bytes = samples3({2047});
            s.promediados = QString::fromLatin1(k.promediados_sinal);
            add_signal(lista, s);
        }
    }
    uint8_t tipo = 0;
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.codigo);
        const typ__ondas& o = g_ondas(EXAME_BERA, k.codigo);
        // The number asked for must stay at 20 even when the signal rows say 27; mixing the two
        // fields would change what the trace plays.
        EXPECT_EQ(o.Str_Promediacoes_programadas, QStringLiteral("20"));
        EXPECT_EQ(o.Str_Promediacoes, QString::fromLatin1(k.contagem));
    }
}

TEST_F(trace_load, one_trace_mode_changes_one_element_only)
{
    uint8_t tipo = 0;
    // This full load dimensions the array and fills the records that the marks below are set on.
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas));
    // Three marks show what a one-trace load leaves alone: a field of another trace, a field with
    // no column in the database, and a sample far past the three stored ones.
    g_ondas(EXAME_BERA, 3).str_rotulo_tracado = QStringLiteral("mine");
    g_ondas(EXAME_BERA, 1).numero_de_vezes = 4;
    g_ondas(EXAME_BERA, 1).sng_sinal(1, 500) = 77.f;
    exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET str_Observacao_tracado='nova' WHERE Id_indice_lista_exames=?"),
         {bera1_});
    // Naming a type together with code 1 switches to the one-trace load; the full load above used
    // type 0.
    tipo = EXAME_BERA;
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas));
    EXPECT_EQ(tipo, EXAME_BERA);
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).str_Observacao_tracado, QStringLiteral("nova"));
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).numero_de_vezes, 4) << "no source in the database: kept";
    // The record is updated in place, not emptied first: samples 1 to 3 are written again and
    // position 500 keeps its 77.
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).sng_sinal(1, 500), 77.f);
    EXPECT_EQ(g_ondas(EXAME_BERA, 3).str_rotulo_tracado, QStringLiteral("mine"));
}

TEST_F(trace_load, trace_code_0_or_above_99_loads_every_type)
{
    for (uint8_t codigo : {uint8_t(0), uint8_t(100)}) {
        // The array starts too small on purpose. A final type of 9 afterwards proves that a full
        // load ran although the type passed in names BERA.
        g_ondas.redimensionar(1, 2, 1, 2);
        uint8_t tipo = EXAME_BERA;
        ASSERT_TRUE(gfun__carrega_exames(1, 10, codigo, tipo, g_ondas));
        EXPECT_EQ(g_ondas.tipo_final(), 9) << int(codigo);
        EXPECT_EQ(g_ondas(EXAME_P300, 1).Id_exame, QStringLiteral("1"));
    }
}

TEST_F(trace_load, a_consultation_without_traces_still_dimensions_the_array)
{
    add_consultation(3, 30);
    uint8_t tipo = 0;
    ASSERT_TRUE(gfun__carrega_exames(3, 30, 1, tipo, g_ondas));
    // The array must be dimensioned even with nothing to load, because callers index it straight
    // after the load, as the next line does.
    EXPECT_TRUE(g_ondas.dimensionada());
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).Id_exame, QString());
    EXPECT_EQ(gfun__numero_exames_consulta(30), 0);
    EXPECT_EQ(gfun__numero_exames_consulta(10), 4);
}

TEST_F(trace_load, the_installed_filter_works_on_the_filtered_copy)
{
    std::vector<std::pair<int, int>> chamadas;
    definir_filtro_digital([&](matriz_amostras& m, int16_t& n, uint8_t canal) {
        chamadas.emplace_back(n, canal);
        for (int i = 1; i <= n; ++i)
            m(canal, i) = -m(canal, i);
    });
    // A one-trace load does not set the size of the array, so the test does it before the call.
    g_ondas.redimensionar(1, 9, 1, 99);
    uint8_t tipo = EXAME_BERA;
    const bool ok = gfun__carrega_exames(1, 10, 1, tipo, g_ondas);
    // The filter is removed before the assertions. It is installed outside the fixture and refers
    // to the local vector, so a failed ASSERT that returned early would otherwise leave it
    // pointing at a destroyed object.
    definir_filtro_digital({});
    ASSERT_TRUE(ok);
    // The filter runs once per channel with the count of that channel, 3 samples on channel 1 and
    // 2 on channel 2, not with a single count for the trace.
    EXPECT_EQ(chamadas, (std::vector<std::pair<int, int>>{{3, 1}, {2, 2}}));
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).sng_sinal_filtrado(1, 2), -2047.f);
    // The raw samples keep their sign, so the filter was given the copy and not the signal itself.
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).sng_sinal(1, 2), 2047.f);
}

struct SinalInvalido {
    const char* nome;
    QByteArray bytes;
    QVariant numero_bytes;
    int erro;
};

// Makes a failed case print its name instead of the raw bytes of the structure. It stands in the
// same namespace as the type so that the test library finds it by argument lookup.
void PrintTo(const SinalInvalido& s, std::ostream* os) { *os << s.nome; }

// Inherits the whole seeded consultation, so the damaged LLR trace loads in the company of good
// BERA, MLR and P300 traces.
class trace_load_errors : public trace_load, public ::testing::WithParamInterface<SinalInvalido> {};

TEST_P(trace_load_errors, are_reported_once_and_skip_only_that_trace)
{
    const SinalInvalido& c = GetParam();
    const qint64 lista = add_trace(10, EXAME_LLR, 1);
    SignalRow s;
    s.bytes = c.bytes;
    s.numero_bytes = c.numero_bytes;
    add_signal(lista, s);
    uint8_t tipo = 0;
    // The call returns false as soon as one trace failed, although the rest of the consultation is
    // loaded; the result alone does not mean that the array is empty.
    EXPECT_FALSE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas));
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    const QString m = prompts_.message_texts().first();
    EXPECT_TRUE(m.contains(QStringLiteral("%1 (").arg(c.erro))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("[gfun__carrega_exames]"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Módulo: [bas__aquisicao2]"))) << m.toStdString();
    // The malformed trace is not half-loaded: no signal, not even its code.
    EXPECT_FALSE(g_ondas(EXAME_LLR, 1).boo_possui_sinal);
    EXPECT_TRUE(g_ondas(EXAME_LLR, 1).Id_exame.isEmpty());
    // The types before it were loaded, and those after it too.
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).Id_exame, QStringLiteral("1"));
    EXPECT_EQ(g_ondas(EXAME_P300, 1).Id_exame, QStringLiteral("1"));
    EXPECT_TRUE(g_ondas(EXAME_P300, 1).boo_possui_sinal);
}

// Four bytes are not a whole number of three-byte samples, which gives error 5. 3000 bytes at two
// per sample make 1500 samples, past the limit of 1000, which gives 9. A sample size that is no
// number gives 13.
INSTANTIATE_TEST_SUITE_P(
    sinais, trace_load_errors,
    ::testing::Values(SinalInvalido{"falta_um_byte", QByteArray("\x00\x12\x34\x00", 4), QStringLiteral("3"), 5},
                      SinalInvalido{"mais_de_1000", QByteArray(3000, '\x01'), QStringLiteral("2"), 9},
                      SinalInvalido{"bytes_nao_numericos", QByteArray(3, '\x01'), QStringLiteral("x"), 13}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(trace_load, three_thousand_bytes_make_a_full_channel)
{
    const qint64 lista = add_trace(10, EXAME_LLR, 1);
    SignalRow s;
    std::vector<int> v(1000);
    // The largest value is 999 * 16000 + 128 = 15984128, below 2^24 = 16777216. It therefore fits
    // in three bytes and a float holds it exactly, which allows the comparison by equality.
    for (int i = 0; i < 1000; ++i)
        v[i] = i * 16000 + 128;
    s.bytes = samples3(v);
    add_signal(lista, s);
    uint8_t tipo = 0;
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas));
    const typ__ondas& o = g_ondas(EXAME_LLR, 1);
    EXPECT_EQ(o.str_numero_de_amostras, QStringLiteral("1000"));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(o.sng_sinal(1, i + 1), float(v[i])) << i;
}

TEST_F(trace_load, a_missing_configuration_row_is_invalid_use_of_null)
{
    // Key 999 is meant to match no configuration row, so the list row survives while the values it
    // depends on are absent.
    exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET Id_Configuracao_Exame=999 WHERE Id_indice_lista_exames=?"),
         {bera1_});
    uint8_t tipo = 0;
    EXPECT_FALSE(gfun__carrega_exames(1, 10, 1, tipo, g_ondas));
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts().first().contains(QStringLiteral("94 ("))) << prompts_.message_texts().first().toStdString();
    // Only that trace is missing; the others are there.
    EXPECT_EQ(g_ondas(EXAME_BERA, 3).Id_exame, QStringLiteral("3"));
    EXPECT_EQ(g_ondas(EXAME_MLR, 2).Id_exame, QStringLiteral("2"));
}

TEST_F(trace_load, a_whole_consultation_advances_the_progress_once_per_trace_row)
{
    int avancos = 0;
    uint8_t tipo = 0;
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 0, tipo, g_ondas, [&] { ++avancos; }));
    // Progress and count must agree, or a progress bar sized with gfun__numero_exames_consulta
    // would stop short of its end or run past it.
    EXPECT_EQ(avancos, gfun__numero_exames_consulta(10));
}

} // namespace

namespace {

// What the imports refuse is exactly what the loader cannot take: each
// signal row, alone in a consultation of its own, loads without a message
// exactly when the rule says it can.
TEST_F(trace_load, the_rule_of_what_loads_agrees_with_the_loader)
{
    // Channel, bytes and size are variants so that a case can hold a null or a text where a number
    // belongs.
    struct caso {
        const char* nome;
        QVariant canal;
        QVariant bytes;
        QVariant numero_bytes;
        bool carregavel;
    };
    const QByteArray mil_2(2000, '\x07');
    // The limit is 1000 samples whatever their size: 2002 bytes at two or 3003 at three make 1001
    // and fail. Seven bytes at two or ten at three leave part of a sample. With no size stored,
    // two bytes are assumed.
    const caso casos[] = {
        {"1000 samples of 2 bytes", 1, mil_2, QStringLiteral("2"), true},
        {"1000 samples of 3 bytes", 2, QByteArray(3000, '\x01'), QStringLiteral("3"), true},
        {"no size named: 2 bytes", 1, mil_2, QVariant(), true},
        {"channel 6", 6, mil_2, QStringLiteral("2"), true},
        {"1001 samples", 1, QByteArray(2002, '\x07'), QStringLiteral("2"), false},
        {"1024 samples (2048 bytes)", 1, QByteArray(2048, '\x07'), QStringLiteral("2"), false},
        {"1001 samples of 3 bytes", 1, QByteArray(3003, '\x01'), QStringLiteral("3"), false},
        {"half a sample", 1, QByteArray(7, '\x07'), QStringLiteral("2"), false},
        {"a third of a sample", 1, QByteArray(10, '\x07'), QStringLiteral("3"), false},
        {"null samples", 1, QVariant(), QStringLiteral("2"), false},
        {"a size that is no number", 1, mil_2, QStringLiteral("dois"), false},
        {"channel 7", 7, mil_2, QStringLiteral("2"), false},
        {"channel 300", 300, mil_2, QStringLiteral("2"), false},
        // Texts a damaged file may hold where a channel number belongs: Qt
        // reads some of them as numbers that are none.
        {"channel \"nan\"", QStringLiteral("nan"), mil_2, QStringLiteral("2"), false},
        {"channel \"NaN\"", QStringLiteral("NaN"), mil_2, QStringLiteral("2"), false},
        {"channel \"inf\"", QStringLiteral("inf"), mil_2, QStringLiteral("2"), false},
        {"channel \"-inf\"", QStringLiteral("-inf"), mil_2, QStringLiteral("2"), false},
        {"channel \"1e999\"", QStringLiteral("1e999"), mil_2, QStringLiteral("2"), false},
        {"channel \"um\"", QStringLiteral("um"), mil_2, QStringLiteral("2"), false},
        {"channel \"2\" as text", QStringLiteral("2"), mil_2, QStringLiteral("2"), true},
    };
    // Consultation numbers start well above the 10, 11 and 20 that SetUp uses, and each case takes
    // a new one so that its signal row is alone.
    int consulta = 100;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++consulta;
        add_consultation(1, consulta);
        const qint64 lista = add_trace(consulta, EXAME_BERA, 1);
        // The row is inserted directly because SignalRow holds its channel as an int and could not
        // carry texts such as "nan".
        exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_indice_lista_exames, Id_Canal, "
                            "Str_Sinal_Aquisitado, Str_numero_de_bytes_amostra, Sng_Offset_Sinal, "
                            "Str_Fundo_Escala_Sinal_Aquisitado, Str_Estimulos_Gerados, Str_Estimulos_Promediados) "
                            "VALUES (?,?,?,?,0,'1µV','2100','2000')"),
             {lista, c.canal, c.bytes, c.numero_bytes});
        EXPECT_EQ(gfun__sinal_carregavel(c.canal, c.bytes, c.numero_bytes), c.carregavel);
        prompts_.clear();
        uint8_t tipo = 0;
        const bool carregou = gfun__carrega_exames(1, consulta, 0, tipo, g_ondas);
        // Success needs both a true result and no message, so a row that failed silently or was
        // reported despite a true result would not count as loaded.
        EXPECT_EQ(carregou && prompts_.message_texts().isEmpty(), c.carregavel)
            << prompts_.message_texts().join('\n').toStdString();
    }
}

} // namespace

namespace {

// The columns of a signal row beside its samples are judged by one rule,
// read by the loader and checked by the imports on the values they hand
// the driver: what the check refuses, naming the table and column, is what
// costs the loader that trace once stored, with the same error naming the
// column; what it takes loads. A null byte array or text (what SQLite
// hands over for a zero-length blob) is no null to QVariant, but the
// driver stores it as NULL: the check must refuse it before it is bound.
TEST_F(trace_load, a_signal_row_the_imports_check_takes_is_one_the_loader_opens)
{
    struct caso {
        const char* nome;
        uint8_t tipo;
        int canal;
        const char* coluna;
        QVariant valor;
        const char* erro;  // nullptr: loads
    };
    // Whether a count is required depends on channel and exam type. A null Str_Estimulos_Gerados
    // fails on channels 1 and 2 of BERA but passes on channel 3; a null Str_Estimulos_Promediados
    // fails on channel 3 of P300 but passes on channel 1 of BERA.
    const caso casos[] = {
        {"empty offset", EXAME_BERA, 1, "Sng_Offset_Sinal", QVariant(), "Invalid use of Null (Sng_Offset_Sinal)"},
        {"offset nan", EXAME_BERA, 2, "Sng_Offset_Sinal", QStringLiteral("nan"), "Type mismatch (Sng_Offset_Sinal)"},
        {"empty full scale", EXAME_BERA, 1, "Str_Fundo_Escala_Sinal_Aquisitado", QVariant(),
         "Invalid use of Null (Str_Fundo_Escala_Sinal_Aquisitado)"},
        {"zero-length full scale", EXAME_BERA, 1, "Str_Fundo_Escala_Sinal_Aquisitado", QVariant(QByteArray()),
         "Invalid use of Null (Str_Fundo_Escala_Sinal_Aquisitado)"},
        {"empty count, channel 1", EXAME_BERA, 1, "Str_Estimulos_Gerados", QVariant(),
         "Invalid use of Null (Str_Estimulos_Gerados)"},
        {"zero-length count, channel 2", EXAME_BERA, 2, "Str_Estimulos_Gerados", QVariant(QByteArray()),
         "Invalid use of Null (Str_Estimulos_Gerados)"},
        {"null text count, channel 1", EXAME_BERA, 1, "Str_Estimulos_Gerados", QVariant(QString()),
         "Invalid use of Null (Str_Estimulos_Gerados)"},
        {"empty averages, channel 3 of P300", EXAME_P300, 3, "Str_Estimulos_Promediados", QVariant(),
         "Invalid use of Null (Str_Estimulos_Promediados)"},
        // Columns the loader does not read for that channel, or reads with
        // a fallback.
        {"empty averages, channel 1", EXAME_BERA, 1, "Str_Estimulos_Promediados", QVariant(), nullptr},
        {"empty count, channel 3 of BERA", EXAME_BERA, 3, "Str_Estimulos_Gerados", QVariant(), nullptr},
        {"empty shown full scale", EXAME_BERA, 1, "Str_Fundo_Escala_Visualizacao_Aquisicao", QVariant(), nullptr},
    };
    int consulta = 400;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++consulta;
        add_consultation(1, consulta);
        const qint64 lista = add_trace(consulta, c.tipo, 1);
        SignalRow s;
        s.canal = c.canal;
        s.bytes = samples3({100, 200});
        // The signal is first written complete and then one column is replaced, so a refusal can
        // come from that column alone.
        const qint64 sinal = add_signal(lista, s);
        // Bound as the imports bind their values: the value as it is.
        database::bound_query(database::cnt_banco(),
                              QStringLiteral("UPDATE Consulta_Sinais_aquisitados SET %1=? WHERE Id_Sinais_Aquisitados=?")
                                  .arg(c.coluna),
                              {c.valor, sinal});
        QSqlQuery linha(database::cnt_banco());
        ASSERT_TRUE(linha.exec(QStringLiteral("SELECT * FROM Consulta_Sinais_aquisitados WHERE Id_Sinais_Aquisitados=%1")
                                   .arg(sinal)));
        ASSERT_TRUE(linha.next());
        // The row as an import hands it to the driver: the value itself.
        QSqlRecord entregue = linha.record();
        // The record just read holds what SQLite stored, where a null byte array has already
        // become NULL. Putting the original value back lets the check see what an import would
        // hold before binding it.
        entregue.setValue(c.coluna, c.valor);
        linha.finish();
        // Stays empty when the check accepts the row, so one comparison covers both acceptance and
        // the exact text of a refusal.
        QString recusa;
        try {
            gsub__confere_sinal_carregavel(entregue, c.tipo);
        } catch (const platform::RuntimeError& e) {
            recusa = e.description();
        }
        const QString coluna = QString::fromLatin1(c.coluna);
        // The check names the table as well as the column. "Invalid use of Null
        // (Sng_Offset_Sinal)" in the load becomes "Invalid use of Null
        // (Consulta_Sinais_aquisitados.Sng_Offset_Sinal)" here.
        EXPECT_EQ(recusa, c.erro ? QString::fromLatin1(c.erro).replace(QLatin1Char('(') + coluna,
                                                                       "(Consulta_Sinais_aquisitados." + coluna)
                                 : QString());
        prompts_.clear();
        uint8_t tipo = 0;
        const bool carregou = gfun__carrega_exames(1, consulta, 0, tipo, g_ondas);
        EXPECT_EQ(carregou, c.erro == nullptr);
        // The refusal of one column costs the trace its signal as a whole; it is not loaded with
        // that value left blank.
        EXPECT_EQ(g_ondas(c.tipo, 1).boo_possui_sinal, c.erro == nullptr);
        if (c.erro) {
            ASSERT_EQ(prompts_.message_texts().size(), 1);
            EXPECT_TRUE(prompts_.message_texts().first().contains(QString::fromLatin1(c.erro) + QStringLiteral("; ")))
                << prompts_.message_texts().first().toStdString();
        } else {
            EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join('\n').toStdString();
        }
    }
}

// A result row the loader cannot take (a database written elsewhere) costs
// its own trace alone, whether it stands in the first, a middle or the last
// trace of the consultation: one message names the column and the trace,
// and the other traces load with their signals and results.
TEST_F(trace_load, a_result_row_it_cannot_take_costs_only_its_own_trace)
{
    struct caso {
        const char* nome;
        int tracado_ruim;  // BERA trace code of the damaged row
        const char* coluna;
        QVariant valor;
        const char* descricao;
    };
    // The columns fail in three ways with three error numbers: a null gives 94, a text that is no
    // number gives 13 and a slot outside the table gives 9. The cases also place the damage in a
    // different trace each time.
    const caso casos[] = {
        {"empty valley latency, middle trace", 2, "Latencia_vale", QVariant(), "Invalid use of Null (latencia_vale)"},
        {"latency nan, first trace", 1, "Latencia", QStringLiteral("nan"), "Type mismatch (latencia)"},
        {"slot 99, last trace", 3, "Pico_analise", 99, "Subscript out of range (Pico_analise)"},
    };
    int consulta = 300;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++consulta;
        add_consultation(1, consulta);
        // Entry 0 is unused so that the index equals the trace code.
        qint64 sinais[4] = {};
        for (int t = 1; t <= 3; ++t) {
            const qint64 lista = add_trace(consulta, EXAME_BERA, t, {{QStringLiteral("Str_Estimulo"), 20 * t},
                                                                     {QStringLiteral("str_ouvido"), QStringLiteral("Direito")}});
            SignalRow s;
            s.bytes = samples3({100 * t, 200 * t});
            sinais[t] = add_signal(lista, s);
            // Latencies 6, 7 and 8 differ by trace, so a result filed under the wrong trace would
            // be noticed.
            add_result(sinais[t], 1, 5, 1, 5.0 + t, 0.5);
        }
        // A column name cannot be bound as a parameter, so it is put into the statement text,
        // while the value itself is bound.
        exec(QStringLiteral("UPDATE Consulta_Resultados_analise SET %1=? WHERE Id_Sinais_Aquisitados=?").arg(c.coluna),
             {c.valor, sinais[c.tracado_ruim]});
        prompts_.clear();
        uint8_t tipo = 0;
        EXPECT_FALSE(gfun__carrega_exames(1, consulta, 1, tipo, g_ondas));
        ASSERT_EQ(prompts_.message_texts().size(), 1) << prompts_.message_texts().join('\n').toStdString();
        // Rebuilds the expected label from code and stimulus: trace 2 has stimulus 40 and ear
        // Direito, which gives 02-040D.
        const QString rotulo = QStringLiteral("%1-%2D").arg(c.tracado_ruim, 2, 10, QLatin1Char('0')).arg(20 * c.tracado_ruim, 3, 10,
                                                                                                        QLatin1Char('0'));
        // The whole message is compared, not a part of it, so the error number, the column and the
        // trace label must all be right. The number follows from the trace each case damages.
        EXPECT_EQ(prompts_.message_texts().first(),
                  platform::standard_error_text(QStringLiteral("gfun__carrega_exames"), QStringLiteral("bas__aquisicao2"),
                                                c.tracado_ruim == 2 ? 94 : c.tracado_ruim == 1 ? 13 : 9,
                                                QString::fromLatin1(c.descricao) + QStringLiteral("; Traçado: [BERA ") +
                                                    rotulo + QLatin1Char(']'),
                                                true));
        for (int t = 1; t <= 3; ++t) {
            const typ__ondas& o = g_ondas(EXAME_BERA, t);
            if (t == c.tracado_ruim) {
                EXPECT_TRUE(o.Id_exame.isEmpty()) << t;
                EXPECT_FALSE(o.boo_possui_sinal) << t;
                continue;
            }
            EXPECT_EQ(o.Id_exame, QString::number(t));
            EXPECT_TRUE(o.boo_possui_sinal) << t;
            EXPECT_EQ(o.sng_sinal(1, 2), float(200 * t)) << t;
            EXPECT_EQ(o.resultados_analise.Latencia(1, 5), float(5.0 + t)) << t;
        }
        // The same row loaded alone, as after adding a trace, fails the same way.
        prompts_.clear();
        // The type must name BERA again, since with type 0 the call would load the whole
        // consultation and not the single trace.
        tipo = EXAME_BERA;
        EXPECT_FALSE(gfun__carrega_exames(1, consulta, uint8_t(c.tracado_ruim), tipo, g_ondas));
        ASSERT_EQ(prompts_.message_texts().size(), 1);
        EXPECT_TRUE(prompts_.message_texts().first().contains(QString::fromLatin1(c.descricao)))
            << prompts_.message_texts().first().toStdString();
        // After the one-trace load the record is still empty, so a failed reload does not leave a
        // partly filled trace behind.
        EXPECT_TRUE(g_ondas(EXAME_BERA, c.tracado_ruim).Id_exame.isEmpty());
    }
}

// A trace's list or configuration row the loader cannot take (written
// elsewhere) costs that trace alone, its one message naming the column and
// the trace; the imports' check, run on the rows as they are handed to the
// driver, refuses exactly those, naming the table too.
TEST_F(trace_load, a_list_or_configuration_row_it_cannot_take_names_its_column)
{
    struct caso {
        const char* nome;
        bool configuracao;  // the column is the configuration row's
        const char* coluna;
        QVariant valor;
        int numero;
        const char* descricao;  // nullptr: loads
        const char* tracado;    // the label in the load's message
    };
    // The damaged rows belong to trace 2, and the message names it by its code alone, "02",
    // without the stimulus and ear that appear when a result row fails.
    const caso casos[] = {
        {"empty range", false, "Id_faixa", QVariant(), 94, "Invalid use of Null (Id_faixa)", "02"},
        {"empty criterion", false, "Id_Criterio_Analise", QVariant(), 94, "Invalid use of Null (Id_Criterio_Analise)",
         "02"},
        {"empty shown ear", false, "str_ouvido_visualizado", QVariant(), 94,
         "Invalid use of Null (Str_Ouvido_visualizado)", "02"},
        {"criterion nan", false, "Id_Criterio_Analise", QStringLiteral("nan"), 13,
         "Type mismatch (Id_Criterio_Analise)", "02"},
        {"empty stimulus", true, "Str_Estimulo", QVariant(), 94, "Invalid use of Null (Str_Estimulo)", "02"},
        {"zero-length stimulus", true, "Str_Estimulo", QVariant(QByteArray()), 94, "Invalid use of Null (Str_Estimulo)",
         "02"},
        {"empty transducer", true, "Str_Tipo_de_Fone", QVariant(), 94, "Invalid use of Null (Str_Tipo_de_Fone)", "02"},
        // Empty where the loader takes a default or nothing.
        {"empty remark", false, "str_Observacao_tracado", QVariant(), 0, nullptr, nullptr},
        {"empty marker 1", false, "str_posicao_X_linha_1", QVariant(), 0, nullptr, nullptr},
    };
    int consulta = 500;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++consulta;
        add_consultation(1, consulta);
        qint64 listas[4] = {};
        for (int t = 1; t <= 3; ++t) {
            listas[t] = add_trace(consulta, EXAME_BERA, t, {{QStringLiteral("Str_Estimulo"), 20 * t}});
            SignalRow s;
            s.bytes = samples3({100 * t, 200 * t});
            add_signal(listas[t], s);
        }
        QSqlQuery linhas(database::cnt_banco());
        ASSERT_TRUE(linhas.exec(QStringLiteral("SELECT * FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=%1")
                                    .arg(listas[2])));
        ASSERT_TRUE(linhas.next());
        // The list row is read first because it holds the key of the configuration row fetched
        // next. Both records are copies, so changing them below leaves the database as it was.
        QSqlRecord lista = linhas.record();
        linhas.finish();
        ASSERT_TRUE(linhas.exec(QStringLiteral("SELECT * FROM Configuracao_Exame WHERE Id_Configuracao_Exame=%1")
                                    .arg(lista.value(QStringLiteral("Id_Configuracao_Exame")).toLongLong())));
        ASSERT_TRUE(linhas.next());
        QSqlRecord configuracao = linhas.record();
        linhas.finish();
        // The rows as an import hands them to the driver, then as stored.
        (c.configuracao ? configuracao : lista).setValue(QString::fromLatin1(c.coluna), c.valor);
        QString recusa;
        try {
            // The check receives the two rows together, since a trace needs both its list row and
            // its configuration row to load.
            gsub__confere_tracado_carregavel(lista, configuracao);
        } catch (const platform::RuntimeError& e) {
            recusa = e.description();
        }
        const QString tabela = c.configuracao ? QStringLiteral("Configuracao_Exame.") : QStringLiteral("Consulta_Lista_de_exames.");
        // The description holds a single opening parenthesis, so the replacement puts the table
        // name in front of the column and touches nothing else.
        EXPECT_EQ(recusa, c.descricao ? QString::fromLatin1(c.descricao).replace(QStringLiteral("("), "(" + tabela)
                                      : QString());
        // Now the same value is stored for real, in the table the column belongs to, so that the
        // loader meets what the check has just judged.
        database::bound_query(database::cnt_banco(),
                              c.configuracao
                                  ? QStringLiteral("UPDATE Configuracao_Exame SET %1=? WHERE Id_Configuracao_Exame=?")
                                        .arg(c.coluna)
                                  : QStringLiteral("UPDATE Consulta_Lista_de_exames SET %1=? WHERE "
                                                   "Id_indice_lista_exames=?")
                                        .arg(c.coluna),
                              {c.valor, c.configuracao ? configuracao.value(QStringLiteral("Id_Configuracao_Exame"))
                                                       : QVariant(listas[2])});
        prompts_.clear();
        uint8_t tipo = 0;
        EXPECT_EQ(gfun__carrega_exames(1, consulta, 1, tipo, g_ondas), c.descricao == nullptr);
        // Traces 1 and 3 must load in each case; trace 2 is missing exactly when the case expects
        // an error.
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(g_ondas(EXAME_BERA, t).Id_exame.isEmpty(), t == 2 && c.descricao) << t;
        if (!c.descricao) {
            EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(prompts_.message_texts(),
                  QStringList{platform::standard_error_text(
                      QStringLiteral("gfun__carrega_exames"), QStringLiteral("bas__aquisicao2"), c.numero,
                      QString::fromLatin1(c.descricao) + QStringLiteral("; Traçado: [BERA ") +
                          QString::fromLatin1(c.tracado) + QLatin1Char(']'),
                      true)});
    }
}

// A trace's type and code as an import may bind them: the check passes a
// value exactly when SQLite keeps it as the whole number the loads' SQL
// matches (gfun__inteiro_sql, told apart from SQLite's own storing of it),
// and then the stored trace is listed with its curve, by the whole
// consultation's load and by the one-trace load; a value the check refuses
// would have been stored and hidden, or listed without its curve.
TEST_F(trace_load, a_type_or_code_passes_the_check_exactly_when_the_loads_find_the_trace)
{
    // SQLite skips ASCII blanks around a number but not these two, while Qt counts them as spaces.
    // A rule built on Qt trimming alone would accept texts that SQLite keeps as text.
    const QString nbsp(QChar(0x00A0)), emsp(QChar(0x2003));
    struct caso {
        const char* nome;
        QVariant valor;  // of type 1 (BERA) or of code 2
    };
    const caso casos[] = {
        {"integer", qlonglong(1)},
        {"text of digits", QStringLiteral("1")},
        {"text with ASCII blanks", QStringLiteral(" 1\t")},
        {"text with a sign and a point", QStringLiteral("+1.0")},
        {"text with an exponent", QStringLiteral("1e0")},
        {"real of whole value", 1.0},
        {"blob X'31'", QByteArray("1")},
        {"digits before a no-break space", QStringLiteral("1") + nbsp},
        {"digits after a no-break space", nbsp + QStringLiteral("1")},
        {"digits before an em space", QStringLiteral("1") + emsp},
        {"fraction", 1.5},
        {"text of a fraction", QStringLiteral("1.5")},
        {"hexadecimal text", QStringLiteral("0x1")},
        {"text of letters", QStringLiteral("um")},
        {"text of an infinity", QStringLiteral("1e999")},
    };
    QSqlQuery t(database::cnt_banco());
    // An INTEGER column lets SQLite decide by its own conversion which values become whole
    // numbers, so the expected answers are not written out by hand.
    ASSERT_TRUE(t.exec(QStringLiteral("CREATE TEMP TABLE afinidade (n INTEGER)")));
    int consulta = 700;
    for (const caso& c : casos) {
        for (const char* coluna : {"Id_Tipo_Exame", "Id_Exame"}) {
            const bool tipo = QLatin1String(coluna) == QLatin1String("Id_Tipo_Exame");
            SCOPED_TRACE(std::string(c.nome) + ", " + coluna);
            // The cases are written for type 1. For the code column they are shifted to mean 2,
            // the code of the trace under test: "1e0" becomes "2e0", 1.5 becomes 2.5 and the byte
            // 1 becomes 2. Without this, a valid value would rename the trace to code 1.
            QVariant v = c.valor;
            if (!tipo && v.typeId() == QMetaType::QString)
                v = v.toString().replace(QLatin1Char('1'), QLatin1Char('2'));
            else if (!tipo && v.typeId() == QMetaType::QByteArray)
                v = QByteArray("2");
            else if (!tipo && v.typeId() == QMetaType::LongLong)
                v = qlonglong(2);
            else if (!tipo && v.typeId() == QMetaType::Double)
                v = v.toDouble() + 1;

            // SQLite's own reading of the value in an INTEGER column.
            testdb::run(QStringLiteral("DELETE FROM afinidade"));
            testdb::run(QStringLiteral("INSERT INTO afinidade (n) VALUES (?)"), {v});
            QSqlQuery guardado = testdb::run(QStringLiteral("SELECT typeof(n), n FROM afinidade"));
            ASSERT_TRUE(guardado.next());
            // Text such as "+1.0" and the real 1.0 are converted to integers on storing, while a
            // blob remains a blob and 1.5 remains a real.
            const bool inteiro = guardado.value(0).toString() == QLatin1String("integer");
            const std::optional<int64_t> regra = gfun__inteiro_sql(v);
            EXPECT_EQ(regra.has_value(), inteiro) << guardado.value(0).toString().toStdString();
            // The value is compared when both sides see a whole number; a disagreement about that
            // has already been reported by the line above.
            if (regra && inteiro)
                EXPECT_EQ(*regra, guardado.value(1).toLongLong());
            guardado.finish();

            ++consulta;
            add_consultation(1, consulta);
            qint64 listas[4] = {};
            for (int k = 1; k <= 3; ++k) {
                listas[k] = add_trace(consulta, EXAME_BERA, k);
                SignalRow s;
                s.bytes = samples3({100 * k, 200 * k});
                add_signal(listas[k], s);
            }
            QSqlQuery linhas = testdb::run(
                QStringLiteral("SELECT * FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"), {listas[2]});
            ASSERT_TRUE(linhas.next());
            QSqlRecord lista = linhas.record();
            linhas.finish();
            linhas = testdb::run(QStringLiteral("SELECT * FROM Configuracao_Exame WHERE Id_Configuracao_Exame=?"),
                                 {lista.value(QStringLiteral("Id_Configuracao_Exame"))});
            ASSERT_TRUE(linhas.next());
            const QSqlRecord configuracao = linhas.record();
            linhas.finish();
            // The value goes into the record unconverted, as an import would hold it, since
            // reading it back after storing would show the conversion already done.
            lista.setValue(QString::fromLatin1(coluna), v);
            QString recusa;
            try {
                gsub__confere_tracado_carregavel(lista, configuracao);
            } catch (const platform::RuntimeError& e) {
                recusa = e.description();
            }
            EXPECT_EQ(recusa.isEmpty(), inteiro) << recusa.toStdString();
            if (!recusa.isEmpty())
                EXPECT_EQ(recusa, QStringLiteral("Type mismatch (Consulta_Lista_de_exames.%1)").arg(coluna));

            // Stored as the driver binds it, then loaded.
            testdb::run(QStringLiteral("UPDATE Consulta_Lista_de_exames SET %1=? WHERE Id_indice_lista_exames=?").arg(coluna),
                        {v, listas[2]});
            // Clears the result of the previous case, so an old trace 2 cannot pass for one found
            // by this load.
            g_ondas.apagar();
            uint8_t tipo_carga = 0;
            // The return value is not tested: what matters here is whether the trace can be found
            // afterwards, with its signal, and the array shows that.
            gfun__carrega_exames(1, consulta, 0, tipo_carga, g_ondas);
            // Both the code and the signal are required, because a trace listed without its curve
            // counts as a failure here.
            const bool listado = g_ondas(EXAME_BERA, 2).Id_exame == QLatin1String("2") &&
                                 g_ondas(EXAME_BERA, 2).boo_possui_sinal;
            uint8_t um = EXAME_BERA;
            // The one-trace load gets an array of its own, so that a trace left in g_ondas by the
            // full load cannot answer for it.
            typ__ondas_matriz uma;
            uma.redimensionar(1, 9, 1, 99);
            gfun__carrega_exames(1, consulta, 2, um, uma);
            const bool achado = uma(EXAME_BERA, 2).Id_exame == QLatin1String("2") && uma(EXAME_BERA, 2).boo_possui_sinal;
            std::printf("[type/code] %s = %s: SQLite keeps %s; the check %s; the load %s it, the one-trace load %s it\n",
                        coluna, c.nome, inteiro ? "a whole number" : "no whole number",
                        recusa.isEmpty() ? "passes" : qPrintable(QStringLiteral("refuses: ") + recusa),
                        listado ? "lists" : "does not list", achado ? "finds" : "does not find");
            EXPECT_EQ(listado, recusa.isEmpty());
            EXPECT_EQ(achado, recusa.isEmpty());
        }
    }
    prompts_.clear();
}

// A list row whose trace code no trace array holds (a database written
// elsewhere) is named by its column, and refused by the imports' check.
TEST_F(trace_load, a_trace_code_outside_the_array_names_its_column)
{
    add_consultation(1, 600);
    add_trace(600, EXAME_BERA, 1);
    // Code 300 lies outside the codes 1 to 99 the array holds; trace 1 beside it is good and must
    // still load.
    const qint64 lista = add_trace(600, EXAME_BERA, 300);
    prompts_.clear();
    uint8_t tipo = 0;
    EXPECT_FALSE(gfun__carrega_exames(1, 600, 1, tipo, g_ondas));
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    // The closing parentheses follow directly after the column name, so this message carries no
    // trace label, unlike the messages for damaged result rows.
    EXPECT_TRUE(prompts_.message_texts().first().contains(QStringLiteral("(Subscript out of range (Id_Exame))")))
        << prompts_.message_texts().first().toStdString();
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).Id_exame, QStringLiteral("1"));
    QSqlQuery q = testdb::run(QStringLiteral("SELECT * FROM Consulta_Lista_de_exames WHERE Id_indice_lista_exames=?"),
                              {lista});
    ASSERT_TRUE(q.next());
    const QSqlRecord linha = q.record();
    q.finish();
    QSqlQuery c = testdb::run(QStringLiteral("SELECT * FROM Configuracao_Exame WHERE Id_Configuracao_Exame=?"),
                              {linha.value(QStringLiteral("Id_Configuracao_Exame"))});
    ASSERT_TRUE(c.next());
    try {
        gsub__confere_tracado_carregavel(linha, c.record());
        // Reached when the check does not throw. Without it the test would pass even if the check
        // accepted the code, since the expectations stand in the catch block.
        ADD_FAILURE() << "a trace code of 300 passed";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number, 9);
        EXPECT_EQ(e.description(), QStringLiteral("Subscript out of range (Consulta_Lista_de_exames.Id_Exame)"));
    }
}

// The imports refuse a result row exactly when the loader cannot take it:
// each row, alone in a consultation of its own, loads without a message
// exactly when the imports' check passes it.
TEST_F(trace_load, the_rule_of_what_result_loads_agrees_with_the_loader)
{
    struct caso {
        const char* nome;
        const char* coluna;
        QVariant valor;
        bool carregavel;
    };
    const QVariant nulo;
    // Slots run from 0 to 20, so 21 and -1 mark the first values outside. A judgement of 256 is
    // one more than a byte can hold, and 1e300 is far beyond the largest float, about 3.4e38. A
    // measure of 0 is valid, but a null is not.
    const caso casos[] = {
        {"a good row", "Latencia", 5.5, true},
        {"measures of 0 (not measured)", "Latencia_vale", 0, true},
        {"slot 0", "Pico_analise", 0, true},
        {"slot 20", "Pico_analise", 20, true},
        {"a measure as text", "Amplitude_pico", QStringLiteral("0.25"), true},
        {"slot 21", "Pico_analise", 21, false},
        {"slot 99", "Pico_analise", 99, false},
        {"slot -1", "Pico_analise", -1, false},
        {"slot empty", "Pico_analise", nulo, false},
        {"judgement 256", "Analise", 256, false},
        {"judgement empty", "Analise", nulo, false},
        {"channel empty", "Id_canal", nulo, false},
        {"latency empty", "Latencia", nulo, false},
        {"latency nan", "Latencia", QStringLiteral("nan"), false},
        {"latency \"inf\"", "Latencia", QStringLiteral("inf"), false},
        {"latency past a single", "Latencia", 1e300, false},
        {"resulting amplitude empty", "Amplitude_resultante", nulo, false},
        {"peak amplitude empty", "Amplitude_pico", nulo, false},
        {"valley latency empty", "Latencia_vale", nulo, false},
        {"valley latency \"cinco\"", "Latencia_vale", QStringLiteral("cinco"), false},
        {"valley amplitude empty", "Amplitude_vale", nulo, false},
    };
    // The numbers may repeat those of another test, since the fixture prepares the database again
    // for each one. They need to differ only within this test and from those of SetUp.
    int consulta = 400;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++consulta;
        add_consultation(1, consulta);
        SignalRow s;
        s.bytes = samples3({1, 2});
        const qint64 sinal = add_signal(add_trace(consulta, EXAME_BERA, 1), s);
        // Starts from a good result row in slot 5 and then replaces one column, so the verdict
        // depends on that column alone.
        add_result(sinal, 1, 5, 1, 5.0, 0.5);
        exec(QStringLiteral("UPDATE Consulta_Resultados_analise SET %1=? WHERE Id_Sinais_Aquisitados=?").arg(c.coluna),
             {c.valor, sinal});
        QSqlQuery q = testdb::run(QStringLiteral("SELECT * FROM Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados=%1")
                                      .arg(sinal));
        ASSERT_TRUE(q.next());
        bool aceita = true;
        try {
            // Here the check reads the row as SQLite returned it, so a number stored as text, such
            // as "0.25", is judged in its stored form.
            gsub__confere_resultado_carregavel(q.record());
        } catch (const platform::RuntimeError&) {
            aceita = false;
        }
        EXPECT_EQ(aceita, c.carregavel);
        // The order matters: code 0 loads the whole consultation and dimensions g_ondas, and the
        // one-trace load that follows with code 1 relies on that array.
        for (uint8_t exame : {uint8_t(0), uint8_t(1)}) {
            prompts_.clear();
            // Type 0 goes with the full load and BERA with the one-trace load, so the same row is
            // judged on both paths.
            uint8_t tipo = exame ? EXAME_BERA : 0;
            const bool carregou = gfun__carrega_exames(1, consulta, exame, tipo, g_ondas);
            EXPECT_EQ(carregou && prompts_.message_texts().isEmpty(), c.carregavel)
                << int(exame) << prompts_.message_texts().join('\n').toStdString();
        }
    }
}

} // namespace
