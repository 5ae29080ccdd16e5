// Storing a finished run: the shift that keeps samples positive, the rows
// of Consulta_Sinais_aquisitados, the configuration row, and all of it or
// nothing.
#include "test_trace_fixture.h"

#include "acquisition/signal_encoding.h"
#include "acquisition/signal_storage.h"
#include "acquisition/trace_load.h"
#include "platform/vb_numbers.h"
#include "platform/string_table.h"

using namespace tracetest;

namespace {

// One channel's worth of values on channel 1 (channel 2 stays at 100).
void preenche(typ__ondas& o, const std::vector<float>& valores)
{
    // Samples count from 1 in the record but from 0 in the vector. The filtered copy of channel 1
    // is set 1000 higher than the signal, so a test can tell whether the encoding replaced it.
    for (size_t i = 0; i < valores.size(); ++i) {
        o.sng_sinal(1, int(i) + 1) = valores[i];
        o.sng_sinal_filtrado(1, int(i) + 1) = valores[i] + 1000;
        o.sng_sinal(2, int(i) + 1) = 100;
        o.sng_sinal_filtrado(2, int(i) + 1) = 100;
    }
}

TEST(signal_shift, lowest_value_decides_the_raise)
{
    // The raise depends on the lowest value after rounding half to even, and it brings that
    // rounded value to 1. -3.6 rounds to -4 and is raised by 5, giving 1.4, stored as 1. -1.5
    // rounds to -2 and is raised by 3, giving 1.5, stored as 2. -2.5 also rounds to -2, but 0.5 is
    // then stored as 0. -0.4 and -0.5 round to zero, so nothing is raised.
    struct Caso {
        float menor;
        float deslocamento;
        int32_t codificado;  // the lowest sample as stored
    } casos[] = {
        {-3.6f, 5, 1}, {-0.4f, 0, 0}, {-0.5f, 0, 0}, {-1.5f, 3, 2}, {-2.5f, 3, 0}, {0.f, 0, 0}, {12.f, 0, 12},
    };
    definir_filtro_digital({});  // the loader's copy is then the samples themselves
    for (const Caso& c : casos) {
        typ__ondas o;
        preenche(o, {c.menor, 4095.2f, 50.f});
        sinal::codificar_canais(o, EXAME_BERA, 3);
        const auto amostras = sinal::decodificar(o.Str_Sinal_Aquisitado[1], 3);
        // Fatal on a wrong count, since the lines below index three samples.
        ASSERT_EQ(amostras.size(), 3u) << c.menor;
        EXPECT_EQ(amostras[0], c.codificado) << c.menor;
        // The record keeps what was stored (the raised value as a whole
        // number) and the copy the loader would filter from it: analysed now
        // or after a reload, the trace is the same.
        EXPECT_FLOAT_EQ(o.sng_sinal(1, 1), float(vb::RoundHalfEven(double(c.menor + c.deslocamento)))) << c.menor;
        // Every sample must match its stored form, not only the lowest. The filtered copy equals
        // the signal here because no digital filter is set, so the 1000 that preenche added must
        // be gone.
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(o.sng_sinal(1, i), float(amostras[size_t(i - 1)])) << c.menor << " " << i;
            EXPECT_EQ(o.sng_sinal_filtrado(1, i), o.sng_sinal(1, i)) << c.menor << " " << i;
        }
        // The offset has to end at zero, or a later reader would add it to samples that already
        // include it.
        EXPECT_EQ(o.Sng_Offset_Sinal[1], 0.f);
        // The other channel has no negative value and is not raised.
        EXPECT_EQ(sinal::decodificar(o.Str_Sinal_Aquisitado[2], 3), (std::vector<int32_t>{100, 100, 100}));
    }
}

TEST(signal_shift, worked_example_from_minus_3_6_to_4095_2)
{
    typ__ondas o;
    preenche(o, {-3.6f, 2000.f, 4095.2f});
    sinal::codificar_canais(o, EXAME_BERA, 3);
    EXPECT_EQ(o.Str_Sinal_Aquisitado[1], QByteArray("\x00\x00\x01\x00\x07\xD5\x00\x10\x04", 9));
    EXPECT_EQ(o.sng_sinal(1, 3), 4100.0f);  // 4100.2 as stored
}

