/*
 * Draws one channel's samples as polylines on a picture and prints the curve's label. The plotting
 * turns point numbers into X and samples into limited Y, gathers neighbouring visible segments
 * into a run and sends the run to the picture when it breaks or ends. Label printing sets colour,
 * font and position first, then prints the text built for the dB scale in the settings. Both catch
 * standard exceptions and show them in the error box, so callers get no exception from them.
 */
#include "display/curve_plot.h"

#include "config/typ_ini.h"
#include "display/display_globals.h"
#include "display/vb_float.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

#include <QPointF>
#include <vector>

using platform::PictureBox;

void gsub__plota_sinal(const matriz_amostras& amostras, int16_t n, PictureBox& pic, int32_t lng_cor,
                       float offset, int16_t y_min, int16_t y_max, float x_inicio, float x_fim, uint8_t canal,
                       float deslocamento, const QString& inverter, float& primeiro_ponto)
{
    try {
        const float passo = display::sng(double(display::div_sng(x_fim - x_inicio, float(n))) *
                                         double(g_sng_fator_latencia));
        pic.setForeColor(lng_cor);
        // Mirroring would move the first point, so the offset takes up the difference. With s1 =
        // 2100 and offset 100 it becomes 100 + 2100 - 1996 = 204, and the mirrored point 4096 -
        // 2100 + 204 = 2200 equals the plain 2100 + 100.
        if (inverter == QLatin1String("SIM")) {
            const float s1 = amostras(canal, 1);
            offset = display::sng(double(offset) + s1 - (4096.0f - s1));
        }
        // Any text other than "NAO" mirrors the curve, but only "SIM" gets the offset correction
        // above.
        const bool plano = inverter == QLatin1String("NAO");
        auto y_de = [&](int k) {
            const float s = amostras(canal, k);
            float y = plano ? display::sng(double(s) + offset) : display::sng(double(4096.0f - s) + offset);
            if (y < y_min)
                y = y_min;
            else if (y > y_max)
                y = y_max;
            return y;
        };
        const float origem = x_inicio + deslocamento;
        auto x_de = [&](int k) { return display::sng(double(k) * passo + origem); };
        // Each unbroken run of drawn segments is one polyline, so the whole
        // curve is usually one drawing call; a point that throws stops the
        // curve after the segments before it, which are drawn.
        bool primeiro = true;
        std::vector<QPointF> trecho;
        trecho.reserve(size_t(n > 0 ? n : 0));
        auto desenha_trecho = [&] {
            pic.Polyline(trecho);
            trecho.clear();
        };
        try {
            for (int i = 1; i <= n - 1; ++i) {
                const float ya = y_de(i), yb = y_de(i + 1);
                const float xa = x_de(i), xb = x_de(i + 1);
                // Only the segment's end is tested, so the first segment of a run may start left
                // of 100.
                if (xb >= 100.0f && xb <= 898.0f) {
                    // Inside a run the start is already the last point stored, so only a new run
                    // adds it.
                    if (trecho.empty())
                        trecho.emplace_back(xa, ya);
                    trecho.emplace_back(xb, yb);
                    if (primeiro) {
                        // This is the number of the segment's start point, not of the end that
                        // passed the test.
                        primeiro_ponto = float(i);
                        primeiro = false;
                    }
                } else if (!trecho.empty()) {
                    desenha_trecho();
                }
            }
        } catch (...) {
            desenha_trecho();
            throw;
        }
        desenha_trecho();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__plota_sinal"), QLatin1String(MODULO_DISPLAY), e, true);
    }
}

QString texto_rotulo_sinal(const QString& rotulo, const QString& escala_db, float relacao_nhl)
{
    if (escala_db != QLatin1String("NHL"))
        return rotulo;
    // The level is read from the four characters after the first three: "XX-80 E" with a
    // difference of 30 gives 80 - 30 and prints as "XX-50E", the inner space being dropped.
    QString meio = rotulo.mid(3, 4).trimmed();
    meio.remove(u'E').remove(u'D').remove(u'A');
    const float nivel = display::sng(vb::Val(meio) - double(relacao_nhl));
    // An ending in "r" or "a" keeps two closing characters, any other ending one.
    const QString fim = (rotulo.endsWith(u'r') || rotulo.endsWith(u'a')) ? rotulo.right(2) : rotulo.right(1);
    return rotulo.left(3) + vb::CStr(nivel) + fim;
}

void gsub__insere_rotulo_sinal_plotado(const QString& rotulo, PictureBox& pic, int32_t lng_cor, float x, float& y,
                                       const QString& fonte, float tamanho)
{
    gsub__insere_rotulo_sinal_plotado(rotulo, pic, lng_cor, x, y, fonte, tamanho, g_ini.sng_gerais_relacao_db_NHL);
}

void gsub__insere_rotulo_sinal_plotado(const QString& rotulo, PictureBox& pic, int32_t lng_cor, float x, float& y,
                                       const QString& fonte, float tamanho, float relacao_nhl)
{
    try {
        pic.setForeColor(lng_cor);
        pic.setFontName(fonte);
        pic.setFontSize(tamanho);
        pic.setCurrentX(x);
        // The limit is written to the caller's y, so the caller sees the height really used.
        if (y > 4096)
            y = 4096;
        else if (y < 187)
            y = 187;
        pic.setCurrentY(y);
        pic.Print(texto_rotulo_sinal(rotulo, g_ini.str_gerais_escala_dB, relacao_nhl));
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__insere_rotulo_sinal_plotado"),
                                    QLatin1String(MODULO_DISPLAY), e, true);
    }
}
