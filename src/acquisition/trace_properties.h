#pragma once
// The readable description of a trace's stimulus and recording
// configuration: one line with " | " between its pieces for the trace
// lists, or one piece per line for the hint box over the trace picture.
#include "acquisition/trace_record.h"

#include <QString>
#include <optional>

// `str_escala_db` is the dB scale setting ("SPL" or "NHL"); on "NHL" the
// stimulus and masking levels are shown less the transducer's dB nHL
// correction. With `separador` the list form is built with it; without it
// the hint form, with line breaks ("\r\n"). A failure (a rate or tone
// frequency that is not a number) shows the standard error box and gives "".
QString gfun__monta_string_propriedades(const typ__ondas& onda, const QString& str_escala_db,
                                        const std::optional<QString>& separador = std::nullopt);
