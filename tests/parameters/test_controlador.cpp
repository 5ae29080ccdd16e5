// The panel handlers: calibrated maxima by stimulus page, tone frequency
// and transducer; the ear keys; value labels, ramps and the rate fit; the
// time-window choice; envelopes; recommended values and test tones.
#include "device/module_config_block.h"
#include "parameters/controlador_painel.h"
#include "parameters/rotulos_valores.h"
#include "platform/string_table.h"
#include "parameters_fixture.h"
#include "platform/status_line.h"

using parametros::ControladorPainel;
using parametros::PainelParametros;
using teste_parametros::ParametrosTeste;

namespace {

// Common ground for the handler tests: a calibrated set of transducers and a panel filled for one
// exam, with a controller acting on it. Tests either change the panel through its notifying
// methods or assign fields silently and call a handler themselves.
class Controlador : public ParametrosTeste {
protected:
    void SetUp() override
    {
        ParametrosTeste::SetUp();
        // Each row holds transducer, stimulus, left and right correction. A maximum is 130 less
        // the correction, capped at 130: the TDH-39 click gives 118 on the left and 115 on the
        // right, and -3 at 4000 Hz stays at 130. The rbr rows bound the masking noise.
        teste_parametros::calibra_fones({{"TDH-39", "click", "12", "15"}, {"TDH-39", "rbr", "5", "20"},
                                         {"TDH-39", "1000", "30", "20"}, {"TDH-39", "4000", "-3", "-3"},
                                         {"E-A-RTONE", "click", "8", "8"}, {"B-71", "click", "40", "40"}});
        teste_parametros::prepara_painel(p, EXAME_BERA);
        // The cycle limits depend on this window, so it is fixed here for the tests that count
        // cycles.
        p.definir_texto(p.cbo__janela_temporal, "10ms");
        // Drops whatever the set-up reported, so that tests can demand an empty message list.
        script.clear();
    }
    // Puts the panel in a given state by plain assignment and then calls the page handler once.
    // The call has to come last: it reads page, tone page, ears and transducer together, and an
    // earlier call would fit the maxima to a half-set panel.
    void escolhe(int pagina, int pagina_tom, bool esq, bool dir, const char* fone)
    {
        p.key_esquerdo = esq;
        p.key_direito = dir;
        p.sst__tipos_tom.Tab = pagina_tom;
        p.sst__tipos_estimulo.Tab = pagina;
        // An empty name means that no transducer is chosen, which the list expresses as index -1.
        if (QByteArray(fone).isEmpty())
            p.cbo__tipo_de_fone.ListIndex = -1;
        else
            p.cbo__tipo_de_fone.ListIndex = int(p.cbo__tipo_de_fone.itens.indexOf(QString::fromLatin1(fone)));
        c.sst__tipos_estimulo_Click();
    }
    // Must stay ahead of the controller, which is constructed with this panel.
    PainelParametros p;
    ControladorPainel c{p};
};

// Walks the combinations of page, ear, transducer and tone and compares both slider maxima and the
// nHL correction left in the settings.
TEST_F(Controlador, MaximosCalibradosPorPaginaEOuvido)
{
    struct Caso {
        // `pagina` selects click, the second stimulus or tone; `pagina_tom` counts only on the
        // tone page, where 0 reads the single tone and 1 and 2 correct by the frequent one.
        int pagina, pagina_tom;
        bool esq, dir;
        const char* fone;
        const char* tom;       // cbo__frequencia_tom
        const char* frequente; // cbo__frequencia_tom_frequente
        int max_estimulo, max_mascaramento;
        float nhl;
    };
    // With both ears on, the smaller correction counts (12 gives 118); with none, the result is
    // that of the right ear (115). The maximum and the nHL figure come from separate tables: 1000
    // Hz on the right gives 130 - 20 = 110 and a correction of 7. With no transducer the maxima
    // stay at 130.
    const Caso casos[] = {
        // Masking: the stricter of the stimulated ear's noise entry and the entry
        // of the ear that receives the noise (left 5, right 20): 110 for one ear.
        {0, 0, true, false, "TDH-39", "Tom 250 Hz", "Tom 250 Hz", 118, 110, 30},
        {0, 0, false, true, "TDH-39", "Tom 250 Hz", "Tom 250 Hz", 115, 110, 30},
        {0, 0, true, true, "TDH-39", "Tom 250 Hz", "Tom 250 Hz", 118, 125, 30},
        {0, 0, false, false, "TDH-39", "Tom 250 Hz", "Tom 250 Hz", 115, 110, 30},
        {1, 0, true, false, "TDH-39", "Tom 250 Hz", "Tom 250 Hz", 118, 110, 30},
        {2, 0, false, true, "TDH-39", "Tom 1000 Hz", "Tom 250 Hz", 110, 110, 7},
        {2, 0, true, false, "TDH-39", "Tom 4000 Hz", "Tom 250 Hz", 130, 110, 11},
        {2, 1, true, false, "TDH-39", "Tom 4000 Hz", "Tom 1000 Hz", 100, 110, 7},
        {2, 2, true, false, "TDH-39", "Tom 4000 Hz", "Tom 1000 Hz", 100, 110, 7},
        {0, 0, true, false, "E-A-RTONE 3A", "Tom 250 Hz", "Tom 250 Hz", 122, 130, 34},
        // The bone vibrator masks through the TDH-39 earphone (right noise 20).
        {0, 0, true, false, "B-71", "Tom 250 Hz", "Tom 250 Hz", 90, 110, 51},
        {0, 0, true, false, "", "Tom 250 Hz", "Tom 250 Hz", 130, 130, 30},
        {2, 0, true, false, "", "Tom 1000 Hz", "Tom 250 Hz", 130, 130, 0},
    };
    for (const Caso& k : casos) {
        p.cbo__frequencia_tom.ListIndex = int(p.cbo__frequencia_tom.itens.indexOf(QString::fromLatin1(k.tom)));
        p.cbo__frequencia_tom_frequente.ListIndex =
            int(p.cbo__frequencia_tom_frequente.itens.indexOf(QString::fromLatin1(k.frequente)));
        p.cbo__frequencia_tom_raro.ListIndex = 0;
        // An impossible figure, so a row passes only if the handler has really written the
        // correction.
        g_ini.sng_gerais_relacao_db_NHL = -99;
        escolhe(k.pagina, k.pagina_tom, k.esq, k.dir, k.fone);
        // Label for failure output: page, tone page, transducer and the ears that are on.
        const std::string caso = std::to_string(k.pagina) + "/" + std::to_string(k.pagina_tom) + " " + k.fone +
                                 (k.esq ? " E" : "") + (k.dir ? " D" : "");
        EXPECT_EQ(p.sld__estimulo.Max, k.max_estimulo) << caso;
        EXPECT_EQ(p.sld__mascaramento.Max, k.max_mascaramento) << caso;
        EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, k.nhl) << caso;
    }
    // Absent calibration rows, such as 250 Hz or the noise of the B-71, must be handled without a
    // message.
    EXPECT_TRUE(script.asked().empty()) << script.message_texts().join("|").toStdString();
}

