#pragma once
// The one conversion of a stored level (dB SPL) to the dB scale the
// operator reads. A trace converts by its own stimulus: its transducer,
// its stimulus kind (the trapezoid keeps the click's figure, as the panel
// does) and its tone frequency (the frequent tone of the odd-ball pair);
// its masking by the white-noise row of the transducer that plays the
// noise (the bone vibrator's masking noise comes from the TDH-39 earphone,
// device::fone_mascaramento). Whatever trace is
// on screen plays no part, so the trace list, the labels of the curves and
// every figure of the printed page agree with the panel that played it.
#include "acquisition/trace_record.h"

#include <QString>
#include <cstdint>

namespace nivel_nhl {

// The tone frequency the stimulus correction is read at, in Hz: the
// frequent tone's for the odd-ball pair, the single tone's otherwise; 0
// for "---". A text that is not a whole number is a type mismatch
// (platform::RuntimeError).
int16_t frequencia_tom(const typ__ondas& tracado);

// dB SPL minus dB nHL of the trace's stimulus and of its masking noise
// (table Relacao_dB).
int16_t correcao_estimulo(const typ__ondas& tracado);
int16_t correcao_mascaramento(const typ__ondas& tracado);
// The same of a stimulus of `tipo_estimulo` ("Click" and "Trapezio" read
// the click row, a tone the row of `frequencia` Hz) played on `fone`: the
// rule of the stored traces, for a panel that shows a stimulus not yet
// played (the acquisition window, the protocol exam editor).
int16_t correcao_estimulo(const QString& fone, const QString& tipo_estimulo, int16_t frequencia);
// dB SPL minus dB nHL of the masking noise while `fone` stimulates: the
// noise row of the transducer that plays the noise. The panels' masking
// label and value entry read it too.
int16_t correcao_ruido(const QString& fone);

// What a level of the trace loses on `escala`: the stimulus correction
// under "NHL", 0 under any other scale (nothing is looked up then).
int16_t correcao_estimulo(const typ__ondas& tracado, const QString& escala);
int16_t correcao_mascaramento(const typ__ondas& tracado, const QString& escala);

// Whether `escala` is the nHL scale ("NHL").
bool escala_nhl(const QString& escala);

// A stored level as `escala` shows it: under "NHL" less the correction, in
// single precision; under any other scale the level itself.
float na_escala(double nivel_spl, const QString& escala, int16_t correcao);

} // namespace nivel_nhl
