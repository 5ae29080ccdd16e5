/*
 * Draws the range editor's sample curve in three layers: a grid with two bands, then the tag box,
 * then the trace on top. The points come from pontos_exemplo_criterio, which filters them at its
 * first call and hands out the same vector afterwards. The drawing function itself is given to the
 * criterio side as a pointer, so it runs when that side asks for a redraw.
 */
#include "options/desenho_exemplo.h"

#include "acquisition/trace_record.h"
#include "display/curve_plot.h"
#include "display/digital_filter.h"
#include "display/display_globals.h"
#include "display/signal_picture.h"
#include "platform/string_table.h"

#include <QGuiApplication>
#include <QScreen>

namespace opcoes {

namespace {

constexpr int kPontos = 500;

// The grid service measures against the two layouts; a narrower screen
// draws as the 800-pixel one instead of asking at every redraw.
int32_t largura_tela()
{
    const QScreen* tela = QGuiApplication::primaryScreen();
    // Without a primary screen the width counts as 1024. A width of 1023 gives 800, while 1280
    // stays 1280.
    const int largura = tela ? tela->geometry().width() : 1024;
    return largura < 1024 ? 800 : largura;
}

const char* const kRotulos[] = {"Pico I", "Pico II", "Pico III", "Pico IV", "Pico V", "Pico VI", "Pico VII"};

} // namespace

const std::vector<float>& pontos_exemplo_criterio()
{
    // The static runs the filter once, at the first call. Samples are counted from 1, so element 0
    // of p is left alone, and the size test keeps a shorter vector from being overrun.
    static const std::vector<float> pontos = criterio::sub__carrega_sinal([](std::vector<float>& p) {
        matriz_amostras m;
        for (int k = 1; k <= kPontos && k < int(p.size()); ++k)
            m(1, k) = p[size_t(k)];
        int16_t n = kPontos;
        gfun__filtro_digital(m, n, 1);
        for (int k = 1; k <= kPontos && k < int(p.size()); ++k)
            p[size_t(k)] = m(1, k);
    });
    return pontos;
}

void gsub__plota_sinal_exemplo(platform::PictureBox& pic, const criterio::desenho_exemplo& d)
{
    gsub__configura_picture(pic, 4295, 910, 0);
    g_sng_fator_latencia = 1;
    parametros_grade_sinal g;
    g.boo_limpar = true;
    g.lng_cor_fundo = 0xC0FFFF;
    g.lng_cor_frente = 0x800000;
    g.byt_divisoes_horizontais = 10;
    g.byt_divisoes_verticais = 10;
    g.str_opcao_grade = QStringLiteral("SIM");
    g.sng_x1 = 50;
    g.sng_y1 = 0;
    g.sng_x2 = 848;
    g.sng_y2 = 4096;
    g.boo_marca_horizontal = true;
    g.boo_marca_vertical = true;
    g.sng_marca_h_x_de = 45;
    g.sng_marca_h_x_ate = 55;
    g.sng_marca_v_y_de = 4096;
    g.sng_marca_v_y_ate = 4146;
    g.int_estilo_grade = 2;
    g.int_estilo_demais = 0;
    g.str_titulo_tempo = platform::LoadResString(8114);
    g.str_titulo_interno = platform::LoadResString(5067);
    g.lng_largura_tela = largura_tela();
    g.sng_janela_tempo = 20;
    g.int_faixas = -1;
    // Forty picture units make one unit of time, starting at the grid's left edge of 50: a limit
    // of 5 lands at 40 * 5 + 50 = 250.
    g.sng_faixa1_de = 40 * d.inicio_limite + 50;
    g.sng_faixa1_ate = 40 * d.fim_limite + 50;
    g.lng_cor_faixa1 = 0xFFFFFF;
    g.sng_faixa2_de = 40 * d.inicio_latencia + 50;
    g.sng_faixa2_ate = 40 * d.fim_latencia + 50;
    g.lng_cor_faixa2 = 0;
    g.sng_fonte_titulos = 8;
    g.sng_fonte_numeros = 7;
    g.boo_filtro_digital = false;
    g.str_inverter_sinal = QString();
    gsub__desenha_grade_sinal(pic, g);

    if (d.pico > 0) {
        const float s = d.inicio_limite;
        pic.setDrawStyle(platform::vbSolid);
        // The box follows the start of the search band. Its text needs a value from 1 to 7,
        // because kRotulos has seven entries counted from 0.
        pic.LineBoxFilled(40 * s - 55, 475, 40 * s + 45, 725, 0);
        if (d.pico <= 7) {
            pic.setFontName(QStringLiteral("Small Fonts"));
            pic.setFontSize(7);
            pic.setFontBold(true);
            pic.setForeColor(0xFFFFFF);
            pic.setCurrentX(40 * s - 50);
            pic.setCurrentY(500);
            pic.Print(QString::fromLatin1(kRotulos[d.pico - 1]));
            pic.setFontBold(false);
        }
    }
    g_sng_fator_latencia = 1;

    const std::vector<float>& pontos = pontos_exemplo_criterio();
    matriz_amostras m;
    for (int k = 1; k <= kPontos && k < int(pontos.size()); ++k)
        m(1, k) = pontos[size_t(k)];
    float primeiro = 0;
    // The slider value becomes a shift of 2 * value - 50: 25 gives no shift, 40 gives 30.
    gsub__plota_sinal(m, kPontos, pic, 0xFF0000, 0, 100, 4096, 100, 598, 1, float(2 * d.deslocamento - 50),
                      QStringLiteral("NAO"), primeiro);
}

void instala_desenho_exemplo_criterio()
{
    criterio::instala_desenho_exemplo(&gsub__plota_sinal_exemplo);
}

} // namespace opcoes
