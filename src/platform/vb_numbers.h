#pragma once
// Number conversions in the one form the stored data and the screens use,
// whatever the process locale: the Brazilian decimal comma,
// singles printed with 7 significant digits, half-to-even rounding where
// the system converts to whole numbers, and the Format patterns it uses.
#include <QString>
#include <cstdint>

namespace vb {

// Nearest whole number, halves to the even neighbour.
double RoundHalfEven(double x);
// Rounds to `decimals` places, halves to the even digit.
double RoundHalfEven(double x, int decimals);
// Whole-number conversions with half-to-even rounding; out of range (an
// infinity or a NaN included) throws platform::RuntimeError(6, "Overflow").
int16_t CInt(double x);
int32_t CLng(double x);
uint8_t CByte(double x);

// Text of a single: at most 7 significant digits, decimal comma, no
// trailing zeros, "1E+07" form for large and tiny values.
QString CStr(float x);
// Text of a double: at most 15 significant digits.
QString CStr(double x);
inline QString CStr(int x) { return QString::number(x); }
inline QString CStr(long long x) { return QString::number(x); }

// True when the text reads as a number (blanks around it allowed; comma or
// point as the decimal mark).
bool IsNumeric(const QString& text);
// Text to number; throws platform::RuntimeError(13, "Type mismatch") when
// the text is not numeric. A comma is the decimal mark (points before it
// group thousands); a text with only a point reads it as the decimal mark.
double CDbl(const QString& text);
float CSng(const QString& text);
// Leading number of a text, point as the decimal mark, 0 when none; blanks
// before and inside the number are skipped (" 1 2.5x" reads 12.5).
double Val(const QString& text);

// Format(number, pattern) for the digit patterns the system uses: "0",
// "00", "000", "0.0", "0.00", "#0.00", "###.00", "##.##" and the like.
// Half away from zero, decimal comma; text outside the digit run is kept.
QString Format(double x, const QString& pattern);

} // namespace vb
