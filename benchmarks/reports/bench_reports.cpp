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
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Fills the globals g_ini_fabrica, g_ini and g_ondas as well as the view, so it must run before
// the page is drawn. It appends to lsv__exames without clearing it: a second call on the same view
// would list the traces twice.
void onze_tracados(pagina_exame::vista_aquisicao& v)
{
    for (uint8_t c = 0; c <= 9; ++c)
        gsub_carrega_padroes_fabrica(g_ini_fabrica, c);
    // The copy has to follow the loop that loads the factory settings and precede the scale below,
    // which it would otherwise overwrite.
    g_ini = g_ini_fabrica;
    g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
    g_ondas.redimensionar(1, 9, 1, 99);
    v.g_tipo_exame = 1;
    v.g_nome_tipo_exame = QStringLiteral("BERA");
    for (int i = 1; i <= 11; ++i) {
        typ__ondas& t = g_ondas(1, i);
        // The stimulus text runs from 20 to 100 and wraps: trace 1 gets 30, trace 8 gets 100,
        // trace 9 gets 20, and traces 10 and 11 repeat 30 and 40.
        preenche_tracado_click(t, i, QStringLiteral("Esquerdo"), QString::number(20 + 10 * (i % 9)));
        // Spreads the curves evenly, 320 units apart: trace 1 lies at -1480 and trace 11 at 1720.
        t.Sng_Offset_Sinal[1] = float(-1800 + 320 * i);
        // A sine of amplitude 200 around 2047, about 94 samples to a period, so 500 samples hold a
        // little over five waves. The raw and filtered signals are equal, so either choice gives
        // the page the same curve.
        for (int k = 1; k <= 500; ++k)
            t.sng_sinal(1, k) = t.sng_sinal_filtrado(1, k) = 2047 + float(200 * std::sin(k / 15.0));
        for (int s : {1, 3, 5}) {
            // Gives latencies 2.5, 4.5 and 6.5 for the entries 1, 3 and 5.
            t.resultados_analise.Latencia(1, s) = 1.5f + float(s);
            t.resultados_analise.Analise(1, s) = 1;
        }
        v.lsv__exames.push_back({uint8_t(i), true});
    }
    v.cbo__tracados = QStringLiteral("1");
    v.cbo__tracados_itens = 11;
    v.cbo__janela_temporal = QStringLiteral("10ms");
}

// Why the page was not drawn, or "" when it holds the eleven traces.
QString pagina_nao_desenhada(pagina_exame::resultado r, const platform::PictureBox& pic,
                             const platform::PromptScript& script)
{
    if (r != pagina_exame::resultado::construida)
        return bench::com_mensagem(QStringLiteral("the page was not drawn (outcome %1)").arg(int(r)), script);
    // An outcome of construida is not enough: the picture's journal must also hold at least one
    // operation.
    if (pic.journal().empty())
        return QStringLiteral("the page picture holds no drawing");
    return {};
}

// The page of the eleven traces, drawn once.
struct PaginaDesenhada {
    // Declared first so that it exists before the constructor body draws, and kept with the page
    // because the benchmarks read it for later failure messages.
    platform::PromptScript script;
    pagina_exame::vista_aquisicao v;
    platform::PictureBox pic{pagina_exame::LARGURA_PIXELS, pagina_exame::ALTURA_PIXELS};
    // Empty when the page is usable. The constructor only records the reason, so a benchmark must
    // look here before it uses the picture.
    QString erro;
    PaginaDesenhada()
    {
        onze_tracados(v);
        // The drawing is an argument of the check, so it has finished before the journal of the
        // same picture is read.
        erro = pagina_nao_desenhada(pagina_exame::desenha_pagina_exame(pic, v, {}), pic, script);
    }
};

// Why `dir` cannot receive the files, or "".
QString pasta_inutil(const QTemporaryDir& dir)
{
    return dir.isValid() ? QString() : QStringLiteral("no temporary folder: ") + dir.errorString();
}

// Why the file is not the page as a PNG at 192 dpi, or "".
QString png_invalido(const QString& arquivo, const QImage& pagina)
{
    QImageReader leitor(arquivo, "png");
    const QImage lida = leitor.read();
    if (lida.isNull())
        return QStringLiteral("the PNG file does not read back: ") + leitor.errorString();
    if (lida.size() != pagina.size())
        return QStringLiteral("the PNG file holds %1 x %2 pixels, not the page's %3 x %4")
            .arg(lida.width()).arg(lida.height()).arg(pagina.width()).arg(pagina.height());
    // The resolution is kept as whole dots per metre, so it does not convert back exactly: 192 dpi
    // is stored as 7559, which gives 191.9986 and needs the rounding.
    const int dpi = qRound(lida.dotsPerMeterX() * 0.0254);
    if (dpi != 192)
        return QStringLiteral("the PNG file is at %1 dpi, not 192").arg(dpi);
    return {};
}

