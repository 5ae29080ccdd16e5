#pragma once
// The picture the drawing code draws traces and grids on, with what it
// asks of it: a user scale (ScaleLeft/Top/Width/Height, Y growing downwards
// when the height is positive), persistent drawing into an image, lines and boxes in
// the fore colour with the draw style and width, points, circles, closed
// figures, and text printed at the current position in the current font.
//
// Every drawing call is also kept in a journal in user units, so the same
// picture can be painted again at another resolution (printing) and tests can
// read what was drawn without decoding pixels. Cls and a change of BackColor
// clear both the image and the journal: the drawing code redraws from a
// blank picture, never over what an earlier view left.
//
// A full consultation draws hundreds of curves of a thousand points on one
// repaint, so the picture keeps one painter open on its image from the first
// drawing call until the image is read (image(), pixel(), save_png(),
// flush()), and a curve is one polyline operation rather than a thousand
// lines.
#include <QColor>
#include <QFont>
#include <algorithm>
#include <QImage>
#include <QString>
#include <QPointF>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace platform {

// Colours are the system's 24-bit numbers, red in the low byte (&HFF& red,
// &HFF0000& blue); numbers from &H80000000& up name system colours.
QColor vb_color(int64_t color);

// Scale modes used by the system (the values ScaleMode takes).
enum vb_scale_mode : int { vbUser = 0, vbTwips = 1, vbPixels = 3 };
// Draw styles (the values DrawStyle takes).
enum vb_draw_style : int {
    vbSolid = 0, vbDash = 1, vbDot = 2, vbDashDot = 3, vbDashDotDot = 4, vbInvisible = 5,
    vbInsideSolid = 6
};
// Fill styles (the ones the system uses).
enum vb_fill_style : int { vbFSSolid = 0, vbFSTransparent = 1 };

// One journal entry, in user units.
struct picture_op {
    enum kind_t { line, box, filled_box, point, circle, text, polyline, polygon } kind = line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // circle: centre x1,y1, radius x2
                                            // polyline, polygon: first and last vertex
    std::vector<QPointF> points;            // polyline and polygon vertices, in order
    int64_t color = 0;                      // outline or text colour
    int64_t fill_color = -1;                // box, circle or polygon interior, -1 none
    int draw_style = vbSolid;
    int draw_width = 1;
    QString str;                            // printed text
    QString font_name;                      // Windows family, as set
    double font_size = 0;
    bool font_bold = false;
    int font_stretch = 100;                 // width in percent of the face's own
    // The user scale the entry was drawn in: a picture drawn in several
    // scales keeps its entries comparable.
    double scale_left = 0, scale_top = 0, scale_width = 0, scale_height = 0;
};

class PictureBox {
public:
    // A picture whose inside is `width_px` by `height_px` pixels.
    PictureBox(int width_px, int height_px);
    ~PictureBox();
    // Copies take the finished drawing; the painter stays with its picture.
    PictureBox(const PictureBox& other);
    PictureBox& operator=(const PictureBox& other);

    int width_px() const { return image_.width(); }
    int height_px() const { return image_.height(); }
    // Resizes the inside (clears it); the scale keeps its user extent.
    void resize(int width_px, int height_px);

    // Scale. Setting ScaleWidth/Height/Left/Top switches to the user scale
    // (the drawing code relies on it); setting ScaleMode to twips or pixels resets the
    // extent to the picture's size in those units.
    int ScaleMode() const { return scale_mode_; }
    void setScaleMode(int mode);
    double ScaleLeft() const { return scale_left_; }
    double ScaleTop() const { return scale_top_; }
    double ScaleWidth() const { return scale_width_; }
    double ScaleHeight() const { return scale_height_; }
    void setScaleLeft(double v);
    void setScaleTop(double v);
    void setScaleWidth(double v);
    void setScaleHeight(double v);
    // Scale(x1, y1)-(x2, y2).
    void Scale(double x1, double y1, double x2, double y2);

    bool AutoRedraw() const { return auto_redraw_; }
    void setAutoRedraw(bool on) { auto_redraw_ = on; }

    int64_t BackColor() const { return back_color_; }
    void setBackColor(int64_t color);  // erases the drawing
    int64_t ForeColor() const { return fore_color_; }
    void setForeColor(int64_t color) { fore_color_ = color; }
    int64_t FillColor() const { return fill_color_; }
    void setFillColor(int64_t color) { fill_color_ = color; }
    int FillStyle() const { return fill_style_; }
    void setFillStyle(int style) { fill_style_ = style; }
    int DrawStyle() const { return draw_style_; }
    void setDrawStyle(int style) { draw_style_ = style; }
    int DrawWidth() const { return draw_width_; }
    void setDrawWidth(int width) { draw_width_ = width < 1 ? 1 : width; }

