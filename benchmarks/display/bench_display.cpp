// Drawing speed of a full consultation on the trace picture: the grid and
// every curve of 99 traces, as the trace view paints them on one repaint.
#include "display/curve_plot.h"
#include "display/display_globals.h"
#include "display/signal_picture.h"
#include "display/trace_view.h"
#include "config/typ_ini.h"
#include "../common/bench_main.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// The trace picture of the 1024 layout, in pixels.
constexpr int LARGURA_PX = 800, ALTURA_PX = 380;

// Fills channels 1 to 6 and samples 1 to n, both counted from 1, with a sine about 2047 plus a
// repeatable jitter of -48 to 48. The seed shifts the phase, and a higher channel oscillates
// faster. With seed 0, channel 1 and sample 1, the sine adds 6 and the jitter is 63 - 48 = 15,
// which gives about 2068.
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
    // The marks are in the scale set by gsub__configura_picture, not in pixels: 4146 lies far
    // beyond the 380 pixels of height but within 4295.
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

// Why the picture does not hold `curvas` curves of more than `pontos`
// points each and, with `rotulos`, as many labels, or "".
QString desenho_incompleto(const platform::PictureBox& pic, int curvas, int pontos, bool rotulos)
{
    int desenhadas = 0, escritos = 0;
    for (const platform::picture_op& o : pic.journal()) {
        // A polyline counts as a curve when it has more than `pontos` points, so short lines are
        // left out. With a limit of 500, a curve of 1000 points passes and one cut to half does
        // not.
        desenhadas += o.kind == platform::picture_op::polyline && int(o.points.size()) > pontos ? 1 : 0;
        // Labels are recognised by the start of their text, which must match the label the callers
        // draw, "01-080E".
        escritos += o.kind == platform::picture_op::text && o.str.startsWith(QLatin1String("01-080")) ? 1 : 0;
    }
    // The count must be exact: a curve too many, such as one left from an earlier repaint, fails
    // as well as one missing.
    if (desenhadas != curvas)
        return QStringLiteral("the picture holds %1 curves, not %2").arg(desenhadas).arg(curvas);
    if (rotulos && escritos != curvas)
        return QStringLiteral("the picture holds %1 curve labels, not %2").arg(escritos).arg(curvas);
    return {};
}

// One repaint: grid, then `canais` curves of each of 99 traces with their labels.
void repintura(benchmark::State& state, int canais)
{
    const int n = 1000;
    // The samples are computed before the loop, so that only the drawing is timed.
    std::vector<matriz_amostras> tracados;
    for (int t = 0; t < 99; ++t)
        tracados.push_back(curva(n, t));
    platform::PictureBox pic(LARGURA_PX, ALTURA_PX);
    g_sng_fator_latencia = 1.0f;
    const parametros_grade_sinal g = grade();
    for (auto _ : state) {
        // The scale has to be set before the grid and the curves. The check after the loop expects
        // the curves of a single repaint, so the journal must not pile up from pass to pass.
        gsub__configura_picture(pic, 4295, 910, 0);
        gsub__desenha_grade_sinal(pic, g);
        for (int t = 0; t < 99; ++t)
            for (int c = 1; c <= canais; ++c) {
                float primeiro = 0;
                // The offset spreads the traces over the height, from -500 for the first to 480
                // for the last; odd and even curves alternate in colour.
                gsub__plota_sinal(tracados[size_t(t)], int16_t(n), pic, c % 2 ? 0xFF0000 : 0x0000FF,
                                  float(t * 10 - 500), 0, 4096, 100, 898, uint8_t(c), 0, QStringLiteral("NAO"),
                                  primeiro);
                // The label sits at the centre line of its curve, 2047 plus the same offset: 1547
                // for the first trace and 2527 for the last.
                float y = 2047.0f + float(t * 10 - 500);
                gsub__insere_rotulo_sinal_plotado(QStringLiteral("01-080E"), pic, 0xFF0000, 2.0f, y,
                                                  QStringLiteral("Small Fonts"), 6.75f);
            }
        // The window shows the finished picture.
        benchmark::DoNotOptimize(pic.image().constBits());
    }
    state.counters["curvas"] = 99.0 * canais;
    // Every curve stands whole (its 1000 points inside the picture's X range).
    if (const QString erro = desenho_incompleto(pic, 99 * canais, 500, true); !erro.isEmpty())
        bench::falha(state, erro);
}