// The offset is added before the lowest value is sought. Channel 1 becomes 10 + 7 = 17 and 20 + 7
// = 27. Channel 2 becomes 100 - 150 = -50, is raised by 51 and is stored as 1. Channel 0, sample 0
// and channel 3 lie outside what a BERA trace stores, so they must come through unchanged.
TEST(signal_shift, offset_is_folded_in_and_untouched_parts_stay)
{
    typ__ondas o;
    preenche(o, {10.f, 20.f});
    o.Sng_Offset_Sinal[1] = 7.f;
    o.Sng_Offset_Sinal[2] = -150.f;  // drawn below zero: raised by 51
    o.Sng_Offset_Sinal[3] = 9.f;     // not stored for BERA
    o.sng_sinal(0, 1) = 33.f;
    o.sng_sinal(1, 0) = 44.f;
    o.sng_sinal(3, 1) = 55.f;
    sinal::codificar_canais(o, EXAME_BERA, 2);
    EXPECT_EQ(sinal::decodificar(o.Str_Sinal_Aquisitado[1], 3), (std::vector<int32_t>{17, 27}));
    EXPECT_EQ(sinal::decodificar(o.Str_Sinal_Aquisitado[2], 3), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(o.Sng_Offset_Sinal[1], 0.f);
    EXPECT_EQ(o.Sng_Offset_Sinal[2], 0.f);
    EXPECT_EQ(o.Sng_Offset_Sinal[3], 9.f);
    EXPECT_EQ(o.sng_sinal(0, 1), 33.f);
    EXPECT_EQ(o.sng_sinal(1, 0), 44.f);
    EXPECT_EQ(o.sng_sinal(3, 1), 55.f);
    EXPECT_TRUE(o.Str_Sinal_Aquisitado[3].isEmpty());
}

TEST(signal_shift, too_large_a_value_is_overflow)
{
    typ__ondas o;
    // 16777216 is one more than three bytes can hold, and a float represents it exactly, so the
    // limit itself is tested without a rounding error.
    preenche(o, {16777216.f});
    try {
        sinal::codificar_canais(o, EXAME_BERA, 1);
        ADD_FAILURE();
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number, 6);
    }
}

