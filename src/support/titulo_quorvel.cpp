/*
 * Paints the title banner: a gradient, a grid, a computed curve, then the name and an optional
 * subtitle. Each step paints over the one before, so their order matters. Sizes follow the height
 * of the area, with lower limits for small banners. imagem_titulo_quorvel runs the same drawing on
 * a new image.
 */
#include "support/titulo_quorvel.h"

#include "platform/font_map.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace support {

namespace {

// A brain-stem response over 0..1 of the width: small waves I to IV and a
// tall wave V with its trough, on a calm baseline (heights in 0..1).
double resposta(double x)
{
    // Each wave is a bell curve: `altura` at `centro`, down to about 37% of it one `largura` away.
    // A negative height makes a trough.
    struct Onda { double centro, largura, altura; };
    static constexpr Onda ondas[] = {{0.18, 0.025, 0.30}, {0.28, 0.025, 0.22}, {0.38, 0.03, 0.40},
                                     {0.50, 0.025, 0.45}, {0.58, 0.03, 0.95}, {0.66, 0.05, -0.55}};
    double y = 0;
    for (const Onda& o : ondas)
        y += o.altura * std::exp(-std::pow((x - o.centro) / o.largura, 2));
    return y + 0.04 * std::sin(x * 60.0);
}

} // namespace

void desenha_titulo_quorvel(QPainter& p, const QRect& area, const QString& subtitulo)
{
    // Paired with restore() at the end, so the caller's clip, pen, font and render hints come back
    // unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(area);

    QLinearGradient fundo(area.topLeft(), area.bottomRight());
    fundo.setColorAt(0, QColor(10, 28, 58));
    fundo.setColorAt(0.6, QColor(18, 54, 96));
    fundo.setColorAt(1, QColor(20, 84, 110));
    p.fillRect(area, fundo);

    // The measuring grid.
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // The lower limit keeps the step above zero; a height below 8 would otherwise give 0 and the
    // loops would not end.
    const int passo = std::max(8, area.height() / 8);
    for (int x = area.left(); x < area.right(); x += passo)
        p.drawLine(x, area.top(), x, area.bottom());
    for (int y = area.top(); y < area.bottom(); y += passo)
        p.drawLine(area.left(), y, area.right(), y);

    // The trace across the lower half, with a soft glow under it.
    const double base = area.top() + area.height() * 0.78;
    // For a height of 200 the baseline lies 156 below the top and the scale is 76, so a wave of
    // 0.95 rises about 72 pixels.
    const double escala = area.height() * 0.38;
    QPainterPath tracado;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0;
        const QPointF ponto(area.left() + t * area.width(), base - resposta(t) * escala);
        if (i == 0)
            tracado.moveTo(ponto);
        else
            tracado.lineTo(ponto);
    }
    p.setPen(QPen(QColor(90, 200, 255, 60), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tracado);
    p.setPen(QPen(QColor(150, 230, 255), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tracado);

    // The name and the subtitle on the left.
    const int margem = std::max(8, area.height() / 10);
    QFont nome = platform::make_font(QStringLiteral("Arial"), 10, true);
    // Replaces the point size given above. It also makes pixelSize() return a real size, which the
    // text boxes below rely on.
    nome.setPixelSize(std::max(12, area.height() * 3 / 10));
    nome.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(nome);
    p.setPen(Qt::white);
    const QRect caixa_nome(area.left() + margem, area.top() + margem / 2, area.width() / 2,
                           nome.pixelSize() * 5 / 4);
    p.drawText(caixa_nome, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvel"));
    if (!subtitulo.isEmpty()) {
        QFont sub = platform::make_font(QStringLiteral("Arial"), 10);
        sub.setPixelSize(std::max(9, area.height() / 11));
        p.setFont(sub);
        p.setPen(QColor(200, 225, 245));
        p.drawText(QRect(caixa_nome.left(), caixa_nome.bottom(), area.width() - 2 * margem, sub.pixelSize() * 3 / 2),
                   Qt::AlignLeft | Qt::AlignTop, subtitulo);
    }
    p.restore();
}

QImage imagem_titulo_quorvel(const QSize& tamanho, const QString& subtitulo)
{
    // A new QImage holds undefined pixels; the gradient fill covers the whole area, so none
    // remain.
    QImage imagem(tamanho, QImage::Format_RGB32);
    QPainter p(&imagem);
    desenha_titulo_quorvel(p, QRect(QPoint(0, 0), tamanho), subtitulo);
    return imagem;
}

} // namespace support
