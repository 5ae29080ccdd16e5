// Drawing speed of a full consultation on the trace picture: the grid and
// every curve of 99 traces, as the trace view paints them on one repaint.
#include "display/curve_plot.h"
#include "display/display_globals.h"
#include "display/signal_picture.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// The trace picture of the 1024 layout, in pixels.
constexpr int LARGURA_PX = 800, ALTURA_PX = 380;

matriz_amostras curva(int n, int semente)
{
    matriz_amostras m;
    for (uint8_t c = 1; c <= 6; ++c)
        for (int i = 1; i <= n; ++i)
            m(c, i) = 2047.0f + 300.0f * std::sin(0.02f * float(i * c + semente)) +
                      float((i * 7919 + semente * 31 + c) % 97) - 48.0f;
    return m;
}

parametros_grade_sinal grade()
{
    parametros_grade_sinal g;
    g.lng_cor_fundo = 0xC0FFFF;
    g.lng_cor_frente = 0x800000;
    g.boo_marca_horizontal = g.boo_marca_vertical = true;
    g.sng_marca_h_x_de = 95;
    g.sng_marca_h_x_ate = 105;
    g.sng_marca_v_y_de = 4096;
    g.sng_marca_v_y_ate = 4146;
    g.str_titulo_tempo = QStringLiteral("T (ms)");
    g.str_titulo_interno = QStringLiteral("por divisão");
    g.str_titulo_lateral = QStringLiteral("1mV");
    g.sng_fonte_numeros = 7;
    return g;
}

// One repaint: grid, then `canais` curves of each of 99 traces with their labels.
void repintura(benchmark::State& state, int canais)
{
    const int n = 1000;
    std::vector<matriz_amostras> tracados;
    for (int t = 0; t < 99; ++t)
        tracados.push_back(curva(n, t));
    platform::PictureBox pic(LARGURA_PX, ALTURA_PX);
    g_sng_fator_latencia = 1.0f;
    const parametros_grade_sinal g = grade();
    for (auto _ : state) {
        gsub__configura_picture(pic, 4295, 910, 0);
        gsub__desenha_grade_sinal(pic, g);
        for (int t = 0; t < 99; ++t)
            for (int c = 1; c <= canais; ++c) {
                float primeiro = 0;
                gsub__plota_sinal(tracados[size_t(t)], int16_t(n), pic, c % 2 ? 0xFF0000 : 0x0000FF,
                                  float(t * 10 - 500), 0, 4096, 100, 898, uint8_t(c), 0, QStringLiteral("NAO"),
                                  primeiro);
                float y = 2047.0f + float(t * 10 - 500);
                gsub__insere_rotulo_sinal_plotado(QStringLiteral("01-080E"), pic, 0xFF0000, 2.0f, y,
                                                  QStringLiteral("Small Fonts"), 6.75f);
            }
        // The window shows the finished picture.
        benchmark::DoNotOptimize(pic.image().constBits());
    }
    state.counters["curvas"] = 99.0 * canais;
}

void BM_Consulta_99_tracados_2_canais(benchmark::State& state) { repintura(state, 2); }
void BM_P300_99_tracados_6_curvas(benchmark::State& state) { repintura(state, 6); }

} // namespace

BENCHMARK(BM_Consulta_99_tracados_2_canais)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P300_99_tracados_6_curvas)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
