#pragma once
// Value labels of the parameter sliders, and the captions of the stored
// constants (polarities, yes/no, stimulus types, dB scales) both ways.
#include "config/typ_ini.h"
#include "parameters/painel_parametros.h"

#include <QString>
#include <optional>

// Writes the slider's value with its unit into `rotulo`, the form chosen
// by the slider's control name; the dB forms read the scale and the nHL
// corrections of `ini` (g_ini in the windows). An unknown name shows
// "Condição não prevista em: gsub__slider_exibe_valor_no_label" and leaves
// the caption.
void gsub__slider_exibe_valor_no_label(const parametros::Slider& sld, QString& rotulo,
                                       const typ__ini& ini = g_ini);
// The caption alone (empty for an unknown name), without any message.
QString texto_rotulo_slider(const QString& nome, int valor, const typ__ini& ini = g_ini);
// The number that caption shows (17.1 for a rate slider at 171, the nHL
// figure of a level on the nHL scale); none for an unknown name. What the
// accessibility bus gives as a slider's value, so that a screen reader
// reads the figure the label shows.
std::optional<float> numero_rotulo_slider(const QString& nome, int valor, const typ__ini& ini = g_ini);

// Stored value -> caption: "Rarefacao" -> "Rarefação", "NAO" -> "NÃO",
// "SPL" -> "dB SPL/NPS"...; "Soma…"/"Subt…" -> ""; unknown -> "---".
QString gfun__converte_constante_res(const QString& valor);
// Caption -> stored value ("1"/"0" give "SIM"/"NAO"); unknown -> "---".
QString gfun__converte_res_constante(const QString& legenda);