// Lowering a maximum below the current position pulls the position down, and the label has to
// follow: 125 becomes 118 once the left click limit applies.
TEST_F(Controlador, PosicaoAcimaDoMaximoDesceEORotuloMostra)
{
    p.definir_valor(p.sld__estimulo, 125);
    escolhe(0, 0, true, false, "TDH-39");
    EXPECT_EQ(p.sld__estimulo.Value, 118);
    EXPECT_EQ(p.lbl__valor_intensidade_estimulo, "118dB SPL/NPS");
    g_ini.str_gerais_escala_dB = "NHL";
    // The second stimulus page has the same limit of 118, shown in nHL as 118 - 30 = 88.
    escolhe(1, 0, true, false, "TDH-39");
    EXPECT_EQ(p.lbl__valor_intensidade_estimulo, "88dB nHL/NA");
}

// Selecting a page from code has to refit the maxima just as a click on it does.
TEST_F(Controlador, PaginaMudadaPorProgramaChamaOHandler)
{
    p.key_esquerdo = true;
    p.key_direito = false;
    // A silent assignment to another page first, so that the selection of page 0 below is a real
    // change and not a repeat.
    p.sst__tipos_estimulo.Tab = 2;
    p.cbo__tipo_de_fone.ListIndex = 0;
    p.selecionar_pagina(p.sst__tipos_estimulo, 0);
    EXPECT_EQ(p.sld__estimulo.Max, 118);
}

// The three tone lists differ in what they touch: each sets the limit of its own cycles slider,
// but only some of them refit the maxima or the nHL correction. The steps build on each other, so
// their order matters.
TEST_F(Controlador, FrequenciasDeTom)
{
    escolhe(2, 0, false, true, "TDH-39");
    p.definir_texto(p.cbo__frequencia_tom, "Tom 1000 Hz");
    // Right ear at 1000 Hz: 130 - 20 = 110.
    EXPECT_EQ(p.sld__estimulo.Max, 110);
    EXPECT_EQ(p.sld__ciclos_tom.Max, 4);  // 10ms window
    EXPECT_EQ(p.lbl__valor_ciclos_tom, "1ciclos");

    // The rare tone touches neither the maxima nor the nHL correction.
    g_ini.sng_gerais_relacao_db_NHL = 42;
    p.definir_texto(p.cbo__frequencia_tom_raro, "Tom 4000 Hz");
    EXPECT_EQ(p.sld__estimulo.Max, 110);
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, 42.0f);
    // The limit grows with the frequency: 4 cycles at 1000 Hz and 16 at 4000 Hz both last 4 ms.
    EXPECT_EQ(p.sld__ciclos_tom_raro.Max, 16);
    EXPECT_EQ(p.lbl__valor_ciclos_tom_raro, "1ciclos");

    // SPL: the frequent tone refits the maxima, the correction stays.
    p.key_esquerdo = true;
    p.key_direito = false;
    // The ear keys were assigned silently just before, so the maximum was still the right ear's
    // 110; this selection brings it to the left ear's 130 - 30 = 100.
    p.definir_texto(p.cbo__frequencia_tom_frequente, "Tom 1000 Hz");
    EXPECT_EQ(p.sld__estimulo.Max, 100);
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, 42.0f);

    // NHL with no transducer: the tone list picks the first transducer, the frequent list does not.
    g_ini.str_gerais_escala_dB = "NHL";
    // With no transducer there is no row to correct by, which shows as 0 after the frequent tone
    // is chosen.
    p.cbo__tipo_de_fone.ListIndex = -1;
    p.definir_texto(p.cbo__frequencia_tom_frequente, "Tom 1000 Hz");
    EXPECT_EQ(p.cbo__tipo_de_fone.ListIndex, -1);
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, 0.0f);
    // In nHL the level can't be converted without a transducer, so this list selects the first one
    // and the correction for 1000 Hz, 7, follows from it.
    p.definir_texto(p.cbo__frequencia_tom, "Tom 1000 Hz");
    EXPECT_EQ(p.cbo__tipo_de_fone.Text(), "TDH-39");
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, 7.0f);
    EXPECT_TRUE(p.lbl__valor_intensidade_estimulo.endsWith("dB nHL/NA"));
}

// Choosing a transducer sets four things at once: the two maxima and the stimulus and masking
// corrections. The row used for the stimulus depends on the page showing at that moment.
TEST_F(Controlador, TransdutorDefineMaximosECorrecoes)
{
    p.key_esquerdo = true;
    p.key_direito = false;
    p.sst__tipos_estimulo.Tab = 0;
    p.definir_texto(p.cbo__tipo_de_fone, "E-A-RTONE 3A");
    EXPECT_EQ(p.sld__estimulo.Max, 122);
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, 34.0f);
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL_mascaramento, 6.0f);
    // Pages and tone are set before the transducer, because its handler reads them: with the
    // frequent 1000 Hz tone the TDH-39 gives 130 - 30 = 100 rather than the click's 118.
    p.sst__tipos_estimulo.Tab = 2;
    p.sst__tipos_tom.Tab = 2;
    p.definir_texto(p.cbo__frequencia_tom_frequente, "Tom 1000 Hz");
    p.definir_texto(p.cbo__tipo_de_fone, "TDH-39");
    EXPECT_EQ(p.sld__estimulo.Max, 100);
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, 7.0f);
    EXPECT_EQ(p.sld__mascaramento.Max, 110);  // the noise reaches the right ear (20)
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL_mascaramento, 5.0f);
}

