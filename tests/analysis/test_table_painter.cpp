// The painting of result tables, result symbols and peak marks, read back
// from the picture's journal of drawing calls (in user units).
#include "analysis_fixture.h"

#include "analysis/results_table.h"
#include "analysis/table_painter.h"
#include "config/typ_ini.h"

#include <QDate>

using namespace anatest;
using platform::picture_op;

namespace {

// Colours are in the Visual Basic order, blue in the high byte and red in the low one, so 0xFF0000
// is blue and 0x0000FF is red.
constexpr int64_t AZUL_ESCURO = 0x800000, BRANCO = 0xFFFFFF, AZUL = 0xFF0000, VERMELHO = 0x0000FF;

// The 5000 x 5000 scale is the one the table's coordinates are written in, so the journal's
// numbers can be compared directly with layout figures such as 50 or 205.
platform::PictureBox picture_5000()
{
    platform::PictureBox p(344, 263);
    p.Scale(0, 0, 5000, 5000);
    return p;
}

// Keeps the order of drawing, which lets tests pick an operation by position, such as text 0 for
// the title, and compare whole sequences.
std::vector<picture_op> de_tipo(const platform::PictureBox& p, picture_op::kind_t k)
{
    std::vector<picture_op> v;
    for (const picture_op& op : p.journal())
        if (op.kind == k)
            v.push_back(op);
    return v;
}

// Vertical lines (the cell separators), as (x, colour).
std::vector<std::pair<double, int64_t>> separadores(const platform::PictureBox& p)
{
    // Horizontal rules and slanted strokes drop out because their two x values differ. What
    // remains is in drawing order, row by row.
    std::vector<std::pair<double, int64_t>> v;
    for (const picture_op& op : de_tipo(p, picture_op::line))
        if (op.x1 == op.x2)
            v.emplace_back(op.x1, op.color);
    return v;
}

// A well-formed header for row 1: widths 7 + 18 + 18 = 43, and colour codes 0, 1 and 2, one for
// each cell.
const QString CAB = QStringLiteral("N#07#E#B#1#0# ;N#18#C#B#1#1#Esq;N#18#C#B#1#2#Dir");

// linhas is a mutable reference because the painter may shorten the caller's vector. CW is the
// picture width of one unit of cell width, so a cell of 18 takes 18 x 114 = 2052.
void pinta(platform::PictureBox& p, std::vector<QString>& linhas, float CW = 114)
{
    gsub__analise_monta_tabela(p, linhas, 50, 50, CW, 205, 8, QStringLiteral("Resultados BERA"), true, AZUL_ESCURO, 0,
                               0);
}

class TablePainter : public TraceRecordTest {
protected:
    void SetUp() override
    {
        TraceRecordTest::SetUp();
        // Set after the base SetUp so that the base cannot overwrite it. The symbol tests depend
        // on this style: with "TICK" the symbol routine draws nothing.
        g_ini.str_aquisicao_tipo_marcacao_analise = QStringLiteral("SIMBOLOGIA");
    }
    // Collects the messages shown during a test, so that a test can assert that the painter
    // reported no error.
    platform::PromptScript prompts_;
};

TEST_F(TablePainter, FrameAndSeparatorsFollowRowOne)
{
    struct Caso {
        float cw;
        double xr, sep1, sep2;
    };
    // With a fractional width the frame uses it rounded, the boundaries unrounded.
    const Caso casos[] = {{114.0f, 4977, 848, 2900}, {114.4f, 4977, 851, 2910}};
    // Cell boundaries lie at 50 + 7 x CW and 50 + 25 x CW. For 114 that is 848 and 2900; for 114.4
    // it is 850.8, recorded as 851, and 2910. The frame stays at 4977 in both cases because 114.4
    // is rounded to 114 first.
    for (const Caso& c : casos) {
        platform::PictureBox p = picture_5000();
        std::vector<QString> linhas{QString(), CAB};
        pinta(p, linhas, c.cw);
        const auto caixas = de_tipo(p, picture_op::box);
        ASSERT_EQ(caixas.size(), 2u) << c.cw;  // the frame, drawn again over the rules
        EXPECT_EQ(caixas[0].x1, 50);
        EXPECT_EQ(caixas[0].x2, c.xr) << c.cw;
        EXPECT_EQ(caixas[0].y2, 50 + 205 * 2);  // title band and the header row
        EXPECT_EQ(caixas[0].color, AZUL_ESCURO);
        const auto s = separadores(p);
        // Three cells give two separators; the outer edges belong to the frame.
        ASSERT_EQ(s.size(), 2u);
        EXPECT_DOUBLE_EQ(s[0].first, c.sep1) << c.cw;
        EXPECT_DOUBLE_EQ(s[1].first, c.sep2) << c.cw;
    }
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(TablePainter, MergedCellsPrintOnceWithWhiteSeparatorsInside)
{
    platform::PictureBox p = picture_5000();
    std::vector<QString> linhas{
        QString(), CAB,
        QStringLiteral("N#07#E#B#1#0#a;M#9#C#N#1#0#b;M#9#C#N#1#0#c;M#9#C#N#1#0#d;N#9#C#N#1#2#e")};
    pinta(p, linhas);
    QStringList textos;
    for (const picture_op& op : de_tipo(p, picture_op::text))
        textos << op.str.trimmed();
    EXPECT_EQ(textos, (QStringList{"Resultados BERA", "", "Esq", "Dir", "a", "b", "e"}));
    std::vector<int64_t> cores;
    for (const auto& s : separadores(p))
        cores.push_back(s.second);
    // Two header separators come first, then the four of row 2: after a, b, c and d. Those after b
    // and c lie between two M cells and are painted white, which hides them; the one after d
    // closes the merged cell and is dark again.
    EXPECT_EQ(cores, (std::vector<int64_t>{AZUL_ESCURO, AZUL_ESCURO, AZUL_ESCURO, BRANCO, BRANCO, AZUL_ESCURO}));
    // The last cell prints regular red text.
    const picture_op e = de_tipo(p, picture_op::text).back();
    EXPECT_EQ(e.color, VERMELHO);
    EXPECT_FALSE(e.font_bold);
}

TEST_F(TablePainter, HeaderColourReplacesOnlyTheDefault)
{
    platform::PictureBox p = picture_5000();
    std::vector<QString> linhas{QString(), CAB};
    // The green is the header colour. It reaches only cells with colour code 0, so codes 1 and 2
    // stay blue and red.
    gsub__analise_monta_tabela(p, linhas, 50, 50, 114, 205, 8, QStringLiteral("T"), true, AZUL_ESCURO, 0x00FF00, 0);
    const auto t = de_tipo(p, picture_op::text);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1].color, 0x00FF00);  // the blank corner
    EXPECT_EQ(t[2].color, AZUL);       // "Esq" keeps its own colour
    EXPECT_EQ(t[3].color, VERMELHO);
}

