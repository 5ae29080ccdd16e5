// The trace views on their own widgets, driven with QTest mouse events:
// the readout, the label hover, the curve drag, the marking through the
// real pop-up menu, and the marker lines (hover, press, drag, drop, height).
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "display/display_globals.h"
#include "display/trace_views.h"
#include "platform/prompts.h"
#include "platform/startup_globals.h"
#include "platform/vb_numbers.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

using platform::PictureBox;

namespace {

using testsupport::responde_menu;

// A picture on screen, one image pixel per widget pixel.
class Tela : public QWidget {
public:
    PictureBox pic{800, 400};
    Tela() { setFixedSize(800, 400); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, pic.image());
    }
};

// One trace of two channels at (1, 1) of the global g_ondas, shown by real widgets in an exposed
// window. The view asks for its state through a hook that returns the present value of e, so a
// test may change e after SetUp and the next call sees the change. Peaks handed over for storing
// land in gravados, where a test can count and read them.
struct Vistas : ::testing::Test {
    platform::PromptScript script;
    QWidget janela;
    Tela* tela = nullptr;
    QLabel* leitura = nullptr;
    std::unique_ptr<vistas_tracados> v;
    estado_vistas e;
    std::vector<std::tuple<uint8_t, uint8_t, uint8_t, valores_pico>> gravados;  // slot, channel, code, values

    void SetUp() override
    {
        g_sng_fator_latencia = 1.0f;
        g_boo_manter_offset_sinal = false;
        g_ini.str_aquisicao_utilizar_grade = QStringLiteral("SIM");
        g_ini.str_aquisicao_ondas_background_coloridas = QStringLiteral("SIM");
        g_ini.exame[1].str_inverter_sinal = QStringLiteral("NAO");
        g_ondas.redimensionar(1, 9, 1, 99);
        typ__ondas& r = g_ondas(1, 1);
        r.boo_possui_sinal = true;
        r.str_numero_de_amostras = QStringLiteral("500");
        r.Str_Janela_Temporal = QStringLiteral("10ms");
        r.Str_Ouvido = r.Str_Ouvido_visualizado = QStringLiteral("Ambos");
        r.str_tipo_de_fone = QStringLiteral("TDH-39");
        r.str_rotulo_tracado = QStringLiteral("01-080E");
        r.Id_exame = QStringLiteral("1");
        r.Str_Tipo_Estimulo = QStringLiteral("Click");
        r.Str_Estimulo = QStringLiteral("80");
        r.Str_Promediacoes = QStringLiteral("2000");
        r.Str_Frequencia = QStringLiteral("211");
        r.Str_Mascaramento = r.Str_Tom_Frequencia = QStringLiteral("---");
        r.str_click_duracao = QStringLiteral("100");
        r.Str_Click_Polaridade = QStringLiteral("Rarefacao");
        // Channel 1 gets offset -800 and channel 2 offset 800, so their start positions are 1247
        // and 2847: the curves stand 1600 units apart and the mouse can hit one without the other.
        for (uint8_t c = 1; c <= 2; ++c) {
            r.Str_Fundo_Escala_Sinal_Aquisitado[c] = QStringLiteral("1µV");
            r.Sng_Offset_Sinal[c] = c == 1 ? -800.0f : 800.0f;
            r.sng_posicao_inicio_sinal[c] = r.Sng_Offset_Sinal[c] + 2047.0f;
            // A sine of 100 units around 2047. With i / 20 as the angle, the 500 samples reach 25
            // radians, about four periods.
            for (int i = 1; i <= 500; ++i)
                r.sng_sinal(c, i) = 2047.0f + 100.0f * float(std::sin(i / 20.0));
        }
        // Raw and filtered samples are equal here, so a test of the digital filter key has to look
        // at the trace's flag and not at the curve.
        r.sng_sinal_filtrado = r.sng_sinal;

        auto* lay = new QVBoxLayout(&janela);
        tela = new Tela;
        leitura = new QLabel;
        lay->addWidget(leitura);
        lay->addWidget(tela);
        e.vista.cbo_tracados = QStringLiteral("1");
        e.vista.itens_cbo_tracados = 1;
        e.vista.lsv_exames = {{1, false}};
        e.marcacao.g_tipo_exame = 1;
        e.marcacao.cbo_tracados = QStringLiteral("1");
        e.marcacao.cbo_amplitudes = QStringLiteral("5µV");
        e.marcacao.cbo_latencia = QStringLiteral("10ms");
        e.marcacao.key_esquerdo_analise = true;
        e.marcacao.key_esquerdo_ver = e.marcacao.key_direito_ver = true;
        e.marcacao.aba_configuracao = 3;
        e.fbyt_tracado_atual = 1;
        e.g_numero_picos = 7;
        ganchos_vistas g;
        g.estado = [this] { return e; };
        // The lookup finds a signal for both channels: 41 for channel 1, 42 for channel 2.
        g.marcacao.procura_sinal = [](const contexto_marcacao&, uint8_t canal) { return std::optional<int32_t>(40 + canal); };
        // The code and the values come in by reference; the tuple keeps copies, so later changes
        // by the caller do not reach the record.
        g.marcacao.grava_pico = [this](uint8_t, uint8_t, uint8_t p, uint8_t c, uint8_t& k, bool, valores_pico& val,
                                       int32_t) { gravados.emplace_back(p, c, k, val); };
        v = std::make_unique<vistas_tracados>(tela, tela->pic, leitura, std::move(g));
        janela.show();
        // A failure here ends SetUp. GoogleTest then skips the test body but still runs TearDown,
        // which therefore must not count on the draw below.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        argumentos_vista a;
        a.byt_cod_tracado = 1;
        a.str_fundo_escala = QStringLiteral("5µV");
        // The first draw. The mouse tests need the plot, the labels and their positions in place
        // before they aim at them.
        v->sub__coloca_sinal_aquisitado_e_faixa_analise(a);
    }
    void TearDown() override
    {
        // The view goes before the trace store is emptied and while the widgets and the picture it
        // was given still exist.
        v.reset();
        g_ondas.apagar();
        g_sng_fator_latencia = 1.0f;
    }
    // From the picture's own units to a widget pixel. The result also fits mouse events because
    // Tela paints the image unscaled at its corner. Rounding loses the fraction, so a test that
    // needs the exact position must convert the pixel back.
    QPoint px(float x, float y) const
    {
        return QPoint(int(std::lround(tela->pic.to_px_x(x))), int(std::lround(tela->pic.to_px_y(y))));
    }
};

} // namespace

