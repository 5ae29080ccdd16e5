/*
 * Writes pictures to image files and puts text on a picture box. The BMP and PNG savers share one
 * routine, which stamps the resolution, encodes the image and replaces the target only after a
 * complete write. Its failures go through the status check, which turns the code into a message
 * box, so a caller that gets false need not report it again.
 */
#include "reports/picture_files.h"

#include "platform/error_box.h"
#include "platform/prompts.h"

#include <QImageWriter>
#include <QSaveFile>

namespace {
constexpr double DPI_ARQUIVO = 192.0;
constexpr double POLEGADAS_POR_METRO = 39.37007874015748;

bool salvar(const QImage& picture, const QString& file_name, const char* formato, int32_t quality)
{
    // A null image stops here, before the target file is opened.
    if (picture.isNull()) {
        gfun__gdiplus_verifica_status(IMAGEM_PARAMETRO_INVALIDO);
        return false;
    }
    QImage imagem = picture;
    // Image files hold dots per metre: 192 × 39.37 rounds to 7559. Only the stored resolution
    // changes, not the pixels.
    const int pontos_por_metro = qRound(DPI_ARQUIVO * POLEGADAS_POR_METRO);
    imagem.setDotsPerMeterX(pontos_por_metro);
    imagem.setDotsPerMeterY(pontos_por_metro);
    QSaveFile arquivo(file_name);
    bool ok = arquivo.open(QIODevice::WriteOnly);
    if (ok) {
        QImageWriter writer(&arquivo, formato);
        // A negative quality leaves the writer's default in place; the PNG saver passes -1 for
        // this.
        if (quality >= 0)
            writer.setQuality(quality);
        // QSaveFile writes to a temporary file until commit, so a failed write leaves an existing
        // file as it was.
        ok = writer.write(imagem) && arquivo.commit();
    }
    if (!ok) {
        arquivo.cancelWriting();
        gfun__gdiplus_verifica_status(IMAGEM_ERRO_ESCRITA);
    }
    return ok;
}
} // namespace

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
    static const char* const textos[] = {
        "Generic Error.", "Invalid Parameter.", "Out Of Memory.", "Object Busy.", "Insufficient Buffer.",
        "Not Implemented.", "Win32 Error.", "Wrong State.", "Aborted.", "File Not Found.", "Value Overflow.",
        "Access Denied.", "Unknown Image Format.", "FontFamily Not Found.", "FontStyle Not Found.",
        "Not TrueType Font.", "Unsupported Gdiplus Version.", "Gdiplus Not Initialized.",
        "Property Not Found.", "Property Not Supported."};
    // Codes start at 1 and the table at 0: status 2 gives textos[1], "Invalid Parameter."
    if (status >= 1 && status <= 20)
        return QString::fromLatin1(textos[status - 1]);
    return QStringLiteral("Unknown GDI+ Error.");
}

int32_t gfun__gdiplus_verifica_status(int32_t status)
{
    if (status != 0)
        platform::MsgBox(fun__texto_erro_gdiplus(status) + QStringLiteral(" GDI+ Error:") + QString::number(status),
                         platform::vbOKOnly, QStringLiteral("GDI Error"));
    return status;
}

int32_t qualidade_imagem(int32_t quality)
{
    // Clamped to 0..100, so -5 becomes 0 and does not select the writer's default.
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