// Each envelope list controls the frame of its own tone: the ramp settings are visible for
// Trapezoidal and hidden for the other shapes tried here.
TEST_F(Controlador, Envoltorias)
{
    p.definir_texto(p.cbo__tom_envoltoria, "Hanning");
    p.definir_texto(p.cbo__tom_raro_envoltoria, "Trapezoidal");
    EXPECT_FALSE(p.fra__tom_trapezoidal_Visible);
    EXPECT_TRUE(p.fra__raro_trapezoidal_Visible);
    // The frequent tone's list has not been touched yet, so its frame still shows the starting
    // state.
    EXPECT_TRUE(p.fra__freq_trapezoidal_Visible);
    p.definir_texto(p.cbo__tom_envoltoria, "Trapezoidal");
    p.definir_texto(p.cbo__tom_freq_envoltoria, "Bartlett");
    EXPECT_TRUE(p.fra__tom_trapezoidal_Visible);
    EXPECT_FALSE(p.fra__freq_trapezoidal_Visible);
}

// Clicks the ear keys through a shared table of before and after states. The keys that choose the
// displayed sides must follow the stimulated ones, and masking needs a free ear.
TEST_F(Controlador, OuvidoEstimulado)
{
    for (const teste_parametros::CasoOuvido& k : teste_parametros::k_casos_ouvido) {
        p.key_esquerdo = k.esq;
        p.key_direito = k.dir;
        // Given a known level in each pass, to show below that disabling the slider doesn't change
        // its value.
        p.definir_valor(p.sld__mascaramento, 40);
        c.clica_ouvido(QString::fromLatin1(k.clique));
        EXPECT_EQ(p.key_esquerdo, k.esq_depois) << k.clique;
        EXPECT_EQ(p.key_direito, k.dir_depois) << k.clique;
        EXPECT_EQ(p.key_esquerdo_ver, k.esq_depois);
        EXPECT_EQ(p.key_direito_ver, k.dir_depois);
        // With both ears stimulated no ear is left to receive the noise, so slider, value label
        // and name label are all disabled together.
        const bool ambos = k.esq_depois && k.dir_depois;
        EXPECT_EQ(p.sld__mascaramento.Enabled, !ambos);
        EXPECT_EQ(p.lbl__valor_mascaramento_Enabled, !ambos);
        EXPECT_EQ(p.lbl__mascaramento.Enabled, !ambos);
        EXPECT_EQ(p.sld__mascaramento.Value, 40);
    }
    // The maxima follow the ears: both ears take the smaller click
    // correction (left 12), the right ear alone its own (15).
    escolhe(0, 0, true, false, "TDH-39");
    // Starting from the left ear alone, this click adds the right one; the next click takes the
    // left one away.
    c.clica_ouvido("key_direito");
    EXPECT_EQ(p.sld__estimulo.Max, 118);
    c.clica_ouvido("key_esquerdo");
    EXPECT_EQ(p.sld__estimulo.Max, 115);
}

// The texts of the ear buttons reach the status line through the mouse position, so this covers
// both the descriptions and the lookup by x coordinate.
TEST_F(Controlador, DicasDaBarraDeOuvidos)
{
    const auto botoes = ControladorPainel::botoes_ouvido_estimular();
    EXPECT_EQ(botoes[0].ToolTipText, "Orelha Esquerda");
    EXPECT_EQ(botoes[1].ToolTipText, "Orelha Direita");
    const auto ver = ControladorPainel::botoes_ouvido_visualizar();
    EXPECT_EQ(ver[0].ToolTipText, "Lado Esquerdo");
    EXPECT_EQ(ver[1].description, "Liga/desliga o canal 2 para exibição do sinal durante a aquisição.");
    // A button without description puts the window's caption and goes on.
    c.caption_janela = "Aquisição";
    // A hand-made button with an empty description, with the pointer inside it; the window's
    // caption set just before is the fallback.
    c.tlb__ouvido_estimular_MouseMove({{"key_x", 0, 100, ""}}, 50);
    EXPECT_EQ(platform::status_text(1), "Aquisição");
    c.tlb__ouvido_estimular_MouseMove(botoes, 10);
    EXPECT_EQ(platform::status_text(1), "Seleciona a orelha esquerda para aplicar o estímulo.");
    c.tlb__ouvido_estimular_MouseMove(botoes, 400);
    EXPECT_EQ(platform::status_text(1), "Seleciona a orelha direita para aplicar o estímulo.");
    // A position far beyond the bar still answers with the last button's text.
    c.tlb__ouvido_estimular_MouseMove(botoes, 5000);
    EXPECT_EQ(platform::status_text(1), "Seleciona a orelha direita para aplicar o estímulo.");
    c.cmd_teste_estimulo_raro_MouseMove();
    EXPECT_EQ(platform::status_text(1), "Testar estímulo raro");
    // Moving over the surrounding frame clears the line, so a button's hint doesn't linger.
    c.fra__est_tom_raro_MouseMove();
    EXPECT_TRUE(platform::status_text(1).isEmpty());
}

