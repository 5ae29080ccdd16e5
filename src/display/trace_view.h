#pragma once
// The trace view of the acquisition window's picture: grid, the selected
// trace and every checked trace of the list with the same time window, in
// their colours with labels, the frequent and rare curves of P300 and MMN,
// the peak marks, the analysis band of a BERA peak and, on request, the
// text export of the governing trace's curves. Also the texts the window
// shows beside the picture: the cursor readout and the stimulus counters.
//
// The window hands in what it shows as plain values (`janela_vista`) and
// the analysis services as hooks (`ganchos_vista`), every hook optional.
#include "acquisition/trace_record.h"
#include "platform/picture_box.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The arguments of sub__coloca_sinal_aquisitado_e_faixa_analise.
struct argumentos_vista {
    uint8_t byt_cod_tracado = 0;
    QString str_fundo_escala;
    bool boo_usar_filtro_digital = false;
    bool boo_mostrar_raro_frequente = false;
    bool boo_linha_amplitude = false;
    QString str_inverte_sinal = QStringLiteral("NAO");
    uint8_t byt_colocar_faixa = 0;
    uint8_t byt_pico_em_analise = 0;
};

// One row of the trace list, in the list's order.
struct linha_lista_tracados {
    uint8_t codigo = 0;
    bool marcada = false;
};

// What the window shows and holds when the view runs.
struct janela_vista {
    uint8_t g_tipo_exame = 1;
    QString g_nome_tipo_exame = QStringLiteral("BERA");
    QString cbo_tracados;                     // text of the trace selector
    int itens_cbo_tracados = 0;
    std::vector<linha_lista_tracados> lsv_exames;
    int32_t flng_largura_tela = 1024;
    bool fboo_fazendo_aquisicao = false;
    bool fboo_exportar_sinal = false;
    QString pasta_exportacao;                 // the data folder
    QString cbo_janela_temporal;              // the panel's time window, for the no-signal view
};

// One stimulus range of the loaded criterion, as the band reads it.
struct faixa_criterio {
    QString FaixaEstimulo;                    // "010-130"
    std::array<float, 9> latencia{}, tolerancia{}, inicio_janela{}, fim_janela{};  // peaks 1..8
};

struct ganchos_vista {
    // The analysed-peak marks of a drawn channel (gsub__plota_picos_analise).
    std::function<void(platform::PictureBox&, const matriz_amostras& trabalho, uint8_t tipo, uint8_t tracado,
                       uint8_t canal, float offset, float deslocamento, bool linha_amplitude,
                       const QString& inverter)>
        plota_picos;
    // The ranges of the loaded criterion; with `carregar_todos` the ranges of
    // every criterion are loaded first (the band's failure path).
    std::function<std::vector<faixa_criterio>(bool carregar_todos)> limites;
    std::function<void(bool habilitado)> cbo_amplitudes_habilitado;
    std::function<void(bool visivel)> possui_exame_visivel;
    std::function<void(bool habilitado)> configuracao_padrao_habilitada;
};

// What one call did.
struct resultado_vista {
    int curvas = 0;              // curves drawn
    int arquivos_exportados = 0; // export files written
    int falhas_exportacao = 0;   // export files that could not be written
};

// The analysis band of a BERA peak in picture X (window and normal range).
struct faixa_analise {
    bool exibida = false;
    float janela_inicio = 0, janela_fim = 0, normal_inicio = 0, normal_fim = 0;
};

// Band for the governing trace: only with `byt_colocar_faixa` 1, a trace
// with a signal and BERA. The first range whose lower end equals the
// trace's intensity, else range 1; an empty table is loaded once with every
// criterion, and still empty draws no band.
faixa_analise gfun__faixa_analise(const argumentos_vista& a, uint8_t g_tipo_exame, const typ__ondas& governante,
                                  const ganchos_vista& ganchos);

// Repaints the picture: the signal view, the no-signal view (grid with the
// panel's time window) or the no-trace view (grey grid). Run-time errors
// show the standard message naming the view; what was drawn stays.
resultado_vista sub__coloca_sinal_aquisitado_e_faixa_analise(platform::PictureBox& pic, const argumentos_vista& a,
                                                            const janela_vista& j, typ__ondas_matriz& ondas,
                                                            const ganchos_vista& ganchos = {});

// ---- Cursor readout -------------------------------------------------------

// "  5,23ms      1,25µV": the latency in 6 characters ("###.00"), "ms  ",
// the amplitude in 8 ("####.00") and the scale's unit.
QString texto_leitura_cursor(double latencia, double amplitude, const QString& str_unidade);
// "   0,00ms     0,000µV": outside the readout area.
QString texto_leitura_zero(const QString& str_unidade);
// The unit of a display scale text: its last two characters.
QString unidade_fundo_escala(const QString& str_fundo_escala);

