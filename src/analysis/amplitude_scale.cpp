/*
 * Measures amplitudes through the display's own height conversion, asking it for no ceiling, so
 * the arithmetic is not repeated here.
 */
#include "analysis/amplitude_scale.h"

#include "display/curve_positions.h"

#include "analysis/analysis_common.h"
#include "config/typ_ini.h"
#include "platform/vb_numbers.h"

#include <utility>

float fun__retorna_amplitude_posicao_Y(const QString& str_fundo_escala, float sng_y, float sng_linha_zero)
{
    return amplitude_na_altura(str_fundo_escala, sng_y, sng_linha_zero, teto_amplitude::sem_limites);
}
