/*
 * Drives the manual marking of peaks with scripted mouse clicks and checks what would be stored,
 * redrawn and shown. The fixture fills the global trace records, hands marcacao_manual a set of
 * hooks that record their arguments, and lets a test choose what the menu, the signal lookup and
 * the curve height answer. A click then travels from press to release, through the menu or the
 * measuring key, to the two store hooks. Separate tests check the value rules on their own and run
 * the signal lookup against a temporary database. The trace records and settings are process-wide,
 * so the fixture sets them up before a test and clears or restores them after it.
 */
#include "common/test_database.h"
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "display/display_globals.h"
#include "display/manual_marking.h"
#include "platform/prompts.h"
#include "platform/startup_globals.h"

#include <QDir>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// One call to a store hook. Both hooks append to the same list, so the order between peak and
// interval stores can be checked as well as their arguments.
struct Gravacao {
    const char* qual;  // "pico" or "inter"
    uint8_t tipo, tracado, pico, canal, codigo;
    bool filtro;
    valores_pico v;
    int32_t id;
};

// The resposta_menu, id_sinal and y_pico members are read when a hook runs, so a test can change
// an answer between two clicks without rebuilding the object.
struct Marcacao : ::testing::Test {
    platform::PromptScript script;
    std::vector<menu_marcacao> menus;
    std::vector<Gravacao> gravacoes;
    std::vector<uint8_t> redesenhos_tracado;
    // Holds g_boo_manter_offset_sinal as it stood inside the redraw call. The flag is down again
    // once the release is over, so it has to be sampled here.
    std::vector<bool> manter_no_redesenho;
    std::vector<uint8_t> canais_procurados;
    std::vector<std::pair<float, uint8_t>> pedidos_y;
    int redesenhos_amplitude = 0, solturas = 0;
    std::optional<uint8_t> resposta_menu = 3;  // nothing: dismissed
    std::optional<int32_t> id_sinal = 77;
    std::optional<float> y_pico = 1000.0f;  // nothing: the height was not found
    bool sobrescreve_inter = false;
    std::unique_ptr<marcacao_manual> m;
    contexto_marcacao ctx;
    QString em_analise_antes;

