#pragma once
// The stored form of a trace channel's samples (`Str_Sinal_Aquisitado`):
// 8-bit text, one byte per character, held as bytes. New signals carry
// three bytes per sample, most significant first (`Str_numero_de_bytes_amostra`
// "3"); rows of older versions carry two bytes, least significant first.
// The acquisition, trace arithmetic and the trace loader all go through
// this one encoder and decoder.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace sinal {

// Largest value a three-byte sample holds.
constexpr int32_t MAXIMO_AMOSTRA_3_BYTES = 16777215;

// Appends the three bytes of `x` (0 .. 16,777,215) to `texto`. Any other
// value raises platform::RuntimeError 6 (overflow): it has no three-byte form.
void anexar_amostra_3_bytes(QByteArray& texto, int64_t x);

// The three-byte text of whole values, in order.
QByteArray codificar_3_bytes(const std::vector<int64_t>& valores);

// Bytes per sample named by a row's `Str_numero_de_bytes_amostra`: 3 when
// it reads as the number 3, 2 for any other number or a null/empty value.
// A text that is not a number raises error 13 (type mismatch).
int bytes_por_amostra(const QVariant& str_numero_de_bytes_amostra);

// Decodes a signal text of `bytes` (3 or 2) bytes per sample. A length
// that is not a whole multiple raises error 5 (the last sample lacks a byte).
std::vector<int32_t> decodificar(const QByteArray& texto, int bytes);

// The bytes of a stored signal value: a BLOB as it is; a text (as older
// tools and imports may leave it) through the Windows-1252 code page.
QByteArray bytes_do_valor(const QVariant& valor);

// The 8-bit text of the bytes as characters (Windows-1252), for display
// and for comparison with the system's own texts.
QString como_texto(const QByteArray& bytes);

} // namespace sinal
