/*
 * Checks the code page 1252 conversions both ways, on whole strings and on single characters.
 * Bytes with no assigned character map to the code of the same value, which lets all 256 bytes
 * make the round trip.
 */
#include "platform/codec_1252.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Codec1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    // The counter is an int because an unsigned char would wrap to 0 after 255 and never end the
    // loop.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = from_cp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(to_cp1252(text), all);
}

TEST(Codec1252, MapsTheWindowsCodesAndTheUnassignedOnes)
{
    struct Case { unsigned char byte; char16_t unicode; };
    const Case cases[] = {
        {0x41, u'A'}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x9D, 0x009D}, {0x99, 0x2122}, {0x9F, 0x0178}, {0xE7, u'ç'},
        {0xE3, u'ã'}, {0xA0, 0x00A0}, {0x00, 0x0000}, {0xFF, 0x00FF}};
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252_char(c.byte).unicode(), c.unicode) << int(c.byte);
        EXPECT_EQ(cp1252_byte(QChar(c.unicode)), c.byte) << int(c.byte);
    }
}

TEST(Codec1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(to_cp1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    // -1 lies outside 0 to 255, so it cannot be taken for a byte.
    EXPECT_EQ(cp1252_byte(QChar(0x4E2D)), -1);
}