// A click on a value label returns its slider to the number kept in the Tag, which loading a
// configuration has filled.
TEST_F(Controlador, RotuloDeValorVoltaAoTag)
{
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, g_ini_fabrica, 1, p);
    EXPECT_EQ(p.lbl__valor_promediacoes, "2000");  // through the slider's Change
    // The averages move away from the loaded 2000 first, so the click has something to restore.
    c.operador_move(p.sld__numero_promediacoes, 500);
    EXPECT_EQ(p.lbl__valor_promediacoes, "500");
    c.lbl__valor_Click(p.sld__numero_promediacoes);
    EXPECT_EQ(p.sld__numero_promediacoes.Value, 2000);
    EXPECT_EQ(p.lbl__valor_promediacoes, "2000");

    // A rise reset couples its envelope and refreshes the three labels.
    c.operador_move(p.sld__subida_trapezio, 50);
    EXPECT_EQ(p.sld__plato_trapezio.Value, 20);
    EXPECT_EQ(p.lbl__valor_plato_trapezio, "20%");
    c.lbl__valor_Click(p.sld__subida_trapezio);
    EXPECT_EQ(p.sld__subida_trapezio.Value, 30);
    EXPECT_EQ(p.sld__plato_trapezio.Value, 40);
    EXPECT_EQ(p.lbl__valor_subida_trapezio, "30%");
    EXPECT_EQ(p.lbl__valor_plato_trapezio, "40%");

    // A plateau label does nothing; an empty Tag shows the error box.
    p.definir_valor(p.sld__plato_trapezio, 5);
    c.lbl__valor_Click(p.sld__plato_trapezio);
    EXPECT_EQ(p.sld__plato_trapezio.Value, 5);
    EXPECT_TRUE(script.asked().empty());
    // Without a stored number the reset can't work; the slider keeps its 300 and the message names
    // the handler of that very label.
    p.sld__duracao_click.Tag.clear();
    p.definir_valor(p.sld__duracao_click, 300);
    c.lbl__valor_Click(p.sld__duracao_click);
    EXPECT_EQ(p.sld__duracao_click.Value, 300);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains("[lbl__valor_duracao_click_Click]"));
    EXPECT_TRUE(script.messages()[0].prompt.contains(" Formulário: [frm__22_aquisicao]"));
}

// When the operator raises one ramp the other gives way, and the plateau takes the rest, so the
// three always add up to 100 in these steps.
TEST_F(Controlador, RampasAcopladasPeloOperador)
{
    p.definir_valor(p.sld__subida_tom_frequente, 59);
    p.definir_valor(p.sld__descida_tom_frequente, 40);
    // A rise of 60 with a fall of 40 would leave no plateau. The rise stops at 59, the fall drops
    // to 99 - 60 = 39 and the plateau becomes 2.
    c.operador_move(p.sld__subida_tom_frequente, 60);
    EXPECT_EQ(p.sld__subida_tom_frequente.Value, 59);
    EXPECT_EQ(p.sld__descida_tom_frequente.Value, 39);
    EXPECT_EQ(p.sld__plato_tom_frequente.Value, 2);
    EXPECT_EQ(p.lbl__valor_descida_tom_frequente, "39%");
    p.definir_valor(p.sld__descida_tom_frequente, 40);
    // The fall is worked out from the requested 70, not from the capped 59: 99 - 70 = 29. The
    // plateau then fills up to 100 with 12.
    c.operador_move(p.sld__subida_tom_frequente, 70);
    EXPECT_EQ(p.sld__subida_tom_frequente.Value, 59);
    EXPECT_EQ(p.sld__descida_tom_frequente.Value, 29);
    EXPECT_EQ(p.sld__plato_tom_frequente.Value, 12);
    // The plateau slider is disabled: the operator cannot move it.
    c.operador_move(p.sld__plato_tom_frequente, 50);
    EXPECT_EQ(p.sld__plato_tom_frequente.Value, 12);
}

// A new stimulation rate recomputes how many cycles fit for each tone. A count that no longer fits
// goes back to 1, not to the new maximum.
TEST_F(Controlador, FrequenciaDeEstimuloReajustaOsCiclos)
{
    p.definir_texto(p.cbo__frequencia_tom, "Tom 1000 Hz");
    p.definir_texto(p.cbo__frequencia_tom_raro, "Tom 4000 Hz");
    p.definir_texto(p.cbo__frequencia_tom_frequente, "Tom 4000 Hz");
    // Opened by hand so that 10 cycles can stand on a slider whose fitted limit is 4.
    p.sld__ciclos_tom.Max = 250;
    p.sld__ciclos_tom.Value = 10;
    p.sld__ciclos_tom_raro.Value = 10;
    // Marker text: its disappearance proves that the label was rewritten although the count of 10
    // itself stayed valid under 16.
    p.lbl__valor_ciclos_tom_raro = "antes";
    p.definir_valor(p.sld__frequencia_estimulo, 211);
    EXPECT_EQ(p.sld__ciclos_tom.Value, 1);
    EXPECT_EQ(p.sld__ciclos_tom.Max, 4);
    EXPECT_EQ(p.sld__ciclos_tom_raro.Max, 16);
    EXPECT_EQ(p.lbl__valor_frequencia, "21,1estim/s");
    EXPECT_EQ(p.lbl__valor_ciclos_tom, "1ciclos");
    EXPECT_EQ(p.lbl__valor_ciclos_tom_raro, "10ciclos");
    // The rare tone's cycles label follows a Change, never a Scroll.
    p.sld__ciclos_tom_raro.Value = 12;
    c.slider_Scroll(p.sld__ciclos_tom_raro);
    EXPECT_EQ(p.lbl__valor_ciclos_tom_raro, "10ciclos");
    c.operador_move(p.sld__ciclos_tom_frequente, 5);
    EXPECT_EQ(p.lbl__valor_cilcos_tom_frequente, "5ciclos");
}

