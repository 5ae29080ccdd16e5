/*
 * Converts between numbers and text with a decimal comma, and rounds to whole numbers, without
 * asking the process locale. CInt, CLng and CByte share one range-checked template, both CStr
 * overloads here share one formatter, and IsNumeric, CDbl and CSng share one parser, so a text
 * IsNumeric accepts is one CDbl converts. Val scans by looser rules of its own. Format rounds
 * halves away from zero, unlike the other roundings. No state is kept between calls, and bad input
 * to the checked conversions ends in a platform::RuntimeError.
 */
#include "platform/vb_numbers.h"

#include "platform/error_box.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace vb {

double RoundHalfEven(double x) { return std::nearbyint(x); }  // default FE_TONEAREST

double RoundHalfEven(double x, int decimals)
{
    const double f = std::pow(10.0, decimals);
    const double scaled = x * f;
    // Decimal input such as 2.675 is not exact in binary; decide the tie on
    // the decimal text of the scaled value, so that 2.675 rounds as written.
    const double r = std::nearbyint(scaled);
    // 2.675 to 2 places scales to about 267.5, within the tolerance of a tie: the floor 267 is
    // odd, so 268 is taken and the result is 2.68. 2.665 has the even floor 266 and gives 2.66.
    if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < 1e-9) {
        const double lo = std::floor(scaled), hi = std::ceil(scaled);
        return (std::fmod(lo, 2.0) == 0.0 ? lo : hi) / f;
    }
    return r / f;
}

template <typename T>
static T checked_round(double x)
{
    // The range is tested on the rounded value: for CInt, 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and overflows.
    const double r = RoundHalfEven(x);
    // Written as "not within" so that a NaN, which compares false with
    // everything, is the overflow too: the cast below is defined only for
    // values the type holds.
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return static_cast<T>(r);
}

int16_t CInt(double x) { return checked_round<int16_t>(x); }
int32_t CLng(double x) { return checked_round<int32_t>(x); }
uint8_t CByte(double x) { return checked_round<uint8_t>(x); }

static QString vb_number_text(double x, int digits)
{
    // Negative zero equals 0 as well, so it prints without a sign.
    if (x == 0)
        return QStringLiteral("0");
    // The 'g' form turns to an exponent once the whole part needs more than `digits` digits: with
    // 7, 1234567 stays as it is and 12345678 ends as "1,234568E+07".
    QString s = QString::number(x, 'g', digits);
    s.replace(u'e', u'E');
    // At least two exponent digits, "1E+07", "1E-05", as the earlier
    // program wrote such numbers in the texts stored data and archives hold.
    const qsizetype e = s.indexOf(u'E');
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        const QChar sign = exp.startsWith(u'-') ? u'-' : u'+';
        // The sign comes off before the padding, so that the loop counts digits alone.
        if (exp.startsWith(u'+') || exp.startsWith(u'-'))
            exp.remove(0, 1);
        while (exp.size() < 2)
            exp.prepend(u'0');
        s = mant + u'E' + sign + exp;
    }
    s.replace(u'.', u',');
    return s;
}

QString CStr(float x) { return vb_number_text(double(x), 7); }
QString CStr(double x) { return vb_number_text(x, 15); }

