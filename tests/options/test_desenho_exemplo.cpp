// The example trace of the range editor as drawn into its picture: the
// windows of a row, its tag, the trace moved by the slider, and the editor
// showing the drawing once the options window has installed it.
#include "options_fixture.h"

#include "analysis/criterio_estado.h"
#include "analysis/frm__22_criterio_tabela.h"
#include "options/desenho_exemplo.h"
#include "options/frm__22_utilitarios.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

using platform::picture_op;

namespace {

std::vector<picture_op> do_tipo(const platform::PictureBox& pic, picture_op::kind_t tipo)
{
    std::vector<picture_op> r;
    for (const auto& op : pic.journal())
        if (op.kind == tipo)
            r.push_back(op);
    return r;
}

// The trace: blue segments, in order.
std::vector<picture_op> tracado(const platform::PictureBox& pic)
{
    std::vector<picture_op> r;
    for (const auto& op : pic.journal_lines())  // a curve is journalled as one polyline
        if (op.color == 0xFF0000)
            r.push_back(op);
    return r;
}

} // namespace

TEST(DesenhoExemplo, RowWindowsTagAndTraceOnTheTwentyMillisecondAxis)
{
    platform::PictureBox pic(420, 190);
    opcoes::gsub__plota_sinal_exemplo(pic, {2.0f, 3.0f, 2.3f, 2.7f, 2, 0});
    // Search window: a white band from x 130 to 170 over the frame's height.
    bool banda = false, moldura = false;
    for (const auto& op : pic.journal()) {
        if (op.kind == picture_op::filled_box && op.color == 0xFFFFFF && op.x1 == 130 && op.x2 == 170)
            banda = true;
        if (op.kind == picture_op::box && op.color == 0 && std::abs(op.x1 - 142) < 0.01 && std::abs(op.x2 - 158) < 0.01)
            moldura = true;
    }
    EXPECT_TRUE(banda);
    EXPECT_TRUE(moldura);
    const auto textos = do_tipo(pic, picture_op::text);
    EXPECT_TRUE(std::any_of(textos.begin(), textos.end(), [](const picture_op& op) {
        return op.str == QStringLiteral("Pico II") && op.x1 == 30 && op.color == 0xFFFFFF;
    }));
    EXPECT_TRUE(std::any_of(textos.begin(), textos.end(), [](const picture_op& op) { return op.str.trimmed() == "20"; }));
    const auto linhas = tracado(pic);
    ASSERT_GT(linhas.size(), size_t(400));
    EXPECT_NEAR(linhas.front().x1, 100, 2);  // begins at about 1.25 ms
    // The example's deepest deflection is drawn upwards (smallest y) near point 269.
    const auto topo = std::min_element(linhas.begin(), linhas.end(),
                                       [](const picture_op& a, const picture_op& b) { return a.y2 < b.y2; });
    EXPECT_NEAR(topo->x2, 50 + 0.996 * 269, 8);
    EXPECT_LT(topo->y2, 1332);
}

TEST(DesenhoExemplo, SliderMovesTheTraceAndTheBareExampleHasNoTag)
{
    platform::PictureBox pic(420, 190);
    opcoes::gsub__plota_sinal_exemplo(pic, {0, 0, 0, 0, 0, 300});
    for (const auto& op : do_tipo(pic, picture_op::text))
        EXPECT_FALSE(op.str.startsWith(QStringLiteral("Pico"))) << op.str.toStdString();
    const auto linhas = tracado(pic);
    ASSERT_FALSE(linhas.empty());
    EXPECT_NEAR(linhas.front().x2, 651, 2);
    EXPECT_LE(linhas.back().x2, 898.01);
    EXPECT_LT(linhas.size(), size_t(250));
}

class EditorExemplo : public opttest::OpcoesDb {};

TEST_F(EditorExemplo, TheRangeEditorShowsTheExampleOnceTheOptionsWindowExists)
{
    { frm__22_utilitarios opcoes; }  // installs the drawing
    g_tipo_exame_analise = 1;
    g_str_tag_utilitarios = QStringLiteral("I");
    g_lng_id_criterio_analise = 0;
    g_str_faixa_estimulo_analise = QStringLiteral("010-130");
    g_boo_faixa_padrao = false;
    frm__22_utilitarios_analise_tabela f;
    f.show();
    ASSERT_NE(f.lbl__pic_sinal->pixmap().cacheKey(), QPixmap().cacheKey());
    EXPECT_FALSE(f.lbl__pic_sinal->pixmap().isNull());
    EXPECT_FALSE(tracado(f.pic__sinal()).empty());
    f.caixa(0, 1)->setText("1,5");
    f.caixa(0, 3)->setText("0,2");
    f.caixa(0, 5)->setText("1");
    f.caixa(0, 6)->setText("2");
    const auto textos = do_tipo(f.pic__sinal(), picture_op::text);
    EXPECT_TRUE(std::any_of(textos.begin(), textos.end(), [](const picture_op& op) { return op.str == "Pico I"; }));
    // The light-yellow background shows in the label's picture.
    EXPECT_EQ(f.lbl__pic_sinal->pixmap().toImage().pixelColor(2, 2), QColor(0xFF, 0xFF, 0xC0));
    g_str_tag_utilitarios.clear();
}
