/*
 * Turns drawing calls given in user units into pixels on an in-memory image and keeps them as
 * journal entries that can be painted again at another size. A drawing method takes a snapshot of
 * pen, font and scale with base_op, adds its geometry and passes the entry to add, which paints
 * and stores it. paint_op is the one routine that puts ink on a painter, for the image, for replay
 * and for the ink measurements alike. The painter on image_ opens at the first drawing call, so
 * code that reads, replaces or refills the image has to call flush first.
 */
#include "platform/picture_box.h"

#include "platform/font_map.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace platform {

namespace {

constexpr double TWIPS_PER_PIXEL = 15.0;
constexpr double PIXELS_PER_POINT = 96.0 / 72.0;

// Fixed colours, so the result does not depend on the desktop theme; an index not listed gets the
// button face grey.
QColor system_color(int index)
{
    switch (index) {
    case 0x05: return QColor(255, 255, 255);  // window
    case 0x08: return QColor(0, 0, 0);        // window text
    case 0x0F: return QColor(240, 240, 240);  // button face
    case 0x10: return QColor(160, 160, 160);  // button shadow
    case 0x12: return QColor(0, 0, 0);        // button text
    case 0x14: return QColor(255, 255, 255);  // button highlight
    case 0x0D: return QColor(0, 120, 215);    // highlight
    case 0x0E: return QColor(255, 255, 255);  // highlight text
    case 0x18: return QColor(255, 255, 225);  // tool tip back
    default: return QColor(240, 240, 240);
    }
}

Qt::PenStyle pen_style(int draw_style, int draw_width)
{
    if (draw_style == vbInvisible)
        return Qt::NoPen;
    // Broken styles only exist for one-pixel pens: with a wider pen the
    // draw style is ignored and the line is solid, the picture box rule the
    // drawing code is written to.
    if (draw_width > 1)
        return Qt::SolidLine;
    switch (draw_style) {
    case vbDash: return Qt::DashLine;
    case vbDot: return Qt::DotLine;
    case vbDashDot: return Qt::DashDotLine;
    case vbDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

QFont font_for(const QString& family, double points, bool bold, double ratio, int stretch)
{
    QFont f(font_family(family));
    // Points become whole pixels at 96 per inch: 8.25 points * 96 / 72 = 11 pixels, or 22 when
    // ratio is 2. Qt refuses a pixel size of zero or less, hence the floor of 1.
    f.setPixelSize(std::max(1, int(std::lround(points * PIXELS_PER_POINT * ratio))));
    f.setBold(bold);
    if (stretch != 100)
        f.setStretch(stretch);
    // Asks for letters without smoothed edges, to match the shapes, which paint_op draws with
    // antialiasing off.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

} // namespace

QColor vb_color(int64_t color)
{
    // A system colour held in a signed 32-bit Long arrives negative.
    if (color < 0)
        color &= 0xFFFFFFFFLL;
    // From 0x80000000 up the low byte is a system colour index: 0x8000000F gives index 0x0F, the
    // grey 240. Below that the red byte is lowest, so 0x0000FF is pure red and 0xFF0000 pure blue.
    if (color >= 0x80000000LL)
        return system_color(int(color & 0xFF));
    const auto c = uint32_t(color & 0xFFFFFF);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

namespace {
// Room for a grid and a few hundred curves and labels without regrowth.
constexpr size_t JOURNAL_RESERVE = 4096;
} // namespace

// The size is held to at least one pixel each way because the conversions from pixels to user
// units divide by it.
PictureBox::PictureBox(int width_px, int height_px)
    : image_(std::max(1, width_px), std::max(1, height_px), QImage::Format_RGB32)
{
    // 96 dots per inch, the screen the system's fonts were sized for.
    image_.setDotsPerMeterX(3780);
    image_.setDotsPerMeterY(3780);
    // Needs the image at its final size. The starting mode is twips, so a picture 300 pixels wide
    // begins with a ScaleWidth of 4500.
    reset_extent_for_mode();
    image_.fill(vb_color(back_color_));
    journal_.reserve(JOURNAL_RESERVE);
}

// The painter has to end before the image it paints on is destroyed.
PictureBox::~PictureBox() { flush(); }

// Starts from the default member values and lets the assignment do the copying, so both ways of
// copying share one field list.
PictureBox::PictureBox(const PictureBox& other) { *this = other; }

// The fields are listed by hand because painter_ must stay behind: a new member has to be added
// here too, or copies silently keep its old or default value.
PictureBox& PictureBox::operator=(const PictureBox& other)
{
    if (this == &other)
        return *this;
    // Both painters end first: this one's is open on the image about to be replaced, the other's
    // on the image about to be copied.
    flush();
    other.flush();
    image_ = other.image_;
    journal_ = other.journal_;
    scale_mode_ = other.scale_mode_;
    scale_left_ = other.scale_left_;
    scale_top_ = other.scale_top_;
    scale_width_ = other.scale_width_;
    scale_height_ = other.scale_height_;
    auto_redraw_ = other.auto_redraw_;
    back_color_ = other.back_color_;
    fore_color_ = other.fore_color_;
    fill_color_ = other.fill_color_;
    fill_style_ = other.fill_style_;
    draw_style_ = other.draw_style_;
    draw_width_ = other.draw_width_;
    current_x_ = other.current_x_;
    current_y_ = other.current_y_;
    font_name_ = other.font_name_;
    font_size_ = other.font_size_;
    font_bold_ = other.font_bold_;
    font_stretch_ = other.font_stretch_;
    return *this;
}

// Const, through the mutable painter_, so that reading the image of a const picture can still
// finish pending painting. Calling it with no painter open does nothing.
void PictureBox::flush() const
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

QPainter& PictureBox::painter()
{
    if (!painter_)
        painter_ = std::make_unique<QPainter>(&image_);
    return *painter_;
}

const QImage& PictureBox::image() const
{
    flush();
    return image_;
}

// The new QImage starts with undefined pixels and default resolution, so the dots per metre are
// set again and Cls paints it. The journal goes with the old pixels.
void PictureBox::resize(int width_px, int height_px)
{
    flush();
    image_ = QImage(std::max(1, width_px), std::max(1, height_px), QImage::Format_RGB32);
    image_.setDotsPerMeterX(3780);
    image_.setDotsPerMeterY(3780);
    // A user scale is left alone, so the same user coordinates span the new size; twips and pixels
    // are measured again from the new image.
    if (scale_mode_ != vbUser)
        reset_extent_for_mode();
    Cls();
}

// Modes other than twips count one unit per pixel. 200 pixels of height make 3000 twips or 200
// pixel units.
void PictureBox::reset_extent_for_mode()
{
    const double unit = scale_mode_ == vbTwips ? TWIPS_PER_PIXEL : 1.0;
    scale_left_ = scale_top_ = 0;
    scale_width_ = image_.width() * unit;
    scale_height_ = image_.height() * unit;
}

// Choosing vbUser keeps the extent in force, as there is no size to derive it from. Ink already on
// the image stays where it is.
void PictureBox::setScaleMode(int mode)
{
    scale_mode_ = mode;
    if (mode != vbUser)
        reset_extent_for_mode();
}

// The switch to vbUser in these four setters is what makes a later resize keep the extent instead
// of recomputing it.
void PictureBox::setScaleLeft(double v) { scale_mode_ = vbUser; scale_left_ = v; }
void PictureBox::setScaleTop(double v) { scale_mode_ = vbUser; scale_top_ = v; }
void PictureBox::setScaleWidth(double v) { scale_mode_ = vbUser; scale_width_ = v; }
void PictureBox::setScaleHeight(double v) { scale_mode_ = vbUser; scale_height_ = v; }

// The extents are signed. Scale(0, 100, 10, -100) gives a height of -200, so y = 100 falls on the
// top edge, y = -100 on the bottom one, and Y grows upwards.
void PictureBox::Scale(double x1, double y1, double x2, double y2)
{
    scale_mode_ = vbUser;
    scale_left_ = x1;
    scale_top_ = y1;
    scale_width_ = x2 - x1;
    scale_height_ = y2 - y1;
}

// Erases at once, even when the colour is the one already set.
void PictureBox::setBackColor(int64_t color)
{
    back_color_ = color;
    Cls();
}

// The flush comes before the fill so that no painter is open while the image is refilled. Pen,
// font and scale settings survive, and the position goes to 0,0 even when ScaleLeft or ScaleTop is
// not 0.
void PictureBox::Cls()
{
    flush();
    image_.fill(vb_color(back_color_));
    journal_.clear();
    current_x_ = 0;
    current_y_ = 0;
}

// With a ScaleWidth of 4500 on 300 pixels, x = 150 gives 150 * 300 / 4500 = pixel 10. A zero
// extent maps everything to 0 instead of dividing by it.
double PictureBox::to_px_x(double x) const
{
    return scale_width_ == 0 ? 0 : (x - scale_left_) * image_.width() / scale_width_;
}
double PictureBox::to_px_y(double y) const
{
    return scale_height_ == 0 ? 0 : (y - scale_top_) * image_.height() / scale_height_;
}
// The inverse of to_px_x: pixel 10 of 300 under a ScaleWidth of 4500 gives 150. The image is at
// least one pixel wide, so the division holds.
double PictureBox::from_px_x(double px) const { return scale_left_ + px * scale_width_ / image_.width(); }
double PictureBox::from_px_y(double py) const { return scale_top_ + py * scale_height_ / image_.height(); }

// Copies the settings by value, so changing the pen or font later does not alter entries already
// in the journal. A negative colour is resolved to the fore colour here, and the entry keeps the
// resulting number.
picture_op PictureBox::base_op(picture_op::kind_t kind, int64_t color) const
{
    picture_op op;
    op.kind = kind;
    op.color = color < 0 ? fore_color_ : color;
    op.draw_style = draw_style_;
    op.draw_width = draw_width_;
    op.font_name = font_name_;
    op.font_size = font_size_;
    op.font_bold = font_bold_;
    op.font_stretch = font_stretch_;
    op.scale_left = scale_left_;
    op.scale_top = scale_top_;
    op.scale_width = scale_width_;
    op.scale_height = scale_height_;
    return op;
}

// Painting comes before the push because the push moves the entry away. The factors are pixels per
// user unit, 300 / 4500 = 1/15 in twips, and a zero extent is replaced by 1 to avoid the division.
void PictureBox::add(picture_op op)
{
    paint_op(painter(), op, image_.width() / (scale_width_ == 0 ? 1 : scale_width_),
             image_.height() / (scale_height_ == 0 ? 1 : scale_height_));
    journal_.push_back(std::move(op));
}

// Returns before touching the position when there is nothing to draw, so CurrentX/Y stay put for a
// list of fewer than two vertices.
void PictureBox::Polyline(const std::vector<QPointF>& vertices, int64_t color)
{
    if (vertices.size() < 2)
        return;
    picture_op op = base_op(picture_op::polyline, color);
    op.x1 = vertices.front().x(); op.y1 = vertices.front().y();
    op.x2 = vertices.back().x(); op.y2 = vertices.back().y();
    op.points = vertices;
    add(std::move(op));
    current_x_ = vertices.back().x();
    current_y_ = vertices.back().y();
}

void PictureBox::Polygon(const std::vector<QPointF>& vertices, int64_t color)
{
    if (vertices.size() < 3)
        return;
    picture_op op = base_op(picture_op::polygon, color);
    op.x1 = vertices.front().x(); op.y1 = vertices.front().y();
    op.x2 = vertices.back().x(); op.y2 = vertices.back().y();
    op.points = vertices;
    // Left at -1 for other fill styles, which paint_op takes as no interior.
    if (fill_style_ == vbFSSolid)
        op.fill_color = fill_color_;
    add(std::move(op));
    current_x_ = vertices.back().x();
    current_y_ = vertices.back().y();
}

// Works on copies and leaves the journal as it is. Boxes, polygons and other shapes are skipped,
// and a polyline of 4 vertices gives 3 lines, each with the pen and scale of the whole.
std::vector<picture_op> PictureBox::journal_lines() const
{
    std::vector<picture_op> lines;
    for (const picture_op& op : journal_) {
        if (op.kind == picture_op::line) {
            lines.push_back(op);
        } else if (op.kind == picture_op::polyline) {
            picture_op segment = op;
            segment.kind = picture_op::line;
            // Emptied before the loop, so that the full vertex list is not copied into each
            // segment.
            segment.points.clear();
            for (size_t i = 1; i < op.points.size(); ++i) {
                segment.x1 = op.points[i - 1].x(); segment.y1 = op.points[i - 1].y();
                segment.x2 = op.points[i].x(); segment.y2 = op.points[i].y();
                lines.push_back(segment);
            }
        }
    }
    return lines;
}

void PictureBox::Line(double x1, double y1, double x2, double y2, int64_t color)
{
    picture_op op = base_op(picture_op::line, color);
    op.x1 = x1; op.y1 = y1; op.x2 = x2; op.y2 = y2;
    add(std::move(op));
    current_x_ = x2;
    current_y_ = y2;
}

void PictureBox::LineBox(double x1, double y1, double x2, double y2, int64_t color)
{
    picture_op op = base_op(picture_op::box, color);
    op.x1 = x1; op.y1 = y1; op.x2 = x2; op.y2 = y2;
    if (fill_style_ == vbFSSolid)
        op.fill_color = fill_color_;
    add(std::move(op));
    current_x_ = x2;
    current_y_ = y2;
}

void PictureBox::LineBoxFilled(double x1, double y1, double x2, double y2, int64_t color)
{
    picture_op op = base_op(picture_op::filled_box, color);
    op.x1 = x1; op.y1 = y1; op.x2 = x2; op.y2 = y2;
    // Uses the colour base_op has already resolved, so an omitted one fills with the fore colour.
    // FillStyle and FillColor play no part.
    op.fill_color = op.color;
    add(std::move(op));
    current_x_ = x2;
    current_y_ = y2;
}

void PictureBox::PSet(double x, double y, int64_t color)
{
    picture_op op = base_op(picture_op::point, color);
    op.x1 = op.x2 = x;
    op.y1 = op.y2 = y;
    add(std::move(op));
    current_x_ = x;
    current_y_ = y;
}

void PictureBox::Circle(double x, double y, double radius, int64_t color)
{
    picture_op op = base_op(picture_op::circle, color);
    // x2 carries the radius, not a coordinate, and y2 stays 0; code reading the journal has to
    // check the kind first.
    op.x1 = x; op.y1 = y; op.x2 = radius;
    if (fill_style_ == vbFSSolid)
        op.fill_color = fill_color_;
    add(std::move(op));
    current_x_ = x;
    current_y_ = y;
}

// The entry takes the position before it moves. The advance is measured with the same font
// settings the entry recorded, so a following call continues where this text ends.
void PictureBox::PrintSameLine(const QString& text)
{
    picture_op op = base_op(picture_op::text, -1);
    op.x1 = current_x_; op.y1 = current_y_;
    op.str = text;
    add(std::move(op));
    current_x_ += TextWidth(text);
}

void PictureBox::Print(const QString& text)
{
    // Kept from before the text, as the next line is counted from where this one started.
    const double y = current_y_;
    PrintSameLine(text);
    current_x_ = scale_left_;
    current_y_ = y + TextHeight(text);
}

// Ratio 1 is the size on the image itself; paint_op builds its own font for other resolutions.
QFont PictureBox::current_font() const { return font_for(font_name_, font_size_, font_bold_, 1.0, font_stretch_); }

// Measured in image pixels, then turned into user units: 30 pixels are 450 twips. Under a negative
// ScaleWidth the result is negative too, so adding it to CurrentX still moves right.
double PictureBox::TextWidth(const QString& text) const
{
    const QFontMetricsF fm(current_font(), &image_);
    return fm.horizontalAdvance(text) * scale_width_ / image_.width();
}

// Each newline counts as one more line, so a text with one break is two line heights tall and an
// empty text is one.
double PictureBox::TextHeight(const QString& text) const
{
    const QFontMetricsF fm(current_font(), &image_);
    const qsizetype lines = text.count(u'\n') + 1;
    return fm.height() * double(lines) * scale_height_ / image_.height();
}

// Paints the entry on a white scratch image and returns the smallest rectangle around the pixels
// that changed, in image coordinates. Clipping to the image means ink beyond its edges is not
// counted, and an area wholly outside gives an empty rectangle.
QRect PictureBox::ink_of(picture_op op, const QRect& area) const
{
    const QRect r = area.intersected(image_.rect());
    if (r.isEmpty())
        return QRect();
    QImage scratch(r.size(), QImage::Format_RGB32);
    scratch.setDotsPerMeterX(image_.dotsPerMeterX());
    scratch.setDotsPerMeterY(image_.dotsPerMeterY());
    scratch.fill(Qt::white);
    // Black whatever the caller set, since a white entry could not be told from the ground.
    op.color = 0;
    {
        // Moved by whole pixels, the scratch is painted as the image would be.
        QPainter p(&scratch);
        p.translate(-r.topLeft());
        paint_op(p, op, image_.width() / (scale_width_ == 0 ? 1 : scale_width_),
                 image_.height() / (scale_height_ == 0 ? 1 : scale_height_));
    }
    // Started inside out, so the first inked pixel sets all four edges; right still at -1
    // afterwards means no ink was found.
    int left = r.width(), right = -1, top = r.height(), bottom = -1;
    for (int y = 0; y < r.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < r.width(); ++x)
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom)).translated(r.topLeft());
}

QRect PictureBox::TextInk(const QString& text, double x, double y) const
{
    picture_op op = base_op(picture_op::text, 0);
    op.x1 = x;
    op.y1 = y;
    op.str = text;
    const QFontMetricsF fm(current_font(), &image_);
    // The search band is the full image width, with two spare rows above and below the line height
    // for glyphs that overshoot it.
    const int top = int(std::floor(to_px_y(y))) - 2;
    return ink_of(op, QRect(0, top, image_.width(), int(std::ceil(fm.height())) + 4));
}

QRect PictureBox::LineInk(double x1, double y1, double x2, double y2) const
{
    picture_op op = base_op(picture_op::line, 0);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    // A level line has a rectangle of no height, so the margin is also what gives ink_of rows to
    // search: with DrawWidth 1 it adds 3 pixels on each side.
    const int margin = draw_width_ + 2;
    const QRectF r = QRectF(QPointF(to_px_x(x1), to_px_y(y1)), QPointF(to_px_x(x2), to_px_y(y2))).normalized();
    return ink_of(op, r.toAlignedRect().adjusted(-margin, -margin, margin, margin));
}

// Works for any target: sx and sy are device units per user unit, and the style comes from the
// entry, not from the picture's present settings. Since one painter serves many entries, pen and
// brush are set afresh here.
void PictureBox::paint_op(QPainter& p, const picture_op& op, double sx, double sy) const
{
    // On the image itself this is 1; replayed 1200 units wide from a 300 pixel picture it is 4,
    // and pen widths and fonts grow by that. The absolute value keeps it positive under a mirrored
    // scale.
    const double ratio = std::fabs(sx * scale_width_) / image_.width();  // device px per image px
    auto X = [&](double x) { return (x - scale_left_) * sx; };
    auto Y = [&](double y) { return (y - scale_top_) * sy; };
    QPen pen(vb_color(op.color));
    // Takes the unscaled width, so a dashed one-pixel line stays dashed when replay makes its pen
    // wider.
    pen.setStyle(pen_style(op.draw_style, op.draw_width));
    // A one-pixel pen is Qt's cosmetic pen, drawn on the fast path.
    const double pen_width = op.draw_width * ratio;
    pen.setWidthF(pen_width <= 1.0 ? 0.0 : pen_width);
    pen.setCapStyle(Qt::FlatCap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (op.kind) {
    case picture_op::line:
        p.drawLine(QPointF(X(op.x1), Y(op.y1)), QPointF(X(op.x2), Y(op.y2)));
        break;
    case picture_op::polyline: {
        std::vector<QPointF> device(op.points.size());
        for (size_t i = 0; i < op.points.size(); ++i)
            device[i] = QPointF(X(op.points[i].x()), Y(op.points[i].y()));
        p.drawPolyline(device.data(), int(device.size()));
        break;
    }
    case picture_op::polygon: {
        std::vector<QPointF> device(op.points.size());
        for (size_t i = 0; i < op.points.size(); ++i)
            device[i] = QPointF(X(op.points[i].x()), Y(op.points[i].y()));
        if (op.fill_color >= 0)
            p.setBrush(vb_color(op.fill_color));
        p.drawPolygon(device.data(), int(device.size()));
        break;
    }
    case picture_op::box:
    case picture_op::filled_box: {
        const QRectF r = QRectF(QPointF(X(op.x1), Y(op.y1)), QPointF(X(op.x2), Y(op.y2))).normalized();
        // The interior goes first so that the outline is drawn over it. With vbInvisible only the
        // outline is missing.
        if (op.fill_color >= 0)
            p.fillRect(r, vb_color(op.fill_color));
        p.drawRect(r);
        break;
    }
    case picture_op::point:
        if (op.draw_width <= 1)
            p.drawPoint(QPointF(X(op.x1), Y(op.y1)));
        else
            p.fillRect(QRectF(X(op.x1) - op.draw_width * ratio / 2, Y(op.y1) - op.draw_width * ratio / 2,
                              op.draw_width * ratio, op.draw_width * ratio),
                       vb_color(op.color));
        break;
    case picture_op::circle: {
        // The radius is in horizontal units on both axes, so that a circle
        // stays round under a user scale whose axes differ.
        const double r = std::fabs(op.x2 * sx);
        if (op.fill_color >= 0)
            p.setBrush(vb_color(op.fill_color));
        p.drawEllipse(QPointF(X(op.x1), Y(op.y1)), r, r);
        break;
    }
    case picture_op::text: {
        const QFont f = font_for(op.font_name, op.font_size, op.font_bold, ratio, op.font_stretch);
        p.setFont(f);
        // Replaces the shape pen, so that an invisible or dashed draw style has no effect on text.
        p.setPen(vb_color(op.color));
        const QFontMetricsF fm(f, p.device());
        // Qt places text by its baseline, while entries hold the top edge; the ascent is the
        // distance between them.
        p.drawText(QPointF(X(op.x1), Y(op.y1) + fm.ascent()), op.str);
        break;
    }
    }
}

// Save and restore hand the caller's painter back with its own pen, font and brush. The image is
// not touched. Pen widths, fonts and radii follow the horizontal factor, so a target of other
// proportions stretches positions but not letters or circles.
void PictureBox::replay(QPainter& painter, double w, double h) const
{
    painter.save();
    painter.fillRect(QRectF(0, 0, w, h), vb_color(back_color_));
    const double sx = w / (scale_width_ == 0 ? 1 : scale_width_);
    const double sy = h / (scale_height_ == 0 ? 1 : scale_height_);
    for (const picture_op& op : journal_)
        paint_op(painter, op, sx, sy);
    painter.restore();
}

bool PictureBox::save_png(const QString& path) const { return image().save(path, "PNG"); }

} // namespace platform
