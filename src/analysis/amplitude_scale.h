#pragma once
// What the analysis needs of the display's amplitude scale: the µV per
// division of the 19 display full scales, the amplitude of a displayed
// value, and the rescaling of a trace channel to a chosen display scale
// (with the channel's vertical offset kept where the display keeps it).
#include "acquisition/trace_record.h"

#include <QString>
#include <cstdint>

// Amplitude in µV of displayed value `sng_y` (0..4096 units, 2048 the zero
// line, 10 divisions over 4097 units), limited to ±5 divisions and rounded
// to two decimals (half to even); 0 for a scale outside the list. The
// display's reading of a picture height, from the middle line.
float fun__retorna_amplitude_posicao_Y(const QString& str_fundo_escala, float sng_y);
