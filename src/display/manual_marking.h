#pragma once
// Mouse buttons on the trace picture of the acquisition window, free of the
// window: moving a curve by its label band, marking the chosen peak through
// the marking menu, measuring its amplitude against the trough, and the
// trace menu of the other buttons. The window hands in its controls as
// plain values (`contexto_marcacao`) and the services of other parts as
// hooks (`ganchos_marcacao`); the form state it keeps lives here.
#include "acquisition/trace_record.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The five values stored with a peak result.
struct valores_pico {
    float latencia = 0;
    float amplitude_resultante = 0;
    float amplitude_pico = 0;
    float latencia_vale = 0;
    float amplitude_vale = 0;
    bool operator==(const valores_pico&) const = default;
};

// Latency read on the screen at a picture X: Round((X - 100) × (W / 798) /
// factor, 2), W the number at the start of the time-window text.
float latencia_na_posicao_X(float sng_x, const QString& str_janela_temporal, float sng_fator_latencia);

// Analysis channel of the channel toolbar: 1 left, 2 right, 0 none.
uint8_t canal_em_analise(bool key_esquerdo, bool key_direito);
// Shown ears: 3 both, 1 left, 2 right, 0 none.
uint8_t ouvido_visualizado_codigo(bool key_esquerdo_ver, bool key_direito_ver);
// Channel a result is stored on: for P300 and MMN the curve in analysis
// ("2" rare: + 4, "3" frequent: + 2), else the channel itself.
uint8_t canal_gravado(uint8_t byt_tipo_exame, uint8_t byt_canal, const QString& str_tracado_em_analise);
// Values as passed to the store: a latency past the window stores 0 with a
// peak amplitude of 0, likewise the trough; EcochG's peak 1 (the baseline)
// has no amplitude.
valores_pico valores_para_gravar(const valores_pico& valores, float sng_janela, uint8_t byt_tipo_exame,
                                 uint8_t byt_pico);
// Peak slots one mark stores: BERA's IV–V complex (button 8) stores peak V
// and then peak IV; every other button its own slot.
std::vector<uint8_t> picos_a_gravar(uint8_t byt_tipo_exame, uint8_t byt_pico);

// The acquired-signal row of a channel of a trace of the consultation, when
// exactly one exists (bound values, main connection).
std::optional<int32_t> gfun__id_sinal_aquisitado(int32_t lng_id_indice_consulta, uint8_t byt_cod_tracado,
                                                 uint8_t byt_tipo_exame, uint8_t byt_canal);

// What the window shows and has pressed, read at the moment of the event.
struct contexto_marcacao {
    uint8_t g_tipo_exame = 1;
    int32_t g_lng_id_indice_consulta = 0;
    QString cbo_tracados;    // text of the trace selector
    QString cbo_amplitudes;  // display scale
    QString cbo_latencia;    // shown latency range, such as "10ms" or "7,5ms"
    bool key_esquerdo_analise = false, key_direito_analise = false;  // tlb__analise_Canal
    bool key_esquerdo_ver = false, key_direito_ver = false;          // tlb__ouvido_visualizar
    bool key_amplitude = false;                                      // tlb__analise_medida
    bool key_filtro_digital = false, key_p300_raro_frequente = false, key_linha_amplitude = false;
    int aba_configuracao = 0;  // tab of sst__configuracao_exame; 3 is the analysis tab
    bool fboo_fazendo_aquisicao = false;
    uint8_t pico_em_analise = 1;  // fun__retorna_pico_em_analise
};

// Items of the shared pop-up menu `mnu__analise_analisar` that the marking
// sets before popping it up.
struct menu_marcacao {
    bool excluir_visivel = false, normal_visivel = false, alterado_visivel = false, cancela_visivel = false,
         salvar_figura_aquisicao_visivel = false, salvar_figura_tabela_visivel = false;
    QString excluir_caption;  // kept when neither channel key is pressed
    QString normal_caption;   // "Normal", or "Marcar" for EcochG
};

struct ganchos_marcacao {
    // Pops the menu up; returns `g_codigo_marcacao_manual` once the menu has
    // closed and the chosen item's handler ran, nothing when the menu was
    // dismissed without a choice (which changes nothing).
    std::function<std::optional<uint8_t>(const menu_marcacao&)> mostra_menu;
    // The trace view for a moved curve (no band, peak 0).
    std::function<void(uint8_t byt_cod_tracado, const contexto_marcacao&)> redesenha_tracado;
    // The amplitude redraw after a store.
    std::function<void(const contexto_marcacao&)> redesenha_amplitude;
    // Releases "key_amplitude" and shows the marking prompt again.
    std::function<void()> solta_key_amplitude;
    // The hourglass pointer on (true) and back to the default (false).
    std::function<void(bool)> ampulheta;
    // The picture's pointer: its own cursor while over a curve's label band.
    std::function<void(bool)> cursor_sinal;
    // Signal row of the stored channel; default gfun__id_sinal_aquisitado.
    std::function<std::optional<int32_t>(const contexto_marcacao&, uint8_t canal_gravado)> procura_sinal;
    // Picture Y of a channel's curve at a latency, nothing when it cannot be
    // found; default the curve of the current trace.
    std::function<std::optional<float>(const contexto_marcacao&, float latencia, uint8_t canal)> y_na_latencia;
    // gsub__analise_grava_pico and gsub__analise_grava_interlatencias_interamplitudes:
    // (exam type, trace, peak slot, channel, code in/out, filter, values
    // in/out, signal row); the interpeak store overwrites code and values.
    using grava_t = std::function<void(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t&, bool, valores_pico&, int32_t)>;
    grava_t grava_pico;
    grava_t grava_interlatencias;
};

class marcacao_manual {
public:
    // Form state of the acquisition window used by the mouse buttons.
    bool fboo_sinal_sob_cursor = false;
    uint8_t fbyt_canal_sob_cursor = 0;
    uint8_t fbyt_tracado_sob_cursor = 0;
    bool fboo_botao_esquerdo_pressionado = false;
    bool fboo_faixa_analise_exibida = false;
    bool fboo_processando_mouse_up = false;
    float fsng_latencia_pico = 0;
    float fsng_amplitude_pico = 0;
    float fsng_latencia_vale = 0;
    float fsng_amplitude_vale = 0;
    float fsng_amplitude_resultante = 0;
    // The code of the last marking choice (`g_codigo_marcacao_manual`).
    uint8_t g_codigo_marcacao_manual = 0;
    // Caption of the delete item as last set.
    QString excluir_caption;

    explicit marcacao_manual(ganchos_marcacao ganchos);

    // Mouse-down of the picture: button 1 arms a curve move; any other
    // opens the trace menu when the current trace holds a signal and no
    // acquisition runs.
    void sub__picture_MouseDown(int16_t int_Button, float sng_X, float sng_y, const contexto_marcacao& ctx);
    // Mouse-up: curve move, mark or measure, then store. A dismissed menu
    // stores nothing; a measure whose peak height cannot be found, or a
    // store whose signal row is missing, stores nothing and says so once.
    void sub__picture_MouseUp(float sng_X, float sng_y, const contexto_marcacao& ctx);

    // The trace whose code is the selector's text, in the exam type's row.
    static typ__ondas& tracado_atual(const contexto_marcacao& ctx);

private:
    void grava(float sng_X, float sng_y, uint8_t canal, const contexto_marcacao& ctx, uint8_t codigo);
    ganchos_marcacao g_;
};
