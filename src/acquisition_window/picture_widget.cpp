/*
 * Keeps one picture pixel per widget pixel: a real size change resizes the picture and has the
 * owner redraw it, while painting only copies the finished image.
 */
#include "acquisition_window/picture_widget.h"

#include <QMouseEvent>
#include <QPainter>

PictureWidget::PictureWidget(QWidget* parent, int largura, int altura)
    : QWidget(parent), pic_(largura, altura), dica_(largura, altura)
{
    // Qt no longer erases the background, so paintEvent has to cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize PictureWidget::sizeHint() const
{
    return dica_;
}

QSize PictureWidget::minimumSizeHint() const
{
    return {120, 90};
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!isEnabled() && pic_.image().isNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    p.drawImage(rect(), pic_.image());
}

void PictureWidget::resizeEvent(QResizeEvent*)
{
    if (width() < 1 || height() < 1)
        return;
    if (pic_.width_px() == width() && pic_.height_px() == height())
        return;
    pic_.resize(width(), height());
    // Emitted before update(), so a directly connected owner has redrawn before the next paint.
    emit redimensionada();
    update();
}

void PictureWidget::mousePressEvent(QMouseEvent* e)
{
    emit clicada(pic_.from_px_x(e->position().x()), pic_.from_px_y(e->position().y()), e->button());
}
