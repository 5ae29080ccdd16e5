#pragma once
// Peak and interval names of an exam type (slots 1..20, "" unused) and its
// number of peaks, as the acquisition window sets them on an exam-type
// switch and the result tables and printed pages head their columns.
#include <QString>
#include <array>
#include <cstdint>

using nomes_picos = std::array<QString, 21>;
nomes_picos gfun__nomes_picos_exame(uint8_t byt_tipo_exame);
uint8_t gfun__numero_picos_exame(uint8_t byt_tipo_exame);
