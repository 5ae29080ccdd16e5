#pragma once
// The marks of the points of a differences chart, one per stimulus in
// turn, with the pens of their lines: the pens solid, dashed, dotted,
// dash-dot and dash-dot-dot; the marks a circle (the first stimulus, and
// the only one when there is one), a square, a triangle, a diamond, a
// triangle pointing down, a star, a cross, an x, triangles pointing right
// and left, an hourglass, a bow tie, arrows up and down, a dome and a
// bowl (half discs), a four-pointed star, a Y, an upturned Y and a T.
// A stimulus of one trace per ear has points and no line, so the marks
// alone tell apart the twenty stimuli the acquisition panel can give a
// BERA exam (click, trapezoid and the eight tone frequencies, each by air
// and by bone). Stimuli stored with other tones can make more, one per
// trace at most (codes 1 to 99): pen and mark together tell the first
// hundred apart.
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
    gravata,
    seta_cima,
    seta_baixo,
    semicirculo_cima,
    semicirculo_baixo,
    estrela_quatro,
    tripe,
    tripe_invertido,
    te
};
inline constexpr size_t MARCAS_ESTIMULOS = 20;
inline constexpr size_t ESTILOS_ESTIMULOS = 5;

} // namespace dialogos