void BM_Consulta_99_tracados_2_canais(benchmark::State& state) { repintura(state, 2); }
void BM_P300_99_tracados_6_curvas(benchmark::State& state) { repintura(state, 6); }

// The whole trace view of the window: 99 checked traces of 1000 points,
// rescaled, drawn, labelled (P300 with its frequent and rare curves).
void vista_completa(benchmark::State& state, uint8_t tipo, bool raro_frequente, int esperadas)
{
    g_ini.str_aquisicao_utilizar_grade = QStringLiteral("SIM");
    g_ini.str_aquisicao_ondas_background_coloridas = QStringLiteral("SIM");
    g_ini.exame[tipo].str_tracado_em_analise = QStringLiteral("1");
    // Exam types 1 to 9 by traces 1 to 99. The types used below, 1 and 4, fall inside, and the
    // storage must exist before the traces are filled.
    g_ondas.redimensionar(1, 9, 1, 99);
    janela_vista j;
    j.g_tipo_exame = tipo;
    j.cbo_tracados = QStringLiteral("1");
    j.itens_cbo_tracados = 99;
    for (int t = 1; t <= 99; ++t) {
        // A reference into the shared store, so the trace is filled in place, where the view reads
        // it.
        typ__ondas& r = g_ondas(tipo, t);
        r.boo_possui_sinal = true;
        r.str_numero_de_amostras = QStringLiteral("1000");
        r.Str_Janela_Temporal = QStringLiteral("10ms");
        r.Str_Ouvido_visualizado = QStringLiteral("Ambos");
        r.str_tipo_de_fone = QStringLiteral("TDH-39");
        r.str_rotulo_tracado = QStringLiteral("01-080E");
        r.sng_sinal = curva(1000, t);
        for (uint8_t c = 1; c <= 6; ++c) {
            r.Str_Fundo_Escala_Sinal_Aquisitado[c] = QStringLiteral("1µV");
            r.Sng_Offset_Sinal[c] = float(t * 10 - 500);
            // Offset plus first sample, so sng_sinal must be filled first. For trace 1, channel 1:
            // -490 + 2105 gives about 1615.
            r.sng_posicao_inicio_sinal[c] = r.Sng_Offset_Sinal[c] + r.sng_sinal(c, 1);
        }
        // The entry carries the trace number and its check mark; without the mark the trace would
        // not count as chosen.
        j.lsv_exames.push_back({uint8_t(t), true});
    }
    argumentos_vista a;
    a.byt_cod_tracado = 1;
    a.str_fundo_escala = QStringLiteral("1µV");
    a.boo_mostrar_raro_frequente = raro_frequente;
    platform::PictureBox pic(LARGURA_PX, ALTURA_PX);
    g_sng_fator_latencia = 1.0f;
    int curvas = 0;
    for (auto _ : state) {
        // Keeps the view's own count from the last repaint for the counter and the error text; the
        // check below counts the journal instead.
        curvas = sub__coloca_sinal_aquisitado_e_faixa_analise(pic, a, j, g_ondas).curvas;
        benchmark::DoNotOptimize(pic.image().constBits());
    }
    state.counters["curvas"] = curvas;
    // Both ears of every trace, P300 with its frequent and rare curves.
    if (const QString erro = desenho_incompleto(pic, esperadas, 500, false); !erro.isEmpty())
        bench::falha(state, QStringLiteral("%1 (the view counted %2)").arg(erro).arg(curvas));
    // Frees the shared traces, so the next benchmark does not start with them. This has to wait
    // until the loop is done, because the view draws from them.
    g_ondas.apagar();
}

// Two curves for each of 99 traces, one per ear: 198.
void BM_Vista_BERA_99_tracados(benchmark::State& state) { vista_completa(state, 1, false, 198); }
// Six curves for each of 99 traces, hence 594; this is why the test data fills six channels.
void BM_Vista_P300_99_tracados_raro_frequente(benchmark::State& state) { vista_completa(state, 4, true, 594); }

} // namespace

BENCHMARK(BM_Consulta_99_tracados_2_canais)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P300_99_tracados_6_curvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vista_BERA_99_tracados)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vista_P300_99_tracados_raro_frequente)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this must come first. The
    // offscreen platform lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The pictures draw text, and Qt's fonts need a QGuiApplication that lives until the
    // benchmarks are done.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
