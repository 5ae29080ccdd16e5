#pragma once
// What the analysis needs of the display's amplitude scale: the µV per
// division of the 19 display full scales, the amplitude of a displayed
// value, and the rescaling of a trace channel to a chosen display scale
// (with the channel's vertical offset kept where the display keeps it).
#include "acquisition/trace_record.h"

#include <QString>
#include <cstdint>

// Amplitude in µV of value `sng_y` of a channel measured at a full scale
// (4096 units over ten divisions of that scale) against its zero line
// `sng_linha_zero` (a smaller value is a larger amplitude), rounded to two
// decimals (half to even); 0 for a scale outside the list. No picture
// limits it: a wave larger than half the picture, or a channel stored far
// from the middle line, is measured in full.
float fun__retorna_amplitude_posicao_Y(const QString& str_fundo_escala, float sng_y, float sng_linha_zero = 2048.0f);
