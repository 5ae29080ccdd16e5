// The epoch arithmetic of a run without a module: geometry, display
// multipliers, reply checks and decoding, averaging modes, counters,
// the automatic display scale, odd-ball counts and the first placement.
#include "acquisition/averaging.h"
#include "acquisition/epoch.h"
#include "platform/error_box.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>

using namespace aquisicao;

namespace {

// Checks the arithmetic applied to an epoch, the module's reply with its counts and sample sums,
// without a module. Helpers build the reply bytes, with header, sums and checksum, and the tests
// pass them through the check, the decoding and the processing. Execucao ties these steps together
// and keeps the wave record, the panel, the context and the state from one epoch to the next, so a
// test can feed several in a row. The other tests call the geometry, scale, final counter and
// curve placement functions directly.
struct CasoGeometria {
    uint8_t tipo;
    const char* janela;
    int promediacoes;
    int32_t bytes;
    double amostras;
    int32_t teto;
};

// The byte count is header + 4 * blocks * samples: 7 + 4 * 2 * 500 = 4007 with two blocks, 11 + 4
// * 4 * 500 = 8011 with the four of type 4. The ceiling is one and a half times the averages asked
// for, with halves rounded to the even number: 101 gives 151.5 and then 152, 3 gives 4.5 and then
// 4.
TEST(EpocaGeometria, BytesSamplesAndCeilingByExamTypeAndWindow)
{
    const CasoGeometria casos[] = {
        {1, "10ms", 2000, 4007, 500, 3000},  {1, "20ms", 2000, 8007, 1000, 3000}, {2, "50ms", 101, 4007, 500, 152},
        {3, "1000ms", 100, 8007, 1000, 150}, {4, "500ms", 101, 8011, 500, 152},   {5, "250ms", 3, 4011, 250, 4},
        {7, "5ms", 2, 2007, 250, 3},         {8, "100ms", 1000, 8007, 1000, 1500},
    };
    for (const auto& c : casos) {
        const auto g = calcula_geometria(c.tipo, QString::fromUtf8(c.janela), c.promediacoes);
        ASSERT_TRUE(g.has_value()) << int(c.tipo);
        EXPECT_EQ(g->bytes_por_epoca, c.bytes) << int(c.tipo) << " " << c.janela;
        EXPECT_DOUBLE_EQ(g->amostras_por_bloco, c.amostras) << int(c.tipo) << " " << c.janela;
        EXPECT_EQ(g->teto_gerados, c.teto) << c.promediacoes;
    }
    // Exam types outside the known ones yield no geometry at all, so callers must test the result
    // before using it.
    EXPECT_FALSE(calcula_geometria(9, "10ms", 100).has_value());
    EXPECT_FALSE(calcula_geometria(0, "10ms", 100).has_value());
}

TEST(EpocaMultiplicador, FactorTimesFullScaleOverFifty)
{
    // The factor is 10 divided by the scale in µV: 0.025 gives 400, and 400 * 1000 / 50 = 8000. In
    // the last row 2000 is cut to 1000, so 10 * 1000 / 50 = 200.
    struct {
        float uv, fe, esperado, fe_depois;
    } casos[] = {
        {0.3f, 10, 6.66666f, 10},  // "300nV" with a "10µV" gain
        {1.0f, 100, 20, 100},
        {0.025f, 1000, 8000, 1000},
        {0.42f, 100, 20, 100},     // not in the table: read as "1µV"
        {1.0f, 2000, 200, 1000},   // full scale capped and written back
    };
    for (auto c : casos) {
        // Local copies, because the function takes its arguments by reference and may change the
        // full scale.
        float uv = c.uv, fe = c.fe;
        EXPECT_NEAR(fun__retorna_multiplicador(uv, fe), c.esperado, 1e-4) << c.uv << " " << c.fe;
        EXPECT_EQ(fe, c.fe_depois);
    }
    // A text that is not in the list gives no value, unlike the multiplier above, which falls back
    // to 1µV for an unknown number.
    EXPECT_FALSE(escala_visualizacao("3µV").has_value());
    EXPECT_FLOAT_EQ(escala_visualizacao("7.5µV")->fator, 1.3333f);
    EXPECT_FALSE(fundo_escala_ganho("2mV").has_value());
    EXPECT_EQ(*fundo_escala_ganho("1mV"), 1000.0f);
}

// A two-block reply of n points per block with the given counts and sums.
QByteArray resposta(int promediados, int gerados, const std::vector<uint32_t>& somas, int cabecalho = 7,
                    std::vector<int> contagens = {})
{
    QByteArray e;
    auto word = [&](int v) {
        e.append(char(v & 0xFF));
        e.append(char((v >> 8) & 0xFF));
    };
    // Without explicit counts the reply has two, averaged and generated. When contagens is given,
    // the first two arguments are not used.
    if (contagens.empty())
        contagens = {promediados, gerados};
    for (int c : contagens)
        word(c);
    // The header length includes the checksum byte at the very end, so padding stops one short:
    // two counts take 4 bytes, 2 more make 6, and the checksum completes 7. Four counts take 8,
    // then 10, then 11.
    while (e.size() < cabecalho - 1)
        e.append('\0');
    // Each sum is 32 bits wide, low byte first.
    for (uint32_t s : somas)
        for (int k = 0; k < 4; ++k)
            e.append(char((s >> (8 * k)) & 0xFF));
    // The checksum is the sum of all bytes before it, modulo 256.
    uint32_t soma = 0;
    for (char ch : e)
        soma += uint8_t(ch);
    e.append(char(soma & 0xFF));
    return e;
}

// Builds a small geometry by hand instead of from an exam type and window, so replies can be a few
// bytes long. The header and byte count must follow the same layout as resposta, or the length
// check would refuse them.
GeometriaEpoca geometria(int n, int blocos = 2)
{
    GeometriaEpoca g;
    g.blocos = blocos;
    g.cabecalho = blocos == 4 ? 11 : 7;
    g.amostras_por_bloco = n;
    g.bytes_por_epoca = g.cabecalho + 4 * blocos * n;
    g.teto_gerados = 1000000;
    return g;
}

TEST(EpocaResposta, ChecksAndDecoding)
{
    const GeometriaEpoca g = geometria(2);
    // Two blocks of two points: 7 + 4 * 2 * 2 = 23 bytes. The first two sums lie on either side of
    // 2^24, up to which a float holds every whole number.
    QByteArray r = resposta(3, 5, {0x00FFFFFFu, 16777217u, 7, 0});
    EXPECT_EQ(verifica_epoca(r, g.bytes_por_epoca), VerificacaoEpoca::Ok);
    EXPECT_EQ(verifica_epoca(r.left(r.size() - 1), g.bytes_por_epoca), VerificacaoEpoca::ComprimentoErrado);
    QByteArray errada = r;
    // Spoils only the checksum byte. The calculated value leaves that byte out, so it still equals
    // the last byte of the good reply.
    errada.back() = char(errada.back() + 1);
    EXPECT_EQ(verifica_epoca(errada, g.bytes_por_epoca), VerificacaoEpoca::ChecksumErrado);
    EXPECT_EQ(checksum_calculado(errada), uint8_t(r.back()));

    EpocaDecodificada e = decodifica_cabecalho(r, g);
    EXPECT_EQ(e.promediados, 3);
    EXPECT_EQ(e.gerados, 5);
    // Must come after the header's decoding, as it fills in the same structure.
    decodifica_valores(r, g, e);
    // Four values in five places: they are numbered from 1 and place 0 is not used.
    ASSERT_EQ(e.valores.size(), 5u);
    EXPECT_EQ(e.valores[1], 16777215.0f);  // 255, 255, 255, 0 exactly
    EXPECT_EQ(e.valores[2], 16777216.0f);  // beyond 2^24 the lowest bit is lost
    EXPECT_EQ(e.valores[3], 7.0f);

    // A count of 32768 or more overflows the module's 16-bit field.
    const QByteArray grande = resposta(32768, 40000, {0, 0, 0, 0});
    // Caught by hand rather than with a throw check, because the error number matters: 6 is Visual
    // Basic's overflow.
    try {
        decodifica_cabecalho(grande, g);
        FAIL() << "no overflow";
    } catch (const platform::RuntimeError& erro) {
        EXPECT_EQ(erro.number, 6);
    }
}

TEST(EpocaResposta, FourBlockCountsAndTheSkipTest)
{
    // The four counts are frequent averaged and generated, then rare averaged and generated. With
    // 0, 4, 2 and 3 the totals are 0 + 2 = 2 averaged and 4 + 3 = 7 generated.
    const GeometriaEpoca g4 = geometria(1, 4);
    // No frequent but some rare stimuli averaged: processed.
    const QByteArray r = resposta(0, 0, {0, 0, 0, 0}, 11, {0, 4, 2, 3});
    EpocaDecodificada e = decodifica_cabecalho(r, g4);
    EXPECT_EQ(e.promediados, 2);
    EXPECT_EQ(e.gerados, 7);
    EstadoPromediacao s;
    // Starts above zero so that the reset can be seen: an epoch with averages ends a row of empty
    // ones.
    s.epocas_vazias = 3;
    EXPECT_FALSE(epoca_ignorada(e, g4, s));
    EXPECT_EQ(s.epocas_vazias, 0);

    // Two-block form: A > 0 and G = 0 is skipped without counting as empty.
    const GeometriaEpoca g2 = geometria(1);
    EpocaDecodificada e2 = decodifica_cabecalho(resposta(5, 0, {0, 0}), g2);
    s.epocas_vazias = 2;
    EXPECT_TRUE(epoca_ignorada(e2, g2, s));
    EXPECT_EQ(s.epocas_vazias, 0);
    // Nothing averaged out of 9 generated is what counts as empty, so the counter goes from 0 to
    // 1.
    EpocaDecodificada vazia = decodifica_cabecalho(resposta(0, 9, {0, 0}), g2);
    EXPECT_TRUE(epoca_ignorada(vazia, g2, s));
    EXPECT_EQ(s.epocas_vazias, 1);
}

// One processed epoch of n = 2 points per channel whose averages are `media`
// counts above the no-signal level.
struct Execucao {
    typ__ondas onda;
    PainelExecucao painel;
    // The ceiling is set very high so that runs end by their averages, unless a test lowers it.
    ContextoEpoca ctx = [] {
        ContextoEpoca c;
        c.teto_gerados = 1000000;
        return c;
    }();
    EstadoPromediacao estado;

