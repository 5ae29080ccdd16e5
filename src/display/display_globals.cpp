/*
 * Defines the shared display state, starting with the whole window shown.
 */
#include "display/display_globals.h"

float g_sng_fator_latencia = 1.0f;
bool g_boo_manter_offset_sinal = false;
