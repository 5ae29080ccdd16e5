#pragma once
// What the converters of the older configurations store in a column the
// archive gives no value in ordinary cases (a trapezoid's duration, a time
// window, an ear or an amplifier setting 1.0 had no name for, a 2.0 value
// left empty). The loader opens no trace with an empty configuration
// column, so each gets what this program itself writes there: "---" where
// a setting does not apply, and for the time window and the ear, which
// every trace needs, what a clinician would read from the trace itself.
#include <QString>
#include <QVariant>
#include <cstdint>

namespace exchange {

// `v` as it stands, or "---" (the text of a setting that does not apply)
// when it holds no value.
QVariant ou_nao_se_aplica(const QVariant& v);

// The time window a new configuration row of exam type `tipo` (BERA for a
// code that names no traced exam type) holds: the
// one the settings give that exam type (left channel), as the program
// writes it for a new trace; the factory's before any settings are read.
QString janela_temporal_nova(int tipo);

// The ear of a trace by the channels its signals are stored on (a set of
// bits: 1 the left channel, 2 the right): "Esquerdo", "Direito", and
// "Ambos" for both or for none.
QString ouvido_dos_canais(int canais);

} // namespace exchange
