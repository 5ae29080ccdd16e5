#pragma once
// State of the trace display shared by every window that draws a trace.
//
// `g_sng_fator_latencia`: time window divided by the shown latency range
// (1 shows the whole window); the grid's time axis divides by it, the
// plotting stretches its step by it, the readout, marking, conversions and
// marker lines use it.
// `g_boo_manter_offset_sinal`: set while a trace is redrawn after its stored
// vertical offset changed (curve dragged, end of an acquisition, saved view
// restored); the display amplitude scale then keeps the offset.
extern float g_sng_fator_latencia;
extern bool g_boo_manter_offset_sinal;

// Module name the display procedures give in their error messages.
inline constexpr const char* MODULO_DISPLAY = "bas__aquisicao2";
