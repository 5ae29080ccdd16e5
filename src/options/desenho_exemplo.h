#pragma once
// The example trace of the range editor drawn into its picture `pic__sinal`:
// grid on light yellow over 0..20 ms, the search window as a white band,
// the latency window as a black frame, the row's tag "Pico I".."Pico VII",
// and the example moved right by the slider.
#include "analysis/criterio_exemplo.h"
#include "platform/picture_box.h"

#include <vector>

namespace opcoes {

// The example's points 1..500, decoded, through the display's digital
// filter and amplified; built once for the run.
const std::vector<float>& pontos_exemplo_criterio();

// Redraws the whole picture for one row (`d`; all zero: no windows or tag).
void gsub__plota_sinal_exemplo(platform::PictureBox& pic__sinal, const criterio::desenho_exemplo& d);

// Installs the drawing as the range editor's (done by the options window).
void instala_desenho_exemplo_criterio();

} // namespace opcoes
