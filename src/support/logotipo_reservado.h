#pragma once
// The page logo "LogoPag.bmp" of the data folder, printed on the reports:
// when a data folder has none, a placeholder marks the area reserved for
// the logo so that reports keep their layout until the clinic puts its own.
#include <QImage>
#include <QString>

// Name of the page logo file in the data folder.
inline QString nome_arquivo_logotipo() { return QStringLiteral("LogoPag.bmp"); }

// The placeholder: a dotted frame and "Área reservada para o Logotipo" on
// the 11325 × 1425 twip drawing surface (755 × 95 pixels), drawn over
// `fundo` (placed at the top left at its own size) when one is given.
QImage gfun__desenha_logotipo_reservado(const QImage& fundo = QImage());

// Writes the placeholder into `pasta_dados` unless a page logo file is
// there already (whatever its content). Returns true when it wrote one;
// false when the file was there or could not be written.
bool gfun__garante_logotipo(const QString& pasta_dados, const QImage& fundo = QImage());

// The picture the database keeps in table logotipo (first row), the
// drawing surface's background; a null image when there is none or no
// database is connected.
QImage gfun__imagem_logotipo_banco();