TEST_F(TablePainter, RowsAfterAGapAreCutAndBadRowsReported)
{
    platform::PictureBox p = picture_5000();
    // Row 2 is the gap. Painting ends there, so row 3 is never printed and is removed from the
    // caller's vector. A gap is a normal end of table, hence no message.
    std::vector<QString> linhas{QString(), CAB, QString(), QStringLiteral("N#43#C#B#1#0#perdida")};
    pinta(p, linhas);
    EXPECT_EQ(linhas.size(), 3u);  // indexes 0..2: two non-empty rows
    for (const picture_op& op : de_tipo(p, picture_op::text))
        EXPECT_FALSE(op.str.contains(QStringLiteral("perdida")));
    EXPECT_TRUE(prompts_.message_texts().isEmpty());

    struct Caso {
        const char* nome;
        std::vector<QString> linhas;
    };
    // Each table breaks one rule: row 1 is absent, a width is not a number, cells lack fields
    // although 7 + 36 = 43 is a good width, or a cell of 300 x 114 = 34200 units overruns the 5000
    // of the picture.
    const Caso ruins[] = {
        {"no row 1", {QString()}},
        {"width no number", {QString(), QStringLiteral("N#xx#E#B#1#0#a")}},
        {"short cells", {QString(), CAB, QStringLiteral("N#07#E#a;N#36#C#b")}},
        {"too wide", {QString(), QStringLiteral("N#300#E#B#1#0#a")}},
    };
    for (const Caso& c : ruins) {
        // A script of its own for each case keeps the count at this case's single message, not a
        // running total.
        platform::PromptScript script;
        platform::PictureBox q = picture_5000();
        // The painter needs a vector it can change, and the table of cases is const.
        std::vector<QString> l = c.linhas;
        pinta(q, l);
        ASSERT_EQ(script.message_texts().size(), 1) << c.nome;
        EXPECT_TRUE(script.message_texts()[0].contains(QStringLiteral("[gsub__analise_monta_tabela]"))) << c.nome;
    }
}