    // Trace 4 of each of the eight exam types gets a signal with a 10 ms window and 500 samples,
    // so a test can switch the exam type and keep the same trace.
    void SetUp() override
    {
        g_sng_fator_latencia = 1.0f;
        g_boo_manter_offset_sinal = false;
        g_boo_modo_ajuste = false;
        em_analise_antes = g_ini.exame[EXAME_P300].str_tracado_em_analise;
        g_ondas.redimensionar(1, 8, 1, 99);
        for (uint8_t tipo = 1; tipo <= 8; ++tipo) {
            typ__ondas& r = g_ondas(tipo, 4);
            r.boo_possui_sinal = true;
            r.Str_Janela_Temporal = QStringLiteral("10ms");
            r.str_numero_de_amostras = QStringLiteral("500");
            r.str_tipo_de_fone = QStringLiteral("TDH-39");
        }
        ganchos_marcacao g;
        g.mostra_menu = [this](const menu_marcacao& menu) {
            menus.push_back(menu);
            return resposta_menu;
        };
        g.redesenha_tracado = [this](uint8_t t, const contexto_marcacao&) {
            redesenhos_tracado.push_back(t);
            manter_no_redesenho.push_back(g_boo_manter_offset_sinal);
        };
        g.redesenha_amplitude = [this](const contexto_marcacao&) { ++redesenhos_amplitude; };
        g.solta_key_amplitude = [this] { ++solturas; };
        g.procura_sinal = [this](const contexto_marcacao&, uint8_t canal) {
            canais_procurados.push_back(canal);
            return id_sinal;
        };
        g.y_na_latencia = [this](const contexto_marcacao&, float lat, uint8_t canal) {
            pedidos_y.emplace_back(lat, canal);
            return y_pico;
        };
        // The code arrives by reference and is copied at the moment of the call, so a later
        // overwrite by the other hook cannot alter what was recorded.
        g.grava_pico = [this](uint8_t t, uint8_t tr, uint8_t p, uint8_t c, uint8_t& k, bool f, valores_pico& v,
                              int32_t id) { gravacoes.push_back({"pico", t, tr, p, c, k, f, v, id}); };
        g.grava_interlatencias = [this](uint8_t t, uint8_t tr, uint8_t p, uint8_t c, uint8_t& k, bool f,
                                        valores_pico& v, int32_t id) {
            gravacoes.push_back({"inter", t, tr, p, c, k, f, v, id});
            // The values are recorded first and overwritten after, so the list shows what the
            // caller passed in and the caller is left holding the spoiled values.
            if (sobrescreve_inter) {  // as the interpeak store does
                k = 99;
                v = valores_pico{-1, -1, -1, -1, -1};
            }
        };
        m = std::make_unique<marcacao_manual>(std::move(g));
        // The starting point is a BERA exam on trace 4, at 1 µV per division and 10 ms, with the
        // left ear chosen, both ears shown, and peak 1 in analysis. Tests change just what they
        // need from this.
        ctx.g_tipo_exame = EXAME_BERA;
        ctx.cbo_tracados = QStringLiteral("4");
        ctx.cbo_amplitudes = QStringLiteral("1µV");
        ctx.cbo_latencia = QStringLiteral("10ms");
        ctx.key_esquerdo_analise = true;
        ctx.key_esquerdo_ver = ctx.key_direito_ver = true;
        ctx.aba_configuracao = 3;
        ctx.pico_em_analise = 1;
    }
    void TearDown() override
    {
        g_ondas.apagar();
        g_sng_fator_latencia = 1.0f;
        g_ini.exame[EXAME_P300].str_tracado_em_analise = em_analise_antes;
    }
    // A left click is a press followed by a release at the same point. The marking happens on the
    // release, but the press has to come first because it records that the left button is down.
    void clique(float x, float y)
    {
        m->sub__picture_MouseDown(1, x, y, ctx);
        m->sub__picture_MouseUp(x, y, ctx);
    }
};

} // namespace