    // Turns wanted averages into the sums a module would send, then takes them through decoding
    // and processing. V and G are the averaged and generated counts for two blocks; with four
    // blocks contagens must hold all four counts and is used instead.
    DecisaoEpoca epoca(int V, int G, const std::vector<float>& media, int blocos = 2, std::vector<int> contagens = {})
    {
        const int n = 2;
        std::vector<uint32_t> somas;
        for (int b = 0; b < blocos; ++b) {
            // Blocks 0 and 1 belong to the frequent stimuli, 2 and 3 to the rare ones, each pair
            // with its own averaged count. A count of 0 is taken as 1, so the sum is that of a
            // single sweep.
            const int c = blocos == 4 ? std::max(1, contagens[b < 2 ? 0 : 2]) : V;
            // 2047 is the no-signal level: an average of 10 over 250 sweeps becomes (2047 + 10) *
            // 250 = 514250.
            for (int i = 0; i < n; ++i)
                somas.push_back(uint32_t((2047.0f + media[size_t(b * n + i)]) * c));
        }
        const GeometriaEpoca g = geometria(n, blocos);
        const QByteArray r = resposta(V, G, somas, g.cabecalho, contagens);
        EpocaDecodificada e = decodifica_cabecalho(r, g);
        decodifica_valores(r, g, e);
        return processa_epoca(e, onda, painel, ctx, estado);
    }
};

// The distance from 2047 is multiplied, not the value itself, so a flat signal stays at the centre
// whatever the display scale.
TEST(EpocaPromediacao, ValidAndProgrammedModesScaleAroundTheCentre)
{
    Execucao x;
    x.painel.estimulo.sld__numero_promediacoes = 1000;
    x.painel.estimulo.sld__frequencia_estimulo = 200;
    x.ctx.multiplicador_esquerdo = 2;
    x.ctx.multiplicador_direito = 4;
    x.ctx.str_aquisicao_tipo_promediacao = "validas";
    EXPECT_EQ(x.epoca(250, 300, {10, -10, 20, 5}), DecisaoEpoca::Proxima);
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(1, 1), 2047 + 10 * 2);
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(1, 2), 2047 - 10 * 2);
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(2, 1), 2047 + 20 * 4);
    // The display copy gets the same values as the record, here on the right channel with its own
    // multiplier.
    EXPECT_FLOAT_EQ(x.onda.sng_sinal_filtrado(2, 2), 2047 + 5 * 4);
    EXPECT_EQ(x.onda.Str_Promediacoes, "250");
    EXPECT_EQ(x.onda.Str_Estimulos_Gerados_canais_1_2, "300");
    // 250 of the 1000 asked for are 25%, while the rejected ones are measured against those
    // generated: 50 of 300 are 16.67%.
    EXPECT_EQ(x.painel.lbl__estimulos_promediados2, "250 - 25,00%");
    EXPECT_EQ(x.painel.lbl__valor_rejeitados, "50 - 16,67%");
    // 300 stimuli take 15 s at 20 a second, so the frequency setting of 200 counts tenths.
    EXPECT_EQ(x.painel.lbl__duracao_exame2, "15,00s");

    // "programadas": a quarter of the way there, a quarter of the distance.
    x.ctx.str_aquisicao_tipo_promediacao = "programadas";
    // The same reply again: the result is worked out afresh from its sums and not added to the
    // previous epoch. 10 * 2 * 250 / 1000 gives 5 above the centre.
    x.epoca(250, 300, {10, -10, 20, 5});
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(1, 1), 2047 + 10 * 2 / 4.0f);
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(2, 1), 2047 + 20 * 4 / 4.0f);

    // The accented spelling selects the same mode as the plain one.
    x.ctx.str_aquisicao_tipo_promediacao = "válidas";
    x.epoca(250, 300, {10, -10, 20, 5});
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(1, 1), 2047 + 10 * 2);
}

