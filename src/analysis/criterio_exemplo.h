#pragma once
// The example trace of the range editor: a built-in text of 3000
// hexadecimal digits (two traces of 500 points), of which the first trace
// is decoded, filtered by the display's digital filter and its deflections
// about 2047 doubled, once per editor window.
#include "analysis/criterio_tabelas.h"
#include "platform/picture_box.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <functional>
#include <vector>

namespace criterio {

QString texto_sinal_exemplo();
// Points 1..500 of the first trace (element 0 unused, 0).
std::vector<float> decodifica_exemplo(const QString& texto);
// Every deflection about 2047 doubled.
void amplia_exemplo(std::vector<float>& pontos);
// Decode, filter (points 1..500 in place; the window hands in the display's
// digital filter), then amplify.
std::vector<float> sub__carrega_sinal(const std::function<void(std::vector<float>&)>& filtro);

// One redraw of the example picture: the search window and the latency
// window of a row in ms, the row's tag (1..8, 0 none) and the slider.
struct desenho_exemplo {
    float inicio_limite = 0, fim_limite = 0, inicio_latencia = 0, fim_latencia = 0;
    uint8_t pico = 0;
    int deslocamento = 0;
    bool operator==(const desenho_exemplo&) const = default;
};
// The drawing into the editor's picture `pic__sinal` lives with the trace
// display, which this folder does not link; the options window installs it
// (none installed: the editor draws nothing).
using DesenhoExemplo = std::function<void(platform::PictureBox& pic__sinal, const desenho_exemplo&)>;
void instala_desenho_exemplo(DesenhoExemplo procedimento);
const DesenhoExemplo& desenho_exemplo_instalado();

// What a row's boxes ask to draw: row `item` (0..7; -1 the slider, which
// becomes 0). The slider draws row 0, or the bare example while any of its
// four boxes is empty; another row with an empty box draws nothing
// (nullopt). Throws platform::RuntimeError 13 on a box that is no number.
std::optional<desenho_exemplo> sub__plota_limites(int& item, valores_faixa& v, int deslocamento);

} // namespace criterio
