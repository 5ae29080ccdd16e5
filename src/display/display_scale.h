#pragma once
// The 19 display scales (amplitude per vertical division) and the
// rescaling of a channel from the scale its samples are held at to the one
// chosen, with the vertical offset moved so the first point keeps its
// height and stays within the visible height.
#include "acquisition/trace_record.h"
#include "config/display_scales.h"

#include <QString>
#include <array>
#include <cstdint>

// Rescales points 1..N of the channel of `origem` into `destino` around
// 2047 by (chosen factor / stored factor). When either scale is outside the
// 19 the points are copied unscaled: a curve stored at an unknown scale is
// still drawn, and an unknown chosen scale never divides by zero (the
// amplitude redraw refuses such a choice with its message). Unless the program runs in adjustment mode it then
// adjusts the record's `Sng_Offset_Sinal` and first-point height
// (`sng_posicao_inicio_sinal`) of the channel. Errors show the standard
// message (module bas__22_analise) and return.
void gsub__aplica_relacao_fundo_escala(matriz_amostras& destino, const matriz_amostras& origem,
                                       int16_t int_numero_pontos, QString str_fundo_escala_escolhido,
                                       QString str_fundo_escala_armazenado, uint8_t byt_canal,
                                       typ__ondas& registro);

// The same on the record (exam type, trace code) of `g_ondas`.
void gsub__aplica_relacao_fundo_escala(matriz_amostras& destino, const matriz_amostras& origem,
                                       int16_t int_numero_pontos, QString str_fundo_escala_escolhido,
                                       QString str_fundo_escala_armazenado, uint8_t byt_canal,
                                       uint8_t byt_tipo_exame, uint8_t byt_cod_tracado);
