/*
 * Prepares a picture for curves and paints everything that stands behind them. Coordinates are in
 * the picture's user scale, so the scale has to be set before the grid is drawn, and curves go on
 * after it because the grid erases the picture. The grid routine works from back to front:
 * background, frame, bands, lines with their ticks and numbers, then titles and the note. Both
 * drawing routines report an exception themselves and return normally, so a caller gets no sign of
 * a half-drawn picture.
 */
#include "display/signal_picture.h"

#include "display/display_globals.h"
#include "display/vb_float.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/vb_numbers.h"

#include <algorithm>

using platform::PictureBox;

void gsub__configura_picture(PictureBox& picture, float sng_altura_escala, float sng_largura_escala,
                             int16_t int_modo_escala)
{
    try {
        picture.setScaleMode(int_modo_escala);
        picture.setScaleHeight(sng_altura_escala);
        picture.setScaleWidth(sng_largura_escala);
        picture.setAutoRedraw(true);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__configura_picture"), QLatin1String(MODULO_DISPLAY), e,
                                    true);
    }
}

// Only the exact text "SIM" adds the second part. With the filter on and "SIM" the note reads "Obs
// traçado(s): Com filtro digital|Com inversão".
QString nota_grade_sinal(bool boo_filtro_digital, const QString& str_inverter_sinal)
{
    QString nota = QStringLiteral("Obs traçado(s): ");
    nota += boo_filtro_digital ? QStringLiteral("Com filtro digital") : QStringLiteral("Sem filtro digital");
    if (str_inverter_sinal == QLatin1String("SIM"))
        nota += QStringLiteral("|Com inversão");
    return nota;
}