TEST(EpocaPromediacao, AnUnknownModeIsRefusedWithItsMessage)
{
    Execucao x;
    x.painel.estimulo.sld__numero_promediacoes = 100;
    // The mode's text is compared with its case: a capital P is enough to make it unknown.
    x.ctx.str_aquisicao_tipo_promediacao = "Programadas";
    platform::PromptScript script;
    EXPECT_EQ(x.epoca(10, 10, {0, 0, 0, 0}), DecisaoEpoca::ErroModoPromediacao);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts().first().startsWith(
        "Ação: Aquisição\r\nNão é possível determinar o tipo de promediação a ser utilizado.\r\n"));
    EXPECT_EQ(script.messages().front().style & 0x70, platform::vbCritical);
}

// 2100 generated of 2000 asked for: the bar stops at 100 while the text still says 105%.
TEST(EpocaPromediacao, CountersCapTheBarAndTheEndTestUsesAveragesOrTheCeiling)
{
    Execucao x;
    x.painel.estimulo.sld__numero_promediacoes = 2000;
    x.ctx.str_aquisicao_tipo_promediacao = "validas";
    x.ctx.teto_gerados = 3000;
    EXPECT_EQ(x.epoca(1900, 2100, {0, 0, 0, 0}), DecisaoEpoca::Proxima);
    EXPECT_EQ(x.painel.prg__estimulos_gerados, 100);
    EXPECT_EQ(x.painel.lbl__estimulos_gerados2, "2100 - 105,00%");
    EXPECT_DOUBLE_EQ(x.painel.prg__estimulos_promediados, 95);
    // Ends through the averages, with the generated count still under the ceiling; the next epoch
    // ends through the ceiling, with only half of the averages reached.
    EXPECT_EQ(x.epoca(2000, 2100, {0, 0, 0, 0}), DecisaoEpoca::Concluida);
    EXPECT_EQ(x.epoca(1000, 3000, {0, 0, 0, 0}), DecisaoEpoca::Concluida);
    // The counts of the last reply replace the earlier ones. They are not added up, since the
    // module's counts already cover the whole run.
    EXPECT_EQ(x.estado.validos, 1000);
    EXPECT_EQ(x.estado.gerados, 3000);
}

