#pragma once
// Text written into a picture, and pictures saved as BMP or PNG files at
// 192 dpi: the one picture writer of the program. The analysis menu's and
// the trace picture's figure saves (BMP) and the print dialog's exam
// picture (PNG) all go through it.
#include "platform/picture_box.h"

#include <QImage>
#include <QString>
#include <cstdint>

// Sets the picture's font size and weight, moves its print position to
// (x, y) in its scale and prints the text in its own font and fore colour.
void gsub__Escreve_Picture(platform::PictureBox& picture, int32_t x, int32_t y, float font_size, bool bold,
                           const QString& text);

// Text of a picture-save status (1 "Generic Error." ... 20; any other
// "Unknown GDI+ Error.").
QString fun__texto_erro_gdiplus(int32_t status);
// A status other than 0 shows one box titled "GDI Error": the status text,
// " GDI+ Error:" and the number. Returns the status.
int32_t gfun__gdiplus_verifica_status(int32_t status);

// Status numbers the writers report.
enum status_imagem : int32_t { IMAGEM_OK = 0, IMAGEM_PARAMETRO_INVALIDO = 2, IMAGEM_ERRO_ESCRITA = 7 };

// Quality clamped to 0..100.
int32_t qualidade_imagem(int32_t quality);

// Writes the image as a BMP (quality clamped) or PNG file at 192 × 192 dpi,
// owner-only, encoded in memory and written through a temporary file
// renamed when the drive holds all of it. An image without pixels or a
// file that cannot be written whole shows the status box once and gives
// false; an earlier file of that name is then left byte for byte.
bool gfun__salva_picture_bmp(const QImage& picture, const QString& file_name, int32_t quality);
bool gfun__salva_picture_png(const QImage& picture, const QString& file_name);
