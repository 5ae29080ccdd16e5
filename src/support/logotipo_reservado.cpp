/*
 * Draws the placeholder page logo, writes it to the data folder when no logo file exists, and
 * reads the logo picture kept in the database. Positions are given in twips and converted to
 * pixels at 15 twips each. The database picture can be passed as `fundo` to the other two
 * functions, which accept a null image and then draw on plain white.
 */
#include "support/logotipo_reservado.h"

#include "database/database.h"
#include "platform/font_map.h"
#include "platform/gravacao_conferida.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {
constexpr int TWIPS_POR_PIXEL = 15;
constexpr int LARGURA_TWIPS = 11325;
constexpr int ALTURA_TWIPS = 1425;

// Divides as double, so positions keep their fraction: 4 twips become about 0.27 pixel, where
// integer division would give 0.
QPointF ponto(double x_twips, double y_twips)
{
    return {x_twips / TWIPS_POR_PIXEL, y_twips / TWIPS_POR_PIXEL};
}
} // namespace

QImage gfun__desenha_logotipo_reservado(const QImage& fundo)
{
    QImage img(LARGURA_TWIPS / TWIPS_POR_PIXEL, ALTURA_TWIPS / TWIPS_POR_PIXEL, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    if (!fundo.isNull())
        p.drawImage(0, 0, fundo);
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    p.setPen(pen);
    // The second point is the bottom right corner, not a size: about (752.7, 93.3), just inside
    // the 755 × 95 image.
    p.drawRect(QRectF(ponto(4, 5), ponto(11290, 1400)));
    p.setFont(platform::make_font(QStringLiteral("Courier New"), 14, true));
    p.setPen(Qt::black);
    // The text's top sits at the given point, as the picture box prints.
    const QPointF origem = ponto(3000, 600);
    // drawText takes the baseline, so the font's ascent is added to the top at pixel (200, 40).
    p.drawText(QPointF(origem.x(), origem.y() + p.fontMetrics().ascent()),
               QStringLiteral("Área reservada para o Logotipo"));
    // The painter must let go of the image before it is returned.
    p.end();
    return img;
}

bool gfun__garante_logotipo(const QString& pasta_dados, const QImage& fundo)
{
    const QString caminho = QDir(pasta_dados).filePath(nome_arquivo_logotipo());
    if (QFileInfo::exists(caminho))
        return false;
    if (!QFileInfo(pasta_dados).isDir())
        return false;
    // The data folder's files are the owner's alone, the logo among them.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    // The BMP is encoded in memory first, so a failed encoding leaves no partial file behind.
    if (!buffer.open(QIODevice::WriteOnly) || !gfun__desenha_logotipo_reservado(fundo).save(&buffer, "BMP"))
        return false;
    return platform::grava_arquivo_conferido(caminho, bmp, nullptr, true);
}

QImage gfun__imagem_logotipo_banco()
{
    if (!database::main_connection_open())
        return QImage();
    const QString slot = QStringLiteral("qry_logotipo");
    QImage img;
    if (gfun__Abre_Tabela(slot, QStringLiteral("select * from logotipo")) == 0) {
        auto& rs = database::recordset(slot);
        if (rs.record_count() >= 1) {
            rs.move_first();
            // Bytes that cannot be decoded give a null image, the same result as an empty table.
            img = QImage::fromData(rs.value(QStringLiteral("imagem_Logotipo")).toByteArray());
        }
    }
    // Reached on every path after the open attempt, including a failed open or no rows.
    gsub__fecha_tabela(slot);
    return img;
}