// The step walks the whole table of 19 display scales, by their texts, and
// stops two short of its end.
TEST(EpocaPromediacao, ANegativeValueStepsTheDisplayScaleExceptNearTheEnd)
{
    // The pairs cover ordinary steps, the two places near the end that stay put, the automatic
    // scale switched off, and a step among the nV texts.
    struct {
        const char* escala;
        const char* automatica;
        const char* depois;
    } casos[] = {{"1µV", "SIM", "1.5µV"}, {"1.5µV", "SIM", "2µV"},   {"2µV", "SIM", "5µV"},
                 {"5µV", "SIM", "7.5µV"}, {"50µV", "SIM", "75µV"},  {"75µV", "SIM", "75µV"},
                 {"100µV", "SIM", "100µV"}, {"1µV", "NAO", "1µV"}, {"25nV", "SIM", "50nV"}};
    for (auto c : casos) {
        Execucao x;
        x.painel.estimulo.sld__numero_promediacoes = 100;
        x.ctx.str_aquisicao_tipo_promediacao = "validas";
        x.ctx.str_aquisicao_utilizar_escala_automatica = c.automatica;
        // Large enough to push the point below zero: 2047 - 30 * 100 = -953.
        x.ctx.multiplicador_esquerdo = x.ctx.multiplicador_direito = 100;
        x.painel.cbo__amplitudes = QString::fromUtf8(c.escala);
        x.epoca(10, 10, {-30, 0, 0, 0});  // 2047 - 3000 is below the picture
        EXPECT_EQ(x.painel.cbo__amplitudes, QString::fromUtf8(c.depois)) << c.escala << " " << c.automatica;
        // The flag must be down again after the epoch, or the next one would step the scale
        // without a negative value of its own.
        EXPECT_FALSE(x.estado.valor_negativo);
        // Only the work array is clipped: the record keeps the value.
        EXPECT_FLOAT_EQ(x.onda.sng_sinal(1, 1), 2047 - 3000);
    }
}