TEST(MarcacaoValores, LatencyAtXFollowsWindowAndZoom)
{
    // The plot runs from X 100 to 898, which is 798 units for the whole window. X 499 gives 399 /
    // 798 × 10 = 5 ms, and a zoom factor of 2 halves that to 2.5. Results are rounded to two
    // decimals, and a space before the unit is accepted.
    struct Case { float x; const char* janela; float fator; float esperado; } cases[] = {
        {499, "10ms", 1, 5.0f}, {100, "10ms", 1, 0.0f}, {898, "10ms", 1, 10.0f}, {499, "10ms", 2, 2.5f},
        {300, "10ms", 1, 2.51f},  // 2.506...
        {499, "500ms", 1, 250.0f}, {150, "20 ms", 1, 1.25f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(latencia_na_posicao_X(c.x, QString::fromUtf8(c.janela), c.fator), c.esperado)
            << c.x << " " << c.janela << " " << c.fator;
}

TEST(MarcacaoValores, ChannelsEarsAndStoredChannel)
{
    // The left ear wins when both analysis keys are down, and 0 means no ear is chosen. The code
    // for the shown ears adds 1 for left and 2 for right.
    EXPECT_EQ(canal_em_analise(true, false), 1);
    EXPECT_EQ(canal_em_analise(false, true), 2);
    EXPECT_EQ(canal_em_analise(true, true), 1);
    EXPECT_EQ(canal_em_analise(false, false), 0);
    EXPECT_EQ(ouvido_visualizado_codigo(true, true), 3);
    EXPECT_EQ(ouvido_visualizado_codigo(true, false), 1);
    EXPECT_EQ(ouvido_visualizado_codigo(false, true), 2);
    EXPECT_EQ(ouvido_visualizado_codigo(false, false), 0);
    // For P300 and MMN the curve in analysis moves the stored channel: curve 2 adds 4, so channel
    // 2 becomes 6, and curve 3 adds 2, so channel 2 becomes 4. Text that is no number leaves the
    // channel alone, and BERA and LLR ignore the setting.
    struct Case { uint8_t tipo; uint8_t canal; const char* em_analise; uint8_t esperado; } cases[] = {
        {EXAME_P300, 1, "1", 1}, {EXAME_P300, 1, "2", 5}, {EXAME_P300, 2, "3", 4}, {EXAME_MMN, 2, "2", 6},
        {EXAME_MMN, 1, "x", 1}, {EXAME_BERA, 1, "2", 1}, {EXAME_LLR, 2, "3", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canal_gravado(c.tipo, c.canal, QString::fromUtf8(c.em_analise)), c.esperado)
            << int(c.tipo) << " " << c.em_analise;
    // In BERA, peak 8 stands for the IV–V complex and expands to peaks 5 and 4, in that order. In
    // MLR the same number is an ordinary eighth peak.
    EXPECT_EQ(picos_a_gravar(EXAME_BERA, 8), (std::vector<uint8_t>{5, 4}));
    EXPECT_EQ(picos_a_gravar(EXAME_BERA, 5), (std::vector<uint8_t>{5}));
    EXPECT_EQ(picos_a_gravar(EXAME_MLR, 8), (std::vector<uint8_t>{8}));
}

TEST(MarcacaoValores, ValuesPastTheWindowAreStoredAsZero)
{
    // The first value is the peak latency and the third its amplitude. A peak latency of 12 on a
    // 10 ms window clears both. The fourth value is held to the window too, and 11 there clears it
    // together with the fifth. A value equal to the window, 10 on 10, is kept. For ECOCHG, peak 1
    // loses its amplitude and peak 2 does not.
    const valores_pico v{5, 3, 4, 6, 1};
    EXPECT_EQ(valores_para_gravar(v, 10, EXAME_BERA, 1), v);
    EXPECT_EQ(valores_para_gravar({12, 3, 4, 6, 1}, 10, EXAME_BERA, 1), (valores_pico{0, 3, 0, 6, 1}));
    EXPECT_EQ(valores_para_gravar({5, 3, 4, 11, 1}, 10, EXAME_BERA, 1), (valores_pico{5, 3, 4, 0, 0}));
    EXPECT_EQ(valores_para_gravar(v, 10, EXAME_ECOCHG, 1), (valores_pico{5, 3, 0, 6, 1}));
    EXPECT_EQ(valores_para_gravar(v, 10, EXAME_ECOCHG, 2), v);
    EXPECT_EQ(valores_para_gravar({10, 3, 4, 10, 1}, 10, EXAME_BERA, 1), (valores_pico{10, 3, 4, 10, 1}));
}

// Height 2048 lies halfway up the frame: (4096 - 2048) × 10 / 4097 is 4.9988, which rounds to 5
// µV. Latency and amplitude are therefore both 5 in this test, and the other three values stay 0
// because nothing has been measured yet.
TEST_F(Marcacao, NormalMarkStoresThePeakAndItsIntervals)
{
    clique(499, 2048);
    ASSERT_EQ(menus.size(), 1u);
    const menu_marcacao& menu = menus[0];
    EXPECT_TRUE(menu.cancela_visivel && menu.normal_visivel && menu.alterado_visivel);
    EXPECT_FALSE(menu.salvar_figura_aquisicao_visivel || menu.salvar_figura_tabela_visivel || menu.excluir_visivel);
    EXPECT_EQ(menu.normal_caption, QStringLiteral("Normal"));
    ASSERT_EQ(gravacoes.size(), 2u);
    EXPECT_STREQ(gravacoes[0].qual, "pico");
    EXPECT_STREQ(gravacoes[1].qual, "inter");
    for (const Gravacao& g : gravacoes) {
        EXPECT_EQ(g.tipo, EXAME_BERA);
        EXPECT_EQ(g.tracado, 4);
        EXPECT_EQ(g.pico, 1);
        EXPECT_EQ(g.canal, 1);
        EXPECT_EQ(g.codigo, 3);
        EXPECT_EQ(g.id, 77);
        EXPECT_EQ(g.v, (valores_pico{5.0f, 0, 5.0f, 0, 0}));
    }
    // The signal row is looked up once per mark, and both stores reuse its id.
    EXPECT_EQ(canais_procurados, std::vector<uint8_t>{1});
    EXPECT_EQ(redesenhos_amplitude, 1);
    EXPECT_FLOAT_EQ(m->fsng_latencia_pico, 5.0f);
    EXPECT_FALSE(m->fboo_processando_mouse_up);
    EXPECT_FALSE(m->fboo_botao_esquerdo_pressionado);
    EXPECT_TRUE(script.messages().empty());
}

// Cancel is a real answer, code 0: both stores still run and write zeros over the earlier mark,
// and the latency on the form is cleared too. Closing the menu without an answer is a different
// case and stores nothing.
TEST_F(Marcacao, CancelStoresTheSlotEmpty)
{
    clique(499, 2048);
    resposta_menu = 0;
    gravacoes.clear();
    clique(600, 1000);
    ASSERT_EQ(gravacoes.size(), 2u);
    EXPECT_EQ(gravacoes[0].codigo, 0);
    EXPECT_EQ(gravacoes[0].v, valores_pico{});
    EXPECT_EQ(m->fsng_latencia_pico, 0.0f);
}

// Peak 1 of this exam keeps its latency of 5 ms, but its amplitude is stored as 0 even though the
// click was made at the 5 µV height.
TEST_F(Marcacao, EcochgMarksWithoutAmplitudeForTheBaseline)
{
    ctx.g_tipo_exame = EXAME_ECOCHG;
    clique(499, 2048);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].normal_caption, QStringLiteral("Marcar"));
    EXPECT_FALSE(menus[0].alterado_visivel);
    EXPECT_TRUE(menus[0].cancela_visivel);
    ASSERT_EQ(gravacoes.size(), 2u);
    EXPECT_EQ(gravacoes[0].v.amplitude_pico, 0.0f);
    EXPECT_EQ(gravacoes[0].v.latencia, 5.0f);
}

// The calls come as peak 5, its intervals, peak 4, its intervals, so entries 0 and 2 are the two
// peak stores. The interval hook spoils its reference arguments after peak 5, which shows that
// peak 4 must start from fresh copies of the code and the values.
TEST_F(Marcacao, FourFiveComplexStoresPeakFiveThenFourWithTheSameValues)
{
    ctx.pico_em_analise = 8;
    sobrescreve_inter = true;
    clique(499, 2048);
    ASSERT_EQ(gravacoes.size(), 4u);
    EXPECT_EQ(gravacoes[0].pico, 5);
    EXPECT_EQ(gravacoes[2].pico, 4);
    EXPECT_EQ(gravacoes[2].codigo, 3);  // not the interpeak store's overwrite
    EXPECT_EQ(gravacoes[2].v, gravacoes[0].v);
}

// Two channel numbers are in play. The stored one follows the curve in analysis, 1 + 4 = 5, while
// the curve height is asked for with the plain ear channel 1.
TEST_F(Marcacao, P300RareCurveStoresOnChannelFiveButMeasuresChannelOne)
{
    ctx.g_tipo_exame = EXAME_P300;
    g_ini.exame[EXAME_P300].str_tracado_em_analise = QStringLiteral("2");
    clique(499, 2048);
    ASSERT_EQ(gravacoes.size(), 2u);
    EXPECT_EQ(gravacoes[0].canal, 5);
    // With this key down a click measures the trough against the peak marked before, instead of
    // marking a new peak.
    ctx.key_amplitude = true;
    gravacoes.clear();
    clique(520, 3000);
    ASSERT_EQ(pedidos_y.size(), 1u);
    EXPECT_EQ(pedidos_y[0].second, 1);
    EXPECT_EQ(gravacoes[0].canal, 5);
}

TEST_F(Marcacao, MeasureTakesTroughPeakAndTheirDifference)
{
    clique(499, 2048);  // peak at 5 ms
    ctx.key_amplitude = true;
    // The trough latency is read from the range chosen on the form, which accepts a decimal comma,
    // and not from the 10 ms window of the record. On 10 ms the same X would give 6.24 ms instead
    // of 4.68.
    ctx.cbo_latencia = QStringLiteral("7,5ms");  // shown range
    g_ondas(EXAME_BERA, 4).str_tipo_de_fone = QStringLiteral("E-A-RTONE 3A");
    const float atraso = g_ini.sng_gerais_tipo_de_fone_eartone_atraso;
    g_ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;
    y_pico = 2048;  // the curve at 5 ms reads 5 µV
    gravacoes.clear();
    clique(598, 3072);  // trough: 2.5 µV at (498 × 7.5 / 798) = 4.68 ms, stored without the delay
    // TearDown does not restore this setting, so it is put back here, ahead of the first ASSERT,
    // because a failing ASSERT leaves the test at once.
    g_ini.sng_gerais_tipo_de_fone_eartone_atraso = atraso;
    EXPECT_EQ(solturas, 1);
    ASSERT_EQ(pedidos_y.size(), 1u);
    // The curve height is requested at the latency of the marked peak, 5 ms, and not at the point
    // clicked for the trough.
    EXPECT_FLOAT_EQ(pedidos_y[0].first, 5.0f);
    EXPECT_FLOAT_EQ(m->fsng_latencia_vale, 4.68f);
    EXPECT_FLOAT_EQ(m->fsng_amplitude_vale, 2.5f);
    EXPECT_FLOAT_EQ(m->fsng_amplitude_pico, 5.0f);
    EXPECT_FLOAT_EQ(m->fsng_amplitude_resultante, 2.5f);
    ASSERT_EQ(gravacoes.size(), 2u);
    EXPECT_EQ(gravacoes[0].codigo, 3);  // the code of the last marking choice
    EXPECT_FLOAT_EQ(gravacoes[0].v.latencia, 5.0f);
    EXPECT_FLOAT_EQ(gravacoes[0].v.amplitude_resultante, 2.5f);
    EXPECT_EQ(menus.size(), 1u);  // no menu for a measure
    // A trough above the peak gives a negative difference, stored as it is.
    clique(598, 1024);
    // Height 1024 is 3072 units above the bottom line and reads 7.5 µV, so the difference is -2.5.
    EXPECT_FLOAT_EQ(m->fsng_amplitude_resultante, 5.0f - 7.5f);
}

// The first four cases lie one unit beyond an edge of the plot, while the last is a good position
// on the wrong tab. The flag for a signal under the cursor is raised again for each case, so its
// clearing is checked every time.
TEST_F(Marcacao, ClicksOutsideThePlotOrTabDoNothingButClearFlags)
{
    struct Case { float x, y; int aba; } cases[] = {
        {99, 2000, 3}, {899, 2000, 3}, {500, -1, 3}, {500, 4097, 3}, {500, 2000, 0},
    };
    for (const auto& c : cases) {
        ctx.aba_configuracao = c.aba;
        m->fboo_sinal_sob_cursor = true;
        m->sub__picture_MouseDown(1, c.x, c.y, ctx);
        m->sub__picture_MouseUp(c.x, c.y, ctx);
        EXPECT_FALSE(m->fboo_botao_esquerdo_pressionado);
        EXPECT_FALSE(m->fboo_sinal_sob_cursor);
    }
    EXPECT_TRUE(menus.empty());
    EXPECT_TRUE(gravacoes.empty());
}

// The ear chosen for analysis must also be among the shown ones. With the left ear chosen but
// hidden the click is dropped before the menu opens; choosing the right ear makes the same click
// store on channel 2.
TEST_F(Marcacao, OnlyAShownEarCanBeMarked)
{
    ctx.key_esquerdo_ver = false;  // only the right ear shown, left channel chosen
    clique(499, 2048);
    EXPECT_TRUE(menus.empty());
    EXPECT_TRUE(gravacoes.empty());
    EXPECT_FALSE(m->fboo_processando_mouse_up);
    ctx.key_esquerdo_analise = false;
    ctx.key_direito_analise = true;
    clique(499, 2048);
    ASSERT_EQ(gravacoes.size(), 2u);
    EXPECT_EQ(gravacoes[0].canal, 2);
}

TEST_F(Marcacao, LatencyPastTheWindowIsStoredAsZeroButKeptOnTheForm)
{
    g_sng_fator_latencia = 0.5f;  // 898 reads 20 ms on a 10 ms window
    clique(898, 2048);
    // The form keeps the 20 ms that was read, and the zeroing applies just to the values handed to
    // the stores. The amplitude goes to 0 along with the latency, though the click height itself
    // was valid.
    EXPECT_FLOAT_EQ(m->fsng_latencia_pico, 20.0f);
    ASSERT_EQ(gravacoes.size(), 2u);
    EXPECT_EQ(gravacoes[0].v.latencia, 0.0f);
    EXPECT_EQ(gravacoes[0].v.amplitude_pico, 0.0f);
}

// The menu opens before the row is looked up, so the user has already answered when the lookup
// fails. Neither store nor redraw follows, and the busy flag still has to come down.
TEST_F(Marcacao, MissingSignalRowStoresNothingAndSaysSoOnce)
{
    id_sinal.reset();
    clique(499, 2048);
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_TRUE(gravacoes.empty());
    EXPECT_EQ(redesenhos_amplitude, 0);
    EXPECT_FALSE(m->fboo_processando_mouse_up);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              QStringLiteral("O sinal do canal não foi encontrado no banco de dados; a marcação não foi gravada."));
    // The IV–V complex looks its row up once and says so once.
    script.clear();
    ctx.pico_em_analise = 8;
    clique(499, 2048);
    EXPECT_EQ(script.messages().size(), 1u);
}