void gsub__desenha_grade_sinal(PictureBox& pic, const parametros_grade_sinal& p)
{
    try {
        pic.setDrawWidth(1);
        if (p.boo_limpar)
            pic.Cls();
        pic.setBackColor(p.lng_cor_fundo);
        pic.setDrawStyle(p.int_estilo_demais);

        pic.LineBox(p.sng_x1, p.sng_y1, p.sng_x2, p.sng_y2, p.lng_cor_frente);

        if (p.int_faixas == -1) {
            // The filled band has to come before the grid lines and ticks, or its fill would cover
            // them. Band 2 is an outline only and lies over band 1 where they overlap.
            pic.LineBoxFilled(p.sng_faixa1_de, p.sng_y1, p.sng_faixa1_ate, p.sng_y2, p.lng_cor_faixa1);
            pic.LineBox(p.sng_faixa2_de, p.sng_y1, p.sng_faixa2_ate, p.sng_y2, p.lng_cor_faixa2);
        }

        // Only the part before the first "|" counts. An empty option gives an empty first part, so
        // no lines are drawn, while ticks and numbers still are.
        const bool grade = p.str_opcao_grade.split(u'|').value(0) == QLatin1String("SIM");

        const float h = display::div_sng(p.sng_y2 - p.sng_y1, float(p.byt_divisoes_horizontais));
        float y = p.sng_y1;
        for (int i = 1; i <= p.byt_divisoes_horizontais; ++i) {
            // The step is added before drawing, so the first line stands one division below the
            // top and the last on the bottom edge. With the default frame the step is 4096 / 10 =
            // 409.6.
            y = display::sng(double(y) + double(h));
            pic.setDrawStyle(p.int_estilo_grade);
            if (grade)
                pic.Line(p.sng_x1, y, p.sng_x2, y, p.lng_cor_frente);
            pic.setDrawStyle(p.int_estilo_demais);
            if (p.boo_marca_horizontal)
                pic.Line(p.sng_marca_h_x_de, y, p.sng_marca_h_x_ate, y, p.int_estilo_demais);
        }

        pic.setForeColor(p.lng_cor_frente);
        pic.setFontName(QStringLiteral("Courier New"));
        pic.setFontSize(p.sng_fonte_numeros);

        // Both values are in scale units. The shift puts a number's left edge before its vertical
        // line so that the text sits around it; the character width estimates how much room a
        // title needs.
        float deslocamento = 0;
        float largura_caracter = 0;
        // Widths under 1024 take the 800 layout, as every window does; a
        // box here would come back on every repaint.
        if (p.lng_largura_tela >= 1024) {
            deslocamento = -40.0f;
            largura_caracter = 14.5f;
        } else {
            deslocamento = -52.0f;
            largura_caracter = 19.0f;
        }

        const float v = display::div_sng(p.sng_x2 - p.sng_x1, float(p.byt_divisoes_verticais));
        float x = p.sng_x1;
        // Starts at 0, unlike the horizontal loop, because the left edge needs its own line and
        // number: ten divisions give eleven numbers.
        for (int i = 0; i <= p.byt_divisoes_verticais; ++i) {
            if (i > 0)
                x = display::sng(double(x) + double(v));
            pic.setDrawStyle(p.int_estilo_grade);
            if (grade)
                pic.Line(x, p.sng_y1, x, p.sng_y2, p.lng_cor_frente);
            pic.setDrawStyle(p.int_estilo_demais);
            if (p.boo_marca_vertical)
                pic.Line(x, p.sng_marca_v_y_de, x, p.sng_marca_v_y_ate, p.lng_cor_frente);
            const float por_divisao = display::div_sng(p.sng_janela_tempo, float(p.byt_divisoes_verticais));
            // The number is worked out from i and not from x, so rounding in the summed x can't
            // reach the text. A 10 ms window with ten divisions and a factor of 2 prints 1.5 at i
            // = 3.
            const float valor = display::div_sng(display::sng(double(por_divisao) * i), g_sng_fator_latencia);
            pic.setCurrentX(x + deslocamento);
            pic.setCurrentY(p.sng_marca_v_y_ate + 10);
            pic.Print(gfun__formata_caracter(vb::CStr(valor), 4, 1));
        }

        pic.setFontSize(p.sng_fonte_titulos);
        pic.setFontBold(true);
        // Sets the title back from the right edge by its estimated width: "T (ms)" has 6
        // characters, so in the wide layout it starts at 898 - 6 × 14.5 = 811.
        pic.setCurrentX(p.sng_x2 - float(p.str_titulo_tempo.size()) * largura_caracter);
        pic.setCurrentY(p.sng_y2 - 160);
        pic.Print(p.str_titulo_tempo);
        // The side title stands left of the frame by its character count;
        // on a picture drawn smaller than its scale the letters are wider
        // than that count says, so it moves left by its real width (never
        // past the edge) and the inner title moves right of it when it must.
        const float largura_lateral = float(pic.TextWidth(p.str_titulo_lateral));
        // The further left of the two estimates wins. "1µV" by count gives 100 - 43.5 - 10 = 46.5;
        // if it really measures 60 it starts at 30 instead. The inner title then stays at 102,
        // since 30 + 60 plus the gap only matters once it passes that.
        const float x_lateral = std::max(
            0.0f, std::min(p.sng_x1 - float(p.str_titulo_lateral.size()) * largura_caracter - 10,
                           p.sng_x1 - largura_lateral - 10));
        const float folga = float(pic.TextWidth(QStringLiteral("  ")));
        const float x_interno = std::max(102.0f, x_lateral + largura_lateral + folga);
        pic.setCurrentX(x_interno);
        pic.setCurrentY(p.sng_y1 + 5);
        pic.Print(p.str_titulo_interno);
        pic.setCurrentX(x_lateral);
        pic.setCurrentY(p.sng_y1);
        pic.Print(p.str_titulo_lateral);

        pic.setForeColor(2);
        pic.setFontSize(8);
        pic.setCurrentX(p.sng_x1 + 10);
        pic.setCurrentY(p.sng_y2 - 250);
        pic.Print(nota_grade_sinal(p.boo_filtro_digital, p.str_inverter_sinal));
        pic.setFontBold(false);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__desenha_grade_sinal"), QLatin1String(MODULO_DISPLAY), e,
                                    true);
    }
}

QString gfun__formata_caracter(const QString& str_texto, int16_t int_largura, uint8_t byt_alinhamento)
{
    // Trim removes blanks only.
    qsizetype ini = 0, fim = str_texto.size();
    while (ini < fim && str_texto.at(ini) == u' ')
        ++ini;
    while (fim > ini && str_texto.at(fim - 1) == u' ')
        --fim;
    // The text itself is neither trimmed nor cut. " 5 " to width 4 counts as one character, gets
    // three blanks and comes out six long; a text already wider than the width gets none.
    int n = int(int_largura) - int(fim - ini);
    // Centring fills on the left only: "abc" to width 8 leaves 5, halved to 2, and becomes "
    // abc".
    if (byt_alinhamento == 2)
        n /= 2;  // truncates towards zero
    const QString brancos = n > 0 ? QString(n, u' ') : QString();
    switch (byt_alinhamento) {
    case 0: return str_texto + brancos;
    case 1:
    case 2: return brancos + str_texto;
    default: return brancos;
    }
}