// Fixture with one consultation that holds a BERA trace with code 1 and a P300 trace with code 2,
// each with its own list row and configuration row. Tests change the global g_ondas or the tables
// and then call the store through pedido(). The BERA record is ready to store after SetUp, while
// the P300 test fills in its own.
class signal_storage : public TraceDb {
protected:
    void SetUp() override
    {
        // The base class goes first, because the rows below need its database.
        TraceDb::SetUp();
        add_consultation(1, 10);
        chave_ = add_trace(10, EXAME_BERA, 1);
        chave_p300_ = add_trace(10, EXAME_P300, 2, {{QStringLiteral("Str_Tipo_Estimulo"), QStringLiteral("Tom_Raro_Freq")}});
        // Exam types run from 1 to 9 and trace codes from 1 to 99, the same numbers that index
        // g_ondas below.
        g_ondas.redimensionar(1, 9, 1, 99);
        typ__ondas& o = g_ondas(EXAME_BERA, 1);
        o.Str_Ouvido = QStringLiteral("Direito");
        o.Str_Estimulo = QStringLiteral("80");
        o.Str_Promediacoes = QStringLiteral("1998");
        o.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("2050");
        copia_configuracao_de_fabrica(o, EXAME_BERA);
        // One channel rises from 1 to 500 and the other falls from 4095 to 3596, so swapped
        // channels or a missing end sample would change the values checked later.
        for (int i = 1; i <= 500; ++i) {
            o.sng_sinal(1, i) = float(i);
            o.sng_sinal(2, i) = float(4096 - i);
        }
        // The half makes every sum on channel 1 a tie, which shows both how it is rounded and that
        // the offset is added before rounding.
        o.Sng_Offset_Sinal[1] = 12.5f;
    }
    // The factory configuration of the exam type in the trace record, as the
    // panel would have left it.
    static void copia_configuracao_de_fabrica(typ__ondas& o, uint8_t tipo)
    {
        // All values come from entry 1 of the factory arrays for this exam type. Only the earphone
        // is written by hand, and it differs from the one in pedido() so that a test can tell
        // which of the two gets stored.
        const auto& e = g_ini_fabrica.exame[tipo];
        o.Str_Frequencia = e.str_frequencia[1];
        o.Str_Tipo_Estimulo = e.str_tipo_estimulo[1];
        o.Str_Mascaramento = e.str_mascaramento[1];
        o.Str_Paradigma = e.str_paradigma[1];
        o.str_click_duracao = e.str_click_duracao[1];
        o.Str_Click_Polaridade = e.str_click_polaridade[1];
        o.Str_Canal_Esquerdo_Fundo_Escala = e.str_canal_esquerdo_fundo_escala[1];
        o.Str_Canal_Esquerdo_Filtro_Passa_Altas = e.str_canal_esquerdo_filtro_passa_altas[1];
        o.Str_Canal_Esquerdo_Filtro_Passa_Baixas = e.str_canal_esquerdo_filtro_passa_baixas[1];
        o.Str_Canal_Esquerdo_Filtro_Notch = e.str_canal_esquerdo_filtro_notch[1];
        o.Str_Canal_Direito_Fundo_Escala = e.str_canal_direito_fundo_escala[1];
        o.Str_Canal_Direito_Filtro_Passa_Altas = e.str_canal_direito_filtro_passa_altas[1];
        o.Str_Canal_Direito_Filtro_Passa_Baixas = e.str_canal_direito_filtro_passa_baixas[1];
        o.Str_Canal_Direito_Filtro_Notch = e.str_canal_direito_filtro_notch[1];
        o.Str_Limite_Ruido = e.str_limite_ruido[1];
        o.Str_Janela_Temporal = e.str_janela_temporal[1];
        o.str_tipo_de_fone = QStringLiteral("TDH-39");
    }
    // Builds the request for one trace of consultation 10, the one SetUp creates. The display
    // scale is a valid one, so a test that wants a refusal has to replace it. The number of
    // samples decides how much of each channel is stored.
    pedido_armazenamento_sinal pedido(uint8_t tipo, uint8_t tracado, int n) const
    {
        pedido_armazenamento_sinal p;
        p.byt_id_tipo_exame = tipo;
        p.byt_cod_tracado = tracado;
        p.lng_id_indice_consulta = 10;
        p.numero_amostras = n;
        p.str_fundo_escala = QStringLiteral("5µV");
        p.str_tipo_de_fone = QStringLiteral("E-A-RTONE 3A");
        return p;
    }
    qint64 chave_ = 0, chave_p300_ = 0;
};

TEST_F(signal_storage, a_bera_trace_stores_two_rows_and_its_configuration)
{
    ASSERT_TRUE(gfun__armazenar_sinal_tracado(g_ondas, pedido(EXAME_BERA, 1, 500)));
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 2);
    for (int canal : {1, 2}) {
        const QVariantMap r = row(QStringLiteral("SELECT * FROM Consulta_Sinais_aquisitados WHERE Id_Canal=?"), {canal});
        EXPECT_EQ(r.value(QStringLiteral("Id_indice_lista_exames")).toLongLong(), chave_);
        EXPECT_EQ(r.value(QStringLiteral("Str_numero_de_bytes_amostra")).toString(), QStringLiteral("3"));
        EXPECT_EQ(r.value(QStringLiteral("Sng_Offset_Sinal")).toDouble(), 0.0);
        EXPECT_EQ(r.value(QStringLiteral("Str_Fundo_Escala_Sinal_Aquisitado")).toString(), QStringLiteral("5µV"));
        EXPECT_EQ(r.value(QStringLiteral("Str_Fundo_Escala_Visualizacao_Aquisicao")).toString(), QStringLiteral("5µV"));
        EXPECT_EQ(r.value(QStringLiteral("Str_Estimulos_Gerados")).toString(), QStringLiteral("2050"));
        EXPECT_EQ(r.value(QStringLiteral("Str_Estimulos_Promediados")).toString(), QStringLiteral("1998"));
        const QByteArray texto = r.value(QStringLiteral("Str_Sinal_Aquisitado")).toByteArray();
        // 500 samples at three bytes each.
        ASSERT_EQ(texto.size(), 1500);
        const auto amostras = sinal::decodificar(texto, 3);
        // Channel 1 carries its offset of 12.5 (12 after rounding half to even).
        EXPECT_EQ(amostras.front(), canal == 1 ? 14 : 4095);
        // On channel 1, 1 + 12.5 = 13.5 is stored as 14 and 500 + 12.5 = 512.5 as 512, both ties
        // going to the even number. Channel 2 has no offset and keeps 4096 - 1 = 4095 and 4096 -
        // 500 = 3596.
        EXPECT_EQ(amostras.back(), canal == 1 ? 512 : 3596);
    }
    // The configuration is reached through the trace's list row, so the check also covers the link
    // between the two tables.
    const QVariantMap cfg = row(QStringLiteral("SELECT c.* FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l "
                                               "ON l.Id_Configuracao_Exame = c.Id_Configuracao_Exame "
                                               "WHERE l.Id_indice_lista_exames=?"),
                                {chave_});
    // The earphone comes from the request, not from the record, which SetUp gave another one.
    EXPECT_EQ(cfg.value(QStringLiteral("Str_Tipo_de_Fone")).toString(), QStringLiteral("E-A-RTONE 3A"));
    EXPECT_EQ(cfg.value(QStringLiteral("str_ouvido")).toString(), QStringLiteral("Direito"));
    EXPECT_EQ(cfg.value(QStringLiteral("Str_Estimulo")).toString(), QStringLiteral("80"));
    EXPECT_EQ(cfg.value(QStringLiteral("Str_Tipo_Exame")).toString(), QStringLiteral("Tracado"));
    // The two rows are those of the fixture's two traces.
    EXPECT_EQ(count(QStringLiteral("Configuracao_Exame")), 2) << "the trace's row is rewritten, not added";
    const typ__ondas& o = g_ondas(EXAME_BERA, 1);
    EXPECT_EQ(o.Str_Fundo_Escala_Visualizacao_Aquisicao[1], QStringLiteral("5µV"));
    EXPECT_EQ(o.Sng_Offset_Sinal[1], 0.f);
}

