/*
 * Checks the trace view by drawing it into an in-memory picture and reading back the journal of
 * drawing operations: polylines for curves, texts for labels and axis numbers. The view tests
 * share a fixture that sets global settings and fills the global trace table, then vary the window
 * state, the arguments and the hooks before calling the view. The remaining tests call the helper
 * functions around it with tables of inputs and expected results: analysis band, cursor readout,
 * stimulus counters, label under the cursor, ear keys and enlarged area. Most of the drawing
 * checks depend on globals, so these have to be set before the view is called.
 */
#include "config/typ_ini.h"
#include "display/display_globals.h"
#include "display/trace_view.h"
#include "platform/prompts.h"
#include "platform/startup_globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <gtest/gtest.h>

using platform::PictureBox;
using platform::picture_op;

namespace {

// Fixture for the view tests. The view takes its input from two places, the members here and the
// globals g_ini, g_ondas and g_sng_fator_latencia, so a test prepares both. The default state is a
// 10 ms axis at latency factor 1 with trace 1 selected; a test adds its traces with tracado() and
// its own list rows.
struct Vista : ::testing::Test {
    PictureBox pic{800, 380};
    platform::PromptScript script;
    janela_vista j;
    argumentos_vista a;
    void SetUp() override
    {
        g_sng_fator_latencia = 1.0f;
        g_boo_modo_ajuste = false;
        g_boo_manter_offset_sinal = false;
        g_ini.str_aquisicao_utilizar_grade = QStringLiteral("SIM");
        g_ini.str_aquisicao_ondas_background_coloridas = QStringLiteral("SIM");
        g_ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;
        // One test changes the entry of its exam type, and g_ini outlives the test, so the whole
        // array is put back here rather than in TearDown.
        for (auto& e : g_ini.exame)
            e.str_tracado_em_analise = QStringLiteral("1");
        // The bounds are exam types 1 to 9 and trace codes 1 to 99. This has to come before
        // tracado(), which takes a reference into the table.
        g_ondas.redimensionar(1, 9, 1, 99);
        j.cbo_tracados = QStringLiteral("1");
        j.itens_cbo_tracados = 3;
        a.byt_cod_tracado = 1;
        a.str_fundo_escala = QStringLiteral("1µV");
    }
    // The trace table and the latency factor are global: records or a zoom left behind would reach
    // the tests that run next, including those outside this fixture.
    void TearDown() override
    {
        g_sng_fator_latencia = 1.0f;
        g_ondas.apagar();
    }
    // Fills one record of the global table and returns a reference to it, so a test can change
    // single fields afterwards. Calling it again for the same type and code writes these fields
    // anew, which undoes such changes, the transducer among them.
    typ__ondas& tracado(uint8_t tipo, uint8_t codigo, const QString& janela = QStringLiteral("10ms"),
                        const QString& ouvido = QStringLiteral("Ambos"), int n = 500)
    {
        typ__ondas& r = g_ondas(tipo, codigo);
        r.boo_possui_sinal = true;
        r.str_numero_de_amostras = QString::number(n);
        r.Str_Janela_Temporal = janela;
        r.Str_Ouvido_visualizado = ouvido;
        r.str_tipo_de_fone = QStringLiteral("TDH-39");
        // The code is padded with zeros to two digits: 1 gives "01-080E", the text by which the
        // tests find the trace's label.
        r.str_rotulo_tracado = QStringLiteral("%1-080E").arg(codigo, 2, 10, QLatin1Char('0'));
        for (uint8_t c = 1; c <= 6; ++c) {
            r.Str_Fundo_Escala_Sinal_Aquisitado[c] = QStringLiteral("1µV");
            // The six channels carry the same wave, so the offset alone tells their curves apart:
            // channel 1 is raised by 100, channel 5 by 500.
            r.Sng_Offset_Sinal[c] = float(c * 100);
            // Offset plus the zero line of 2047, not plus the first sample, which is about 2052.5.
            r.sng_posicao_inicio_sinal[c] = float(c * 100) + 2047.0f;
            for (int i = 1; i <= n; ++i)
                r.sng_sinal(c, i) = 2047.0f + float(50 * std::sin(i / 9.0));
        }
        // With the filtered samples equal to the raw ones, a height worked out from sng_sinal
        // holds whichever of the two matrices is drawn.
        r.sng_sinal_filtrado = r.sng_sinal;
        return r;
    }
    // Picks the curves out of the journal in the order they were drawn. The view draws a curve as
    // a single polyline, so the size of the result is the number of curves and its index follows
    // the list order.
    std::vector<picture_op> polylines() const
    {
        std::vector<picture_op> r;
        for (const picture_op& op : pic.journal())
            if (op.kind == picture_op::polyline)
                r.push_back(op);
        return r;
    }
    // Returns the axis numbers and titles along with the trace labels, so the tests look for
    // single texts instead of comparing the whole list.
    QStringList textos() const
    {
        QStringList t;
        for (const picture_op& op : pic.journal())
            if (op.kind == picture_op::text)
                t << op.str;
        return t;
    }
};

} // namespace