// Choosing a time window sets off a chain: redraw of the grid, new limits for rate and averages,
// and a refilled latency list. The callbacks count how often each outside step runs.
TEST_F(Controlador, JanelaTemporal)
{
    float desenhada = 0;
    int configurada = 0, latencia = 0;
    // These hooks stand in for the window's drawing and latency handling; they capture locals by
    // reference and are therefore valid only within this test.
    c.configura_picture = [&] { ++configurada; };
    c.desenha_grade = [&](float ms) { desenhada = ms; };
    c.cbo__latencia_Click = [&] { ++latencia; };
    // 60 per second, above what the 20ms window allows, so the new limit has to push the value
    // down to 400, that is 40 per second.
    p.definir_valor(p.sld__frequencia_estimulo, 600);
    p.definir_texto(p.cbo__janela_temporal, "20ms");
    EXPECT_EQ(configurada, 1);
    EXPECT_EQ(desenhada, 20.0f);
    EXPECT_EQ(p.sld__frequencia_estimulo.Min, 5);
    EXPECT_EQ(p.sld__frequencia_estimulo.Max, 400);
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, 400);
    EXPECT_EQ(p.lbl__valor_frequencia, "40estim/s");
    EXPECT_EQ(p.sld__numero_promediacoes.Max, 20000);
    // The list starts at the chosen window and goes down; its first entry is selected, which runs
    // the latency handler once.
    EXPECT_EQ(p.cbo__latencia.itens, (QStringList{"20ms", "15ms", "10ms", "5ms", "4ms", "2ms"}));
    EXPECT_EQ(p.cbo__latencia.Text(), "20ms");
    EXPECT_EQ(latencia, 1);
    EXPECT_TRUE(script.asked().empty());

    const auto g = parametros::grade_janela_temporal();
    EXPECT_EQ(g.titulo_tempo, "T (ms)");
    EXPECT_EQ(g.titulo_amplitude, "por Divisão");

    // EEG: the unforeseen-case messages, and the latency list is still refilled.
    c.g_tipo_exame = EXAME_EEG;
    // The list is replaced outright so that it can offer a window the rate limits don't foresee
    // for this exam.
    p.cbo__janela_temporal.itens = {"1000ms"};
    p.selecionar(p.cbo__janela_temporal, 0);
    // Still the count from before: the drawing step is skipped for an exam that isn't provided
    // for.
    EXPECT_EQ(configurada, 1);
    const QStringList t = script.message_texts();
    // Fatal, because the three texts are indexed next. Each comes from a separate step, which
    // shows that one unforeseen case doesn't stop the others.
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0], "Situação não prevista em: [cbo__janela_temporal_Click]\r\nFormulário: [frm__22_aquisicao]");
    EXPECT_TRUE(t[1].endsWith("Condição 8"));
    EXPECT_TRUE(t[2].contains("[gsub__seta_val_max_min_promediacoes]"));
    EXPECT_EQ(p.cbo__latencia.Text(), "1000ms");
}

// One button restores the recommended amplifier settings, noise limit and window of the exam.
// Expected values are written as the lists display them, so a missing list entry would fail as
// well.
TEST_F(Controlador, ValoresRecomendados)
{
    struct Caso {
        uint8_t tipo;
        const char *ganho, *passa_altas, *passa_baixas, *notch, *janela;
    };
    const Caso casos[] = {
        {EXAME_BERA, "50µV", "100Hz", "5000Hz", "NÃO", "10ms"},
        {EXAME_MLR, "100µV", "10Hz", "1000Hz", "NÃO", "100ms"},
        {EXAME_LLR, "200µV", "1Hz", "100Hz", "SIM", "500ms"},
        {EXAME_P300, "200µV", "0,5Hz", "50Hz", "SIM", "500ms"},
        {EXAME_MMN, "200µV", "1Hz", "100Hz", "SIM", "500ms"},
        {EXAME_SSP, "50µV", "10Hz", "5000Hz", "SIM", "100ms"},
        {EXAME_ECOCHG, "50µV", "10Hz", "5000Hz", "SIM", "5ms"},
        {EXAME_VEMP, "100µV", "10Hz", "1000Hz", "NÃO", "100ms"},
    };
    for (const Caso& k : casos) {
        // A fresh panel and controller per exam, since the lists themselves are filled according
        // to the exam type.
        PainelParametros q;
        ControladorPainel cq(q);
        teste_parametros::prepara_painel(q, k.tipo);
        cq.g_tipo_exame = k.tipo;
        // The result may not depend on the stimulated ear: both channels get the same values
        // either way.
        for (bool esq : {false, true}) {
            q.key_esquerdo = esq;
            // Moved off the recommended 90 before each press, so the second pass can't succeed on
            // leftovers of the first.
            q.definir_valor(q.sld__limite_ruido, 20);
            cq.cmd__seta_configuracoes_padroes_amplificadores_aquisicao_Click();
            const std::string caso = std::to_string(k.tipo);
            for (const parametros::Combo* cb :
                 {&q.cbo__ganho_canal_esquerdo_aquisicao, &q.cbo__ganho_canal_direito_aquisicao})
                EXPECT_EQ(cb->Text(), QString::fromUtf8(k.ganho)) << caso;
            for (const parametros::Combo* cb :
                 {&q.cbo__passa_altas_canal_esquerdo_aquisicao, &q.cbo__passa_altas_canal_direito_aquisicao})
                EXPECT_EQ(cb->Text(), QString::fromUtf8(k.passa_altas)) << caso;
            for (const parametros::Combo* cb :
                 {&q.cbo__passa_baixas_canal_esquerdo_aquisicao, &q.cbo__passa_baixas_canal_direito_aquisicao})
                EXPECT_EQ(cb->Text(), QString::fromUtf8(k.passa_baixas)) << caso;
            for (const parametros::Combo* cb :
                 {&q.cbo__notch_canal_esquerdo_aquisicao, &q.cbo__notch_canal_direito_aquisicao})
                EXPECT_EQ(cb->Text(), QString::fromUtf8(k.notch)) << caso;
            EXPECT_EQ(q.sld__limite_ruido.Value, 90) << caso;
            // The Tag is written too, so a later reset by label returns to the recommended number.
            EXPECT_EQ(q.sld__limite_ruido.Tag, "90") << caso;
            EXPECT_EQ(q.cbo__janela_temporal.Text(), QString::fromUtf8(k.janela)) << caso;
            EXPECT_EQ(q.lbl__valor_mascaramento, "85dB SPL/NPS") << caso;
        }
    }
    EXPECT_TRUE(script.asked().empty()) << script.message_texts().join("|").toStdString();
}