// The six channels share three pairs of counts. Channels 1 and 2 take the averaged count from
// Str_Promediacoes, and the other two pairs have fields of their own. All the numbers differ, so a
// count written to the wrong pair is caught.
TEST_F(signal_storage, p300_stores_six_rows_with_the_counts_of_each_pair)
{
    typ__ondas& o = g_ondas(EXAME_P300, 2);
    copia_configuracao_de_fabrica(o, EXAME_P300);
    o.Str_Estimulo = QStringLiteral("70");
    o.Str_Ouvido = QStringLiteral("Esquerdo");
    o.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("300");
    o.Str_Promediacoes = QStringLiteral("290");
    o.Str_Estimulos_Gerados_canais_3_4 = QStringLiteral("240");
    o.Str_Estimulos_Promediados_canais_3_4 = QStringLiteral("232");
    o.Str_Estimulos_Gerados_canais_5_6 = QStringLiteral("60");
    o.Str_Estimulos_Promediados_canais_5_6 = QStringLiteral("58");
    // Each channel holds its own number as its single sample, so a row filled from another channel
    // would decode to the wrong value.
    for (int c = 1; c <= 6; ++c)
        o.sng_sinal(c, 1) = float(c);
    ASSERT_TRUE(gfun__armazenar_sinal_tracado(g_ondas, pedido(EXAME_P300, 2, 1)));
    // Entry 0 is left empty so that the table can be indexed by channel number.
    const QString esperado[7][2] = {{}, {"300", "290"}, {"300", "290"}, {"240", "232"}, {"240", "232"}, {"60", "58"}, {"60", "58"}};
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados"), QStringLiteral("Id_indice_lista_exames=?"), {chave_p300_}), 6);
    for (int c = 1; c <= 6; ++c) {
        const QVariantMap r = row(QStringLiteral("SELECT * FROM Consulta_Sinais_aquisitados WHERE Id_Canal=?"), {c});
        EXPECT_EQ(r.value(QStringLiteral("Str_Estimulos_Gerados")).toString(), esperado[c][0]) << c;
        EXPECT_EQ(r.value(QStringLiteral("Str_Estimulos_Promediados")).toString(), esperado[c][1]) << c;
        EXPECT_EQ(sinal::decodificar(r.value(QStringLiteral("Str_Sinal_Aquisitado")).toByteArray(), 3),
                  std::vector<int32_t>{c});
    }
}

