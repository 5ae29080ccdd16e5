#pragma once
// Positions of the trace picture turned into values and back, for the
// manual marking and the amplitude measure: the microvolts a picture Y
// stands for at a display scale, and the picture Y of a channel's curve of
// a trace at a latency.
#include "acquisition/trace_record.h"

#include <QString>
#include <cstdint>
#include <optional>

// The one reading of a picture height as an amplitude: s × 10 / 4097 ×
// (zero line - Y) in single precision, s the scale's microvolts per
// division (0 for a text outside the list), ten divisions spanning 4097
// units. Held at five divisions below zero and, with
// `divisoes_acima_do_zero`, at the divisions above the zero line, both
// limits unrounded; otherwise rounded to 2 decimals (halves to even).
// `sem_limites` holds it at neither: a measure of stored samples, which
// knows no picture edge.
enum class teto_amplitude { nenhum, divisoes_acima_do_zero, sem_limites };
float amplitude_na_altura(const QString& str_fundo_escala, float sng_y, float sng_linha_zero,
                          teto_amplitude teto = teto_amplitude::divisoes_acima_do_zero);

// The readout of the trace picture: the amplitude measured from its bottom
// line (Y 4096), with no ceiling, so that a peak marked above the picture's
// top is stored at its height. Errors show the standard message and give 0.
float fun__retorna_amplitude_na_posicao_Y(const QString& str_fundo_escala_cbo__amplitudes, float sng_y);

// The picture Y of channel `byt_canal`'s curve of the trace at the latency
// (ms): the channel is rescaled to the display scale from the trace's
// stored scale of channel 1 (filtered copy when `key_filtro_digital`), the
// sample index is (delay + latency) × n / window, nearest, negative taken
// as 0, and the result is the channel's offset plus that sample. The
// rescaling may move the record's offset, as when the curve is drawn.
// Errors (an index past the trace, a count or window that is no number)
// show the standard message naming the operation and give 0.
float fun__retorna_Y_na_latencia(const QString& str_fundo_escala_cbo__amplitudes, float sng_latencia,
                                 uint8_t byt_canal, typ__ondas& registro, bool key_filtro_digital);

// The same without a message: nothing when the height cannot be found.
std::optional<float> gfun__y_na_latencia(const QString& str_fundo_escala, float sng_latencia, uint8_t byt_canal,
                                         uint8_t byt_tipo_exame, const QString& str_cbo_tracados,
                                         bool key_filtro_digital);

// The same for the trace whose code is the text of the trace selector, in
// the exam type's row of `g_ondas`.
float fun__retorna_Y_na_latencia(const QString& str_fundo_escala_cbo__amplitudes, float sng_latencia,
                                 uint8_t byt_canal, uint8_t byt_tipo_exame, const QString& str_cbo_tracados,
                                 bool key_filtro_digital);
