#pragma once
// A picture box on screen: the widget shows a platform::PictureBox and
// keeps its inside the widget's size. A resize clears the drawing (as the
// picture layer does), so the widget announces it and the owner draws again.
#include "platform/picture_box.h"

#include <QWidget>

class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr, int largura = 344, int altura = 263);

    platform::PictureBox& picture() { return pic_; }
    const platform::PictureBox& picture() const { return pic_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void redimensionada();
    void clicada(double x, double y, Qt::MouseButton botao);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    platform::PictureBox pic_;
    QSize dica_;
};
