/*
 * Draws a two-channel signal into a picture box, with the left trace in blue above the right one
 * in red. prepara_picture clears the box, sets its scale and draws the frame and second ticks;
 * fun__EEG_plota_sinal_BD then repaints only the plot areas inside that frame, so it relies on the
 * same coordinates: x starts at 39 and each second spans 125 units. The picture box holds the
 * state they share.
 */
#include "acquisition_window/eeg_display.h"

#include "display/signal_picture.h"

namespace eeg_display {

int segundos_por_tela(int classe_tela)
{
    return classe_tela >= 1024 ? 9 : 8;
}

void sub__EEG_configura_picture(platform::PictureBox& pic, float sng_ScaleHeight, float sng_ScaleWidh,
                                int16_t int_ScaleMode)
{
    pic.setScaleMode(int_ScaleMode);
    pic.setScaleHeight(sng_ScaleHeight);
    pic.setScaleWidth(sng_ScaleWidh);
    pic.setAutoRedraw(true);
}

// Reads ScaleHeight back from the picture, so the scale must be set first. The right bar ends at w
// * n + 73: with w = 125 and n = 9 that is 1198, inside the width of 1200 set by prepara_picture;
// n = 10 would overrun it (1323 against 1320).
void sub__EEG_configura_controles_picture(platform::PictureBox& pic, int32_t, int32_t n, int64_t cor_barra_direita,
                                          int64_t cor_barra_esquerda, int64_t cor_borda_direita,
                                          int64_t cor_borda_esquerda, int32_t w, int32_t x0, float ym, float h)
{
    const double sh = pic.ScaleHeight();
    pic.LineBox(0, 0, 37, h - 25, cor_borda_esquerda);
    pic.LineBoxFilled(0, 25, 35, h - 40, cor_barra_esquerda);
    pic.LineBox(double(w) * n + 41, 0, double(w) * n + 73, sh - 25, cor_borda_direita);
    pic.LineBoxFilled(double(w) * n + 43, 25, double(w) * n + 71, sh - 40, cor_barra_direita);
    pic.Line(x0, ym, x0 + double(w) * n, ym, COR_MARINHO);
    pic.setFontName(QStringLiteral("Verdana"));
    pic.setFontSize(10);
    pic.setCurrentX(0);
    pic.setCurrentY(1998);
    pic.setFontBold(true);
    pic.setForeColor(COR_AZUL);
    pic.Print(QStringLiteral("OE"));
    pic.setCurrentX(0);
    pic.setCurrentY(6884);
    pic.setFontBold(true);
    pic.setForeColor(COR_VERMELHO);
    pic.Print(QStringLiteral("OD"));
    pic.setFontBold(false);
    pic.setForeColor(COR_MARINHO);
    pic.setFontName(QStringLiteral("Courier New"));
    pic.setFontSize(9);
    pic.setDrawStyle(platform::vbDot);
    for (double y : {90.0, 4206.0, 4986.0, 9102.0})
        pic.Line(x0, y, x0 + double(w) * n, y, COR_MARINHO);
    pic.Line(x0, 2148, 42, 2148, COR_MARINHO);
    pic.Line(x0, 7044, 42, 7044, COR_MARINHO);
    pic.setDrawStyle(platform::vbSolid);
}

void sub__EEG_desenhar_ticks_segundos(platform::PictureBox& pic, int32_t n, float ym, int32_t passo, int32_t taxa,
                                      int64_t cor, int32_t acima, int32_t abaixo, int32_t primeiro)
{
    // A step of zero or less would never pass the loop's limit.
    if (passo <= 0)
        return;
    // With n = 8, step 125 and first tick 39, the limit is 1080 and the last tick falls on 1039,
    // the end of the eighth second.
    for (int32_t x = primeiro; x <= (n + 1) * taxa; x += passo)
        pic.Line(x, double(ym) - acima, x, double(ym) + abaixo, cor);
}

void prepara_picture(platform::PictureBox& pic, int n)
{
    pic.setBackColor(COR_FUNDO_EEG);
    pic.Cls();
    sub__EEG_configura_picture(pic, 9192, float((n + 1) * 120), 0);
    sub__EEG_configura_controles_picture(pic, 120, n, COR_BARRA, COR_BARRA, 0, 0, 125, 39, 4596, 9192);
    sub__EEG_desenhar_ticks_segundos(pic, n, 4596, 125, 120, COR_MARINHO, 100, 100, 39);
}

QString fun__EEG_plota_sinal_BD(platform::PictureBox& pic, const QByteArray& esquerdo, const QByteArray& direito,
                                int32_t f, int32_t n)
{
    const double fim = 125.0 * n + 39;
    // The fills stop 10 units short of the frame lines at 90, 4206, 4986 and 9102, so those
    // survive a redraw; the dotted midlines are erased and must be drawn again.
    pic.LineBoxFilled(39, 100, fim, 4196, COR_FUNDO_EEG);
    pic.LineBoxFilled(39, 4996, fim, 9092, COR_FUNDO_EEG);
    pic.LineBoxFilled(39, 4700, fim, 4950, COR_FUNDO_EEG);
    pic.setDrawStyle(platform::vbDot);
    pic.Line(39, 2148, fim, 2148, COR_MARINHO);
    pic.Line(39, 7044, fim, 7044, COR_MARINHO);
    pic.setDrawStyle(platform::vbSolid);

    const float s = 125.0f / 120.0f;
    float x_anterior = 39;
    float x_seguinte = 39 + s;
    // A second takes 240 bytes, 120 samples of two bytes. For f = 2 the loop starts at byte 481,
    // counted from 1.
    const int64_t c0 = 240LL * f;
    const int64_t c1 = 240LL * (f + n);
    int m = 1;
    int segundo = f + 1;
    // Character k (1-based) of a text; a missing one reads 0.
    auto codigo = [](const QByteArray& t, int64_t k) -> int {
        return k >= 1 && k <= t.size() ? uint8_t(t[qsizetype(k - 1)]) : 0;
    };
    for (int64_t i = c0 + 1; i <= c1;) {
        if ((i - 1) % 240 == 0) {
            pic.LineBoxFilled(125.0 * m + 5, 4700, 125.0 * m + 37, 4950, COR_FUNDO_EEG);
            pic.setCurrentX(125.0 * m - 20);
            pic.setCurrentY(4626);
            pic.setForeColor(COR_MARINHO);
            pic.Print(gfun__formata_caracter(QString::number(segundo), 5, 1));
            ++m;
            ++segundo;
        }
        // Samples are stored low byte first. A value of 2048 lands on the midline, 4196 - 2048 =
        // 2148; values above 4096 are clipped to the top edge.
        const int e0 = 256 * codigo(esquerdo, i + 1) + codigo(esquerdo, i);
        const int e1 = 256 * codigo(esquerdo, i + 3) + codigo(esquerdo, i + 2);
        const int d0 = 256 * codigo(direito, i + 1) + codigo(direito, i);
        const int d1 = 256 * codigo(direito, i + 3) + codigo(direito, i + 2);
        auto clip = [](double y, double lo, double hi) { return y <= lo ? lo : (y >= hi ? hi : y); };
        pic.Line(x_anterior, clip(4196.0 - e0, 100, 4196), x_seguinte, clip(4196.0 - e1, 100, 4196), COR_AZUL);
        pic.Line(x_anterior, clip(9092.0 - d0, 4996, 9092), x_seguinte, clip(9092.0 - d1, 4996, 9092), COR_VERMELHO);
        x_anterior = x_seguinte;
        x_seguinte += s;
        // Only the left text's length ends the plot; a shorter right one continues as zeros on its
        // baseline.
        if (i + 4 > esquerdo.size())
            break;
        i += 2;
    }
    // Whole seconds of the entire left text, not of the plotted window: 2500 bytes give "10 s".
    return QString::number(esquerdo.size() / 240) + QStringLiteral(" s");
}

} // namespace eeg_display