// An empty answer leaves the earlier mark in place, on the form as well as in the stores, whereas
// code 0 would have overwritten it with zeros.
TEST_F(Marcacao, DismissingTheMarkingMenuChangesNothing)
{
    clique(499, 2048);
    ASSERT_EQ(gravacoes.size(), 2u);
    const float latencia = m->fsng_latencia_pico;
    resposta_menu.reset();
    gravacoes.clear();
    clique(600, 1000);
    EXPECT_TRUE(gravacoes.empty());
    EXPECT_EQ(redesenhos_amplitude, 1);  // only the first mark's
    EXPECT_EQ(m->fsng_latencia_pico, latencia);
    EXPECT_FALSE(m->fboo_processando_mouse_up);
    EXPECT_FALSE(m->fboo_botao_esquerdo_pressionado);
    EXPECT_TRUE(script.messages().empty());
}

// The measuring key is released even when the measure fails. The form also keeps the 5 µV from the
// earlier mark, because a missing height must not be turned into a reading.
TEST_F(Marcacao, MeasureWithoutThePeakHeightStoresNothingAndSaysSoOnce)
{
    clique(499, 2048);
    gravacoes.clear();
    ctx.key_amplitude = true;
    y_pico.reset();
    clique(520, 2500);
    EXPECT_TRUE(gravacoes.empty());
    EXPECT_EQ(solturas, 1);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              QStringLiteral("Não foi possível ler a altura da curva; a medida não foi gravada."));
    EXPECT_FALSE(m->fboo_processando_mouse_up);
    EXPECT_NE(m->fsng_amplitude_pico, 0.0f);  // the mark's amplitude, not one read at Y 0
}

