#pragma once
// What an evoked-potential run reads and writes of the acquisition window,
// as a plain record: the stimulus and amplifier panel, the averages
// slider, the display-scale combo, the toolbar keys, and the status frame
// with its counters, progress bars and step caption. The window binds its
// controls to it; the run never sees a widget. Names are the controls'.
#include "device/panel_state.h"

#include <QString>
#include <QStringList>

namespace aquisicao {

struct PainelExecucao {
    device::PainelAquisicao estimulo;             // stimulus and recording controls
    device::PainelAmplificadores amplificadores;  // the eight acquisition amplifier combos

    // The averages slider's value is estimulo.sld__numero_promediacoes (the
    // stimulation block sends it too).
    QString lbl__valor_promediacoes;

    // The display scale selected in cbo__amplitudes, by its text: one of the
    // 19 texts of the display-scale table (config/display_scales.h), which
    // the run maps to its multipliers and stores with the trace. The window
    // hands over the text, never the list's position.
    QString cbo__amplitudes = QStringLiteral("1µV");
    bool cbo__amplitudes_habilitado = true;

    // Toolbar tlb__aquisicao (pressed = true).
    bool key_iniciar_visivel = true;
    bool key_parar_visivel = false;
    bool key_parar_habilitado = true;
    bool key_filtro_digital = false;
    bool key_p300_raro_frequente = false;
    bool key_linha_amplitude = false;
    bool key_aquisicao_automatica = false;
    // Toolbar tlb__ouvido_visualizar (the stimulated ears are in `estimulo`).
    bool key_esquerdo_ver = true;
    bool key_direito_ver = true;

    // cbo__tracados: the trace codes of the exam type, as texts, and the selection.
    QStringList cbo__tracados;
    int cbo__tracados_indice = -1;

    QString txt__obs_tracado;
    int sst__configuracao_exame = 0;              // parameter tab shown
    bool pic__sinal_habilitado = true;

    // Status frame.
    bool fra__status_aquisicao_visivel = true;
    QString lbl__nome_procedimento;
    QString lbl__estimulos_gerados2, lbl__estimulos_promediados2, lbl__duracao_exame2;
    QString lbl__valor_rejeitados, lbl__valor_raros_rejeitados;
    QString lbl__estimulos_raros_gerados2, lbl__estimulos_raros_promediados2;
    double prg__estimulos_gerados = 0, prg__estimulos_promediados = 0;  // 0..100
    QString lbl__amplitude_tracado_valor;
    // Caption printed under the curves (the averaging mode).
    QString legenda_promediacao;

    // Adjust mode: the channel means.
    bool fra__Calibrador_visivel = false;
    QString txt__ajustar_ouvido_esquerdo, txt__ajustar_ouvido_direito;

    // Mouse pointer: 0 default, 11 hourglass.
    int ponteiro = 0;
};

} // namespace aquisicao
