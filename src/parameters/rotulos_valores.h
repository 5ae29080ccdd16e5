#pragma once
// Value labels of the parameter sliders, and the captions of the stored
// constants (polarities, yes/no, stimulus types, dB scales) both ways.
#include "config/typ_ini.h"
#include "parameters/painel_parametros.h"

#include <QString>
#include <optional>

// What the dB labels subtract from a level (dB SPL) on the nHL scale: dB
// SPL minus dB nHL of the stimulus the exam on view plays and of its masking
// noise. The window that shows the exam computes them from that exam
// (ControladorPainel::correcoes_nhl_painel), so that no window reads the
// figures another window left behind.
struct correcoes_nhl {
    float estimulo = 0;
    float mascaramento = 0;
};

// Writes the slider's value with its unit into `rotulo`, the form chosen
// by the slider's control name; the dB forms read the scale of `ini` and
// subtract `correcoes` on the nHL scale. An unknown name shows
// "Condição não prevista em: gsub__slider_exibe_valor_no_label" and leaves
// the caption.
void gsub__slider_exibe_valor_no_label(const parametros::Slider& sld, QString& rotulo, const typ__ini& ini,
                                       const correcoes_nhl& correcoes);
// The caption alone (empty for an unknown name), without any message.
QString texto_rotulo_slider(const QString& nome, int valor, const typ__ini& ini, const correcoes_nhl& correcoes);
// The number that caption shows (17.1 for a rate slider at 171, the nHL
// figure of a level on the nHL scale); none for an unknown name. What the
// accessibility bus gives as a slider's value, so that a screen reader
// reads the figure the label shows.
std::optional<float> numero_rotulo_slider(const QString& nome, int valor, const typ__ini& ini,
                                          const correcoes_nhl& correcoes);

// Stored value -> caption: "Rarefacao" -> "Rarefação", "NAO" -> "NÃO",
// "SPL" -> "dB SPL/NPS"...; "Soma…"/"Subt…" -> ""; unknown -> "---".
QString gfun__converte_constante_res(const QString& valor);
// Caption -> stored value ("1"/"0" give "SIM"/"NAO"); unknown -> "---".
QString gfun__converte_res_constante(const QString& legenda);