// The press at 2150 is the label position 2100 plus the old offset 50. Released at 4500, the new
// offset is 4500 - 2100 = 2400, the same as 50 plus the 2350 units dragged. X 50 lies left of the
// plot, yet the press counts because a curve is under the cursor.
TEST_F(Marcacao, DraggedCurveTakesTheReleaseHeight)
{
    typ__ondas& r = g_ondas(EXAME_BERA, 6);
    r.sng_posicao_rotulo[2] = 2100;
    r.Sng_Offset_Sinal[2] = 50;
    m->fboo_sinal_sob_cursor = true;
    m->fbyt_canal_sob_cursor = 2;
    m->fbyt_tracado_sob_cursor = 6;
    m->sub__picture_MouseDown(1, 50, 2150, ctx);
    EXPECT_TRUE(m->fboo_botao_esquerdo_pressionado);
    m->sub__picture_MouseUp(60, 4500, ctx);  // released below the plot: still moved
    EXPECT_FLOAT_EQ(g_ondas(EXAME_BERA, 6).Sng_Offset_Sinal[2], 2400.0f);
    EXPECT_EQ(redesenhos_tracado, std::vector<uint8_t>{6});
    // The keep-offset flag is up while the curve is redrawn and down again afterwards, so it
    // covers that one redraw.
    EXPECT_EQ(manter_no_redesenho, std::vector<bool>{true});
    EXPECT_FALSE(g_boo_manter_offset_sinal);
    EXPECT_FALSE(m->fboo_sinal_sob_cursor);
    EXPECT_TRUE(gravacoes.empty());
    // Without a display scale it is a plain click, not a move.
    ctx.cbo_amplitudes.clear();
    m->fboo_sinal_sob_cursor = true;
    m->sub__picture_MouseDown(1, 60, 5000, ctx);
    m->sub__picture_MouseUp(60, 5000, ctx);
    EXPECT_EQ(redesenhos_tracado.size(), 1u);
}

