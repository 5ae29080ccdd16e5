// Draws one synthetic brainstem response the way the acquisition window's
// trace view does (scale, grid, rescaled and filtered curves, delay shift,
// labels, marker lines) and checks the picture that results. With
// QUORVEL_SCREENS_DIR set, the picture is also kept there as
// display_trace.png for people to look at.
#include "common/test_support.h"
#include "display/curve_plot.h"
#include "display/delay_shift.h"
#include "display/digital_filter.h"
#include "display/display_globals.h"
#include "display/display_scale.h"
#include "display/marker_lines.h"
#include "display/signal_picture.h"
#include "platform/prompts.h"
#include "platform/startup_globals.h"

#include <QDir>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using platform::PictureBox;
using platform::picture_op;

namespace {

// Peaks I, III and V of a click response at 80 dB, in 12-bit units above
// the zero line, with a slow after-wave and a little deterministic noise,
// as an insert earphone records them: 0.9 ms later than their latencies.
float bera(int i, float escala_ouvido)
{
    const double t = i / 50.0 - 0.9;  // 500 samples over 10 ms
    auto onda = [&](double centro, double largura, double altura) {
        return altura * std::exp(-std::pow((t - centro) / largura, 2));
    };
    double v = onda(1.6, 0.18, 140) - onda(2.1, 0.2, 60) + onda(2.8, 0.2, 50) + onda(3.7, 0.22, 120) -
               onda(4.4, 0.25, 70) + onda(5.0, 0.2, 80) + onda(5.6, 0.25, 210) - onda(6.6, 0.45, 190) +
               40 * std::sin(t * 0.9);
    const double ruido = 18 * std::sin(i * 12.9898) * std::cos(i * 78.233);
    return float(2047 + escala_ouvido * v + ruido);
}

} // namespace