TEST_F(Vistas, ReadoutFollowsTheCursorAndTheBandFollowsThePlot)
{
    // The plot begins at x = 100 and has 79.8 units per millisecond, so 5.23 ms is x = 517.354.
    // Only "5,2" is compared, since the rounding to a pixel may change the second decimal.
    QTest::mouseMove(tela, px(100 + 5.23f * 79.8f, 4096));
    EXPECT_TRUE(leitura->text().startsWith(QStringLiteral("  5,2"))) << leitura->text().toStdString();
    EXPECT_TRUE(leitura->text().endsWith(QStringLiteral("µV")));
    EXPECT_TRUE(v->marcacao().fboo_faixa_analise_exibida);
    // x = 50 lies left of the plot's start at 100: the readout falls back to zeros and the band is
    // hidden.
    QTest::mouseMove(tela, px(50, 100));
    EXPECT_EQ(leitura->text(), QStringLiteral("   0,00ms     0,000µV"));
    EXPECT_FALSE(v->marcacao().fboo_faixa_analise_exibida);
}

TEST_F(Vistas, HoverOverALabelShowsThePropertiesAndADragMovesTheCurve)
{
    typ__ondas& r = g_ondas(1, 1);
    const float topo = r.Sng_Offset_Sinal[2] + r.sng_posicao_rotulo[2];
    QTest::mouseMove(tela, px(40, topo + 40));
    EXPECT_TRUE(v->marcacao().fboo_sinal_sob_cursor);
    EXPECT_EQ(v->marcacao().fbyt_canal_sob_cursor, 2);
    EXPECT_TRUE(v->pnl__tooltip()->isVisible());
    EXPECT_TRUE(v->pnl__tooltip_texto().contains(QStringLiteral("Traçado: "))) << v->pnl__tooltip_texto().toStdString();
    // Press on the band, release higher up: the label comes to the release height.
    QTest::mousePress(tela, Qt::LeftButton, {}, px(40, topo + 40));
    const QPoint solta = px(40, 1500);
    QTest::mouseRelease(tela, Qt::LeftButton, {}, solta);
    // The event carries a whole pixel, so the expected height is that pixel converted back, which
    // need not be exactly 1500.
    const float y_solta = float(tela->pic.from_px_y(solta.y()));
    EXPECT_FLOAT_EQ(r.Sng_Offset_Sinal[2] + r.sng_posicao_rotulo[2], y_solta);
    // The release also ends the hover state; the next move has to find a label again.
    EXPECT_FALSE(v->marcacao().fboo_sinal_sob_cursor);
    // Into the plot columns: the panel goes.
    QTest::mouseMove(tela, px(300, 1500));
    EXPECT_FALSE(v->pnl__tooltip()->isVisible());
}