// Channels 3 and 4 hold the frequent responses, 5 and 6 the rare ones, and 1 and 2 the rare minus
// the frequent. The totals join both kinds: 8 + 0 averaged, 9 + 2 generated.
TEST(EpocaPromediacao, OddBallCountsRareSideAndDifferences)
{
    Execucao x;
    x.ctx.byt_id_tipo_exame = 4;
    x.ctx.str_aquisicao_tipo_promediacao = "validas";
    x.ctx.offset_direito = 1;
    x.painel.estimulo.sld__numero_promediacoes = 100;
    // 8 frequent averaged of 9, no rare averaged of 2: blocks frequent
    // left/right, rare left/right.
    x.epoca(8, 11, {5, 5, 6, 6, 0, 0, 0, 0}, 4, {8, 9, 0, 2});
    EXPECT_EQ(x.painel.lbl__estimulos_raros_promediados2, "0");
    EXPECT_EQ(x.painel.lbl__estimulos_raros_gerados2, "2");
    EXPECT_EQ(x.onda.Str_Estimulos_Promediados_canais_5_6, "0");  // the true count; 1 only divides
    EXPECT_EQ(x.onda.Str_Estimulos_Gerados_canais_5_6, "2");
    EXPECT_EQ(x.onda.Str_Estimulos_Promediados_canais_3_4, "8");
    EXPECT_EQ(x.onda.Str_Estimulos_Gerados_canais_3_4, "9");
    EXPECT_EQ(x.onda.Str_Promediacoes, "8");
    EXPECT_EQ(x.onda.Str_Estimulos_Gerados_canais_1_2, "11");
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(3, 1), 2047 + 5);
    // The right channel's offset comes off the right values.
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(4, 1), 2047 + 6 - 1);
    // No rare sweep was averaged, so the curve rests at the centre: 2047 divided by 1, not by 0.
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(5, 1), 2047);
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(6, 1), 2047 - 1);
    // Here 2047 - 2052 = -5: the difference is kept as it is, without being brought back to 2047.
    EXPECT_FLOAT_EQ(x.onda.sng_sinal(1, 1), x.onda.sng_sinal(5, 1) - x.onda.sng_sinal(3, 1));
    EXPECT_FLOAT_EQ(x.onda.sng_sinal_filtrado(2, 2), x.onda.sng_sinal(6, 2) - x.onda.sng_sinal(4, 2));
}