// This menu opens on the press, not on the release. The click's latency and amplitude go onto the
// form and the answer becomes the current marking code, but nothing is stored.
TEST_F(Marcacao, OtherButtonsOpenTheTraceMenu)
{
    resposta_menu = 4;
    m->fboo_faixa_analise_exibida = true;
    m->sub__picture_MouseDown(2, 499, 2048, ctx);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_TRUE(menus[0].excluir_visivel && menus[0].salvar_figura_aquisicao_visivel && menus[0].alterado_visivel);
    EXPECT_FALSE(menus[0].salvar_figura_tabela_visivel || menus[0].cancela_visivel || menus[0].normal_visivel);
    EXPECT_EQ(menus[0].excluir_caption, QStringLiteral("Canal Esquerdo -Excluir Analise Pico"));
    EXPECT_FALSE(m->fboo_faixa_analise_exibida);
    EXPECT_FLOAT_EQ(m->fsng_latencia_pico, 5.0f);
    EXPECT_FLOAT_EQ(m->fsng_amplitude_pico, 5.0f);
    EXPECT_EQ(m->g_codigo_marcacao_manual, 4);
    ctx.key_esquerdo_analise = false;
    ctx.key_direito_analise = true;
    ctx.g_tipo_exame = EXAME_ECOCHG;
    m->sub__picture_MouseDown(2, 499, 2048, ctx);
    EXPECT_EQ(menus.back().excluir_caption, QStringLiteral("Canal Direito -Excluir Analise Pico"));
    EXPECT_FALSE(menus.back().alterado_visivel);
    // Neither key: the caption stays as it was.
    ctx.key_direito_analise = false;
    m->sub__picture_MouseDown(2, 499, 2048, ctx);
    EXPECT_EQ(menus.back().excluir_caption, QStringLiteral("Canal Direito -Excluir Analise Pico"));
    // No signal, or an acquisition running: no menu.
    const size_t antes = menus.size();
    ctx.fboo_fazendo_aquisicao = true;
    m->sub__picture_MouseDown(2, 499, 2048, ctx);
    ctx.fboo_fazendo_aquisicao = false;
    // The exam type was switched to ECOCHG above, so it is that type's trace 4 that must lose its
    // signal, not the BERA one.
    g_ondas(EXAME_ECOCHG, 4).boo_possui_sinal = false;
    m->sub__picture_MouseDown(2, 499, 2048, ctx);
    EXPECT_EQ(menus.size(), antes);
    EXPECT_TRUE(gravacoes.empty());
}

