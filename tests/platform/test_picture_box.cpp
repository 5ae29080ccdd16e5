/*
 * Drives a drawing surface that keeps both a raster image and a journal of the operations drawn on
 * it. Calls give coordinates in the current scale, which the box converts to pixels, and colours
 * as integers with red in the low byte. The tests look at both sides: pixel colours in the image,
 * and the kind, colour and points in the journal, which replay paints again on another painter.
 * Scale, colours, fill style, font and current point are state that later calls pick up, so
 * setters have to come before the drawing they should affect.
 */
#include "platform/picture_box.h"

#include <QPainter>
#include <gtest/gtest.h>

using platform::PictureBox;
using platform::picture_op;
using platform::vb_color;

namespace {

// The match is exact, so a pixel blended with its background does not count. An area wholly
// outside the image gives false.
bool any_pixel_of(const QImage& img, const QRect& area, const QColor& c)
{
    // The area is clipped to the image first, so a rectangle may reach past an edge. QRect's
    // bottom() and right() are inclusive (top + height - 1), hence the <= in both loops.
    for (int y = std::max(0, area.top()); y <= std::min(img.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(img.width() - 1, area.right()); ++x)
            if (img.pixelColor(x, y) == c)
                return true;
    return false;
}

} // namespace

TEST(PictureBox, VbColoursPutRedInTheLowByte)
{
    // 0x80FF splits into red 0xFF, green 0x80 and blue 0, which is (255, 128, 0). A plain 2 is a
    // very dark red, not a system colour number. The last two rows differ as int64_t: the first is
    // positive, the second is sign-extended to a negative number, and both have to give the same
    // system colour.
    struct Case { int64_t vb; QColor expected; } cases[] = {
        {0xFF, QColor(255, 0, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x8000, QColor(0, 128, 0)},
        {0xC0FFFF, QColor(255, 255, 192)},
        {0x80FF, QColor(255, 128, 0)},
        {2, QColor(2, 0, 0)},
        {0x8000000F, QColor(240, 240, 240)},  // button face, a system colour
        {int32_t(0x8000000F), QColor(240, 240, 240)},  // the same held in a signed Long
    };
    for (const Case& c : cases)
        EXPECT_EQ(vb_color(c.vb), c.expected) << std::hex << c.vb;
}

TEST(PictureBox, ScaleModesGiveTheExtentInTheirUnits)
{
    PictureBox pic(200, 100);
    EXPECT_EQ(pic.ScaleMode(), platform::vbTwips);
    EXPECT_DOUBLE_EQ(pic.ScaleWidth(), 3000.0);  // 15 twips a pixel
    EXPECT_DOUBLE_EQ(pic.ScaleHeight(), 1500.0);
    pic.setScaleMode(platform::vbPixels);
    EXPECT_DOUBLE_EQ(pic.ScaleWidth(), 200.0);
    // Setting a user extent switches to the user scale.
    pic.setScaleHeight(4295);
    pic.setScaleWidth(910);
    EXPECT_EQ(pic.ScaleMode(), platform::vbUser);
    // 455 is half of the 910 units across, so it falls at half of the 200 pixels; from_px_x goes
    // the other way.
    EXPECT_DOUBLE_EQ(pic.to_px_x(455), 100.0);
    EXPECT_DOUBLE_EQ(pic.to_px_y(4295), 100.0);
    EXPECT_DOUBLE_EQ(pic.from_px_x(100), 455.0);
    // Left -10, top 10, right 10 and bottom -10 make a negative height. Y then maps as (10 - y) /
    // 20 * 100, so 10 gives pixel 0 and -10 gives pixel 100.
    pic.Scale(-10, 10, 10, -10);  // Y growing upwards
    EXPECT_DOUBLE_EQ(pic.to_px_x(0), 100.0);
    EXPECT_DOUBLE_EQ(pic.to_px_y(10), 0.0);
    EXPECT_DOUBLE_EQ(pic.to_px_y(-10), 100.0);
}

TEST(PictureBox, LineLandsOnTheScaledPixelsInItsColourAndMovesCurrentPoint)
{
    PictureBox pic(910, 430);
    pic.setScaleHeight(4300);
    pic.setScaleWidth(910);
    pic.setBackColor(0xFFFFFF);
    // In this scale one unit is one pixel across, but ten units are one pixel down, so 4300
    // reaches the bottom edge.
    pic.Line(300, 0, 300, 4300, 0xFF);  // red vertical line at pixel column 300
    // The last check of this test sees the second line through this same reference, so it relies
    // on image() giving the box's own picture and not a snapshot.
    const QImage& img = pic.image();
    EXPECT_EQ(img.pixelColor(300, 200), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(310, 200), QColor(255, 255, 255));
    EXPECT_DOUBLE_EQ(pic.CurrentX(), 300.0);
    EXPECT_DOUBLE_EQ(pic.CurrentY(), 4300.0);
    ASSERT_EQ(pic.journal().size(), 1u);
    EXPECT_EQ(pic.journal()[0].kind, picture_op::line);
    EXPECT_EQ(pic.journal()[0].color, 0xFF);
    // Without a colour the line takes the fore colour.
    pic.setForeColor(0xFF0000);
    // The fore colour is resolved when the line is drawn: the journal holds 0xFF0000 itself, not a
    // mark for a default. Y 2150 is pixel row 215.
    pic.Line(0, 2150, 910, 2150);
    EXPECT_EQ(pic.journal().back().color, 0xFF0000);
    EXPECT_EQ(img.pixelColor(100, 215), QColor(0, 0, 255));
}

TEST(PictureBox, InvisibleDrawStyleLeavesNoMark)
{
    PictureBox pic(100, 100);
    pic.setScaleMode(platform::vbPixels);
    pic.setBackColor(0xFFFFFF);
    pic.setDrawStyle(platform::vbInvisible);
    pic.Line(50, 0, 50, 99, 0);
    EXPECT_FALSE(any_pixel_of(pic.image(), QRect(48, 0, 5, 100), QColor(0, 0, 0)));
    // The operation is journaled with its style even though it paints nothing.
    EXPECT_EQ(pic.journal().back().draw_style, platform::vbInvisible);
}

TEST(PictureBox, BoxesFollowFillStyleAndBoxFilledUsesItsLineColour)
{
    PictureBox pic(100, 100);
    pic.setScaleMode(platform::vbPixels);
    pic.setBackColor(0xFFFFFF);
    pic.LineBox(10, 10, 40, 40, 0);  // transparent inside by default
    EXPECT_EQ(pic.pixel(25, 25), QColor(255, 255, 255));
    EXPECT_EQ(pic.pixel(10, 25), QColor(0, 0, 0));
    pic.setFillStyle(platform::vbFSSolid);
    pic.setFillColor(0x00FF00);
    pic.LineBox(50, 10, 80, 40, 0);
    EXPECT_EQ(pic.pixel(65, 25), QColor(0, 255, 0));
    // The fill colour is still green here, so a red centre shows that this call fills with the
    // colour it is given and leaves FillColor aside.
    pic.LineBoxFilled(10, 60, 40, 90, 0xFF);
    EXPECT_EQ(pic.pixel(25, 75), QColor(255, 0, 0));
}

TEST(PictureBox, BackColorAndClsEraseTheDrawing)
{
    PictureBox pic(50, 50);
    pic.setScaleMode(platform::vbPixels);
    pic.Line(0, 25, 49, 25, 0);
    pic.setCurrentX(30);
    // Setting the background erases as Cls does: the journal is emptied, the line's row takes the
    // new colour and the current point goes from 30 back to 0. Set after a drawing, it would lose
    // that drawing.
    pic.setBackColor(0xC0FFFF);
    EXPECT_TRUE(pic.journal().empty());
    EXPECT_EQ(pic.pixel(10, 25), QColor(255, 255, 192));
    EXPECT_DOUBLE_EQ(pic.CurrentX(), 0.0);
    pic.PSet(5, 5, 0xFF);
    EXPECT_EQ(pic.pixel(5, 5), QColor(255, 0, 0));
    // Cls clears to the current background, 0xC0FFFF, not to white.
    pic.Cls();
    EXPECT_TRUE(pic.journal().empty());
    EXPECT_EQ(pic.pixel(5, 5), QColor(255, 255, 192));
    // Cls puts the current point at 0, also in a scale that starts elsewhere.
    pic.Scale(-100, -100, 100, 100);
    pic.setCurrentX(50);
    pic.setCurrentY(50);
    // ScaleLeft and ScaleTop are -100 here and 0 is the middle of the box, so the two zeros tell a
    // return to 0 from a return to the top left corner.
    pic.Cls();
    EXPECT_DOUBLE_EQ(pic.CurrentX(), 0.0);
    EXPECT_DOUBLE_EQ(pic.CurrentY(), 0.0);
}

TEST(PictureBox, PrintPutsTextAtCurrentPointAndGoesToTheNextLine)
{
    PictureBox pic(400, 200);
    pic.setScaleMode(platform::vbPixels);
    pic.setBackColor(0xFFFFFF);
    pic.setForeColor(0);
    pic.setFontName(QStringLiteral("Courier New"));
    pic.setFontSize(12);
    pic.setCurrentX(100);
    pic.setCurrentY(50);
    // Measured after the font is set, since the height depends on it. Print must move CurrentY
    // down by this same amount.
    const double height = pic.TextHeight(QStringLiteral("WWW"));
    EXPECT_GT(height, 10.0);
    pic.Print(QStringLiteral("WWW"));
    ASSERT_EQ(pic.journal().size(), 1u);
    const picture_op& op = pic.journal()[0];
    EXPECT_EQ(op.kind, picture_op::text);
    EXPECT_EQ(op.str, QStringLiteral("WWW"));
    EXPECT_DOUBLE_EQ(op.x1, 100.0);
    EXPECT_DOUBLE_EQ(op.y1, 50.0);
    EXPECT_EQ(op.font_name, QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(pic.CurrentX(), 0.0);  // back to ScaleLeft
    EXPECT_DOUBLE_EQ(pic.CurrentY(), 50.0 + height);
    // The glyphs stand right of and below the current point, not above it.
    EXPECT_TRUE(any_pixel_of(pic.image(), QRect(100, 50, int(pic.TextWidth("WWW")) + 1, int(height)), QColor(0, 0, 0)));
    // These areas stop at row 48 and column 98, one pixel short of the text's corner at (100, 50),
    // so a glyph edge that spills over by one pixel still passes.
    EXPECT_FALSE(any_pixel_of(pic.image(), QRect(0, 0, 400, 49), QColor(0, 0, 0)));
    EXPECT_FALSE(any_pixel_of(pic.image(), QRect(0, 0, 99, 200), QColor(0, 0, 0)));
    // Printing on the same line moves CurrentX past the text.
    pic.setCurrentX(10);
    pic.PrintSameLine(QStringLiteral("ab"));
    EXPECT_NEAR(pic.CurrentX(), 10.0 + pic.TextWidth(QStringLiteral("ab")), 1e-9);
}

TEST(PictureBox, TextSizeFollowsTheUserScale)
{
    PictureBox a(400, 200), b(400, 200);
    a.setScaleMode(platform::vbPixels);
    // 800 units over 400 pixels, and 400 over 200, make every measure in b twice the one in a, for
    // the same font and the same pixels.
    b.setScaleWidth(800);  // two units a pixel
    b.setScaleHeight(400);
    for (PictureBox* p : {&a, &b}) {
        p->setFontName(QStringLiteral("Arial"));
        p->setFontSize(10);
    }
    EXPECT_NEAR(b.TextWidth(QStringLiteral("Texto")), 2 * a.TextWidth(QStringLiteral("Texto")), 1e-6);
    EXPECT_NEAR(b.TextHeight(QStringLiteral("Texto")), 2 * a.TextHeight(QStringLiteral("Texto")), 1e-6);
    // Arial is replaced by Liberation Sans, so the family of the font in use is not the name that
    // was set.
    EXPECT_EQ(a.current_font().family(), QStringLiteral("Liberation Sans"));
}

// Narrower letters keep their height: the text takes less width, the
// journal keeps the width it was printed at, and the pixels stay within it.
TEST(PictureBox, AStretchedFontIsNarrowerAndAsHigh)
{
    PictureBox pic(400, 100);
    pic.setScaleMode(platform::vbPixels);
    pic.setBackColor(0xFFFFFF);
    pic.setForeColor(0);
    pic.setFontName(QStringLiteral("Small Fonts"));
    pic.setFontSize(7);
    pic.setFontBold(true);
    const double largura = pic.TextWidth(QStringLiteral("Análise"));
    const double altura = pic.TextHeight(QStringLiteral("Análise"));
    // The stretch is a percentage of the normal width. The bounds of 0.6 and 0.8 around 0.7 leave
    // room for widths that do not shrink in exact proportion.
    pic.setFontStretch(70);
    const double estreita = pic.TextWidth(QStringLiteral("Análise"));
    EXPECT_LT(estreita, 0.8 * largura);
    EXPECT_GT(estreita, 0.6 * largura);
    EXPECT_DOUBLE_EQ(pic.TextHeight(QStringLiteral("Análise")), altura);
    pic.setCurrentX(10);
    pic.setCurrentY(10);
    pic.Print(QStringLiteral("Análise"));
    ASSERT_EQ(pic.journal().size(), 1u);
    EXPECT_EQ(pic.journal()[0].font_stretch, 70);
    EXPECT_TRUE(any_pixel_of(pic.image(), QRect(10, 10, int(estreita) + 1, int(altura)), QColor(0, 0, 0)));
    // The text starts at 10 and should end near 10 + estreita; starting at 12 leaves two pixels
    // for rounding. The rectangle runs past the right edge and is clipped by any_pixel_of.
    EXPECT_FALSE(any_pixel_of(pic.image(), QRect(12 + int(estreita), 0, 400, 100), QColor(0, 0, 0)));
    // Going back to 100 must give the first width again, so a stretch replaces the one before and
    // does not multiply with it.
    pic.setFontStretch(100);
    EXPECT_DOUBLE_EQ(pic.TextWidth(QStringLiteral("Análise")), largura);
}

TEST(PictureBox, ReplayRepaintsTheJournalAtAnotherSize)
{
    PictureBox pic(100, 50);
    pic.setScaleWidth(910);
    pic.setScaleHeight(4295);
    pic.setBackColor(0xFFFFFF);
    pic.Line(455, 0, 455, 4295, 0xFF);
    QImage big(400, 200, QImage::Format_RGB32);
    QPainter painter(&big);
    // 455 of 910 units is half the width: column 50 in the box, column 200 here. A new QImage has
    // undefined pixels, so the white checked at (150, 100) has to come from replay painting the
    // background too.
    pic.replay(painter, 400, 200);
    painter.end();
    EXPECT_EQ(big.pixelColor(200, 100), QColor(255, 0, 0));
    EXPECT_EQ(big.pixelColor(150, 100), QColor(255, 255, 255));
}

TEST(PictureBox, ResizeKeepsTheUserExtent)
{
    PictureBox pic(100, 50);
    pic.setScaleWidth(910);
    pic.setScaleHeight(4295);
    // The user scale stays and only the pixels under it change: 910 units now span 200 pixels
    // instead of 100.
    pic.resize(200, 100);
    EXPECT_DOUBLE_EQ(pic.ScaleWidth(), 910.0);
    EXPECT_DOUBLE_EQ(pic.to_px_x(910), 200.0);
}

TEST(PictureBox, PolylineIsOneJournalEntryDrawnAsItsSegments)
{
    PictureBox pic(100, 100);
    pic.setScaleMode(platform::vbPixels);
    pic.setBackColor(0xFFFFFF);
    pic.setForeColor(0xFF);
    pic.Polyline({QPointF(10, 10), QPointF(50, 10), QPointF(50, 60)});
    ASSERT_EQ(pic.journal().size(), 1u);
    const picture_op& op = pic.journal()[0];
    EXPECT_EQ(op.kind, picture_op::polyline);
    EXPECT_EQ(op.color, 0xFF);
    EXPECT_EQ(op.points.size(), 3u);
    EXPECT_DOUBLE_EQ(pic.CurrentX(), 50.0);
    EXPECT_DOUBLE_EQ(pic.CurrentY(), 60.0);
    // Its segments, for readers of lines.
    const auto lines = pic.journal_lines();
    // Three points are one journal entry but two lines here; the second runs from (50, 10) to (50,
    // 60).
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].kind, picture_op::line);
    EXPECT_DOUBLE_EQ(lines[1].x1, 50.0);
    EXPECT_DOUBLE_EQ(lines[1].y2, 60.0);
    EXPECT_EQ(pic.pixel(30, 10), QColor(255, 0, 0));
    EXPECT_EQ(pic.pixel(50, 40), QColor(255, 0, 0));
    EXPECT_EQ(pic.pixel(30, 40), QColor(255, 255, 255));
    // A single vertex draws nothing.
    pic.Polyline({QPointF(1, 1)});
    // The count stays at 1, so a call that draws nothing leaves no journal entry either.
    EXPECT_EQ(pic.journal().size(), 1u);
}

TEST(PictureBox, PolygonIsClosedAndFilledAsTheFillStyleSays)
{
    PictureBox pic(100, 100);
    pic.setScaleMode(platform::vbPixels);
    pic.setBackColor(0xFFFFFF);
    // A triangle, its inside transparent: only the outline, closing edge
    // included.
    pic.Polygon({QPointF(10, 40), QPointF(40, 40), QPointF(25, 10)}, 0xFF);
    ASSERT_EQ(pic.journal().size(), 1u);
    const picture_op& op = pic.journal()[0];
    EXPECT_EQ(op.kind, picture_op::polygon);
    EXPECT_EQ(op.points.size(), 3u);
    // -1 marks a figure left transparent inside; 0 could not, since it is black.
    EXPECT_EQ(op.fill_color, -1);
    EXPECT_EQ(pic.pixel(25, 30), QColor(255, 255, 255));
    // The edge from (25, 10) back to (10, 40) is not spelled out by the caller. It passes x = 17.5
    // at y = 25, inside this area of columns 14 to 19 and rows 20 to 29.
    EXPECT_TRUE(any_pixel_of(pic.image(), QRect(14, 20, 6, 10), QColor(255, 0, 0))) << "the closing edge";
    // A square filled green, outlined red; the current point at the last vertex.
    pic.setFillStyle(platform::vbFSSolid);
    pic.setFillColor(0x00FF00);
    pic.Polygon({QPointF(50, 50), QPointF(90, 50), QPointF(90, 90), QPointF(50, 90)}, 0xFF);
    EXPECT_EQ(pic.journal().back().fill_color, 0x00FF00);
    EXPECT_EQ(pic.pixel(70, 70), QColor(0, 255, 0));
    EXPECT_EQ(pic.pixel(50, 70), QColor(255, 0, 0));
    // The current point is the last vertex given, (50, 90), not (50, 50) where the outline closes.
    EXPECT_DOUBLE_EQ(pic.CurrentX(), 50.0);
    EXPECT_DOUBLE_EQ(pic.CurrentY(), 90.0);
    // Replayed at twice the size, it stands filled at twice the place.
    QImage big(200, 200, QImage::Format_RGB32);
    QPainter painter(&big);
    pic.replay(painter, 200, 200);
    painter.end();
    EXPECT_EQ(big.pixelColor(140, 140), QColor(0, 255, 0));
    // Two vertices make no figure.
    pic.Polygon({QPointF(1, 1), QPointF(5, 5)});
    EXPECT_EQ(pic.journal().size(), 2u);
}

TEST(PictureBox, DrawingGoesOnAfterTheImageIsReadAndReplayMatches)
{
    // One painter stays open between drawing calls; reading the image
    // closes it, and later calls open another on the same picture.
    PictureBox pic(120, 80);
    pic.setScaleMode(platform::vbPixels);
    pic.setBackColor(0xFFFFFF);
    pic.Line(0, 5, 119, 5, 0xFF0000);
    EXPECT_EQ(pic.pixel(60, 5), QColor(0, 0, 255));
    pic.Polyline({QPointF(0, 40), QPointF(119, 40)}, 0xFF);
    pic.LineBoxFilled(10, 60, 20, 70, 0x00FF00);
    const QImage drawn = pic.image();
    EXPECT_EQ(drawn.pixelColor(60, 40), QColor(255, 0, 0));
    EXPECT_EQ(drawn.pixelColor(15, 65), QColor(0, 255, 0));
    QImage again(120, 80, QImage::Format_RGB32);
    {
        // The inner block ends this painter before the two images are compared.
        QPainter p(&again);
        pic.replay(p, 120, 80);
    }
    // QImage compares contents, so one differing pixel fails this: replay has to give the same
    // picture as the direct drawing.
    EXPECT_EQ(again, drawn);
    // A copy takes the finished drawing.
    PictureBox copy(pic);
    EXPECT_EQ(copy.image(), drawn);
    // The three entries are the line, the polyline and the filled box; setting the background adds
    // none.
    EXPECT_EQ(copy.journal().size(), 3u);
    pic.Cls();
    EXPECT_EQ(pic.pixel(60, 40), QColor(255, 255, 255));
}
