#pragma once
// The program's title picture, drawn by the program itself: a night-blue
// field with a faint measuring grid, an evoked-potential trace (waves I to
// V, the fifth the tallest) and the name "Quorvel". The splash and the
// about box show it; the top right stays dark for the white version texts.
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace support {

// Draws the picture over `area`; `subtitulo` (may be empty) goes under the name.
void desenha_titulo_quorvel(QPainter& p, const QRect& area, const QString& subtitulo);

// The picture at a size.
QImage imagem_titulo_quorvel(const QSize& tamanho, const QString& subtitulo);

} // namespace support