    double CurrentX() const { return current_x_; }
    double CurrentY() const { return current_y_; }
    void setCurrentX(double x) { current_x_ = x; }
    void setCurrentY(double y) { current_y_ = y; }

    QString FontName() const { return font_name_; }
    void setFontName(const QString& name) { font_name_ = name; }
    double FontSize() const { return font_size_; }
    void setFontSize(double points) { font_size_ = points; }
    bool FontBold() const { return font_bold_; }
    void setFontBold(bool on) { font_bold_ = on; }
    // Narrower (or wider) letters of the same height, in percent of the
    // face's own width (100 as it is): a text kept readable in a cell drawn
    // for a narrower font.
    int FontStretch() const { return font_stretch_; }
    void setFontStretch(int percent) { font_stretch_ = std::clamp(percent, 1, 4000); }

    // Clears to the back colour; CurrentX/Y go to 0.
    void Cls();
    // Line (x1, y1)-(x2, y2), colour: the fore colour when omitted (< 0).
    // CurrentX/Y move to the end point.
    void Line(double x1, double y1, double x2, double y2, int64_t color = -1);
    // Line ... , B: outline box; the inside follows FillStyle/FillColor.
    void LineBox(double x1, double y1, double x2, double y2, int64_t color = -1);
    // Line ... , BF: box filled with its line colour.
    void LineBoxFilled(double x1, double y1, double x2, double y2, int64_t color = -1);
    // A connected run of lines through the vertices, in the fore colour when
    // the colour is omitted: one journal entry. CurrentX/Y move to the last
    // vertex. Fewer than two vertices draw nothing.
    void Polyline(const std::vector<QPointF>& vertices, int64_t color = -1);
    // A closed figure through the vertices, outlined in the colour (the fore
    // colour when omitted); the inside follows FillStyle/FillColor, as a
    // circle's does. Fewer than three vertices draw nothing.
    void Polygon(const std::vector<QPointF>& vertices, int64_t color = -1);
    void PSet(double x, double y, int64_t color = -1);
    // Circle (x, y), radius in horizontal user units; inside per FillStyle.
    void Circle(double x, double y, double radius, int64_t color = -1);
    // Print text: top-left corner at CurrentX/Y; afterwards CurrentX goes
    // back to ScaleLeft and CurrentY one text line down.
    void Print(const QString& text);
    // Print text; (trailing semicolon): CurrentX moves past the text.
    void PrintSameLine(const QString& text);
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;
    // The pixels of the image that `text` printed at (x, y) in the current
    // font, or a line (x1, y1)-(x2, y2) in the current DrawWidth, would ink
    // as this picture paints them (hinting, rounding and the pen's width
    // included): where a text stands against a rule, to the pixel. Empty
    // when nothing would be inked; nothing is drawn.
    QRect TextInk(const QString& text, double x, double y) const;
    QRect LineInk(double x1, double y1, double x2, double y2) const;

    // User units to pixel positions of the image and back.
    double to_px_x(double x) const;
    double to_px_y(double y) const;
    double from_px_x(double px) const;
    double from_px_y(double py) const;

    // Reading the image ends the open painter first.
    const QImage& image() const;
    QColor pixel(int px, int py) const { return image().pixelColor(px, py); }
    bool save_png(const QString& path) const;
    // Ends the painter of the drawing calls so far (the next call opens one).
    void flush() const;
    const std::vector<picture_op>& journal() const { return journal_; }
    // The journal's lines, every polyline given as its segments in order.
    std::vector<picture_op> journal_lines() const;
    // Paints the journal again into a painter whose device is `w` by `h`
    // device units (a printer page area, a larger image).
    void replay(QPainter& painter, double w, double h) const;

    // The font the picture prints with now (family mapped, points at 96 dpi).
    QFont current_font() const;

private:
    void paint_op(QPainter& p, const picture_op& op, double sx, double sy) const;
    QRect ink_of(picture_op op, const QRect& area) const;
    QPainter& painter();
    void add(picture_op op);
    picture_op base_op(picture_op::kind_t kind, int64_t color) const;
    void reset_extent_for_mode();

    QImage image_;
    mutable std::unique_ptr<QPainter> painter_;
    std::vector<picture_op> journal_;
    int scale_mode_ = vbTwips;
    double scale_left_ = 0, scale_top_ = 0, scale_width_ = 0, scale_height_ = 0;
    bool auto_redraw_ = false;
    int64_t back_color_ = 0x8000000F;
    int64_t fore_color_ = 0x80000012;
    int64_t fill_color_ = 0;
    int fill_style_ = vbFSTransparent;
    int draw_style_ = vbSolid;
    int draw_width_ = 1;
    double current_x_ = 0, current_y_ = 0;
    QString font_name_ = QStringLiteral("MS Sans Serif");
    double font_size_ = 8.25;
    bool font_bold_ = false;
    int font_stretch_ = 100;
};

} // namespace platform
