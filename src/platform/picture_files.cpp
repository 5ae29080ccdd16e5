/*
 * Encodes pictures as BMP or PNG in memory, hands the bytes to a checked file write and reports a
 * failure in one message box. Both public savers go through salvar, which raises the status
 * numbers that the text lookup turns into resource strings. A separate helper prints text at a
 * given place in a picture.
 */
#include "platform/picture_files.h"

#include "platform/error_box.h"
#include "platform/gravacao_conferida.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QBuffer>
#include <QImageWriter>

namespace {
constexpr double DPI_ARQUIVO = 192.0;
constexpr double POLEGADAS_POR_METRO = 39.37007874015748;

bool salvar(const QImage& picture, const QString& file_name, const char* formato, int32_t quality)
{
    // Stops before encoding, so the user sees the invalid parameter box and no file is touched.
    if (picture.isNull()) {
        gfun__gdiplus_verifica_status(IMAGEM_PARAMETRO_INVALIDO);
        return false;
    }
    QImage imagem = picture;
    // 192 * 39.37 is rounded to 7559 dots per metre. It is set on a copy, so the caller's image
    // keeps its own resolution.
    const int pontos_por_metro = qRound(DPI_ARQUIVO * POLEGADAS_POR_METRO);
    imagem.setDotsPerMeterX(pontos_por_metro);
    imagem.setDotsPerMeterY(pontos_por_metro);
    // The picture is made whole first, then written with every write
    // checked and its size confirmed: a drive that takes only part of it
    // leaves an earlier file of that name as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    bool ok = buffer.open(QIODevice::WriteOnly);
    if (ok) {
        QImageWriter writer(&buffer, formato);
        // A negative quality means the format has none to set, as for PNG, and leaves the writer's
        // default.
        if (quality >= 0)
            writer.setQuality(quality);
        ok = writer.write(imagem);
    }
    // Short-circuits: bytes from a failed encoding never reach the file, and either failure ends
    // in the same single box.
    ok = ok && platform::grava_arquivo_conferido(file_name, bytes);
    if (!ok)
        gfun__gdiplus_verifica_status(IMAGEM_ERRO_ESCRITA);
    return ok;
}
} // namespace

// The size, weight and print position stay changed in the picture afterwards.
void gsub__Escreve_Picture(platform::PictureBox& picture, int32_t x, int32_t y, float font_size, bool bold,
                           const QString& text)
{
    picture.setFontSize(font_size);
    picture.setFontBold(bold);
    picture.setCurrentX(x);
    picture.setCurrentY(y);
    picture.Print(text);
}

QString fun__texto_erro_gdiplus(int32_t status)
{
    // Entries 30842-30861 hold the status names 1 to 20 in order.
    if (status >= 1 && status <= 20)
        return platform::LoadResString(30842 + status - 1);
    return platform::LoadResString(30839);
}

int32_t gfun__gdiplus_verifica_status(int32_t status)
{
    if (status != 0)
        platform::MsgBox(fun__texto_erro_gdiplus(status) + platform::LoadResString(30840) + QString::number(status),
                         platform::vbOKOnly, platform::LoadResString(30841));
    return status;
}

// Also keeps a negative BMP quality from reaching salvar, where it would mean no quality at all.
int32_t qualidade_imagem(int32_t quality)
{
    return quality > 100 ? 100 : (quality < 0 ? 0 : quality);
}

bool gfun__salva_picture_bmp(const QImage& picture, const QString& file_name, int32_t quality)
{
    return salvar(picture, file_name, "bmp", qualidade_imagem(quality));
}

bool gfun__salva_picture_png(const QImage& picture, const QString& file_name)
{
    return salvar(picture, file_name, "png", -1);
}
