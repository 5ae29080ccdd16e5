/*
 * Finds the level a channel rests at and the shift that brings that level to a target line. The
 * samples are copied first, since the median search reorders them.
 */
#include "display/linha_zero.h"

#include "platform/vb_numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

float gfun__linha_zero_do_canal(const matriz_amostras& valores, uint8_t canal, int16_t n)
{
    if (n < 1 || n >= NUM_POSICOES_AMOSTRA || canal >= NUM_CANAIS_ONDA)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    std::vector<float> v;
    v.reserve(size_t(n));
    for (int i = 1; i <= n; ++i)
        v.push_back(valores(canal, i));
    const size_t meio = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(meio), v.end());
    if (v.size() % 2 == 1)
        return v[meio];
    const float acima = v[meio];
    // nth_element leaves the lower half in front, so its largest value is the other middle one.
    const float abaixo = *std::max_element(v.begin(), v.begin() + std::ptrdiff_t(meio));
    return float((double(abaixo) + double(acima)) / 2.0);
}

float gfun__deslocamento_para_linha(float zero, float alvo)
{
    // A zero line of 2100.5 and a target of 2047 give 2101 - 2047 = 54.
    return float(std::floor(double(zero) + 0.5) - double(alvo));
}
