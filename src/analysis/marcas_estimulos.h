#pragma once
// The marks of the points of a differences chart, one per stimulus in
// turn, with the pens of their lines: the pens solid, dashed, dotted,
// dash-dot and dash-dot-dot; the marks a circle (the first stimulus, and
// the only one when there is one), a square, a triangle, a diamond, a
// triangle pointing down, a star, a cross, an x, triangles pointing right
// and left, an hourglass and a bow tie. The marks alone tell the first
// twelve stimuli apart (a stimulus of one trace per ear has points and no
// line); pen and mark together the first sixty, more than the stimuli an
// exam type can give.
#include <cstddef>

namespace dialogos {

enum class MarcaPonto {
    circulo,
    quadrado,
    triangulo,
    losango,
    triangulo_invertido,
    estrela,
    cruz,
    xis,
    triangulo_direita,
    triangulo_esquerda,
    ampulheta,
    gravata
};
inline constexpr size_t MARCAS_ESTIMULOS = 12;
inline constexpr size_t ESTILOS_ESTIMULOS = 5;

} // namespace dialogos