// The test-tone buttons disable themselves while the tone plays and come back afterwards, even
// when the generator fails.
TEST_F(Controlador, TomDeTeste)
{
    std::vector<std::pair<QString, int>> chamadas;
    bool desabilitado_durante = false;
    c.g_tipo_exame = EXAME_P300;
    // Takes the place of the tone generator. It records each call and, for the rare tone, looks at
    // the button in the middle of the click.
    c.sub__gera_estimulo_teste_raro_freq = [&](const QString& tipo, uint8_t exame) {
        chamadas.push_back({tipo, exame});
        if (tipo == "1") {
            desabilitado_durante = !p.cmd_teste_estimulo_raro_Enabled;
            c.cmd_teste_estimulo_raro_Click();  // the button is disabled: nothing
        }
    };
    c.cmd_teste_estimulo_raro_Click();
    // Exactly one call: the click made from inside the callback was swallowed. Had it gone
    // through, the two would have called each other without end.
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].first, "1");
    EXPECT_EQ(chamadas[0].second, EXAME_P300);
    EXPECT_TRUE(desabilitado_durante);
    EXPECT_TRUE(p.cmd_teste_estimulo_raro_Enabled);
    c.cmd_teste_estimulo_frequente_Click();
    ASSERT_EQ(chamadas.size(), 2u);
    // The first argument tells the tones apart: "1" for the rare and "0" for the frequent one.
    EXPECT_EQ(chamadas.back().first, "0");

    c.sub__gera_estimulo_teste_raro_freq = [](const QString&, uint8_t) {
        // Simulates a communication failure in mid-tone. The handler has to catch it, enable the
        // button again and report under its own name.
        throw platform::RuntimeError(8020, QStringLiteral("Error reading comm device"));
    };
    c.cmd_teste_estimulo_frequente_Click();
    EXPECT_TRUE(p.cmd_teste_estimulo_frequente_Enabled);  // usable again after the error
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains("[cmd_teste_estimulo_frequente_Click]"));
}

// Conversion of the panel into the structures the device layer reads, checked on a freshly loaded
// configuration.
TEST_F(Controlador, PainelParaOsBlocosDoModulo)
{
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, g_ini_fabrica, 1, p);
    const device::PainelAquisicao a = parametros::para_painel_aquisicao(p);
    // Passed on in the slider's unit, tenths: 171 is 17,1 per second.
    EXPECT_EQ(a.sld__frequencia_estimulo, 171);
    EXPECT_EQ(a.sld__estimulo, 105);
    EXPECT_EQ(a.sst__tipos_estimulo, 0);
    EXPECT_EQ(a.sst__tipos_estimulo_caption, "Click");
    EXPECT_EQ(a.cbo__polaridade_click.text, "Alternada");
    EXPECT_EQ(a.cbo__janela_temporal.text, "10ms");
    const device::PainelAmplificadores amp = parametros::para_amplificadores(p);
    EXPECT_EQ(amp.ganho_direito.text, "50µV");
    EXPECT_EQ(amp.notch_esquerdo.text, "NÃO");
    // The structure carries the size of the list along with the chosen text.
    EXPECT_EQ(amp.notch_esquerdo.list_count, 2);
}

} // namespace

namespace {

// Clicking the only active ear hands the stimulus to the other one, and the limits must be
// refitted by that same click, with no page or transducer event to help.
TEST_F(Controlador, ChangingTheEarRefitsTheCalibratedMaxima)
{
    escolhe(0, 0, true, false, "TDH-39");
    EXPECT_EQ(p.sld__estimulo.Max, 118);  // left click correction 12
    EXPECT_EQ(p.sld__mascaramento.Max, 110);  // left noise 5, but the noise reaches the right ear (20)
    c.clica_ouvido("key_esquerdo");  // left off: the right ear alone
    EXPECT_FALSE(p.key_esquerdo);
    EXPECT_TRUE(p.key_direito);
    EXPECT_EQ(p.sld__estimulo.Max, 115);
    // Unchanged for another reason than before: now the right ear is stimulated and its own noise
    // entry of 20 is the stricter one, against 5 on the left.
    EXPECT_EQ(p.sld__mascaramento.Max, 110);
}

// One intensity byte, corrected for the frequent tone, plays both tones:
// the cap is the highest level at which each tone's own level (the byte
// less that tone's correction) stays within that tone's maximum. Left ear,
// TDH-39: 1000 Hz corrects +30, 4000 Hz -3, 250 Hz has no row (0).
TEST_F(Controlador, TheOddBallPageCapsSoThatBothTonesStayWithinTheirMaxima)
{
    struct Caso {
        const char* raro;
        const char* frequente;
        int max_estimulo;
    } casos[] = {
        // Frequent 1000 Hz: byte = level + 30; the rare 4000 Hz tone sounds
        // at level + 33, so 97 puts it at its 130.
        {"Tom 4000 Hz", "Tom 1000 Hz", 97},
        // Frequent 4000 Hz: byte = level - 3; the rare 1000 Hz tone sounds
        // at level - 33, far below its 100; the frequent tone caps at 130.
        {"Tom 1000 Hz", "Tom 4000 Hz", 130},
        {"Tom 4000 Hz", "Tom 4000 Hz", 130},
        {"Tom 1000 Hz", "Tom 1000 Hz", 100},
        {"Tom 250 Hz", "Tom 1000 Hz", 100},  // rare at level + 30: 130 at 100
        {"Tom 4000 Hz", "Tom 250 Hz", 127},  // rare at level + 3
    };
    for (const Caso& k : casos) {
        // Both tones are chosen before the page handler runs, since the cap needs the two
        // corrections together.
        p.definir_texto(p.cbo__frequencia_tom_raro, k.raro);
        p.definir_texto(p.cbo__frequencia_tom_frequente, k.frequente);
        escolhe(2, 1, true, false, "TDH-39");
        EXPECT_EQ(p.sld__estimulo.Max, k.max_estimulo) << k.raro << " / " << k.frequente;
        // The device layer's guard agrees at the cap and one above it.
        auto a = parametros::para_painel_aquisicao(p);
        // Written into the copy rather than moved on the slider, which would hold the level at its
        // maximum and make the test one step above impossible.
        a.sld__estimulo = k.max_estimulo;
        EXPECT_TRUE(fun__verifica_maximos_calibrados(EXAME_P300, a)) << k.raro << " / " << k.frequente;
        // At 130 the scale itself ends, so a level one higher is not tried.
        if (k.max_estimulo < 130) {
            a.sld__estimulo = k.max_estimulo + 1;
            EXPECT_FALSE(fun__verifica_maximos_calibrados(EXAME_P300, a)) << k.raro << " / " << k.frequente;
        }
    }
}

} // namespace