TEST_F(TablePainter, SymbolsByCodeAndStyle)
{
    struct Caso {
        uint8_t tipo, slot, analise;
        picture_op::kind_t forma;
        size_t quantos;
        int64_t cor;
    };
    // Codes 1 and 2 draw a circle and a box in the first colour; 3 and 4 draw a triangle of three
    // lines and a two-line mark in the second. Code 0 draws nothing, except for slot 1 of type 7,
    // the baseline, which gets one line.
    const Caso casos[] = {
        {1, 5, 1, picture_op::circle, 1, 0x008000}, {1, 5, 2, picture_op::box, 1, 0x008000},
        {1, 5, 3, picture_op::line, 3, 0x808080},   {1, 5, 4, picture_op::line, 2, 0x808080},
        {1, 5, 0, picture_op::line, 0, 0},          {7, 1, 0, picture_op::line, 1, 0x808080},  // EcochG baseline
    };
    for (const Caso& c : casos) {
        platform::PictureBox p = picture_5000();
        // Known pen settings, different from the width of 2 used for the symbols, so the checks
        // after drawing can tell that the routine put them back.
        p.setDrawWidth(1);
        p.setDrawStyle(platform::vbSolid);
        sub__plota_simbolos_analise(p, 2780, 1175, c.tipo, c.slot, 0x008000, 0x808080, c.analise);
        EXPECT_EQ(p.journal().size(), c.quantos) << int(c.analise);
        for (const picture_op& op : p.journal()) {
            EXPECT_EQ(op.kind, c.forma) << int(c.analise);
            EXPECT_EQ(op.color, c.cor);
            EXPECT_EQ(op.draw_width, 2);
        }
        if (c.forma == picture_op::circle) {
            EXPECT_EQ(p.journal()[0].x2, 67);
        }
        // y grows downwards, so the apex at 1100 is 75 units above the centre at 1175. The second
        // line ends there.
        if (c.analise == 3) {  // apex 2 units left of the centre
            EXPECT_EQ(p.journal()[1].x2, 2778);
            EXPECT_EQ(p.journal()[1].y2, 1100);
        }
        EXPECT_EQ(p.DrawWidth(), 1);
        EXPECT_EQ(p.DrawStyle(), platform::vbSolid);
    }
    g_ini.str_aquisicao_tipo_marcacao_analise = QStringLiteral("TICK");
    platform::PictureBox p = picture_5000();
    sub__plota_simbolos_analise(p, 2780, 1175, 1, 5, 0x008000, 0x808080, 1);
    EXPECT_TRUE(p.journal().empty());
}