TEST_F(Vista, SelectedTraceIsDrawnUncheckedCheckedOnesTooOtherWindowsNot)
{
    tracado(1, 1);
    tracado(1, 2);
    tracado(1, 3, QStringLiteral("20ms"));
    // Each row holds a trace code and its tick. Trace 1 is unticked but selected in cbo_tracados,
    // so it is drawn all the same; trace 3 is ticked, but its 20 ms window does not fit the
    // selected trace's 10 ms axis.
    j.lsv_exames = {{3, true}, {2, true}, {1, false}};
    const resultado_vista r = sub__coloca_sinal_aquisitado_e_faixa_analise(pic, a, j, g_ondas);
    EXPECT_EQ(r.curvas, 4);  // traces 2 and 1, both ears; trace 3 (20 ms) left out
    const QStringList t = textos();
    EXPECT_TRUE(t.contains(QStringLiteral("01-080E")));
    EXPECT_TRUE(t.contains(QStringLiteral("02-080E")));
    EXPECT_FALSE(t.contains(QStringLiteral("03-080E")));
    // List order: trace 2 first; blue then red.
    const auto p = polylines();
    // An ASSERT, because the lines below index the vector and must not run on a shorter one.
    ASSERT_EQ(p.size(), 4u);
    // Colours are Visual Basic values with red in the low byte, so 0xFF0000 is blue and 0x0000FF
    // is red.
    EXPECT_EQ(p[0].color, 0xFF0000);
    EXPECT_EQ(p[1].color, 0x0000FF);
    EXPECT_TRUE(script.messages().empty());
    // The label anchor is the displayed value of the first drawn sample.
    EXPECT_FLOAT_EQ(g_ondas(1, 1).sng_posicao_rotulo[1], g_ondas(1, 1).sng_sinal(1, 1));
}

TEST_F(Vista, ColourSettingAndShownEarOfEachTrace)
{
    // With the colour setting off, the unselected trace loses its ear colour while the selected
    // one keeps it. One ear is shown per trace, so two curves are expected instead of four.
    g_ini.str_aquisicao_ondas_background_coloridas = QStringLiteral("NAO");
    tracado(1, 1, QStringLiteral("10ms"), QStringLiteral("Esquerdo"));
    tracado(1, 2, QStringLiteral("10ms"), QStringLiteral("Direito"));
    j.lsv_exames = {{1, false}, {2, true}};
    sub__coloca_sinal_aquisitado_e_faixa_analise(pic, a, j, g_ondas);
    const auto p = polylines();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].color, 0xFF0000);    // the selected trace, left ear only
    EXPECT_EQ(p[1].color, 0x000002);    // the other, right ear, near black
}