// An empty trace selector makes the release fail with a message naming the procedure and the form.
// The busy flag must be down after the failure; the second click, with the selector filled again,
// proves that marking still works.
TEST_F(Marcacao, ErrorsAreReportedAndLaterMouseUpsStillWork)
{
    ctx.cbo_tracados.clear();
    clique(499, 2048);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("[sub__picture_MouseUp]")));
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("Formulário: [frm__22_aquisicao]")));
    EXPECT_FALSE(m->fboo_processando_mouse_up);
    ctx.cbo_tracados = QStringLiteral("4");
    clique(499, 2048);
    EXPECT_EQ(gravacoes.size(), 2u);
    // The trace menu with no trace chosen reports too.
    ctx.cbo_tracados.clear();
    script.clear();
    m->sub__picture_MouseDown(2, 499, 2048, ctx);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains(QStringLiteral("[sub__picture_MouseDown]")));
}

TEST(MarcacaoBanco, SignalRowOfTheChannelOfTheTraceOfTheConsultation)
{
    platform::PromptScript script;
    testsupport::TempDir dir;
    const QString pasta = dir.file(QStringLiteral("dados"));
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(pasta, false));
    QSqlQuery q(database::cnt_banco());
    // An ASSERT inside a lambda leaves just the lambda, so a failed insert is reported but the
    // test goes on to the next statement.
    auto exec = [&](const QString& sql, const QVariantList& v) {
        q.prepare(sql);
        for (const QVariant& x : v)
            q.addBindValue(x);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    };
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (?, ?)"), {1, QStringLiteral("Ana")});
    for (int consulta : {10, 11})
        exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                            "VALUES (?, ?, 1, '2026-12-01')"),
             {consulta, consulta});
    // Consultation 10: BERA trace 4 (list 100) with channels 1 and 2; MLR trace 4 (list 101).
    // Consultation 11: BERA trace 4 (list 102).
    exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                        "Id_Tipo_Exame, Id_Exame) VALUES (100, 10, 1, 4), (101, 10, 2, 4), (102, 11, 1, 4), "
                        "(103, 10, 1, 5)"),
         {});
    // Signals 504 and 505 share both list 103 and channel 1, which makes the ambiguous case for
    // trace 5.
    exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, "
                        "Id_Canal) VALUES (500, 100, 1), (501, 100, 2), (502, 101, 1), (503, 102, 1), "
                        "(504, 103, 1), (505, 103, 1)"),
         {});
    // The arguments are consultation, trace, exam type and channel. Changing one at a time leads
    // to a different row, which shows that each of them takes part in the search.
    EXPECT_EQ(gfun__id_sinal_aquisitado(10, 4, 1, 1), std::optional<int32_t>(500));
    EXPECT_EQ(gfun__id_sinal_aquisitado(10, 4, 1, 2), std::optional<int32_t>(501));
    EXPECT_EQ(gfun__id_sinal_aquisitado(10, 4, 2, 1), std::optional<int32_t>(502));
    EXPECT_EQ(gfun__id_sinal_aquisitado(11, 4, 1, 1), std::optional<int32_t>(503));
    EXPECT_EQ(gfun__id_sinal_aquisitado(10, 4, 1, 5), std::nullopt);  // no such channel
    EXPECT_EQ(gfun__id_sinal_aquisitado(10, 5, 1, 1), std::nullopt);  // two rows: not exactly one
    EXPECT_EQ(gfun__id_sinal_aquisitado(12, 4, 1, 1), std::nullopt);
    // A lookup that finds no single row answers with nothing and stays silent; telling the user is
    // left to the marking code.
    EXPECT_TRUE(script.messages().empty()) << script.message_texts().join(QLatin1Char('\n')).toStdString();
    // The database lives in the temporary folder, so the connection is closed before that folder
    // object goes out of scope.
    gsub__desconecta_bd();
}
