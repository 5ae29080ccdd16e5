/*
 * Checks how the background of a trace picture is drawn: scale, grid, bands, ticks, time numbers,
 * titles and note. Tests scale a PictureBox with gsub__configura_picture, adjust a
 * parametros_grade_sinal, call gsub__desenha_grade_sinal and read the journal of drawing
 * operations, whose coordinates are in scale units with Y growing downwards. Expected places are
 * worked out from the frame, X 100 to 898 and Y 0 to 4096. The time numbers also depend on the
 * global g_sng_fator_latencia, which has to be set before the draw. Drawing errors show up as
 * recorded messages.
 */
#include "display/display_globals.h"
#include "display/signal_picture.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>

using platform::PictureBox;
using platform::picture_op;

namespace {

// A trace picture as the trace windows scale it.
struct TracePicture : ::testing::Test {
    // 910 pixels for 910 units make one X unit one pixel; in Y about ten units share a pixel, 4295
    // over 430.
    PictureBox pic{910, 430};
    platform::PromptScript script;
    void SetUp() override
    {
        // The factor is a global that a test here changes, so it is set to 1 before each test and
        // again afterwards, for tests outside this fixture.
        g_sng_fator_latencia = 1.0f;
        // Height comes first, then width. 4295 leaves 199 units under the frame's bottom at 4096,
        // where the time numbers go.
        gsub__configura_picture(pic, 4295, 910, 0);
    }
    void TearDown() override { g_sng_fator_latencia = 1.0f; }

    // Keeps the drawing order, so back() is the last operation of its kind. Tests that draw
    // several times on one picture count on each grid starting the journal afresh.
    std::vector<picture_op> ops(picture_op::kind_t kind) const
    {
        std::vector<picture_op> r;
        for (const picture_op& op : pic.journal())
            if (op.kind == kind)
                r.push_back(op);
        return r;
    }
    // Full-width horizontal and full-height vertical grid lines.
    int grid_lines(const parametros_grade_sinal& p) const
    {
        int n = 0;
        for (const picture_op& op : ops(picture_op::line)) {
            // Both ends must meet the frame, which keeps tick marks out of the count. The exact
            // comparison relies on the lines being drawn with these same field values.
            const bool horizontal = op.y1 == op.y2 && op.x1 == p.sng_x1 && op.x2 == p.sng_x2;
            const bool vertical = op.x1 == op.x2 && op.y1 == p.sng_y1 && op.y2 == p.sng_y2;
            if (horizontal || vertical)
                ++n;
        }
        return n;
    }
    // Picks the time numbers out of the texts by their Y, ten units below the end of the vertical
    // ticks: 4096 + 10 = 4106 by default. Titles and note are printed at other heights.
    std::vector<picture_op> numbers(const parametros_grade_sinal& p) const
    {
        std::vector<picture_op> r;
        for (const picture_op& op : ops(picture_op::text))
            if (op.y1 == double(p.sng_marca_v_y_ate + 10))
                r.push_back(op);
        return r;
    }
};

// Fills in the texts, screen width and time window. The rest stays at the struct's defaults, and
// the tests rely on them: ten divisions each way, dotted lines, no ticks and no bands. A changed
// default shows up as wrong counts.
parametros_grade_sinal grade_padrao()
{
    parametros_grade_sinal p;
    p.str_opcao_grade = QStringLiteral("SIM");
    p.str_titulo_tempo = QStringLiteral("ms");
    p.str_titulo_interno = QStringLiteral("BERA");
    p.str_titulo_lateral = QStringLiteral("µV");
    p.lng_largura_tela = 1024;
    p.sng_janela_tempo = 10;
    return p;
}

} // namespace

TEST_F(TracePicture, ConfiguraPictureSetsTheUserScaleAndAutoRedraw)
{
    EXPECT_EQ(pic.ScaleMode(), platform::vbUser);
    EXPECT_DOUBLE_EQ(pic.ScaleHeight(), 4295.0);
    EXPECT_DOUBLE_EQ(pic.ScaleWidth(), 910.0);
    EXPECT_TRUE(pic.AutoRedraw());
}