// In this exam an ear has three curves: its own channel, the frequent one (label ending in -Fr)
// and the rare one (-Ra). Two ears give six curves, and the export writes one file for each.
TEST_F(Vista, P300ShowsSixCurvesAndExportsSixFilesIntoTheDataFolder)
{
    tracado(4, 1);
    j.g_tipo_exame = 4;
    j.g_nome_tipo_exame = QStringLiteral("P300");
    j.lsv_exames = {{1, false}};
    a.boo_mostrar_raro_frequente = true;
    // The folder and the exported files are removed when this object goes out of scope, so a run
    // leaves nothing behind.
    QTemporaryDir pasta;
    j.fboo_exportar_sinal = true;
    j.pasta_exportacao = pasta.path();
    const resultado_vista r = sub__coloca_sinal_aquisitado_e_faixa_analise(pic, a, j, g_ondas);
    EXPECT_EQ(r.curvas, 6);
    EXPECT_EQ(r.arquivos_exportados, 6);
    EXPECT_EQ(r.falhas_exportacao, 0);
    const QStringList t = textos();
    // Each label is expected twice, once for the left ear and once for the right.
    // QStringList::count compares whole strings, so "01-080E" does not also count the -Fr and -Ra
    // labels.
    for (const char* rotulo : {"01-080E", "01-080E-Fr", "01-080E-Ra"})
        EXPECT_EQ(t.count(QString::fromUtf8(rotulo)), 2) << rotulo;
    // Sorting by name makes the comparison independent of the order in which the files were
    // written; the hyphen of "-Fr" sorts before the dot of ".TXT".
    const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(arquivos, (QStringList{QStringLiteral("EX_SINAL_P300__Tracado_C_1_01-080E-Fr.TXT"),
                                     QStringLiteral("EX_SINAL_P300__Tracado_C_1_01-080E-Ra.TXT"),
                                     QStringLiteral("EX_SINAL_P300__Tracado_C_1_01-080E.TXT"),
                                     QStringLiteral("EX_SINAL_P300__Tracado_C_2_01-080E-Fr.TXT"),
                                     QStringLiteral("EX_SINAL_P300__Tracado_C_2_01-080E-Ra.TXT"),
                                     QStringLiteral("EX_SINAL_P300__Tracado_C_2_01-080E.TXT")}));
    // The channel written inside is the curve's own.
    QFile f(QDir(pasta.path()).filePath(QStringLiteral("EX_SINAL_P300__Tracado_C_2_01-080E-Ra.TXT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skips the first line; the channel stands on the second. The file name carries the ear, 2,
    // whereas the line inside carries the channel the samples came from, 6 for the rare curve of
    // the right ear.
    f.readLine();
    EXPECT_TRUE(f.readLine().startsWith("CANAL: 6 "));
}

TEST_F(Vista, PeakMarksFollowTheCurveInAnalysis)
{
    // The value "2" moves the analysis of this exam type to the rare curve: for the left ear the
    // marks go to channel 5 instead of channel 1. It must be set before the view is drawn.
    g_ini.exame[5].str_tracado_em_analise = QStringLiteral("2");
    tracado(5, 1, QStringLiteral("10ms"), QStringLiteral("Esquerdo"));
    j.g_tipo_exame = 5;
    j.lsv_exames = {{1, false}};
    std::vector<std::pair<uint8_t, float>> marcas;
    ganchos_vista g;
    // The hook stands in for the painting of the peak marks and records what the view passes to
    // it, so the channel and offset can be checked without searching the picture.
    g.plota_picos = [&](PictureBox&, const matriz_amostras&, uint8_t, uint8_t, uint8_t canal, float offset, float,
                        bool, const QString&) { marcas.emplace_back(canal, offset); };
    sub__coloca_sinal_aquisitado_e_faixa_analise(pic, a, j, g_ondas, g);
    ASSERT_EQ(marcas.size(), 1u);
    EXPECT_EQ(marcas[0].first, 5);  // the rare channel's marks and offset
    // tracado() gives channel 5 the offset 500 and channel 1 the offset 100, so marks placed with
    // the ear's own offset would fail here.
    EXPECT_EQ(marcas[0].second, g_ondas(5, 1).Sng_Offset_Sinal[5]);
}

TEST_F(Vista, GridNumbersOfAZoomedWindowAndAnUnsupportedWidthShowNoBox)
{
    tracado(1, 1);
    j.lsv_exames = {{1, false}};
    j.flng_largura_tela = 960;  // neither 800 nor 1024 or more: the 800 values, no box
    // The factor divides the window: 10 ms / (10 / 7.5) leaves 7.5 ms on the axis. Ten divisions
    // of 0.75 ms give the eleven numbers expected below.
    g_sng_fator_latencia = 10.0f / 7.5f;
    sub__coloca_sinal_aquisitado_e_faixa_analise(pic, a, j, g_ondas);
    EXPECT_TRUE(script.messages().empty());
    QStringList numeros;
    // The axis numbers are recognised by their font and by their width: they are padded with
    // blanks to four characters and use a decimal comma.
    for (const picture_op& op : pic.journal())
        if (op.kind == picture_op::text && op.font_name == QLatin1String("Courier New") && op.str.size() == 4)
            numeros << op.str;
    EXPECT_EQ(numeros, (QStringList{QStringLiteral("   0"), QStringLiteral("0,75"), QStringLiteral(" 1,5"),
                                    QStringLiteral("2,25"), QStringLiteral("   3"), QStringLiteral("3,75"),
                                    QStringLiteral(" 4,5"), QStringLiteral("5,25"), QStringLiteral("   6"),
                                    QStringLiteral("6,75"), QStringLiteral(" 7,5")}));
    // The 800 layout's offset: the first number stands 52 units left of X 100.
    for (const picture_op& op : pic.journal())
        if (op.kind == picture_op::text && op.str == QLatin1String("   0")) {
            // 100 - 52 = 48. The comparison of the numbers above has already shown that "   0" was
            // drawn, so the loop does reach this check.
            EXPECT_FLOAT_EQ(float(op.x1), 48.0f);
            break;
        }
}

// The insert earphone's shift of every curve and peak mark is the delay
// over the latency range the axis shows (window ÷ latency factor): at every
// range the list offers, sample 250 of a 10 ms window of 500 (5,0 ms, a
// wave of 4,1 ms plus the 0,9 ms delay) stands at 4,1 ms on the axis; the
// headphone's curve is not moved.
TEST_F(Vista, EarphoneShiftIsTheDelayOverTheRangeShown)
{
    // At factors 1, 2 and 4 the axis shows 10, 5 and 2.5 ms, so 0.9 ms is worth 71.82, 143.64 and
    // 287.28 units. "B-71" is expected to move exactly as the insert earphone does.
    for (const QString fone : {QStringLiteral("E-A-RTONE 3A"), QStringLiteral("B-71"), QStringLiteral("TDH-39")})
        for (const float fator : {1.0f, 2.0f, 4.0f}) {
            SCOPED_TRACE(fone.toStdString() + " at factor " + std::to_string(fator));
            typ__ondas& r = tracado(1, 1, QStringLiteral("10ms"), QStringLiteral("Esquerdo"));
            // Has to follow tracado(), which writes "TDH-39" into the record in every round.
            r.str_tipo_de_fone = fone;
            j.lsv_exames = {{1, false}};
            g_sng_fator_latencia = fator;
            const bool insercao = fone != QLatin1String("TDH-39");
            std::vector<float> deslocamentos;
            ganchos_vista g;
            g.plota_picos = [&](PictureBox&, const matriz_amostras&, uint8_t, uint8_t, uint8_t, float,
                                float deslocamento, bool, const QString&) { deslocamentos.push_back(deslocamento); };
            // Empties the journal between rounds. Without it the curves of earlier rounds would be
            // counted too, and the check for a single curve would fail from the second round on.
            pic.Cls();
            sub__coloca_sinal_aquisitado_e_faixa_analise(pic, a, j, g_ondas, g);
            ASSERT_EQ(deslocamentos.size(), 1u);
            EXPECT_NEAR(deslocamentos[0], insercao ? -0.9f * 798.0f / (10.0f / fator) : 0.0f, 1e-3);
            // Where sample 250 is drawn: its latency on the axis of 10 / fator ms.
            const float latencia = insercao ? 4.1f : 5.0f;
            // For the insert earphone this gives 427.18 at factor 1, 754.36 at factor 2 and
            // 1408.72 at factor 4, the last one beyond the plot's right edge at 898.
            const float x = 100.0f + latencia * 798.0f / (10.0f / fator);
            const auto curvas = polylines();
            ASSERT_EQ(curvas.size(), 1u);
            const float y = r.Sng_Offset_Sinal[1] + r.sng_sinal(1, 250);
            const bool achou = std::any_of(curvas[0].points.begin(), curvas[0].points.end(), [&](const QPointF& p) {
                return std::abs(p.x() - x) < 1e-2 && std::abs(p.y() - y) < 1e-2;
            });
            // The edge itself belongs to the plot: the headphone at factor 2 puts the sample at
            // 100 + 5 × 159.6 = 898, and it must still be drawn there. Past the edge the point
            // must be absent from the polyline.
            if (x <= 898.0f)
                EXPECT_TRUE(achou) << "sample 250 not at X " << x;
            else
                EXPECT_FALSE(achou);
        }
}

// Two traces of one window on the axis, the chosen one and a ticked one,
// each recorded on any transducer: each trace's curve and peak marks move
// by its own transducer's delay (none for "TDH-39", the insert earphone's
// for the others), whichever trace the view was drawn for.
TEST_F(Vista, EachTraceMovesByItsOwnTransducersDelayWhicheverIsChosen)
{
    const QString fones[] = {QStringLiteral("TDH-39"), QStringLiteral("E-A-RTONE 3A"), QStringLiteral("B-71")};
    // At factor 1 the insert delay is 0.9 × 798 / 10 = 71.82 units to the left.
    auto proprio = [](const QString& fone) { return fone == QLatin1String("TDH-39") ? 0.0f : -71.82f; };
    for (const QString& escolhido : fones)
        for (const QString& marcado : fones) {
            SCOPED_TRACE(("chosen " + escolhido + ", ticked " + marcado).toStdString());
            // The two traces show different ears, so the colour of a polyline is enough to tell
            // which trace it belongs to.
            tracado(1, 1, QStringLiteral("10ms"), QStringLiteral("Esquerdo")).str_tipo_de_fone = escolhido;
            tracado(1, 2, QStringLiteral("10ms"), QStringLiteral("Direito")).str_tipo_de_fone = marcado;
            j.lsv_exames = {{1, false}, {2, true}};
            std::map<uint8_t, float> das_marcas;
            ganchos_vista g;
            // Keyed by trace code, so the shift of the chosen trace and that of the ticked one can
            // be checked separately, in whatever order the marks are plotted.
            g.plota_picos = [&](PictureBox&, const matriz_amostras&, uint8_t, uint8_t tr, uint8_t, float,
                                float deslocamento, bool, const QString&) { das_marcas[tr] = deslocamento; };
            pic.Cls();
            sub__coloca_sinal_aquisitado_e_faixa_analise(pic, a, j, g_ondas, g);
            ASSERT_EQ(das_marcas.size(), 2u);
            EXPECT_FLOAT_EQ(das_marcas[1], proprio(escolhido));
            EXPECT_FLOAT_EQ(das_marcas[2], proprio(marcado));
            // The curves: sample 250 of the 500 stands at 100 + 250 × 798 / 500
            // moved by the trace's own shift (left ear blue, right ear red).
            for (const auto& [codigo, canal, cor, fone] :
                 {std::tuple{1, 1, 0xFF0000, escolhido}, std::tuple{2, 2, 0x0000FF, marcado}}) {
                const typ__ondas& r = g_ondas(1, uint8_t(codigo));
                // 100 + 250 × 798 / 500 = 499 for the headphone, and 427.18 once the insert delay
                // is taken off.
                const QPointF amostra(100.0f + proprio(fone) + 250.0f * 798.0f / 500.0f,
                                      r.Sng_Offset_Sinal[canal] + r.sng_sinal(canal, 250));
                int curvas = 0;
                for (const picture_op& op : polylines()) {
                    if (op.color != cor)
                        continue;
                    ++curvas;
                    EXPECT_TRUE(std::any_of(op.points.begin(), op.points.end(), [&](const QPointF& p) {
                        return std::abs(p.x() - amostra.x()) < 1e-3 && std::abs(p.y() - amostra.y()) < 1e-2;
                    })) << "sample 250 of the " << fone.toStdString() << " curve not at X " << amostra.x();
                }
                // The position check sits inside a loop over matching colours and would pass if no
                // curve matched; this count makes sure that exactly one did.
                EXPECT_EQ(curvas, 1);
            }
        }
}

TEST_F(Vista, NoSignalAndNoTraceViews)
{
    typ__ondas& r = tracado(1, 1);
    r.boo_possui_sinal = false;
    j.lsv_exames = {{1, false}};
    // The starting values are the opposite of what the hooks should end up reporting, so a hook
    // that was not called shows up as a failure.
    bool padrao = false, amplitudes = true;
    ganchos_vista g;
    g.configuracao_padrao_habilitada = [&](bool h) { padrao = h; };
    g.cbo_amplitudes_habilitado = [&](bool h) { amplitudes = h; };
    // Differs from the trace's own 10 ms, so that the axis reveals which of the two windows was
    // used when there is no signal.
    j.cbo_janela_temporal = QStringLiteral("20ms");
    sub__coloca_sinal_aquisitado_e_faixa_analise(pic, a, j, g_ondas, g);
    EXPECT_TRUE(polylines().empty());
    EXPECT_TRUE(textos().contains(QStringLiteral("  20")));  // the panel's window on the axis
    EXPECT_TRUE(padrao);
    EXPECT_TRUE(amplitudes);  // not touched by the no-signal view
    // An empty selection means no trace at all, a different view from a trace without signal: this
    // one does disable the amplitude combo and paints the button-face background.
    j.cbo_tracados.clear();
    sub__coloca_sinal_aquisitado_e_faixa_analise(pic, a, j, g_ondas, g);
    EXPECT_FALSE(amplitudes);
    EXPECT_EQ(platform::vb_color(pic.BackColor()), QColor(240, 240, 240));  // button face
}

TEST(FaixaAnalise, RangeChoiceEdgesAndTheBoundedReload)
{
    typ__ondas g;
    g.boo_possui_sinal = true;
    g.Str_Estimulo = QStringLiteral("80");
    g.str_numero_de_amostras = QStringLiteral("500");
    g.Str_Janela_Temporal = QStringLiteral("10ms");
    g_sng_fator_latencia = 1.0f;
    argumentos_vista a;
    a.byt_colocar_faixa = 1;
    a.byt_pico_em_analise = 5;
    // A stimulus of 80 lies in both "080-080" and "080-100". The first match in list order must
    // win; f80b keeps its default values, so choosing it would give a different band.
    faixa_criterio f60, f80, f80b;
    f60.FaixaEstimulo = QStringLiteral("060-060");
    f80.FaixaEstimulo = QStringLiteral("080-080");
    f80b.FaixaEstimulo = QStringLiteral("080-100");
    f60.latencia[5] = 6.0f;
    f80.latencia[5] = 5.6f;
    f80.tolerancia[5] = 0.2f;
    f80.inicio_janela[5] = 4.0f;
    f80.fim_janela[5] = 20.0f;  // beyond the window: the plot's right edge
    int cargas = 0;
    ganchos_vista gan;
    gan.limites = [&](bool todos) {
        // Adds 1 only when the view asks for every criterion, so cargas counts reloads and not
        // ordinary lookups.
        cargas += todos;
        return std::vector<faixa_criterio>{f60, f80, f80b};
    };
    const faixa_analise b = gfun__faixa_analise(a, 1, g, gan);
    EXPECT_TRUE(b.exibida);
    // One sample is 798 / 500 = 1.596 units wide, and 4.0 ms is sample 200. The normal range is
    // 5.6 ± 0.2 ms, that is 5.4 to 5.8 ms or samples 270 to 290.
    EXPECT_FLOAT_EQ(b.janela_inicio, 100 + 1.596f * 200);
    EXPECT_FLOAT_EQ(b.janela_fim, 898);
    EXPECT_FLOAT_EQ(b.normal_inicio, 100 + 1.596f * 270);
    EXPECT_FLOAT_EQ(b.normal_fim, 100 + 1.596f * 290);
    EXPECT_EQ(cargas, 0);
    // Not BERA, or no band asked: nothing.
    EXPECT_FALSE(gfun__faixa_analise(a, 2, g, gan).exibida);
    a.byt_colocar_faixa = 0;
    EXPECT_FALSE(gfun__faixa_analise(a, 1, g, gan).exibida);
    // No range at all: one reload of every criterion, then no band.
    a.byt_colocar_faixa = 1;
    gan.limites = [&](bool todos) {
        cargas += todos;
        return std::vector<faixa_criterio>{};
    };
    // The hook returns nothing on the reload as well, so the search has to stop after one retry
    // instead of asking again; the count below confirms it.
    EXPECT_FALSE(gfun__faixa_analise(a, 1, g, gan).exibida);
    EXPECT_EQ(cargas, 1);
}

TEST(LeituraCursor, ReadoutTexts)
{
    // Latency is laid out in a fixed width: leading zeros become blanks, and digits beyond the
    // hundreds are dropped, so 1000 reads "000,00". A value of zero keeps no digit before the
    // comma.
    EXPECT_EQ(texto_leitura_cursor(5.23, 1.25, QStringLiteral("µV")), QStringLiteral("  5,23ms      1,25µV"));
    EXPECT_EQ(texto_leitura_zero(QStringLiteral("µV")), QStringLiteral("   0,00ms     0,000µV"));
    EXPECT_EQ(texto_leitura_cursor(1000, 0, QStringLiteral("nV")), QStringLiteral("000,00ms       ,00nV"));
    // X runs from 100 to 898 over the window, and Y from 4096 at zero up to 0. With "5µV" the full
    // height is worth 50 µV over 4097 units, so Y = 0 reads 49,99. The corner (100, 4096) is still
    // inside and gets a computed readout; one unit further out, at X 99 or Y 4097, gives the fixed
    // zero text.
    struct Case { float x, y, fator; bool aquisicao; const char* esperado; } cases[] = {
        {100, 4096, 1, false, "   ,00ms       ,00µV"},
        // 5,23 ms of a 10 ms window: X = 100 + 523 × 0.798.
        {100 + 523 * 0.798f, 4096 - 1.25f * 4097 / 50, 1, false, "  5,23ms      1,25µV"},
        {898, 0, 2, false, "  5,00ms     49,99µV"},   // the zoom halves the latency
        {898, 0, 2, true, " 10,00ms     49,99µV"},    // not during an acquisition
        {99, 100, 1, false, "   0,00ms     0,000µV"},
        {500, 4097, 1, false, "   0,00ms     0,000µV"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gfun__leitura_cursor(c.x, c.y, QStringLiteral("10ms"), QStringLiteral("5µV"), c.fator, c.aquisicao),
                  QString::fromUtf8(c.esperado))
            << c.x << " " << c.y;
}

// The rate comes in tenths of a hertz: "211" is 21.1 per second, and 2000 / 21.1 = 94.79 s.
// Percentages are taken from the generated count, so 1905 of 2000 is 95.25 % and the 95 left over
// are 4.75 %.
TEST(ContadoresEstimulos, CountsPercentagesAndDuration)
{
    const contadores_estimulos k = gfun__contadores_estimulos(QStringLiteral("2000"), QStringLiteral("1905"),
                                                              QStringLiteral("211"), QString(), QString());
    EXPECT_EQ(k.gerados, QStringLiteral("2000 - 100,00%"));
    EXPECT_EQ(k.promediados, QStringLiteral("1905 - 95,25%"));
    EXPECT_EQ(k.duracao, QStringLiteral("94,79s"));
    EXPECT_EQ(k.rejeitados, QStringLiteral("95 - 4,75%"));
    EXPECT_FLOAT_EQ(k.barra_promediados, 95.25f);
    EXPECT_TRUE(k.raros_rejeitados.isEmpty());
    // More averaged than generated: the texts show 105 % and a negative rejection as they are,
    // while the bar stops at 100. 2000 / 20 gives a whole number of seconds, which the format
    // writes as "100,s". The rare counts give 400 - 380 = 20, or 5 %.
    const contadores_estimulos m = gfun__contadores_estimulos(QStringLiteral("2000"), QStringLiteral("2100"),
                                                              QStringLiteral("200"), QStringLiteral("400"),
                                                              QStringLiteral("380"));
    EXPECT_EQ(m.duracao, QStringLiteral("100,s"));
    EXPECT_EQ(m.promediados, QStringLiteral("2100 - 105,00%"));
    EXPECT_EQ(m.rejeitados, QStringLiteral("-100 - -5,00%"));
    EXPECT_FLOAT_EQ(m.barra_promediados, 100.0f);
    EXPECT_EQ(m.raros_rejeitados, QStringLiteral("20 - 5,00%"));
    const contadores_estimulos v = gfun__contadores_estimulos(QStringLiteral("---"), QStringLiteral("1"),
                                                              QStringLiteral("1"), QString(), QString());
    EXPECT_EQ(v.gerados, QStringLiteral("--- - 100,00%"));
    EXPECT_TRUE(v.promediados.isEmpty());
    // With no count the bar gets a tiny positive value instead of 0.
    EXPECT_FLOAT_EQ(v.barra_gerados, 0.0001f);
}

// A 1.0 archive may store a generated count of 0; a count that is no number
// comes from damaged rows. Neither is divided by: both are "no count", and a
// rate of 0 gives no duration instead of an endless one.
TEST(ContadoresEstimulos, ZeroOrNoNumberIsNoCount)
{
    struct Caso {
        const char* G;
        const char* F;
        const char* gerados;
        const char* duracao;
        bool sem_contagem;
    };
    // The first four rows have no usable generated count, so the averaged text stays empty too. In
    // the next two only the rate is missing: the duration is empty but the percentages remain. The
    // last row is the ordinary case.
    const Caso casos[] = {
        {"0", "211", "--- - 100,00%", "", true},
        {"0,0", "211", "--- - 100,00%", "", true},
        {"abc", "211", "--- - 100,00%", "", true},
        {"-5", "211", "--- - 100,00%", "", true},
        {"2000", "0", "2000 - 100,00%", "", false},
        {"2000", "", "2000 - 100,00%", "", false},
        {"2000", "211", "2000 - 100,00%", "94,79s", false},
    };
    for (const Caso& c : casos) {
        // Declared outside the macro so that the result is still there for the checks after it.
        contadores_estimulos k;
        ASSERT_NO_THROW(k = gfun__contadores_estimulos(QString::fromLatin1(c.G), QStringLiteral("1905"),
                                                       QString::fromLatin1(c.F), QStringLiteral("0"),
                                                       QStringLiteral("0")))
            << c.G << " " << c.F;
        EXPECT_EQ(k.gerados, QString::fromUtf8(c.gerados)) << c.G;
        EXPECT_EQ(k.duracao, QString::fromUtf8(c.duracao)) << c.G << " " << c.F;
        EXPECT_EQ(k.promediados.isEmpty(), c.sem_contagem) << c.G;
        EXPECT_TRUE(k.raros_rejeitados.isEmpty()) << c.G;  // a rare count of 0 is divided by nothing either
        if (c.sem_contagem)
            EXPECT_FLOAT_EQ(k.barra_promediados, 0.0001f) << c.G;
    }
}

TEST(RotuloSobCursor, FirstListedBandWinsAndTheShownEarDecides)
{
    platform::PromptScript script;
    g_ondas.redimensionar(1, 9, 1, 99);
    typ__ondas& r1 = g_ondas(1, 1);
    typ__ondas& r2 = g_ondas(1, 2);
    r1.Str_Ouvido_visualizado = QStringLiteral("Esquerdo");
    r2.Str_Ouvido_visualizado = QStringLiteral("Ambos");
    r1.Sng_Offset_Sinal[1] = 100;
    r1.sng_posicao_rotulo[1] = 1900;  // band 2000..2087
    r1.Sng_Offset_Sinal[2] = 500;
    r1.sng_posicao_rotulo[2] = 2000;  // band 2500..2587
    r2.Sng_Offset_Sinal[1] = 0;
    r2.sng_posicao_rotulo[1] = 2050;  // band 2050..2137, overlaps trace 1's
    const std::vector<linha_lista_tracados> lista{{1, false}, {2, true}};
    // A label's band starts at offset plus label position and is 87 units high. 2060 lies in the
    // bands of both traces, and trace 1 comes first in the list; 2120 lies past 2087 and so only
    // in that of trace 2.
    rotulo_sob_cursor r = gfun__rotulo_sob_cursor(2060, 4295, QStringLiteral("1"), lista, 1, g_ondas);
    EXPECT_TRUE(r.aceito);
    EXPECT_EQ(r.tracado, 1);
    EXPECT_EQ(r.canal, 1);
    r = gfun__rotulo_sob_cursor(2120, 4295, QStringLiteral("1"), lista, 1, g_ondas);
    EXPECT_EQ(r.tracado, 2);
    r = gfun__rotulo_sob_cursor(2550, 4295, QStringLiteral("1"), lista, 1, g_ondas);
    // encontrado tells that a label lies under the cursor, aceito that its ear is also shown for
    // that trace; callers have to tell the two apart.
    EXPECT_TRUE(r.encontrado);
    EXPECT_FALSE(r.aceito);  // the right channel of a trace shown for the left ear
    r = gfun__rotulo_sob_cursor(3000, 4295, QStringLiteral("1"), lista, 1, g_ondas);
    EXPECT_FALSE(r.encontrado);
    // This test does not use the Vista fixture, so it has to empty the global table itself.
    g_ondas.apagar();
}

TEST(OuvidoVisualizar, ReleasingTheOnlyShownEarShowsTheOtherAndTheAnalysedChannelFollows)
{
    // The key states read shown left, shown right, analysed left, analysed right. The states
    // before the call already include the click: in the first row the left key is up. The function
    // then repairs a state with no ear shown and returns the text for the ears.
    struct Case {
        uint8_t tipo;
        bool clicou_esquerdo;
        teclas_ver antes, depois;
        const char* ouvido;
    } cases[] = {
        // The left key released while the right was up: only the right shows.
        {1, true, {false, false, true, false}, {false, true, false, true}, "Direito"},
        {1, false, {false, false, false, true}, {true, false, true, false}, "Esquerdo"},
        // Both shown: the analysed channel keeps its state.
        {1, true, {true, true, false, true}, {true, true, false, true}, "Ambos"},
        {1, false, {true, false, false, true}, {true, false, true, false}, "Esquerdo"},
        // EcochG: the shown ears are the analysed channel, whatever key.
        {7, true, {false, true, true, false}, {true, false, true, false}, "Esquerdo"},
        {7, false, {true, true, false, false}, {false, false, false, false}, "Ambos"},
    };
    for (const Case& c : cases) {
        // The function changes the keys in place, so it works on a copy of the constant row.
        teclas_ver t = c.antes;
        EXPECT_EQ(tlb__ouvido_visualizar_ButtonClick(t, c.tipo, c.clicou_esquerdo), QString::fromUtf8(c.ouvido));
        EXPECT_EQ(t.key_esquerdo_ver, c.depois.key_esquerdo_ver);
        EXPECT_EQ(t.key_direito_ver, c.depois.key_direito_ver);
        EXPECT_EQ(t.key_esquerdo, c.depois.key_esquerdo);
        EXPECT_EQ(t.key_direito, c.depois.key_direito);
    }
}

namespace {

// The ear keys a chosen trace puts on the window, before and after its
// signal; the analysed channel starts as the right one.
TEST(TeclasOuvidosTracado, StimulatedShownAndAnalysedEars)
{
    // Without a signal the stimulated ear decides the shown keys as well, and a single ear also
    // becomes the analysed channel. With a signal the shown keys follow visualizado, and the
    // analysed channel is left alone.
    struct Caso {
        const char* ouvido;
        const char* visualizado;
        bool sinal;
        bool ok, e, d, e_ver, d_ver, e_analise, d_analise;
    } casos[] = {
        {"Esquerdo", "Direito", false, true, true, false, true, false, true, false},
        {"Direito", "Esquerdo", false, true, false, true, false, true, false, true},
        // Both shown: the analysed channel stays.
        {"Ambos", "Esquerdo", false, true, true, true, true, true, false, true},
        {"Esquerdo", "Direito", true, true, true, false, false, true, false, true},
        {"Direito", "Esquerdo", true, true, false, true, true, false, false, true},
        {"Ambos", "Ambos", true, true, true, true, true, true, false, true},
        // An unexpected shown ear with a signal shows both, silently.
        {"Esquerdo", "---", true, true, true, false, true, true, false, true},
        // An unexpected stimulated ear changes nothing.
        {"---", "Esquerdo", true, false, false, false, false, false, false, true},
        {"", "Esquerdo", false, false, false, false, false, false, false, true},
    };
    for (const Caso& c : casos) {
        teclas_ouvidos_tracado t;
        // Starts with no ear shown and the right channel analysed, so that both a switch to the
        // left and an untouched state can be recognised in the results.
        t.ver.key_esquerdo_ver = t.ver.key_direito_ver = false;
        t.ver.key_esquerdo = false;
        t.ver.key_direito = true;
        const QString rotulo = QString::fromLatin1(c.ouvido) + "/" + c.visualizado + (c.sinal ? " sinal" : "");
        EXPECT_EQ(gfun__teclas_ouvidos_tracado(t, QString::fromLatin1(c.ouvido), QString::fromLatin1(c.visualizado),
                                               c.sinal),
                  c.ok)
            << rotulo.toStdString();
        EXPECT_EQ(t.key_esquerdo, c.e) << rotulo.toStdString();
        EXPECT_EQ(t.key_direito, c.d) << rotulo.toStdString();
        EXPECT_EQ(t.ver.key_esquerdo_ver, c.e_ver) << rotulo.toStdString();
        EXPECT_EQ(t.ver.key_direito_ver, c.d_ver) << rotulo.toStdString();
        EXPECT_EQ(t.ver.key_esquerdo, c.e_analise) << rotulo.toStdString();
        EXPECT_EQ(t.ver.key_direito, c.d_analise) << rotulo.toStdString();
    }
}

} // namespace

namespace {

// One window size with the enlargement expected for it, in twips. S is the height taken off the
// bottom of the window by the status bar.
struct CasoArea {
    const char* nome;
    double largura_janela, altura_janela, S;
    double fator, largura, altura;
};

class AreaAmpliada : public ::testing::TestWithParam<CasoArea> {};

// Normal area 6000 x 4000 twips at left 3000, top 500 of the window.
TEST_P(AreaAmpliada, EnlargedSizeWithinTheWindow)
{
    const CasoArea& c = GetParam();
    const area_ampliada a = gfun__area_sinal_ampliada(6000, 4000, c.largura_janela, c.altura_janela, 3000, 500, c.S);
    EXPECT_DOUBLE_EQ(a.fator, c.fator) << c.nome;
    EXPECT_DOUBLE_EQ(a.largura, c.largura) << c.nome;
    EXPECT_DOUBLE_EQ(a.altura, c.altura) << c.nome;
    EXPECT_DOUBLE_EQ(a.largura_amplitudes, 800 * c.fator) << c.nome;
    // The 225 twips kept free at the right edge must hold in every case, whichever limit set the
    // factor. The small slack absorbs rounding, since the narrow cases end exactly on the limit.
    EXPECT_LE(3000 + a.largura, c.largura_janela - 225 + 1e-9) << c.nome;
}

// The width grows by the factor and the height by the factor / 1.09375, which is 1.75 / 1.6. The
// width limit is 12000 - 3000 - 225 = 8775, a factor of 1.4625; the height limit is 6000 - 300 -
// 150 - 500 = 5050, a factor of about 1.381. The smaller factor is used for both directions, which
// keeps the proportions.
INSTANTIATE_TEST_SUITE_P(
    Janelas, AreaAmpliada,
    ::testing::Values(
        // Room enough: 1.75 across, 1.6 down, the scale combo 1400 wide.
        CasoArea{"room", 20000, 12000, 0, 1.75, 10500, 6400},
        // Too narrow: 225 twips short of the right edge.
        CasoArea{"narrow", 12000, 12000, 0, 8775.0 / 6000, 8775, 4000 * (8775.0 / 6000) / 1.09375},
        // Too short (a status bar of 300 below): 150 twips above it.
        CasoArea{"short", 20000, 6000, 300, 5050 * 1.09375 / 4000, 6000 * (5050 * 1.09375 / 4000), 5050},
        // Both, the height the tighter: its factor.
        CasoArea{"both, height tighter", 12000, 6000, 300, 5050 * 1.09375 / 4000, 6000 * (5050 * 1.09375 / 4000),
                 5050},
        // Both, the width the tighter: never past the window's right edge.
        CasoArea{"both, width tighter", 10000, 6000, 300, 6775.0 / 6000, 6775, 4000 * (6775.0 / 6000) / 1.09375}));

TEST(AreaAmpliadaPixels, PixelsAtFifteenTwipsEach)
{
    // 400 x 300 pixels at left 200, top 40 of a 1260 x 900 window.
    const area_ampliada a = gfun__area_sinal_ampliada(400, 300, 1260, 900, 200, 40, 0, 15);
    EXPECT_DOUBLE_EQ(a.fator, 1.75);
    EXPECT_DOUBLE_EQ(a.largura, 700);
    EXPECT_DOUBLE_EQ(a.altura, 480);
    EXPECT_DOUBLE_EQ(a.largura_amplitudes, 1400.0 / 15);
}

} // namespace
