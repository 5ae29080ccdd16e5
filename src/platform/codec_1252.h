#pragma once
// Windows-1252, one character per byte: the module link and the stored
// signal texts use it. The five codes Windows leaves unassigned map to the
// C1 controls of the same value so that every byte survives a round trip.
#include <QByteArray>
#include <QString>

namespace platform {

QString from_cp1252(const QByteArray& bytes);
// Characters outside the code page become '?'.
QByteArray to_cp1252(const QString& text);
// One character of the 8-bit text for a byte value 0..255.
QChar cp1252_char(unsigned char byte);
// Byte value of one character, or -1 when the code page has none.
int cp1252_byte(QChar ch);

} // namespace platform