TEST(FormataCaracter, PadsByTrimmedLength)
{
    // The blanks added are the width minus the trimmed length. Alignment 1 puts them in front, 0
    // behind, and 2 puts half in front and none behind: (5 - 2) / 2 gives 1 for ab. Text longer
    // than the width isn't cut, and " 7" ends up five characters wide.
    struct Case { const char* texto; int largura; int alinhamento; const char* esperado; } cases[] = {
        {"7", 4, 1, "   7"},
        {"7", 4, 0, "7   "},
        {"ab", 5, 2, " ab"},
        {"abcdef", 4, 1, "abcdef"},
        {"abcdef", 4, 0, "abcdef"},
        {" 7", 4, 1, "    7"},   // blanks counted on the trimmed text, text kept
        {"7", 4, 3, "   "},      // unknown alignment: the blanks alone
        {"0,5", 4, 1, " 0,5"},
        {"10", 4, 1, "  10"},
        {"", 3, 0, "   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gfun__formata_caracter(QString::fromUtf8(c.texto), int16_t(c.largura), uint8_t(c.alinhamento)),
                  QString::fromUtf8(c.esperado))
            << c.texto << " " << c.largura << " " << c.alinhamento;
}

TEST_F(TracePicture, GridOptionDecidesTheGridLinesOnly)
{
    // Ten horizontal lines, as the top edge gets none, and eleven vertical ones, as both side
    // edges get one. The text before the bar decides, so SIM|NAO draws the grid and NAO|SIM
    // doesn't; an empty option draws none.
    struct Case { const char* opcao; int linhas; } cases[] = {
        {"SIM", 10 + 11}, {"SIM|NAO", 10 + 11}, {"NAO", 0}, {"NAO|SIM", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        parametros_grade_sinal p = grade_padrao();
        p.str_opcao_grade = QString::fromUtf8(c.opcao);
        gsub__desenha_grade_sinal(pic, p);
        EXPECT_EQ(grid_lines(p), c.linhas) << c.opcao;
        // Frame, numbers, titles and note appear whatever the option.
        ASSERT_EQ(ops(picture_op::box).size(), 1u) << c.opcao;
        EXPECT_EQ(numbers(p).size(), 11u) << c.opcao;
        // Eleven time numbers, one per vertical line, then three titles and the note.
        EXPECT_EQ(ops(picture_op::text).size(), 11u + 4u) << c.opcao;
    }
    EXPECT_TRUE(script.message_texts().isEmpty());
}

TEST_F(TracePicture, HorizontalLinesStepDownFromTheTopAndEndOnTheBottomEdge)
{
    parametros_grade_sinal p = grade_padrao();
    gsub__desenha_grade_sinal(pic, p);
    std::vector<double> ys;
    for (const picture_op& op : ops(picture_op::line))
        if (op.y1 == op.y2)
            ys.push_back(op.y1);
    ASSERT_EQ(ys.size(), 10u);
    // The step is 4096 / 10 = 409.6, so the first line is at 409.6 and the tenth on the bottom
    // edge. Adding up in float gathers small rounding errors, which the comparison allows for.
    float y = 0;
    for (size_t i = 0; i < ys.size(); ++i) {
        y += 409.6f;
        EXPECT_FLOAT_EQ(float(ys[i]), y);
    }
    EXPECT_FLOAT_EQ(float(ys.back()), 4096.0f);
    // The vertical lines stand on X1, every 79.8 units, and on X2; the grid
    // colour and dotted draw style are those given.
    std::vector<picture_op> verticais;
    for (const picture_op& op : ops(picture_op::line))
        if (op.x1 == op.x2)
            verticais.push_back(op);
    ASSERT_EQ(verticais.size(), 11u);
    EXPECT_DOUBLE_EQ(verticais.front().x1, 100.0);
    // (898 - 100) / 10 = 79.8 between lines. The last line gets a wider tolerance, since the float
    // error can grow with the steps.
    EXPECT_NEAR(verticais[1].x1, 179.8, 1e-4);
    EXPECT_NEAR(verticais.back().x1, 898.0, 1e-3);
    EXPECT_EQ(verticais[3].draw_style, 2);
    EXPECT_EQ(verticais[3].color, p.lng_cor_frente);
}

TEST_F(TracePicture, GridLineIsPaintedAtItsPixelColumn)
{
    parametros_grade_sinal p = grade_padrao();
    p.lng_cor_fundo = 0xFFFFFF;
    p.lng_cor_frente = 0xFF;  // red lines
    p.int_estilo_grade = 0;   // solid, so every pixel of the line is set
    gsub__desenha_grade_sinal(pic, p);
    // X 498.999 (fifth line) maps to pixel column 498 or 499 of a 910-pixel picture.
    const int row = 150;
    const bool at_line = pic.pixel(498, row) == QColor(255, 0, 0) || pic.pixel(499, row) == QColor(255, 0, 0);
    EXPECT_TRUE(at_line);
    EXPECT_EQ(pic.pixel(520, row), QColor(255, 255, 255));
}

TEST_F(TracePicture, TimeAxisNumbersFollowWindowAndFactor)
{
    // Number i is i times the window over the divisions, divided by the factor: with window 10,
    // ten divisions and factor 2, number 1 is 0,5 and the last is 5. Short numbers are padded on
    // the left to four characters, with a decimal comma.
    struct Case { float fator; float janela; std::vector<const char*> textos; } cases[] = {
        {1.0f, 10, {"   0", "   1", "   2", "   3", "   4", "   5", "   6", "   7", "   8", "   9", "  10"}},
        {2.0f, 10, {"   0", " 0,5", "   1", " 1,5", "   2", " 2,5", "   3", " 3,5", "   4", " 4,5", "   5"}},
    };
    for (const Case& c : cases) {
        g_sng_fator_latencia = c.fator;
        parametros_grade_sinal p = grade_padrao();
        p.sng_janela_tempo = c.janela;
        gsub__desenha_grade_sinal(pic, p);
        const auto nums = numbers(p);
        ASSERT_EQ(nums.size(), c.textos.size());
        for (size_t i = 0; i < nums.size(); ++i)
            EXPECT_EQ(nums[i].str, QString::fromUtf8(c.textos[i])) << "factor " << c.fator << " i " << i;
    }
    // A third of a division: seven significant digits.
    g_sng_fator_latencia = 1.0f;
    parametros_grade_sinal p = grade_padrao();
    p.sng_janela_tempo = 4;
    // Three divisions give four numbers. 4 / 3 takes eight characters, past the padding width of
    // four, and is printed whole.
    p.byt_divisoes_verticais = 3;
    gsub__desenha_grade_sinal(pic, p);
    const auto nums = numbers(p);
    ASSERT_EQ(nums.size(), 4u);
    EXPECT_EQ(nums[1].str, QStringLiteral("1,333333"));
    EXPECT_EQ(nums[1].font_name, QStringLiteral("Courier New"));
    EXPECT_FALSE(nums[1].font_bold);
}

TEST_F(TracePicture, ScreenWidthSetsNumberOffsetAndTitleCharacterWidth)
{
    // Below 1024 a number starts 52 units left of its line and a title character counts as 19
    // units; from 1024 up these are 40 and 14.5. At full size the titles are placed by these fixed
    // widths.
    struct Case { int largura; double deslocamento; double caracter; bool mensagem; } cases[] = {
        {800, -52.0, 19.0, false}, {1024, -40.0, 14.5, false}, {1280, -40.0, 14.5, false},
        // Other widths under 1024 take the 800 values and show no box.
        {1000, -52.0, 19.0, false}, {640, -52.0, 19.0, false},
    };
    for (const Case& c : cases) {
        script.clear();
        parametros_grade_sinal p = grade_padrao();
        p.lng_largura_tela = c.largura;
        p.str_titulo_tempo = QStringLiteral("Latência (ms)");  // 13 characters
        p.str_titulo_lateral = QStringLiteral("uV");
        gsub__desenha_grade_sinal(pic, p);
        const auto nums = numbers(p);
        ASSERT_EQ(nums.size(), 11u);
        EXPECT_DOUBLE_EQ(nums[0].x1, 100.0 + c.deslocamento) << c.largura;
        EXPECT_DOUBLE_EQ(nums[0].y1, 4106.0);
        const auto textos = ops(picture_op::text);
        // ASSERT can't be used in a lambda that returns a value, so a missing text is recorded as
        // a failure and an empty operation is returned.
        auto achar = [&](const QString& s) {
            for (const picture_op& op : textos)
                if (op.str == s)
                    return op;
            ADD_FAILURE() << "text not printed: " << s.toStdString();
            return picture_op{};
        };
        const picture_op tempo = achar(p.str_titulo_tempo);
        // The title is set to end at the frame's right edge: 13 characters of 19 units start at
        // 898 - 247 = 651, and of 14.5 units at 709.5.
        EXPECT_DOUBLE_EQ(tempo.x1, 898.0 - 13 * c.caracter) << c.largura;
        EXPECT_DOUBLE_EQ(tempo.y1, 4096.0 - 160.0);
        EXPECT_TRUE(tempo.font_bold);
        EXPECT_DOUBLE_EQ(tempo.font_size, p.sng_fonte_titulos);
        const picture_op interno = achar(p.str_titulo_interno);
        EXPECT_DOUBLE_EQ(interno.x1, 102.0);
        EXPECT_DOUBLE_EQ(interno.y1, 5.0);
        const picture_op lateral = achar(QStringLiteral("uV"));
        // The side title is set to end ten units left of the frame: 100 - 38 - 10 = 52 with 19
        // units a character, 61 with 14.5.
        EXPECT_DOUBLE_EQ(lateral.x1, 100.0 - 2 * c.caracter - 10.0);
        EXPECT_DOUBLE_EQ(lateral.y1, 0.0);
        if (c.mensagem) {
            ASSERT_EQ(script.messages().size(), 1u) << c.largura;
            EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("A resolução de vídeo atual não é suportada."));
            EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
        } else {
            EXPECT_TRUE(script.messages().empty()) << c.largura;
        }
    }
}

// The acquisition window's titles on pictures drawn smaller than their
// scale, at both layouts: the side title ends left of the inner one and
// neither leaves the picture; at full size they keep their places.
TEST(TracePictureTitles, SideAndInnerTitlesNeverOverlap)
{
    // The font size stays at 8 while the picture shrinks. On 220 pixels one pixel is 910 / 220,
    // about 4.1 units, so a title takes roughly four times the units it needs at full size, and
    // the full-size places no longer suit.
    struct Case { int px_largura; int largura_tela; } cases[] = {
        {910, 1280}, {910, 800}, {456, 1280}, {456, 800}, {300, 800}, {220, 800},
    };
    for (const Case& c : cases) {
        // The height keeps the full picture's proportion, rounded down: 456 wide gives 215.
        PictureBox pic{c.px_largura, c.px_largura * 430 / 910};
        gsub__configura_picture(pic, 4295, 910, 0);
        parametros_grade_sinal p = grade_padrao();
        p.lng_largura_tela = c.largura_tela;
        p.str_titulo_interno = QStringLiteral("por divisão");
        p.str_titulo_lateral = QStringLiteral("1mV");
        p.sng_fonte_titulos = 8;
        gsub__desenha_grade_sinal(pic, p);
        picture_op lateral, interno;
        for (const picture_op& op : pic.journal()) {
            if (op.kind == picture_op::text && op.str == p.str_titulo_lateral)
                lateral = op;
            if (op.kind == picture_op::text && op.str == p.str_titulo_interno)
                interno = op;
        }
        // A title that was not printed leaves its operation at the default, so the test stops here
        // rather than measure it.
        ASSERT_EQ(lateral.str, p.str_titulo_lateral) << c.px_largura;
        ASSERT_EQ(interno.str, p.str_titulo_interno) << c.px_largura;
        // TextWidth measures in the picture's current font, and the finished grid leaves bold off,
        // so the side title's own font is put back before measuring.
        pic.setFontName(lateral.font_name);
        pic.setFontSize(lateral.font_size);
        pic.setFontBold(lateral.font_bold);
        const double fim_lateral = lateral.x1 + pic.TextWidth(p.str_titulo_lateral);
        EXPECT_GE(lateral.x1, 0.0) << c.px_largura << " " << c.largura_tela;
        // At least a blank between them, in the side title's font.
        EXPECT_GE(interno.x1 - fim_lateral, pic.TextWidth(QStringLiteral(" "))) << c.px_largura << " "
                                                                                 << c.largura_tela;
        if (c.px_largura == 910) {
            // The three characters of 1mV start at 100 - 43.5 - 10 = 46.5, or at 33 with 19 units
            // each.
            const double caracter = c.largura_tela >= 1024 ? 14.5 : 19.0;
            EXPECT_DOUBLE_EQ(lateral.x1, 100.0 - 3 * caracter - 10.0);
            EXPECT_DOUBLE_EQ(interno.x1, 102.0);
        }
    }
}

TEST_F(TracePicture, NoteTellsFilterAndInversion)
{
    // The filter is mentioned either way; the inversion is added after a bar for SIM and left out
    // for NAO.
    EXPECT_EQ(nota_grade_sinal(true, QStringLiteral("SIM")),
              QStringLiteral("Obs traçado(s): Com filtro digital|Com inversão"));
    EXPECT_EQ(nota_grade_sinal(false, QStringLiteral("SIM")),
              QStringLiteral("Obs traçado(s): Sem filtro digital|Com inversão"));
    EXPECT_EQ(nota_grade_sinal(true, QStringLiteral("NAO")), QStringLiteral("Obs traçado(s): Com filtro digital"));
    parametros_grade_sinal p = grade_padrao();  // defaults: no filter, "NAO"
    gsub__desenha_grade_sinal(pic, p);
    // back() is the note because it is printed after the numbers and titles. It stands ten units
    // inside the frame's left edge and 250 above its bottom, at Y 3846.
    const picture_op nota = ops(picture_op::text).back();
    EXPECT_EQ(nota.str, QStringLiteral("Obs traçado(s): Sem filtro digital"));
    EXPECT_DOUBLE_EQ(nota.x1, 110.0);
    EXPECT_DOUBLE_EQ(nota.y1, 4096.0 - 250.0);
    EXPECT_EQ(nota.color, 2);
    EXPECT_DOUBLE_EQ(nota.font_size, 8.0);
    EXPECT_TRUE(nota.font_bold);
    EXPECT_FALSE(pic.FontBold());  // bold is off when the grid is done
}

TEST_F(TracePicture, BandsAndTicksUseTheirOwnColours)
{
    parametros_grade_sinal p = grade_padrao();
    // -1, Basic's True, switches both bands on. Band 1 is drawn as a filled box and band 2 as an
    // outline, so they are looked up under different kinds.
    p.int_faixas = -1;
    p.sng_faixa1_de = 200;
    p.sng_faixa1_ate = 300;
    p.lng_cor_faixa1 = 0xE0E0E0;
    p.sng_faixa2_de = 400;
    p.sng_faixa2_ate = 500;
    p.lng_cor_faixa2 = 0xFF;
    p.boo_marca_horizontal = true;
    p.sng_marca_h_x_de = 95;
    p.sng_marca_h_x_ate = 105;
    p.boo_marca_vertical = true;
    p.sng_marca_v_y_de = 4050;
    p.sng_marca_v_y_ate = 4096;
    p.int_estilo_demais = 0;
    gsub__desenha_grade_sinal(pic, p);
    const auto filled = ops(picture_op::filled_box);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].color, 0xE0E0E0);
    EXPECT_DOUBLE_EQ(filled[0].x1, 200.0);
    EXPECT_DOUBLE_EQ(filled[0].y2, 4096.0);
    const auto boxes = ops(picture_op::box);
    ASSERT_EQ(boxes.size(), 2u);  // frame, band 2
    EXPECT_EQ(boxes[1].color, 0xFF);
    int marcas_h = 0, marcas_v = 0;
    for (const picture_op& op : ops(picture_op::line)) {
        // The ends tell ticks from grid lines: a horizontal tick starts at X 95 and a grid line at
        // 100; a vertical tick starts at Y 4050 and a grid line at 0. Each grid line has one tick,
        // hence 10 and 11.
        if (op.x1 == 95 && op.x2 == 105) {
            ++marcas_h;
            EXPECT_EQ(op.color, 0);  // the number of the draw style: solid 0 is black
        }
        if (op.x1 == op.x2 && op.y1 == 4050)
            ++marcas_v;
    }
    EXPECT_EQ(marcas_h, 10);
    EXPECT_EQ(marcas_v, 11);
    // Without -1 no band.
    p.int_faixas = 0;
    gsub__desenha_grade_sinal(pic, p);
    EXPECT_TRUE(ops(picture_op::filled_box).empty());
}

TEST_F(TracePicture, ZeroDivisionsReportTheErrorAndKeepWhatWasDrawn)
{
    parametros_grade_sinal p = grade_padrao();
    // Dividing by 0 raises Basic's error 11, which the drawing catches and reports itself, so the
    // call returns normally. The frame is already drawn by then, while numbers, titles and note
    // come after the grid lines and are missing.
    p.byt_divisoes_horizontais = 0;
    gsub__desenha_grade_sinal(pic, p);
    ASSERT_EQ(script.messages().size(), 1u);
    const QString msg = script.messages()[0].prompt;
    EXPECT_TRUE(msg.contains(QStringLiteral("[gsub__desenha_grade_sinal]"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("Módulo: [bas__aquisicao2]"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("11"))) << msg.toStdString();
    EXPECT_EQ(ops(picture_op::box).size(), 1u);  // the frame stays
    EXPECT_TRUE(ops(picture_op::text).empty());
}