TEST(TracePictureRender, SyntheticBeraTraceIsDrawnAsTheTraceViewDrawsIt)
{
    platform::PromptScript script;
    g_boo_modo_ajuste = false;
    g_boo_manter_offset_sinal = false;
    g_sng_fator_latencia = 1.0f;

    typ__ondas r;
    r.str_numero_de_amostras = QStringLiteral("500");
    r.Str_Janela_Temporal = QStringLiteral("10ms");
    r.str_tipo_de_fone = QStringLiteral("E-A-RTONE 3A");
    r.str_rotulo_tracado = QStringLiteral("01-080E");
    r.Str_Fundo_Escala_Sinal_Aquisitado[1] = QStringLiteral("1µV");
    for (int i = 1; i <= 500; ++i) {
        r.sng_sinal(1, i) = bera(i, 1.0f);
        r.sng_sinal(2, i) = bera(i, 0.8f);
    }
    r.sng_sinal_filtrado = r.sng_sinal;
    int16_t n = 500;
    for (uint8_t c : {uint8_t(1), uint8_t(2)}) {
        int16_t contagem = n;
        gfun__filtro_digital(r.sng_sinal_filtrado, contagem, c);
    }
    r.Sng_Offset_Sinal[1] = -900;
    r.Sng_Offset_Sinal[2] = 700;
    r.sng_posicao_inicio_sinal[1] = r.Sng_Offset_Sinal[1] + r.sng_sinal(1, 1);
    r.sng_posicao_inicio_sinal[2] = r.Sng_Offset_Sinal[2] + r.sng_sinal(2, 1);
    r.resultados_analise.Latencia(1, 1) = 1.6f;
    r.resultados_analise.Latencia(1, 3) = 3.7f;
    r.resultados_analise.Latencia(1, 5) = 5.6f;

    PictureBox pic(760, 420);
    gsub__configura_picture(pic, 4295, 910, 0);
    const float desloc = gfun__retorna_deslocamento_fone(0.9f, 798, 10.0f / g_sng_fator_latencia, r.str_tipo_de_fone);
    EXPECT_FLOAT_EQ(desloc, -71.82f);

    parametros_grade_sinal g;
    g.boo_limpar = true;
    g.lng_cor_fundo = 0xC0FFFF;
    g.lng_cor_frente = 0x800000;
    g.str_opcao_grade = QStringLiteral("SIM");
    g.boo_marca_horizontal = g.boo_marca_vertical = true;
    g.sng_marca_h_x_de = 95;
    g.sng_marca_h_x_ate = 105;
    g.sng_marca_v_y_de = 4096;
    g.sng_marca_v_y_ate = 4146;
    g.int_estilo_grade = 2;
    g.int_estilo_demais = 0;
    g.str_titulo_tempo = QStringLiteral("T (ms)");
    g.str_titulo_interno = QStringLiteral("por divisão");
    g.str_titulo_lateral = QStringLiteral("1mV");
    g.lng_largura_tela = 1024;
    g.sng_janela_tempo = 10;
    g.sng_fonte_titulos = 8;
    g.sng_fonte_numeros = 7;
    g.boo_filtro_digital = true;
    g.str_inverter_sinal = QStringLiteral("SIM");
    gsub__desenha_grade_sinal(pic, g);

    const int32_t cores[3] = {0, 0xFF0000, 0x0000FF};
    for (uint8_t c : {uint8_t(1), uint8_t(2)}) {
        matriz_amostras trabalho;
        gsub__aplica_relacao_fundo_escala(trabalho, r.sng_sinal_filtrado, n, QStringLiteral("500nV"),
                                          r.Str_Fundo_Escala_Sinal_Aquisitado[1], c, r);
        float primeiro = 0;
        // Drawn inverted, vertex-positive peaks up.
        gsub__plota_sinal(trabalho, n, pic, cores[c], r.Sng_Offset_Sinal[c], 0, 4096, 100, 898, c, desloc,
                          QStringLiteral("SIM"), primeiro);
        // The delay hides the first 0.9 ms: point 45 stands on X 100, so the
        // segment that ends there is the first drawn.
        EXPECT_EQ(primeiro, 44.0f) << int(c);
        r.sng_posicao_rotulo[c] = trabalho(c, 1);
        float y = r.Sng_Offset_Sinal[c] + r.sng_posicao_rotulo[c];
        gsub__insere_rotulo_sinal_plotado(r.str_rotulo_tracado, pic,
                                          cores[c], 2.0f, y, QStringLiteral("Small Fonts"), 6.75f);
    }

    linhas_marcadoras linhas;
    sub__sinalizacao_linhas_habilitar(linhas, 1, 1, 1, 7, true, r);
    for (int k = 0; k < 8; ++k)
        if (linhas.visivel[size_t(k)])
            pic.Line(linhas.left[size_t(k)], 0, linhas.left[size_t(k)], 4295, 0x000080);
    EXPECT_TRUE(script.messages().empty());

    // Every curve point was drawn inside the frame; the first point keeps its height.
    int segmentos_azuis = 0, segmentos_vermelhos = 0;
    for (const picture_op& op : pic.journal_lines()) {
        if (op.kind != picture_op::line)
            continue;
        if (op.color == 0xFF0000)
            ++segmentos_azuis;
        if (op.color == 0x0000FF)
            ++segmentos_vermelhos;
    }
    EXPECT_EQ(segmentos_azuis, 499 - 43);
    EXPECT_EQ(segmentos_vermelhos, 499 - 43);
    // Inverted and shifted by the delay, the highest point of the blue curve
    // (the smallest Y) is peak V, drawn at its 5.6 ms latency.
    double menor_y = 1e9, x_do_menor = 0;
    for (const picture_op& op : pic.journal_lines())
        if (op.kind == picture_op::line && op.color == 0xFF0000 && op.y2 < menor_y) {
            menor_y = op.y2;
            x_do_menor = op.x2;
        }
    EXPECT_NEAR(x_do_menor, 100 + 5.6 * 79.8, 8.0);
    // Marker lines of peaks I, III and V stand on the delayed curve's samples.
    EXPECT_NEAR(linhas.left[0], 100 + (80 + 45) * 1.596 - 71.82, 1e-2);
    EXPECT_NEAR(linhas.left[4], 100 + (280 + 45) * 1.596 - 71.82, 1e-2);
    // The blue curve is painted inside the plot area.
    int azuis = 0;
    const QImage& img = pic.image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = int(pic.to_px_x(100)); x <= int(pic.to_px_x(898)); ++x)
            azuis += img.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_GT(azuis, 300);

    testsupport::TempDir dir;
    ASSERT_TRUE(pic.save_png(dir.file(QStringLiteral("display_trace.png"))));
    QImage lida(dir.file(QStringLiteral("display_trace.png")));
    EXPECT_EQ(lida.size(), QSize(760, 420));
    const QByteArray destino = qgetenv("QUORVEL_SCREENS_DIR");
    if (!destino.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(destino));
        EXPECT_TRUE(pic.save_png(QDir(QString::fromLocal8Bit(destino)).filePath(QStringLiteral("display_trace.png"))));
    }
}