// The caption of lbl__coordenada at picture (X, Y): inside X 100..898, Y
// 0..4096 the latency of the trace's window (divided by the zoom factor
// outside an acquisition) and the amplitude from the bottom line; outside
// it the zero text.
QString gfun__leitura_cursor(float sng_x, float sng_y, const QString& str_janela_temporal,
                             const QString& str_fundo_escala, float sng_fator_latencia, bool durante_aquisicao);
bool dentro_area_leitura(float sng_x, float sng_y);

// The label band under the cursor in the label margin (X 0..95): the first
// listed trace (the selected one or a checked one) whose channel band (top
// = offset + label anchor, 87 units high at the normal scale) holds Y.
struct rotulo_sob_cursor {
    bool encontrado = false;     // a band holds Y
    bool aceito = false;         // and it belongs to a shown ear
    uint8_t tracado = 0, canal = 0;
};
rotulo_sob_cursor gfun__rotulo_sob_cursor(float sng_y, float sng_altura_escala, const QString& cbo_tracados,
                                          const std::vector<linha_lista_tracados>& lista, uint8_t g_tipo_exame,
                                          const typ__ondas_matriz& ondas);

// ---- Stimulus counters -----------------------------------------------------

struct contadores_estimulos {
    QString gerados, promediados, duracao, rejeitados;
    QString raros_gerados, raros_promediados, raros_rejeitados;
    float barra_gerados = 100, barra_promediados = 0;
};
// G generated, A averages, F rate in tenths per second, RG and RA the rare
// counts: "2000 - 100,00%", "1905 - 95,25%", "94,79s", "95 - 4,75%".
// Without counts (G "---", empty, 0 or no number) the labels other than
// the generated one are empty and both bars 0.0001; a G of 0 or no number
// shows "--- - 100,00%". A rate of 0 or no number leaves the duration empty. Rare counts that are no numbers
// leave the rare rejected label empty.
contadores_estimulos gfun__contadores_estimulos(const QString& G, const QString& A, const QString& F,
                                                const QString& RG, const QString& RA);

// ---- Shown ears ----------------------------------------------------------------

struct teclas_ver {
    bool key_esquerdo_ver = true, key_direito_ver = true;  // tlb__ouvido_visualizar
    bool key_esquerdo = true, key_direito = false;         // tlb__analise_Canal
};
// A click on an ear-view key (its state already toggled): for EcochG the
// shown ears follow the analysed channel; otherwise releasing the only
// pressed key presses the other, and with one ear shown that ear becomes
// the analysed channel. Returns the trace's new `Str_Ouvido_visualizado`:
// "Esquerdo", "Direito" or "Ambos".
QString tlb__ouvido_visualizar_ButtonClick(teclas_ver& t, uint8_t g_tipo_exame, bool clicou_esquerdo);

// The ear keys a chosen trace puts on the window: the stimulated ears by
// `Str_Ouvido` ("Esquerdo", "Direito", "Ambos"); without a signal the
// shown ears follow them and, unless both are shown, so does the analysed
// channel; with a signal the shown ears follow `Str_Ouvido_visualizado`
// (both for "Ambos" or anything else) and the analysed channel is left
// alone. False for any other `Str_Ouvido`: nothing is changed.
struct teclas_ouvidos_tracado {
    bool key_esquerdo = false, key_direito = false;  // tlb__ouvido_estimular
    teclas_ver ver;                                  // shown ears, analysed channel
};
bool gfun__teclas_ouvidos_tracado(teclas_ouvidos_tracado& t, const QString& str_ouvido,
                                  const QString& str_ouvido_visualizado, bool possui_sinal);

// ---- Enlarged signal area ------------------------------------------------------

// The enlarged size of the signal area: the normal size Fw x Fh grown by
// 1.75 across and 1.75 / 1.09375 (1.6) down, the display-scale combo
// 1400 twips wide instead of 800. A window too narrow leaves the area 225
// twips short of its right edge; too short, 150 twips above its bottom
// (less the height `S` of a status bar below). When both limits apply the
// smaller factor is taken, so that the area never runs past the window.
// All sizes in one unit (twips or pixels).
struct area_ampliada {
    double fator = 1.75;
    double largura = 0, altura = 0, largura_amplitudes = 0;
};
area_ampliada gfun__area_sinal_ampliada(double Fw, double Fh, double largura_janela, double altura_janela,
                                        double esquerda, double topo, double S, double twips_por_unidade = 1.0);