static bool parse_number(const QString& text, double* out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // "1.234,56" splits at the comma into "1.234" and "56" and is read as 1234.56. A second comma,
    // or a point after the comma, makes the text not numeric.
    if (t.contains(u',')) {
        const qsizetype comma = t.lastIndexOf(u',');
        QString ip = t.left(comma);
        const QString fp = t.mid(comma + 1);
        if (fp.contains(u'.') || ip.contains(u','))
            return false;
        ip.remove(u'.');
        t = ip + u'.' + fp;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Texts such as "inf" and "nan" can convert without an error, so the value itself must be
    // finite too.
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

bool IsNumeric(const QString& text)
{
    double v;
    return parse_number(text, &v);
}

double CDbl(const QString& text)
{
    double v = 0;
    if (!parse_number(text, &v))
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    return v;
}

float CSng(const QString& text)
{
    const double v = CDbl(text);
    // Tested before the cast, because converting a double beyond float's range is undefined. Text
    // that is no number has already thrown error 13 in CDbl.
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return static_cast<float>(v);
}

// Gathers the characters of the leading number in `digits`, without blanks, and converts them once
// the scan stops. A comma stops it, so "1,5" reads 1.
double Val(const QString& text)
{
    QString digits;
    bool seen_point = false, seen_digit = false, seen_exp = false;
    qsizetype i = 0;
    const auto skip_blanks = [&] { while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i; };
    skip_blanks();
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        digits += text[i++];
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t')
            continue;
        // isDigit also accepts the digits of other scripts; the limit of 128 keeps to ASCII.
        if (c.isDigit() && c.unicode() < 128) { digits += c; seen_digit = true; }
        else if (c == u'.' && !seen_point && !seen_exp) { digits += c; seen_point = true; }
        else if ((c == u'e' || c == u'E') && seen_digit && !seen_exp) {
            // Only an exponent when digits follow.
            qsizetype j = i + 1;
            // Looks ahead without moving `i`: "12e" and "12ex" stop at the letter and read 12. In
            // "1e+5" the sign is copied along with the letter, and the extra step of `i` keeps the
            // loop from meeting it again.
            if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) ++j;
            if (j < text.size() && text[j].isDigit()) {
                digits += u'e';
                if (text[i + 1] == u'+' || text[i + 1] == u'-') { digits += text[i + 1]; ++i; }
                seen_exp = true;
            } else break;
        } else break;
    }
    if (!seen_digit)
        return 0.0;
    bool ok = false;
    const double v = QLocale::c().toDouble(digits, &ok);
    return ok ? v : 0.0;
}

QString Format(double x, const QString& pattern)
{
    const auto is_ph = [](QChar c) { return c == u'0' || c == u'#'; };
    qsizetype first = -1, last = -1;
    // The digit run goes from the first placeholder or point to the last; "(0.00)" leaves "(" as
    // prefix and ")" as suffix.
    for (qsizetype i = 0; i < pattern.size(); ++i)
        if (is_ph(pattern[i]) || pattern[i] == u'.') {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0)
        return pattern;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);
    const qsizetype dot = body.indexOf(u'.');
    const QString ipat = dot < 0 ? body : body.left(dot);
    const QString fpat = dot < 0 ? QString() : body.mid(dot + 1);
    // A '0' forces a digit, a '#' merely allows a decimal: "0.0#" shows one or two.
    const int min_int = int(ipat.count(u'0'));
    const int max_dec = int(fpat.count(u'0') + fpat.count(u'#'));
    const int min_dec = int(fpat.count(u'0'));

    const bool negative = x < 0;
    const double scale = std::pow(10.0, max_dec);
    // Half away from zero, judged on a slightly nudged value so that 2.675
    // written in decimal rounds up as it reads.
    double a = std::fabs(x) * scale;
    // With "0.00", 2.675 scales to 267.5, is floored to 268 after the additions, and splits into
    // "2" and "68".
    a = std::floor(a + 0.5 + 1e-9 * std::max(1.0, a));
    QString digits = QString::number(a, 'f', 0);
    // Leaves at least one whole digit to split off: 0.05 with "0.00" gives "5", padded to "005",
    // hence "0" and "05".
    while (digits.size() <= max_dec)
        digits.prepend(u'0');
    QString ip = digits.left(digits.size() - max_dec);
    QString fp = digits.right(max_dec);
    while (fp.size() > min_dec && fp.endsWith(u'0'))
        fp.chop(1);
    // Leading zeros come only from '0' placeholders.
    while (ip.size() > 1 && ip.startsWith(u'0'))
        ip.remove(0, 1);
    if (ip == QStringLiteral("0") && min_int == 0)
        ip.clear();
    while (ip.size() < min_int)
        ip.prepend(u'0');
    // Judged on the rounded digits, so that -0.001 with "0.00" prints "0,00" without a minus.
    const bool all_zero = !std::any_of(digits.begin(), digits.end(), [](QChar c) { return c != u'0'; });
    QString out = ip;
    // The comma follows the pattern's point even when no decimals remain: 5 with "##.##" prints
    // "5,".
    if (dot >= 0)
        out += u',' + fp;
    return prefix + ((negative && !all_zero) ? QStringLiteral("-") : QString()) + out + suffix;
}

} // namespace vb
