// Time of the exam page (eleven BERA traces with results into the page
// picture), of its PNG file at 192 dpi, and of a two-page report written
// as a PDF copy.
#include "../common/bench_main.h"
#include "../../tests/reports/exam_page_traces.h"
#include "config/typ_ini.h"
#include "platform/prompts.h"
#include "reports/exam_page.h"
#include "platform/picture_files.h"
#include "reports/report_painter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

void onze_tracados(pagina_exame::vista_aquisicao& v)
{
    for (uint8_t c = 0; c <= 9; ++c)
        gsub_carrega_padroes_fabrica(g_ini_fabrica, c);
    g_ini = g_ini_fabrica;
    g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
    g_ondas.redimensionar(1, 9, 1, 99);
    v.g_tipo_exame = 1;
    v.g_nome_tipo_exame = QStringLiteral("BERA");
    for (int i = 1; i <= 11; ++i) {
        typ__ondas& t = g_ondas(1, i);
        preenche_tracado_click(t, i, QStringLiteral("Esquerdo"), QString::number(20 + 10 * (i % 9)));
        t.Sng_Offset_Sinal[1] = float(-1800 + 320 * i);
        for (int k = 1; k <= 500; ++k)
            t.sng_sinal(1, k) = t.sng_sinal_filtrado(1, k) = 2047 + float(200 * std::sin(k / 15.0));
        for (int s : {1, 3, 5}) {
            t.resultados_analise.Latencia(1, s) = 1.5f + float(s);
            t.resultados_analise.Analise(1, s) = 1;
        }
        v.lsv__exames.push_back({uint8_t(i), true});
    }
    v.cbo__tracados = QStringLiteral("1");
    v.cbo__tracados_itens = 11;
    v.cbo__janela_temporal = QStringLiteral("10ms");
}

// The page of the eleven traces, drawn once.
struct PaginaDesenhada {
    platform::PromptScript script;
    pagina_exame::vista_aquisicao v;
    platform::PictureBox pic{pagina_exame::LARGURA_PIXELS, pagina_exame::ALTURA_PIXELS};
    PaginaDesenhada()
    {
        onze_tracados(v);
        pagina_exame::desenha_pagina_exame(pic, v, {});
    }
};

void BM_PaginaExame(benchmark::State& state)
{
    platform::PromptScript script;
    pagina_exame::vista_aquisicao v;
    onze_tracados(v);
    platform::PictureBox pic(pagina_exame::LARGURA_PIXELS, pagina_exame::ALTURA_PIXELS);
    for (auto _ : state) {
        const auto r = pagina_exame::desenha_pagina_exame(pic, v, {});
        benchmark::DoNotOptimize(r);
    }
    state.counters["journal_ops"] = double(pic.journal().size());
}
BENCHMARK(BM_PaginaExame)->Unit(benchmark::kMillisecond);

void BM_ArquivoPng192(benchmark::State& state)
{
    const PaginaDesenhada pagina;
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(gfun__salva_picture_png(pagina.pic.image(), dir.filePath(QStringLiteral("picondas.png"))));
}
BENCHMARK(BM_ArquivoPng192)->Unit(benchmark::kMillisecond);

void BM_CopiaPdf(benchmark::State& state)
{
    const PaginaDesenhada pagina;
    relatorio::modelo_relatorio m;
    m.versao = QStringLiteral("Quorvel-Versão 2.2.0");
    m.nome_copia = QStringLiteral("Laudo:[X.PDF]");
    m.cabecalho_1 = QStringLiteral("Centro de Audiologia");
    m.paciente = {{QStringLiteral("Nome:"), QStringLiteral("Ana Beatriz Lima")}};
    m.historia_clinica = {QStringLiteral("HISTÓRIA CLÍNICA:"), QString(2000, QLatin1Char('x')), 20};
    m.grafico = pagina.pic.image();
    for (const char* s : {"detal_paciente", "detal_historia_clinica", "detal_grafico_analise", "detal_assinatura"})
        m.visivel[QString::fromLatin1(s)] = true;
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(relatorio::grava_pdf(m, dir.filePath(QStringLiteral("copia.pdf"))));
}
BENCHMARK(BM_CopiaPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::executa<QApplication>(argc, argv, {.offscreen = true});
}
