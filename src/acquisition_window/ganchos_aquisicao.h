#pragma once
// What the acquisition window hands to other parts of the program. Every
// hook may stay empty: the window then does its own minimal part (its own
// trace drawing) or nothing, and the key or menu item that leads there is
// left disabled (analysis, options, printing, protocols).
//
// Hosting points besides the hooks (see frm__22_aquisicao.h):
// - fra__configuracao_exame(): the container of the parameter panel widget
//   (hospeda_painel). The panel record the widget binds to is painel().
// - fra__configuracao_analise(): the container of the analysis page
//   (channel, peak, report and trace-arithmetic toolbars).
// - pic__resultados(): the results picture, drawn by the analysis.
// - pic__sinal(): the trace picture (a PictureBox the trace views draw on).
#include <QString>
#include <cstdint>
#include <functional>

// Arguments of sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela and
// of the redraws during a run.
struct DesenhoTracado {
    uint8_t byt_cod_tracado = 0;
    QString str_fundo_escala;            // display scale text
    bool boo_usar_filtro_digital = false;
    bool boo_mostrar_raro_frequente = false;
    bool boo_linha_amplitude = false;
    QString str_inverte_sinal;           // the exam type's invert setting
    uint8_t byt_colocar_faixa = 0;
    uint8_t byt_pico_em_analise = 0;
    bool durante_aquisicao = false;      // a redraw from the running acquisition
    bool manter_offset_sinal = false;
};

struct GanchosAquisicao {
    // ---- Main window ----------------------------------------------------
    std::function<void(const QString& mnu, bool habilitado)> habilitar_menu;
    std::function<void(const QString& mnu, bool visivel)> mostrar_menu;
    std::function<void(const QString& texto)> escrever_dica;   // status-bar panel 1
    // Top edge of the main window's status bar, in twips (0: unknown).
    std::function<int()> topo_barra_status;
    // The records window again: enable it and reload its report copies.
    std::function<void()> volta_cadastro;
    // The program ends (settings already written).
    std::function<void()> encerrar_programa;

    // ---- Trace views (display) -----------------------------------------
    // Draws the trace into pic__sinal; empty: the window's own drawing.
    std::function<void(const DesenhoTracado&)> desenha_tracado;
    // The display keys of the toolbar; empty: the window's own minimal handling.
    std::function<void()> key_filtro_digital, key_sinaliza_pico, key_p300_raro_frequente, key_linha_amplitude,
        key_inverte_sinal;
    // The displayed latency range and the display scale were chosen.
    std::function<void()> cbo__latencia_Click, cbo__amplitudes_Click;
    // The marker lines of the selected trace (shown, channel).
    std::function<void(uint8_t byt_cod_tracado)> posiciona_linhas;
    // The Click of an item of the pop-up menu mnu__analise_analisar chosen
    // on the trace picture (by the item's name); empty: the views' own
    // handling of the marking codes, the peak deletion and the picture save.
    std::function<void(const QString& mnu)> menu_analise;

    // ---- Analysis --------------------------------------------------------
    std::function<void()> key_analise_todos, key_analise_apagar_todas, key_bera_analise_diferencas;
    std::function<void(bool boo_perguntar_antes)> key_analise_selecionado;
    std::function<void(bool boo_exibir_pergunta)> key_analise_apagar;
    // gsub__tabela_atualiza_picos into pic__resultados (type, trace, insert delay).
    std::function<void(uint8_t tipo, uint8_t tracado, float atraso)> tabela_picos;
    // sub__carrega_e_seleciona_combo_qualificacao.
    std::function<void(int32_t lng_id_qualificacao, uint8_t byt_exame, bool boo_recarregar)> combo_qualificacao;
    // gsub__carrega_limites_analise (0: every criterion).
    std::function<void(int32_t lng_id_criterio)> carrega_limites;
    // sub__situacao_amplitude.
    std::function<void()> situacao_amplitude;
    // The running acquisition's analysis of a stored BERA trace. (A new
    // signal's store drops the old results itself, in its transaction.)
    std::function<void(uint8_t byt_cod_tracado)> analisa_tracado;

    // ---- Options, printing, protocols -------------------------------------
    // The options window, modal; the window reads g_byt_estado_opcoes after it.
    std::function<void()> utilitarios;
    // The print dialog, modal.
    std::function<void()> imprimir;
    // sub__carrega_roteiro: fills dtc__lista_roteiros for an exam type.
    std::function<void(uint8_t tipo)> carrega_roteiro;
    // sub__key_incluir_roteiro: adds the chosen protocol's traces.
    std::function<void()> incluir_roteiro;
};