TEST_F(TablePainter, ResultsTableOfATraceIsRepaintedTheSame)
{
    typ__resultados_analise& x = r(1);
    x.Analise(1, 1) = 1;
    x.Latencia(1, 1) = 1.4f;
    x.Amplitude_resultante(1, 1) = 1.83f;
    x.Analise(2, 5) = 2;
    x.Latencia(2, 5) = 6.0f;
    // No Scale here, unlike the other tests: the routine must set the 5000-unit scale itself,
    // which ScaleWidth confirms below.
    platform::PictureBox p(344, 263);
    const nomes_picos nomes = gfun__nomes_picos_exame(1);
    gsub__tabela_atualiza_picos(p, 1, 1, nomes, gfun__numero_picos_exame(1), QStringLiteral("BERA"), g_ondas, 5158);
    // auto makes a copy of the journal, which is needed because the next call changes the
    // original. If that call added to the old drawing instead of replacing it, the size would
    // double.
    const auto primeira = p.journal();
    gsub__tabela_atualiza_picos(p, 1, 1, nomes, gfun__numero_picos_exame(1), QStringLiteral("BERA"), g_ondas, 5158);
    ASSERT_EQ(p.journal().size(), primeira.size());
    EXPECT_EQ(p.ScaleWidth(), 5000);
    EXPECT_EQ(p.BackColor(), 0xC0FFFF);
    // Two symbols: a circle beside peak I left (row 3) and a box beside V right (row 7).
    const auto circulos = de_tipo(p, picture_op::circle);
    ASSERT_EQ(circulos.size(), 1u);
    EXPECT_EQ(circulos[0].x1, 2780);
    EXPECT_EQ(circulos[0].y1, 3 * 205 + 150);
    QStringList textos;
    for (const picture_op& op : de_tipo(p, picture_op::text))
        textos << op.str.trimmed();
    EXPECT_EQ(textos.value(0), QStringLiteral("Resultados BERA"));
    EXPECT_TRUE(textos.contains(QStringLiteral("1,40ms")));
    EXPECT_TRUE(textos.contains(QStringLiteral("1,83uV")));
    EXPECT_TRUE(textos.contains(QStringLiteral("6,00ms")));
    // Text 0 is the title, so text 1 is the first table cell; its font shows that the wide layout
    // was chosen.
    EXPECT_EQ(de_tipo(p, picture_op::text)[1].font_name, QStringLiteral("Courier New"));
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(TablePainter, PeakMarksAreDrawnWithTheirColours)
{
    std::vector<marca_pico> marcas(3);
    marcas[0] = {1, 200, 1000, forma_marca::Circulo, false, QStringLiteral("I")};
    marcas[1] = {5, 500, 1200, forma_marca::Triangulo, true, QStringLiteral("V")};
    // The amplitude line runs from the peak at (500, 1200) to the valley at (520, 1500). It is
    // requested per mark, and only this one has it.
    marcas[1].linha_amplitude = true;
    marcas[1].x_vale = 520;
    marcas[1].y_vale = 1500;
    marcas[2] = {1, 300, 2000, forma_marca::LinhaBase, true, QString()};
    platform::PictureBox p(800, 400);
    p.Scale(0, 0, 910, 4295);
    gsub__desenha_marcas_picos(p, marcas, 0x008000, 0x808080, 0x0080FF);
    const auto circulos = de_tipo(p, picture_op::circle);
    // The two circles are the mark of peak I, with radius 10, and the smaller dot of the baseline
    // mark, with radius 4. The triangle is made of lines.
    ASSERT_EQ(circulos.size(), 2u);
    EXPECT_EQ(circulos[0].color, 0x008000);
    EXPECT_EQ(circulos[0].x2, 10);
    EXPECT_EQ(circulos[1].x2, 4);  // baseline dot
    const auto textos = de_tipo(p, picture_op::text);
    // Three marks give two texts, because the empty label of the baseline mark prints nothing.
    ASSERT_EQ(textos.size(), 2u);
    EXPECT_EQ(textos[1].str, QStringLiteral("V"));
    // The label is placed relative to its peak: 500 + 10 across and 1200 - 180 upwards.
    EXPECT_EQ(textos[1].x1, 510);
    EXPECT_EQ(textos[1].y1, 1020);
    EXPECT_EQ(textos[1].color, 0x0080FF);
    EXPECT_TRUE(textos[1].font_bold);
    bool linha_preta = false, traco_vermelho = false, base = false;
    // The triangle also adds lines, so the three expected ones are searched for by their
    // coordinates and not by position. The valley tick spans 1500 - 60 to 1500 + 60, and the
    // baseline runs from 100 to 898 at the mark's height of 2000.
    for (const picture_op& op : de_tipo(p, picture_op::line)) {
        linha_preta = linha_preta || (op.x1 == 500 && op.x2 == 520 && op.color == 0);
        traco_vermelho = traco_vermelho || (op.x1 == 520 && op.y1 == 1440 && op.y2 == 1560 && op.color == VERMELHO);
        base = base || (op.x1 == 100 && op.x2 == 898 && op.y1 == 2000 && op.color == 0x808080);
    }
    EXPECT_TRUE(linha_preta);
    EXPECT_TRUE(traco_vermelho);
    EXPECT_TRUE(base);
}

class WaveVBand : public AnalysisDb {};

TEST_F(WaveVBand, FromTheCriterionsRanges)
{
    const auto v = gfun__faixa_normal_onda_v(1);
    // Levels from 45 to 110 in steps of 5 make (110 - 45) / 5 + 1 = 14 points, in ascending order.
    ASSERT_EQ(v.size(), 14u);
    EXPECT_EQ(v.front(), (ponto_faixa_onda_v{45, 7.54f, 0.77f}));
    EXPECT_EQ(v[1], (ponto_faixa_onda_v{50, 7.35f, 0.84f}));
    EXPECT_EQ(v.back(), (ponto_faixa_onda_v{110, 5.47f, 0.38f}));
    // This criterion exists but has no ranges, which must give an empty band and not an error.
    exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (30, 'Vazio', 1)"));
    EXPECT_TRUE(gfun__faixa_normal_onda_v(30).empty());
}

TEST(PictureSaveName, DayMonthYear)
{
    const QDate d(2012, 3, 5);
    // Day and month are padded to two digits and the year is cut to two. With 5 March, swapped
    // fields would give 030512 and fail.
    EXPECT_EQ(gfun__nome_figura_bmp(QStringLiteral("img_"), d), QStringLiteral("img_050312.bmp"));
    EXPECT_EQ(gfun__nome_figura_bmp(QStringLiteral("img_tab_"), d), QStringLiteral("img_tab_050312.bmp"));
    EXPECT_EQ(gfun__nome_figura_bmp(QStringLiteral("img_tab_"), QDate(2012, 3, 27)), QStringLiteral("img_tab_270312.bmp"));
}

} // namespace
