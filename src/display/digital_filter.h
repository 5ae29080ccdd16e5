#pragma once
// The zero-phase low-pass filter of displayed traces: a fixed table of 101
// single-precision coefficients run forwards and then over the reversed
// result, both ends extended by odd reflection, and a gain correction that
// keeps the depth of the lowest point of points 250..350. The channel is
// filtered resting at 2047 (moved there by whole units from its own zero
// line, and back): moved by any whole amount, the same samples come back
// as the same curve moved by that amount.
#include "acquisition/trace_record.h"

#include <QString>
#include <array>
#include <cstdint>

// c(1)..c(101) at indexes 1..101 (index 0 unused); symmetric about c(51).
extern const std::array<float, 102> coeficientes_filtro_digital;

// Filters points 1..count of the channel in place. A count under 500 is
// raised to 500 (the argument too) and the trace taken twice point by point;
// then only points 1..250 are written back. Always returns "". Run-time
// errors (a count past the matrix, a channel outside 0..6) show the
// standard message; points already written stay.
QString gfun__filtro_digital(matriz_amostras& sng_amostras, int16_t& int_numero_pontos, uint8_t byt_canal);

// The same, giving the gain correction it applied (1 after a reported error).
float gfun__filtro_digital_ganho(matriz_amostras& sng_amostras, int16_t& int_numero_pontos, uint8_t byt_canal);

// Makes this filter the one the trace loader and the signal storage run on
// a trace's filtered copy, as the program does at start.
void gsub__instalar_filtro_digital();
