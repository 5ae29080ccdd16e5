#pragma once
// One channel of a trace as a polyline on a scaled trace picture, and the
// curve's label beside it.
#include "acquisition/trace_record.h"
#include "platform/picture_box.h"

#include <QString>
#include <cstdint>

// Draws points 1..N of the channel: Y = sample + offset (4096 - sample +
// offset unless the inversion text is "NAO"), limited to Y min..max; X = k ×
// step + (X start + shift), step = (X end - X start) / N × g_sng_fator_latencia.
// With "SIM" the offset is corrected so the mirrored first point stands
// where the plain one would. A segment is drawn only when its end lies
// within X 100..898. `sng_primeiro_ponto` receives the number of the first
// point whose segment is drawn (untouched when none is). Run-time errors
// show the standard message; drawn segments stay.
void gsub__plota_sinal(const matriz_amostras& sng_amostras, int16_t int_numero_pontos,
                       platform::PictureBox& picture, int32_t lng_cor, float sng_offset, int16_t int_y_minimo,
                       int16_t int_y_maximo, float sng_x_inicio, float sng_x_fim, uint8_t byt_canal,
                       float sng_deslocamento, const QString& str_inverter_sinal, float& sng_primeiro_ponto);

// Prints the label at (X, Y) in the colour and font; Y is limited to
// 187..4096 in place. Under the "NHL" scale the intensity inside the label
// is shown less the SPL/nHL difference of the settings.
void gsub__insere_rotulo_sinal_plotado(const QString& str_rotulo, platform::PictureBox& picture, int32_t lng_cor,
                                       float sng_x, float& sng_y, const QString& str_fonte, float sng_tamanho);
// The same with the correction of the labelled trace's own stimulus
// (nivel_nhl::correcao_estimulo), so that each curve's label reads its own
// level whatever stimulus the panel shows.
void gsub__insere_rotulo_sinal_plotado(const QString& str_rotulo, platform::PictureBox& picture, int32_t lng_cor,
                                       float sng_x, float& sng_y, const QString& str_fonte, float sng_tamanho,
                                       float sng_relacao_db_nhl);

// The text the label is printed as, for the dB scale and correction given.
QString texto_rotulo_sinal(const QString& str_rotulo, const QString& str_escala_db, float sng_relacao_db_nhl);