TEST_F(Vistas, MarkingThroughThePopUpMenu)
{
    // 5.6 ms is x = 100 + 446.88 = 546.88.
    const QPoint onde = px(100 + 5.6f * 79.8f, 2048);
    // The answer has to be prepared before the click, because the menu is opened and answered
    // while mouseClick is still running; gravados is read right after it.
    responde_menu(QStringLiteral("Normal"));
    QTest::mouseClick(tela, Qt::LeftButton, {}, onde);
    ASSERT_EQ(gravados.size(), 1u);
    EXPECT_EQ(std::get<0>(gravados[0]), 1);
    EXPECT_EQ(std::get<1>(gravados[0]), 1);
    EXPECT_EQ(std::get<2>(gravados[0]), 3);
    // The tolerance of 0.02 ms is about 1.6 picture units and takes up the rounding of the click
    // to a pixel.
    EXPECT_NEAR(std::get<3>(gravados[0]).latencia, 5.6f, 0.02f);
    // Dismissed: nothing more is stored.
    responde_menu(QString());
    QTest::mouseClick(tela, Qt::LeftButton, {}, px(300, 2048));
    EXPECT_EQ(gravados.size(), 1u);
    // "Cancelar" stores the slot empty.
    responde_menu(QStringLiteral("Cancelar"));
    QTest::mouseClick(tela, Qt::LeftButton, {}, px(300, 2048));
    // Unlike a dismissed menu, this choice does reach the storing hook, with code 0.
    ASSERT_EQ(gravados.size(), 2u);
    EXPECT_EQ(std::get<2>(gravados[1]), 0);
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(Vistas, MarkerLinesHoverPressDragDropAndKeepThePictureHeight)
{
    e.key_sinaliza_pico = true;
    // Changing e alone moves nothing on screen; this call makes the view read the key and show the
    // lines.
    v->sub__key_sinaliza_pico();
    linha_marcadora* l3 = v->linha(3);
    ASSERT_TRUE(l3->isVisible());
    EXPECT_FALSE(v->linha(2)->isVisible());  // BERA shows 1, 3 and 5
    EXPECT_EQ(l3->height(), tela->height());
    EXPECT_EQ(l3->x(), px(v->linhas().left[2], 0).x());
    // Hover: green, the window's pointer the upward arrow.
    QTest::mouseMove(l3, QPoint(0, 100));
    EXPECT_TRUE(l3->destacada());
    // Press, drag, release: the line stays where it was dropped.
    QTest::mousePress(l3, Qt::LeftButton, {}, QPoint(0, 100));
    EXPECT_EQ(v->fbyt_linha_selecionada(), 3);
    // Positions are in the line's own coordinates. The line has not moved yet, so 120 here means
    // 120 pixels right of where it was pressed.
    QTest::mouseMove(l3, QPoint(120, 100));
    EXPECT_EQ(l3->x(), px(v->linhas().left[2], 0).x() + 120);
    QTest::mouseRelease(l3, Qt::LeftButton, {}, QPoint(120, 100));
    const float x3 = v->linhas().left[2];
    // The trace keeps the position as text, and it must be the text CStr makes of the same value
    // the view holds.
    EXPECT_EQ(g_ondas(1, 1).str_posicao_X_linha_3, vb::CStr(x3));
    EXPECT_EQ(v->fbyt_linha_selecionada(), 0);
    // Back over the picture, the highlight goes.
    QTest::mouseMove(tela, px(300, 2000));
    EXPECT_FALSE(l3->destacada());
    // Line 5 stores the readout's latency text.
    // Line 5 stores the readout's latency text the last move left.
    linha_marcadora* l5 = v->linha(5);
    QTest::mouseMove(tela, px(100 + 6.0f * 79.8f, 2000));
    QTest::mousePress(l5, Qt::LeftButton, {}, QPoint(0, 10));
    QTest::mouseRelease(l5, Qt::LeftButton, {}, QPoint(0, 10));
    const QPoint destino = px(700, 2000);
    QTest::mouseMove(tela, destino);  // the first move drops it here
    // The text and the place come from different moves: the text is the readout from 6 ms, the
    // line itself stands at pixel 700.
    EXPECT_EQ(g_ondas(1, 1).str_posicao_X_linha_5, QStringLiteral("6,00"));
    EXPECT_EQ(l5->x(), destino.x());
    // A taller picture: the lines follow its height.
    tela->setFixedSize(800, 500);
    // Lets the pending layout and resize events run before the height is read. Only the widget has
    // grown, the image is still 400 high, so the lines follow the widget.
    QApplication::processEvents();
    EXPECT_EQ(l3->height(), 500);
}

TEST_F(Vistas, AmplitudeRedrawRefusesAScaleOutsideTheList)
{
    // The last argument tells whether an acquisition is running. A scale outside the list gives
    // exactly one message.
    v->sub__atualiza_sinal_aquisitado_com_amplitude_selecionada_pelo_usuario(QStringLiteral("3µV"), false);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Escala de exibição fora da lista: 3µV"));
    e.marcacao.key_filtro_digital = true;
    script.clear();
    v->sub__atualiza_sinal_aquisitado_com_amplitude_selecionada_pelo_usuario(QStringLiteral("10µV"), false);
    EXPECT_TRUE(script.messages().empty());
    EXPECT_TRUE(g_ondas(1, 1).boo_filtro_digital);
    // During an acquisition nothing happens.
    e.marcacao.key_filtro_digital = false;
    v->sub__atualiza_sinal_aquisitado_com_amplitude_selecionada_pelo_usuario(QStringLiteral("10µV"), true);
    // The key is off by now, so a call that went through would have cleared the flag. That it is
    // still true shows the call changed nothing.
    EXPECT_TRUE(g_ondas(1, 1).boo_filtro_digital);
}