// Why the file is not a whole PDF of `paginas` pages, or "".
QString pdf_invalido(const QString& arquivo, int paginas)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("the PDF file does not open: ") + f.errorString();
    const QByteArray b = f.readAll();
    // The end is trimmed first because a line break may follow the closing marker.
    if (!b.startsWith("%PDF-") || !b.trimmed().endsWith("%%EOF"))
        return QStringLiteral("the PDF file is not a whole PDF (%1 bytes)").arg(b.size());
    // Counts page objects only: "/Type /Page" matches, while the lookahead rejects the page tree's
    // "/Type /Pages". Latin-1 turns each byte into one character, so the binary parts of the file
    // do not disturb the search.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?!s)"));
    const qsizetype n = QString::fromLatin1(b).count(pagina);
    if (n != paginas)
        return QStringLiteral("the PDF file holds %1 pages, not %2").arg(n).arg(paginas);
    return {};
}

// Times the drawing alone: the traces and the picture are built once before the loop, and each
// pass draws on the same picture.
void BM_PaginaExame(benchmark::State& state)
{
    platform::PromptScript script;
    pagina_exame::vista_aquisicao v;
    onze_tracados(v);
    platform::PictureBox pic(pagina_exame::LARGURA_PIXELS, pagina_exame::ALTURA_PIXELS);
    for (auto _ : state) {
        const auto r = pagina_exame::desenha_pagina_exame(pic, v, {});
        benchmark::DoNotOptimize(r);
        if (r != pagina_exame::resultado::construida) {
            bench::falha(state, pagina_nao_desenhada(r, pic, script));
            break;
        }
    }
    // The loop has already checked each outcome, so construida is passed here just to reach the
    // test for an empty journal. An error reported in the loop keeps its message.
    if (const QString erro = pagina_nao_desenhada(pagina_exame::resultado::construida, pic, script);
        !state.error_occurred() && !erro.isEmpty())
        bench::falha(state, erro);
    state.counters["journal_ops"] = double(pic.journal().size());
}
BENCHMARK(BM_PaginaExame)->Unit(benchmark::kMillisecond);

// The page is drawn before the loop, so only the writing of the file is timed. Each pass writes
// the same path, and the check afterwards reads what the last one left.
void BM_ArquivoPng192(benchmark::State& state)
{
    const PaginaDesenhada pagina;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("picondas.png"));
    // A page that failed to draw is reported ahead of a folder problem, and both end the benchmark
    // before its loop starts.
    if (const QString erro = pagina.erro.isEmpty() ? pasta_inutil(dir) : pagina.erro; !erro.isEmpty()) {
        bench::falha(state, erro);
        return;
    }
    for (auto _ : state) {
        if (!gfun__salva_picture_png(pagina.pic.image(), arquivo)) {
            bench::falha(state, bench::com_mensagem(QStringLiteral("the PNG file was not written"), pagina.script));
            break;
        }
    }
    if (const QString erro = png_invalido(arquivo, pagina.pic.image()); !state.error_occurred() && !erro.isEmpty())
        bench::falha(state, erro);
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
    // The check for two pages below relies on both the history and the graph being visible.
    for (const char* s : {"detal_paciente", "detal_historia_clinica", "detal_grafico_analise", "detal_assinatura"})
        m.visivel[QString::fromLatin1(s)] = true;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("copia.pdf"));
    if (const QString erro = pagina.erro.isEmpty() ? pasta_inutil(dir) : pagina.erro; !erro.isEmpty()) {
        bench::falha(state, erro);
        return;
    }
    // Only grava_pdf is timed; the page image and the report model are reused by each pass.
    for (auto _ : state) {
        if (!relatorio::grava_pdf(m, arquivo)) {
            bench::falha(state, bench::com_mensagem(QStringLiteral("the PDF copy was not written"), pagina.script));
            break;
        }
    }
    // The long history pushes the graph onto a second page.
    if (const QString erro = pdf_invalido(arquivo, 2); !state.error_occurred() && !erro.isEmpty())
        bench::falha(state, erro);
}
BENCHMARK(BM_CopiaPdf)->Unit(benchmark::kMillisecond);

} // namespace

// The drawing code needs a GUI application object; the offscreen option lets it run without a
// display.
int main(int argc, char** argv)
{
    return bench::executa<QApplication>(argc, argv, {.offscreen = true});
}
