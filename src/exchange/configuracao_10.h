#pragma once
// Exam configurations of version 1.0 archives. Version 1.0 kept no
// configuration row: each exam carries three short coded texts, one byte
// per position (the 8-bit text of the Windows code page): the exam text
// (20 positions: averages, rate, stimulus, polarity, levels, ear, rates,
// noise limit, time window), the tone text (a tone with its envelope, or a
// trapezoid with its slopes) and the amplifier text (8 positions: full
// scale, filters and notch of the left and right channels). Decoded, they
// become one new row of the installed Configuracao_Exame.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

namespace exchange {

// Elements 1..8 of the amplifier array (0 and 9..16 unused, as the
// importer dimensions it): odd elements the left channel, even the right;
// 1-2 full scale, 3-4 high-pass, 5-6 low-pass, 7-8 notch. A null element
// has no value.
using configuracao_amplificador_10 = std::array<QVariant, 17>;
// Slots 1..18 of the decoded exam and tone texts (0 unused). A null slot
// holds no value.
using configuracao_exame_10 = std::array<QVariant, 19>;

// Fills elements 1..8 from the codes of the amplifier text; a code its
// table lacks leaves the element null. A text shorter than 8 bytes shows
// the standard error box (the elements from the missing position on stay
// null) and gives true; false when it ran through.
bool fun__retorna_configuracao_amplificador_versao_1_0(configuracao_amplificador_10& fmstr_configuracao_amplificador,
                                                       const QByteArray& str_configuracao_antiga);

// Decodes the exam and tone texts into `campos` (every slot first made
// null). A number outside its accepted range takes its default: the noise
// limit `limite_ruido` (the current one of BERA, left channel), the others
// the factory values of BERA. Throws platform::RuntimeError for an exam
// text shorter than 20 bytes, a tone text too short for its code (an empty
// one included), or a tone frequency or cycle count with a high byte of
// 128 or more.
void decodifica_configuracao_10(configuracao_exame_10& campos, const QByteArray& exame, const QByteArray& tom,
                                int limite_ruido);

// Decodes the texts (noise-limit default from the current settings) into
// `fmstr_configuracao_exame` and adds one installed row, Str_Tipo_Exame
// "Tracado", key the largest + 1. Every column gets a value: "---" where
// the decoding leaves none (a trapezoid's duration, an empty amplifier
// element), `str_ouvido_sinais` (the ear of the channels the exam's
// signals are stored on) for an ear character without a name, and the
// window of a new BERA trace for a time window other than 10 and 15. The
// new key; 0 after a failure, which shows the standard error box and adds
// nothing.
int32_t gfun__importa_configuracao_exame_versao_1_0(configuracao_exame_10& fmstr_configuracao_exame,
                                                    const configuracao_amplificador_10& fmstr_configuracao_amplificador,
                                                    const QByteArray& str_configuracao_antiga,
                                                    const QByteArray& str_configuracao_tom,
                                                    const QString& str_ouvido_sinais);

} // namespace exchange