namespace {

// Whoever changes the ear keys, the maxima follow: a configuration shown
// with the previous trace's ear, then the keys of the new trace.
TEST_F(Controlador, EarKeysSetByProgramRefitTheMaxima)
{
    // The load takes the transducer from the settings, so it must be there before the
    // configuration is loaded.
    g_ini.str_gerais_tipo_de_fone = "TDH-39";
    p.definir_ouvidos(true, false);
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, g_ini, 1, p);
    // The figures below rest on the click row; on another page they would mean nothing, hence the
    // fatal check.
    ASSERT_EQ(p.sst__tipos_estimulo.Tab, 0);
    EXPECT_EQ(p.sld__estimulo.Max, 118);
    // Placed right at the left ear's limit, so that the right ear's lower one (130 - 15 = 115) has
    // to move the value and its label too.
    p.definir_valor(p.sld__estimulo, 118);
    p.definir_ouvidos(false, true);  // as the window does for a right-ear trace
    EXPECT_EQ(p.sld__estimulo.Max, 115);
    EXPECT_EQ(p.sld__estimulo.Value, 115);
    EXPECT_EQ(p.lbl__valor_intensidade_estimulo, "115dB SPL/NPS");
    EXPECT_EQ(p.sld__mascaramento.Max, 110);
    // Both ears: the masking row is switched off by the same event.
    p.definir_ouvidos(true, true);
    // With both ears on, masking is disabled but its maximum is still refitted, from the smaller
    // noise correction: 130 - 5 = 125.
    EXPECT_FALSE(p.sld__mascaramento.Enabled);
    EXPECT_EQ(p.sld__estimulo.Max, 118);
    EXPECT_EQ(p.sld__mascaramento.Max, 125);
}

// The transducer is chosen before the levels in every load: on the
// odd-ball pages the cap that keeps both tones within their maxima holds
// after it, and after the transducer list is clicked.
TEST_F(Controlador, TheOddBallCapHoldsAfterEveryLoadAndTransducerClick)
{
    // A panel of its own, because the fixture's is filled for a different exam.
    PainelParametros q;
    ControladorPainel k{q};
    teste_parametros::prepara_painel(q, EXAME_P300);
    k.g_tipo_exame = EXAME_P300;
    q.sst__tipos_tom.Tab = 1;  // the rare tone's page, as the window shows P300
    q.definir_ouvidos(true, false);
    // A copy of the factory settings, so the changes below don't leak into other tests.
    typ__ini ini = g_ini_fabrica;
    ini.str_gerais_tipo_de_fone = "TDH-39";
    // The cap comes from tones, ear and transducer alone, so both windows must give the same 97.
    for (const char* janela : {"500ms", "1000ms"}) {
        ini.exame[EXAME_P300].str_janela_temporal[1] = janela;
        ini.exame[EXAME_P300].str_tom_raro_frequencia[1] = "4000";     // correction -3
        ini.exame[EXAME_P300].str_tom_freq_frequencia[1] = "1000";     // correction 30
        // Above the cap on purpose: the load has to hold it down and report it.
        ini.exame[EXAME_P300].str_estimulo[1] = "120";
        NiveisLimitados limitados;
        gsub_carrega_valores_padroes_configuracao_exame(EXAME_P300, ini, 1, q, nullptr, &limitados);
        ASSERT_EQ(q.cbo__tipo_de_fone.Text(), "TDH-39");
        ASSERT_EQ(q.cbo__frequencia_tom_raro.Text(), "Tom 4000 Hz");
        // The byte is corrected by 30 for the frequent tone while the rare one needs -3, so the
        // rare tone sounds 33 above the byte: 130 - 33 = 97.
        EXPECT_EQ(q.sld__estimulo.Max, 97) << janela;
        EXPECT_EQ(q.sld__estimulo.Value, 97) << janela;
        // The report keeps both figures, the stored 120 and the 97 shown, so the caller can tell
        // the user what was changed.
        EXPECT_EQ(limitados.estimulo_gravado, 120) << janela;
        EXPECT_EQ(limitados.estimulo_mostrado, 97) << janela;
        // Selecting the same transducer again runs its handler, which must not replace the
        // two-tone cap by the frequent tone's plain 100.
        q.selecionar(q.cbo__tipo_de_fone, 0);
        EXPECT_EQ(q.sld__estimulo.Max, 97) << janela;
    }
    // The frequent tone's own page too.
    q.selecionar_pagina(q.sst__tipos_tom, 2);
    q.selecionar(q.cbo__tipo_de_fone, 0);
    EXPECT_EQ(q.sld__estimulo.Max, 97);
}

