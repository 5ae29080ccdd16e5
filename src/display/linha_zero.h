#pragma once
// Where a channel's curve rests in its sample values. The stored whole
// numbers carry the offset the curve was drawn at (and a sum of traces adds
// their offsets up), so the middle line of the picture is no zero for them;
// the level the curve rests at is. The filter of displayed traces and the
// peak search both measure from this one line.
#include "acquisition/trace_record.h"

#include <cstdint>

// The median of samples 1..n of the channel (the mean of the two middle
// values for an even n): it finds the resting level whatever the offset and
// whatever a few large waves do to a mean. Throws platform::RuntimeError 9
// for n outside 1..1000 or a channel outside the matrix.
float gfun__linha_zero_do_canal(const matriz_amostras& valores, uint8_t byt_canal, int16_t n);

// The whole number of units by which the channel is moved so that its zero
// line falls on `alvo`: round(zero) - alvo, halves upwards, so that a
// channel moved by a whole amount moves this by the same amount.
float gfun__deslocamento_para_linha(float sng_linha_zero, float sng_alvo);