TEST_F(signal_storage, an_existing_row_is_rewritten_in_place_and_new_keys_follow_the_largest)
{
    SignalRow s;
    s.canal = 2;
    s.bytes = samples3({1});
    add_signal(chave_, s);
    // Key 40 is far from what a fresh table would give. Channel 2 must keep it when its row is
    // rewritten, and the new row for channel 1 must get 41, one above the largest key.
    exec(QStringLiteral("UPDATE Consulta_Sinais_aquisitados SET Id_Sinais_Aquisitados=40"));
    ASSERT_TRUE(gfun__armazenar_sinal_tracado(g_ondas, pedido(EXAME_BERA, 1, 500)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Id_Sinais_Aquisitados FROM Consulta_Sinais_aquisitados WHERE Id_Canal=2")).toInt(), 40);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Id_Sinais_Aquisitados FROM Consulta_Sinais_aquisitados WHERE Id_Canal=1")).toInt(), 41);
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 2);
}

TEST_F(signal_storage, a_value_without_three_byte_form_stores_nothing_and_restores_the_record)
{
    // 20000000 is above the three-byte limit of 16777215. The bad value is in the middle of
    // channel 2, so channel 1 can be encoded without error and its changes must still be undone.
    g_ondas(EXAME_BERA, 1).sng_sinal(2, 300) = 2.0e7f;
    const QString configuracao = dump_table(QStringLiteral("Configuracao_Exame"));
    // A copy taken before the call, to compare the samples, the offsets and the encoded text with
    // the record after the failure.
    const typ__ondas antes = g_ondas(EXAME_BERA, 1);
    EXPECT_FALSE(gfun__armazenar_sinal_tracado(g_ondas, pedido(EXAME_BERA, 1, 500)));
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    // The message names the procedure that failed, which tells this failure apart from another one
    // that would also return false.
    EXPECT_TRUE(prompts_.message_texts().first().contains(QStringLiteral("[sub__gravar_sinais_aquisitados]")));
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 0);
    EXPECT_EQ(dump_table(QStringLiteral("Configuracao_Exame")), configuracao) << "configuration write undone";
    const typ__ondas& depois = g_ondas(EXAME_BERA, 1);
    EXPECT_EQ(depois.sng_sinal, antes.sng_sinal);
    EXPECT_EQ(depois.Sng_Offset_Sinal, antes.Sng_Offset_Sinal);
    EXPECT_EQ(depois.Str_Sinal_Aquisitado, antes.Str_Sinal_Aquisitado);
}

// Samples are in units of their display scale: without one of the 19 they
// could only be measured at whatever scale a screen shows, so none is kept.
TEST_F(signal_storage, a_signal_without_a_display_scale_stores_nothing)
{
    // The scale has to match a known one exactly: "1uV" is refused for its plain letter u, and
    // "200µV" although it is well formed.
    for (const char* escala : {"", "---", "1uV", "200µV"}) {
        SCOPED_TRACE(escala);
        // Messages pile up across the loop, and the check below expects exactly one for each
        // scale.
        prompts_.clear();
        const QString configuracao = dump_table(QStringLiteral("Configuracao_Exame"));
        const typ__ondas antes = g_ondas(EXAME_BERA, 1);
        pedido_armazenamento_sinal p = pedido(EXAME_BERA, 1, 500);
        p.str_fundo_escala = QString::fromUtf8(escala);
        EXPECT_FALSE(gfun__armazenar_sinal_tracado(g_ondas, p));
        ASSERT_EQ(prompts_.message_texts().size(), 1);
        EXPECT_TRUE(prompts_.message_texts().first().contains(QStringLiteral("[sub__gravar_sinais_aquisitados]")));
        EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 0);
        EXPECT_EQ(dump_table(QStringLiteral("Configuracao_Exame")), configuracao);
        EXPECT_EQ(g_ondas(EXAME_BERA, 1).sng_sinal, antes.sng_sinal);
    }
}

TEST_F(signal_storage, a_database_failure_after_the_configuration_undoes_it)
{
    // With the signal table renamed, the configuration can still be written but the signal rows
    // cannot. The unchanged dump then shows that both writes share one transaction.
    exec(QStringLiteral("ALTER TABLE Consulta_Sinais_aquisitados RENAME TO Sinais_guardados"));
    const QString configuracao = dump_table(QStringLiteral("Configuracao_Exame"));
    EXPECT_FALSE(gfun__armazenar_sinal_tracado(g_ondas, pedido(EXAME_BERA, 1, 500)));
    EXPECT_EQ(prompts_.message_texts().size(), 1) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dump_table(QStringLiteral("Configuracao_Exame")), configuracao);
    // The offset is back at 12.5, so the record is restored after a database error too, not just
    // after an encoding error.
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).Sng_Offset_Sinal[1], 12.5f);
}

