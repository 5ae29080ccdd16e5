#pragma once
// The values of the acquisition window's stimulus and recording controls
// that the payload builders read, as a plain record: the window fills it
// from its controls (control names kept as field names) and the builders
// never see a widget.
#include <QString>

namespace device {

// A combo box as the builders see it: its text, selected index and items.
struct EstadoCombo {
    QString text;
    int list_index = -1;
    int list_count = 0;
};
// A combo holding `texto`, selected at `indice` in a list of `itens`.
EstadoCombo combo(const QString& texto, int indice = 0, int itens = 1);

// Stimulus tab pages.
constexpr int ABA_CLICK = 0;
constexpr int ABA_TRAPEZIO = 1;
constexpr int ABA_TOM = 2;

// Stimulus and recording panel of the acquisition window.
struct PainelAquisicao {
    int sld__numero_promediacoes = 2000;
    int sld__frequencia_estimulo = 211;  // tenths of a stimulus per second
    int sld__estimulo = 80;              // dB SPL
    int sld__mascaramento = 0;           // dB SPL
    int sld__limite_ruido = 90;          // percent
    int sld__duracao_click = 100;        // µs
    int sld__duracao_trapezio = 500;     // µs
    int sld__subida_trapezio = 30, sld__plato_trapezio = 40, sld__descida_trapezio = 30;
    int sld__ciclos_tom = 2, sld__subida_tom = 30, sld__plato_tom = 40;
    int sld__ciclos_tom_frequente = 2, sld__subida_tom_frequente = 30, sld__plato_tom_frequente = 40;
    int sld__ciclos_tom_raro = 2, sld__subida_tom_raro = 30, sld__plato_tom_raro = 40;

    // Selected stimulus tab and its caption.
    int sst__tipos_estimulo = ABA_CLICK;
    QString sst__tipos_estimulo_caption;

    EstadoCombo cbo__frequencia_tom, cbo__frequencia_tom_frequente, cbo__frequencia_tom_raro;
    EstadoCombo cbo__tom_envoltoria, cbo__tom_freq_envoltoria, cbo__tom_raro_envoltoria;
    EstadoCombo cbo__polaridade_click, cbo__polaridade_trapezio, cbo__polaridade_tom, cbo__tom_raro_freq_polaridade;
    EstadoCombo cbo__paradigma;
    EstadoCombo cbo__janela_temporal;
    EstadoCombo cbo__tipo_de_fone;

    // Ear keys of tlb__ouvido_estimular (pressed = value 1).
    bool key_esquerdo = false;
    bool key_direito = true;
};

// The eight amplifier combos, in the block's reading order per channel.
struct PainelAmplificadores {
    EstadoCombo ganho_esquerdo, passa_altas_esquerdo, passa_baixas_esquerdo, notch_esquerdo;
    EstadoCombo ganho_direito, passa_altas_direito, passa_baixas_direito, notch_direito;
};
// Amplifier combos holding the given texts (each with items).
PainelAmplificadores amplificadores(const QString& ganho_e, const QString& pa_e, const QString& pb_e,
                                    const QString& notch_e, const QString& ganho_d, const QString& pa_d,
                                    const QString& pb_d, const QString& notch_d);

// A panel with the window's captions for the chosen stimulus page: the tab
// caption, "Rarefação" polarity, "Tom 1000 Hz", "Retangular", "10ms",
// "TDH-39", "80/20".
PainelAquisicao painel_padrao(int aba = ABA_CLICK);

} // namespace device