TEST(EpocaPromediacao, FinalCountersOfTheRun)
{
    typ__ondas o;
    o.Str_Estimulos_Gerados_canais_1_2 = "200";
    PainelExecucao p;
    // The generated count is also read from the record's text, so that has to be set first. 200 -
    // 150 leaves 50 rejected, a quarter of those generated.
    contadores_finais(o, 150, 200, p);
    EXPECT_EQ(p.lbl__estimulos_gerados2, "200 - 100,00%");
    EXPECT_EQ(p.lbl__estimulos_promediados2, "150 - 75,00%");
    EXPECT_EQ(p.lbl__valor_rejeitados, "50 - 25,00%");
    EXPECT_DOUBLE_EQ(p.prg__estimulos_gerados, 100);
    EXPECT_DOUBLE_EQ(p.prg__estimulos_promediados, 75);
}

TEST(EpocaTracado, TheFirstEpochPlacesEachCurveOnItsTarget)
{
    // The whole placement is checked with the digital filter off and on, as the offset must fit
    // the curve that is really shown.
    for (bool filtro : {false, true}) {
        typ__ondas o;
        PainelExecucao p;
        p.key_filtro_digital = filtro;
        // The epoch writes both copies; the filter then works on the display copy.
        o.sng_sinal(1, 1) = o.sng_sinal_filtrado(1, 1) = 2100;
        o.sng_sinal(2, 1) = o.sng_sinal_filtrado(2, 1) = 2000;
        FiltroDigital filtro_teste = [](matriz_amostras& m, int16_t, uint8_t coluna) { m(coluna, 1) += 10; };
        // The list moved on after the epoch was scaled: the record names the epoch's scale.
        p.cbo__amplitudes = QStringLiteral("5µV");
        EXPECT_TRUE(atualiza_tracado(o, p, QStringLiteral("1µV"), 1, 2, false, true, filtro_teste));
        const float base1 = filtro ? 2110 : 2100, base2 = filtro ? 2010 : 2000;
        // The offset is the target minus the first point: 1638.4 - 2100 = -461.6, or -471.6 with
        // the filter on.
        EXPECT_FLOAT_EQ(o.Sng_Offset_Sinal[1], 1638.4f - base1);
        EXPECT_FLOAT_EQ(o.Sng_Offset_Sinal[2], 3280.0f - base2);
        // Channel 5 carries no signal, so its first point is 0 and the offset is the whole target.
        EXPECT_FLOAT_EQ(o.Sng_Offset_Sinal[5], 819.2f);
        // Every column's first point stands on its target, drawn now or
        // shown only later.
        for (int c = 1; c <= 6; ++c)
            EXPECT_FLOAT_EQ(o.sng_posicao_inicio_sinal[size_t(c)], ALVOS_POSICAO_INICIAL[size_t(c)]) << c;
        EXPECT_TRUE(o.boo_possui_sinal);
        EXPECT_EQ(o.Str_Fundo_Escala_Sinal_Aquisitado[1], "1µV");
        EXPECT_TRUE(o.Str_Fundo_Escala_Sinal_Aquisitado[3].isEmpty());  // two-channel exam types
    }
    typ__ondas ajuste;
    PainelExecucao p;
    // The same call with the fifth argument true: nothing is placed, the offsets stay at 0 and the
    // result is false.
    EXPECT_FALSE(atualiza_tracado(ajuste, p, QStringLiteral("1µV"), 1, 2, true, true, {}));
    EXPECT_EQ(ajuste.Sng_Offset_Sinal[1], 0);
    EXPECT_EQ(legenda_promediacao("válidas"), "Promediação pelas amostras válidas");
    EXPECT_EQ(legenda_promediacao("programadas"), "Promediação pelas amostras programadas");
}

} // namespace