// The store replaces the old signal's analysis: its result rows go in the
// store's transaction, and its marks leave the record with them.
TEST_F(signal_storage, the_old_signals_analysis_leaves_the_rows_and_the_record)
{
    SignalRow s;
    s.canal = 1;
    s.bytes = samples3({1});
    add_result(add_signal(chave_, s), 1, 8, 1, 1.4, 0.5);
    // A reference into g_ondas, so the checks after the call see what the store did to the record
    // itself.
    typ__resultados_analise& r = g_ondas(EXAME_BERA, 1).resultados_analise;
    r.id_criterio_analise = 3;
    r.id_faixa = 7;
    r.Analise(1, 8) = 1;
    r.Latencia(1, 8) = 1.4f;
    // This mark has no result row in the table. It must be cleared as well, so the store has to
    // empty the marks as a whole and not only those it finds rows for.
    r.Amplitude_resultante(2, 10) = 0.5f;

    ASSERT_TRUE(gfun__armazenar_sinal_tracado(g_ondas, pedido(EXAME_BERA, 1, 500)));
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 0);
    EXPECT_EQ(r.Analise(1, 8), 0);
    EXPECT_EQ(r.Latencia(1, 8), 0.f);
    EXPECT_EQ(r.Amplitude_resultante(2, 10), 0.f);
    // The chosen criterion is the trace's, as in its list row.
    EXPECT_EQ(r.id_criterio_analise, 3);
    EXPECT_EQ(r.id_faixa, 7);
}

// The old results that cannot be deleted stop the store: the new signal is
// never kept under the old signal's peaks.
TEST_F(signal_storage, old_results_that_cannot_be_deleted_store_nothing)
{
    SignalRow s;
    s.canal = 1;
    s.bytes = samples3({1});
    add_result(add_signal(chave_, s), 1, 8, 1, 1.4, 0.5);
    const QString sinais = dump_table(QStringLiteral("Consulta_Sinais_aquisitados"));
    const QString configuracao = dump_table(QStringLiteral("Configuracao_Exame"));
    // The trigger makes any delete from the results table fail, while the other tables stay
    // writable.
    exec(QStringLiteral("CREATE TRIGGER guarda BEFORE DELETE ON Consulta_Resultados_analise "
                        "BEGIN SELECT RAISE(ABORT, 'guardado'); END"));
    // A mark in the record that must survive: when the old rows stay, their marks have to stay
    // with them.
    g_ondas(EXAME_BERA, 1).resultados_analise.Analise(1, 8) = 1;

    EXPECT_FALSE(gfun__armazenar_sinal_tracado(g_ondas, pedido(EXAME_BERA, 1, 500)));
    EXPECT_EQ(prompts_.message_texts().size(), 1) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    // The old signal row must be unchanged in content, not merely present, because the result that
    // remains belongs to it.
    EXPECT_EQ(dump_table(QStringLiteral("Consulta_Sinais_aquisitados")), sinais);
    EXPECT_EQ(dump_table(QStringLiteral("Configuracao_Exame")), configuracao);
    EXPECT_EQ(count(QStringLiteral("Consulta_Resultados_analise")), 1);
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).resultados_analise.Analise(1, 8), 1);
}

TEST_F(signal_storage, a_trace_without_list_row_is_refused)
{
    // The record is a full copy of one that can be stored, so the missing list row for code 5 is
    // the only reason left to refuse it.
    g_ondas(EXAME_BERA, 5) = g_ondas(EXAME_BERA, 1);
    EXPECT_FALSE(gfun__armazenar_sinal_tracado(g_ondas, pedido(EXAME_BERA, 5, 500)));
    EXPECT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_EQ(count(QStringLiteral("Consulta_Sinais_aquisitados")), 0);
    // Still the fixture's two rows: the refusal must not leave a configuration that no trace
    // points to.
    EXPECT_EQ(count(QStringLiteral("Configuracao_Exame")), 2);
}

} // namespace