// A stored configuration loads against its own maxima, whatever the panel
// showed before: the page, tones and transducer that bound the levels come
// first, the levels last. Left ear; TDH-39 click 118, 1000 Hz 100, 4000 Hz
// 130, masking 110; E-A-RTONE 3A click 122, masking 130; B-71 click 90.
TEST_F(Controlador, AStoredConfigurationLoadsAgainstItsOwnMaxima)
{
    struct Configuracao {
        const char* fone;
        const char* estimulo;  // "Click" or "Tom"
        const char* tom;
        const char* intensidade;
        const char* mascaramento;
    };
    // `antes` is loaded first only to leave its limits on the panel; all expectations concern
    // `depois`.
    struct Caso {
        const char* nome;
        Configuracao antes, depois;
        int intensidade, mascaramento;  // shown after `depois`
        int intensidade_limitada, mascaramento_limitado;  // -1: loaded as stored
    };
    // In the first three cases the old limit lies below the new level (90 against 105, 100 against
    // 125, 110 against 120), so levels applied too early would be cut. The last two really exceed
    // their own limits: 125 and 120 drop to 118 and 110, and 95 drops to 90 while its masking of
    // 85 fits.
    const Caso casos[] = {
        {"a TDH-39 trace after a B-71 trace", {"B-71", "Click", "1000", "60", "60"},
         {"TDH-39", "Click", "1000", "105", "85"}, 105, 85, -1, -1},
        {"a 4000 Hz trace after a 1000 Hz trace", {"TDH-39", "Tom", "1000", "100", "60"},
         {"TDH-39", "Tom", "4000", "125", "60"}, 125, 60, -1, -1},
        {"an insert-phone masking after a TDH-39 masking", {"TDH-39", "Click", "1000", "80", "110"},
         {"E-A-RTONE 3A", "Click", "1000", "80", "120"}, 80, 120, -1, -1},
        {"levels above today's calibration", {"E-A-RTONE 3A", "Click", "1000", "80", "120"},
         {"TDH-39", "Click", "1000", "125", "120"}, 118, 110, 125, 120},
        {"a B-71 trace after a TDH-39 trace", {"TDH-39", "Click", "1000", "110", "85"},
         {"B-71", "Click", "1000", "95", "85"}, 90, 85, 95, -1},
    };
    // Builds a configuration from the factory settings with five fields replaced and loads it into
    // the shared panel. The report is optional: the preparatory load passes null.
    const auto carrega = [&](const Configuracao& k, NiveisLimitados* limitados) {
        typ__ini ini = g_ini_fabrica;
        ini.str_gerais_tipo_de_fone = QString::fromLatin1(k.fone);
        auto& e = ini.exame[EXAME_BERA];
        e.str_tipo_estimulo[1] = QString::fromLatin1(k.estimulo);
        e.str_tom_frequencia[1] = QString::fromLatin1(k.tom);
        e.str_estimulo[1] = QString::fromLatin1(k.intensidade);
        e.str_mascaramento[1] = QString::fromLatin1(k.mascaramento);
        gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, ini, 1, p, nullptr, limitados);
    };
    // Set once, outside the loop: every limit named in the cases is that of the left ear.
    p.definir_ouvidos(true, false);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        carrega(k.antes, nullptr);
        // New for each case, so that its fields start at -1, the mark for a level loaded as
        // stored.
        NiveisLimitados limitados;
        carrega(k.depois, &limitados);
        EXPECT_EQ(p.cbo__tipo_de_fone.Text(), QString::fromLatin1(k.depois.fone));
        EXPECT_EQ(p.sld__estimulo.Value, k.intensidade);
        EXPECT_EQ(p.sld__mascaramento.Value, k.mascaramento);
        EXPECT_EQ(p.lbl__valor_intensidade_estimulo, QStringLiteral("%1dB SPL/NPS").arg(k.intensidade));
        EXPECT_EQ(p.lbl__valor_mascaramento, QStringLiteral("%1dB SPL/NPS").arg(k.mascaramento));
        EXPECT_EQ(limitados.estimulo_gravado, k.intensidade_limitada);
        // Stored and shown figures go in pairs: either both are filled or both stay at -1.
        EXPECT_EQ(limitados.estimulo_mostrado, k.intensidade_limitada < 0 ? -1 : k.intensidade);
        EXPECT_EQ(limitados.mascaramento_gravado, k.mascaramento_limitado);
        EXPECT_EQ(limitados.mascaramento_mostrado, k.mascaramento_limitado < 0 ? -1 : k.mascaramento);
        // The summary answer is true when at least one of the two levels was held down.
        EXPECT_EQ(limitados.algum(), k.intensidade_limitada >= 0 || k.mascaramento_limitado >= 0);
    }
    // Loading tells nobody: the caller names the trace.
    EXPECT_TRUE(script.asked().empty()) << script.message_texts().join("|").toStdString();
}

// The notice of held-down levels: which trace, which levels, once per
// trace and stored level; nothing when nothing was held down.
TEST_F(Controlador, TheHeldDownLevelsNoticeNamesTheTraceOnce)
{
    // This object remembers what it has already told, so all the calls below must go to the same
    // one.
    AvisoNiveisLimitados aviso;
    NiveisLimitados n;
    // An untouched report yields an empty text, and this call must not count as told: the next one
    // for the same trace still speaks.
    EXPECT_TRUE(aviso.aviso(1, EXAME_BERA, 2, "TDH-39", n).isEmpty());
    n.estimulo_gravado = 105;
    n.estimulo_mostrado = 100;
    const QString texto = aviso.aviso(1, EXAME_BERA, 2, "TDH-39", n);
    // The text is assembled from string resources separated by carriage returns: trace and
    // transducer, then stored and shown stimulus level, then a closing line.
    EXPECT_EQ(texto, platform::LoadResString(9206).arg(2).arg("TDH-39") + "\r"
                         + platform::LoadResString(9207).arg(105).arg(100) + "\r" + platform::LoadResString(9209));
    EXPECT_TRUE(texto.contains("105 dB") && texto.contains("100 dB"));
    EXPECT_TRUE(aviso.aviso(1, EXAME_BERA, 2, "TDH-39", n).isEmpty()) << "told twice";
    // Another trace, another consultation, another stored level: told.
    EXPECT_FALSE(aviso.aviso(1, EXAME_BERA, 3, "TDH-39", n).isEmpty());
    // The first argument separates consultations, so trace 2 of another one counts as new.
    EXPECT_FALSE(aviso.aviso(2, EXAME_BERA, 2, "TDH-39", n).isEmpty());
    // The trace was told before, but now a masking level is held down as well; the changed levels
    // make the notice due again, with a line of their own.
    n.mascaramento_gravado = 120;
    n.mascaramento_mostrado = 110;
    const QString com_mascara = aviso.aviso(1, EXAME_BERA, 2, "TDH-39", n);
    EXPECT_TRUE(com_mascara.contains(platform::LoadResString(9208).arg(120).arg(110)));
}

} // namespace
