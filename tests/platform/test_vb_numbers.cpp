/*
 * Pins how numbers convert in the vb namespace: rounding, narrowing to whole numbers, number to
 * text and back, and formatting by pattern. The tests share no state; nearly all run a table of
 * inputs against expected results and stream the input into the failure message, so a failing row
 * can be told from its neighbours. Input a conversion refuses must surface as
 * platform::RuntimeError, while Val answers 0 for text without a number.
 */
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <utility>

TEST(VbNumbers, HalfToEvenRounding)
{
    struct Case { double in; double out; };
    // Exact halves go to the even neighbour, so 1.5 and 2.5 both give 2 and 212.5 gives 212.
    // 2.4999 is no tie and simply goes to the nearest. For -0.5 a negative zero would pass too,
    // since it compares equal to 0.
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {212.5, 212}, {20.6, 21}, {2.4999, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(vb::RoundHalfEven(c.in), c.out) << c.in;
    // 1.125 is exact in binary, so at two places it is a true tie, 112.5 hundredths, and goes to
    // the even 112.
    EXPECT_DOUBLE_EQ(vb::RoundHalfEven(1.125, 2), 1.12);
    EXPECT_DOUBLE_EQ(vb::RoundHalfEven(1.135, 2), 1.14);
    // The range is judged after rounding: 32767.4 lies above the limit but rounds to 32767 and
    // passes, while 32767.5 ties to 32768 and overflows. In the same way 254.5 ties down to 254.
    EXPECT_EQ(vb::CInt(32767.4), 32767);
    EXPECT_THROW(vb::CInt(32767.5), platform::RuntimeError);
    EXPECT_EQ(vb::CByte(254.5), 254);
    EXPECT_THROW(vb::CByte(-1), platform::RuntimeError);
}

// A number that is none (read from a damaged file) is the overflow of
// every whole-number conversion, never a value.
TEST(VbNumbers, WholeNumberConversionsOfNoNumberOverflow)
{
    // Comparisons with NaN are false, so a check written as "below the minimum or above the
    // maximum" would let it through; the infinities do not cover that case.
    const double nao_numeros[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const double x : nao_numeros) {
        // The lambdas capture nothing, so they convert to one function pointer type, and
        // conversions with different result types fit one table.
        for (const auto& [nome, converte] : std::initializer_list<std::pair<const char*, double (*)(double)>>{
                 {"CInt", [](double v) { return double(vb::CInt(v)); }},
                 {"CLng", [](double v) { return double(vb::CLng(v)); }},
                 {"CByte", [](double v) { return double(vb::CByte(v)); }}}) {
            try {
                converte(x);
                ADD_FAILURE() << nome << "(" << x << ") gave a value";
            } catch (const platform::RuntimeError& e) {
                EXPECT_EQ(e.number, 6) << nome << "(" << x << ")";
            }
        }
    }
}

TEST(VbNumbers, SingleToTextUsesSevenDigitsAndTheComma)
{
    struct Case { float in; const char* out; };
    // Seven digits decide the form: 1234567 still fits and stays plain, 1e7 would need eight and
    // turns to an exponent. On the small side 0.0001 stays plain and 0.00001 does not.
    const Case cases[] = {{0.9f, "0,9"}, {1.0f / 3.0f, "0,3333333"}, {10.0f, "10"}, {-2.5f, "-2,5"},
                          {0.0f, "0"}, {1e7f, "1E+07"}, {0.0001f, "0,0001"}, {0.00001f, "1E-05"},
                          {1234567.0f, "1234567"}, {123.456f, "123,456"}};
    for (const auto& c : cases)
        EXPECT_EQ(vb::CStr(c.in), QString::fromUtf8(c.out)) << c.out;
    EXPECT_EQ(vb::CStr(0.1), QStringLiteral("0,1"));
}

TEST(VbNumbers, TextToNumber)
{
    struct Case { const char* in; bool numeric; double value; };
    // A point groups thousands when a comma is present, so "1.000,5" is 1000.5, but is the decimal
    // sign when alone, as in "2.5". A second comma makes the text no number.
    const Case cases[] = {{"0,9", true, 0.9}, {" 7 ", true, 7}, {"1.000,5", true, 1000.5}, {"2.5", true, 2.5},
                          {"-3", true, -3}, {"", false, 0}, {"abc", false, 0}, {"1,2,3", false, 0}, {"COM3", false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(vb::IsNumeric(QString::fromUtf8(c.in)), c.numeric) << c.in;
        // IsNumeric and CDbl must agree: text the first rejects has to make the second throw.
        if (c.numeric)
            EXPECT_DOUBLE_EQ(vb::CDbl(QString::fromUtf8(c.in)), c.value) << c.in;
        else
            EXPECT_THROW(vb::CDbl(QString::fromUtf8(c.in)), platform::RuntimeError) << c.in;
    }
    EXPECT_FLOAT_EQ(vb::CSng(QStringLiteral("0,9")), 0.9f);
}

TEST(VbNumbers, ValReadsTheLeadingNumber)
{
    struct Case { const char* in; double out; };
    // Blanks are skipped even between digits, so " 1 2 " reads as 12. The comma ends the number
    // here, so "2,5" gives 2 where CDbl would read 2.5.
    const Case cases[] = {{"12abc", 12}, {" 1 2 ", 12}, {"3.5x", 3.5}, {"abc", 0}, {"", 0}, {"-7", -7}, {"1e3", 1000}, {"2,5", 2}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(VbNumbers, FormatPatterns)
{
    struct Case { double in; const char* pattern; const char* out; };
    // Halves go away from zero here, unlike RoundHalfEven: 2.5 gives "3" and -1.25 gives "-1,3".
    // 1.005 must give "1,01" although its nearest double lies slightly below it. A value that
    // rounds to zero loses its sign, "#" prints no padding zero (",5" and "3,"), and text after
    // the digits is kept.
    const Case cases[] = {
        {5, "00", "05"}, {7, "000", "007"}, {123, "00", "123"}, {1.005, "0.00", "1,01"}, {2.675, "0.00", "2,68"},
        {0.5, "0.0", "0,5"}, {12.3456, "###.00", "12,35"}, {0.5, "##.##", ",5"}, {3, "##.##", "3,"},
        {-1.25, "0.0", "-1,3"}, {-0.01, "0.0", "0,0"}, {9.99, "#0.00", "9,99"}, {2.5, "0", "3"},
        {1.5, "0 ms", "2 ms"}};
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(c.in, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.out)) << c.in << " " << c.pattern;
}
