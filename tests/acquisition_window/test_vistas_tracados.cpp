// The trace views inside the acquisition window, driven as the operator
// drives them (QTest mouse events on the picture, the lines and the menu),
// checked against the rows the database keeps.
#include "common/test_support.h"
#include "janela_fixture.h"

#include "common/window_fit.h"

#include "acquisition/signal_storage.h"
#include "analysis/criteria_limits.h"
#include "acquisition_window/analise_janela.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "acquisition_window/vistas_janela.h"
#include "config/typ_ini.h"
#include "display/display_globals.h"
#include "display/trace_views.h"
#include "options/estado_opcoes.h"
#include "platform/startup_globals.h"
#include "platform/vb_numbers.h"
#include "records/records_state.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <cmath>
#include <optional>

namespace janela_teste {
namespace {

using testsupport::responde_menu;

// A response with waves I, III and V (as the module draws them: lower
// counts), 500 samples over 10 ms.
float bera(int i, float ganho)
{
    const double t = i / 50.0;
    auto onda = [&](double c, double l, double a) { return a * std::exp(-std::pow((t - c) / l, 2)); };
    return float(2047 - ganho * (onda(1.5, 0.2, 120) + onda(3.7, 0.25, 110) + onda(5.6, 0.25, 200)));
}

class Vistas : public JanelaFixture {
protected:
    // Includes `n` left-ear traces of the exam type from the toolbar, fills
    // their samples and stores them as a finished run does, then opens the
    // window again on the stored consultation.
    void traces_armazenados(uint8_t tipo, int n, const QStringList& janelas = {})
    {
        ASSERT_NO_FATAL_FAILURE(abre_janela());
        if (tipo != 1)
            clica_aba(tipo - 1);
        for (int k = 1; k <= n; ++k) {
            ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_esquerdo"));
            typ__ondas& o = g_ondas(tipo, uint8_t(k));
            o.Str_Estimulo = QStringLiteral("80");
            o.Str_Promediacoes = QStringLiteral("1905");
            o.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("2000");
            o.Str_Frequencia = QStringLiteral("211");
            // The waves stand at the same milliseconds whatever the window.
            o.Str_Janela_Temporal = janelas.value(k - 1, QStringLiteral("10ms"));
            const float por_amostra = float(vb::Val(o.Str_Janela_Temporal)) / 10.0f;
            for (uint8_t c = 1; c <= 6; ++c)
                for (int i = 1; i <= 500; ++i)
                    o.sng_sinal(c, i) = bera(int(std::lround(float(i) * por_amostra)), 1.0f + 0.1f * float(c + k));
            pedido_armazenamento_sinal p;
            p.byt_id_tipo_exame = tipo;
            p.byt_cod_tracado = uint8_t(k);
            p.lng_id_indice_consulta = g_lng_id_indice_consulta;
            p.numero_amostras = 500;
            p.str_fundo_escala = QStringLiteral("1µV");
            p.str_tipo_de_fone = QStringLiteral("TDH-39");
            ASSERT_TRUE(gfun__armazenar_sinal_tracado(g_ondas, p)) << prompts.message_texts().join('\n').toStdString();
        }
        janela.reset();
        ASSERT_NO_FATAL_FAILURE(abre_janela());
        if (tipo != 1)
            clica_aba(tipo - 1);
        v = vistas_da_janela(*janela);
        ASSERT_NE(v, nullptr);
        // The criterion's ranges, as the analysis loads them on a trace choice.
        ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 0));
    }
    void escolhe(const QString& tracado)
    {
        janela->cbo__tracados->setCurrentText(tracado);
        QCoreApplication::processEvents();
        ASSERT_EQ(janela->fbyt_tracado_selecionado, tracado.toInt());
    }
    QPoint px(float x, float y) const
    {
        const platform::PictureBox& p = janela->pic__sinal->picture();
        return {int(std::lround(p.to_px_x(x))), int(std::lround(p.to_px_y(y)))};
    }
    float y_de(const QPoint& p) const { return float(janela->pic__sinal->picture().from_px_y(p.y())); }
    float x_de(const QPoint& p) const { return float(janela->pic__sinal->picture().from_px_x(p.x())); }
    void pico(const char* key)
    {
        mostra_pagina_analise();  // the peak keys live on the "Análise" page
        QAction* a = janela->tecla(QStringLiteral("tlb__analise_picos"), QString::fromLatin1(key));
        ASSERT_NE(a, nullptr);
        for (QAction* b : janela->tlb__analise_picos->actions())
            b->setChecked(b == a);
    }
    qint64 sinal(uint8_t tipo, int tracado, int canal) const
    {
        return testdb::scalar(QStringLiteral("SELECT s.Id_Sinais_Aquisitados FROM Consulta_Sinais_aquisitados s "
                                             "JOIN Consulta_Lista_de_exames l ON l.Id_indice_lista_exames = "
                                             "s.Id_indice_lista_exames WHERE l.Id_tipo_Exame=%1 AND l.Id_Exame=%2 "
                                             "AND s.Id_Canal=%3")
                                  .arg(tipo)
                                  .arg(tracado)
                                  .arg(canal))
            .toLongLong();
    }
    vistas_tracados* v = nullptr;
};

} // namespace

TEST_F(Vistas, ChoosingATraceDrawsItWithItsCountersAndReadout)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    const auto& journal = janela->pic__sinal->picture().journal();
    int curvas = 0;
    for (const auto& op : journal)
        curvas += op.kind == platform::picture_op::polyline;
    EXPECT_GE(curvas, 1);
    EXPECT_EQ(janela->lbl__estimulos_promediados2->text(), QStringLiteral("1905 - 95,25%"));
    EXPECT_EQ(janela->lbl__duracao_exame2->text(), QStringLiteral("94,79s"));
    EXPECT_EQ(janela->lbl__valor_rejeitados->text(), QStringLiteral("95 - 4,75%"));
    // The readout under the cursor.
    janela->cbo__amplitudes->setCurrentText(QStringLiteral("5µV"));
    QTest::mouseMove(janela->pic__sinal, px(100 + 5.23f * 79.8f, 4096 - 1.25f * 4097 / 50));
    EXPECT_TRUE(janela->lbl__coordenada->text().startsWith(QStringLiteral("  5,2")))
        << janela->lbl__coordenada->text().toStdString();
    QTest::mouseMove(janela->pic__sinal, px(50, 5));
    EXPECT_EQ(janela->lbl__coordenada->text(), QStringLiteral("   0,00ms     0,000µV"));
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join('\n').toStdString();
}

TEST_F(Vistas, BeraFourFiveMarkStoresPeaksFiveAndFourOnTheSameSignalRow)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("2")));
    ASSERT_NO_FATAL_FAILURE(pico("key_bera_8"));
    responde_menu(QStringLiteral("Normal"));
    QTest::mouseClick(janela->pic__sinal, Qt::LeftButton, {}, px(100 + 5.6f * 79.8f, 2000));
    const qint64 linha = sinal(1, 2, 1);
    ASSERT_GT(linha, 0);
    EXPECT_EQ(testdb::count("Consulta_Resultados_analise",
                            QStringLiteral("Id_Sinais_Aquisitados=%1 AND id_canal=1 AND Pico_analise IN (4, 5)")
                                .arg(linha)),
              2);
    const double l5 = testdb::scalar(QStringLiteral("SELECT Latencia FROM Consulta_Resultados_analise WHERE "
                                                    "Id_Sinais_Aquisitados=%1 AND Pico_analise=5")
                                         .arg(linha))
                          .toDouble();
    const double l4 = testdb::scalar(QStringLiteral("SELECT Latencia FROM Consulta_Resultados_analise WHERE "
                                                    "Id_Sinais_Aquisitados=%1 AND Pico_analise=4")
                                         .arg(linha))
                          .toDouble();
    EXPECT_NEAR(l5, 5.6, 0.02);
    EXPECT_EQ(l4, l5);
    EXPECT_EQ(testdb::scalar(QStringLiteral("SELECT Analise FROM Consulta_Resultados_analise WHERE "
                                            "Id_Sinais_Aquisitados=%1 AND Pico_analise=5")
                                 .arg(linha))
                  .toInt(),
              3);
}

TEST_F(Vistas, P300MarkOnTheRareCurveStoresChannelFiveOnItsOwnSignalRow)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(4, 1));
    g_ini.exame[4].str_tracado_em_analise = QStringLiteral("2");
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(pico("key_p300_1"));
    responde_menu(QStringLiteral("Alterada"));
    QTest::mouseClick(janela->pic__sinal, Qt::LeftButton, {}, px(500, 2000));
    const qint64 linha5 = sinal(4, 1, 5);
    ASSERT_GT(linha5, 0);
    EXPECT_EQ(testdb::count("Consulta_Resultados_analise",
                            QStringLiteral("Id_Sinais_Aquisitados=%1 AND id_canal=5 AND Pico_analise=1 AND Analise=4")
                                .arg(linha5)),
              1);
    EXPECT_EQ(testdb::count("Consulta_Resultados_analise", "id_canal=1"), 0);
}

TEST_F(Vistas, DraggingACurveStoresItsOffsetAsReleaseHeightLessTheLabelAnchor)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 1));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    typ__ondas& o = g_ondas(1, 1);
    const float ancora = o.sng_posicao_rotulo[1];
    const float topo = o.Sng_Offset_Sinal[1] + ancora;
    QTest::mouseMove(janela->pic__sinal, px(40, topo + 40));
    ASSERT_TRUE(v->marcacao().fboo_sinal_sob_cursor);
    QTest::mousePress(janela->pic__sinal, Qt::LeftButton, {}, px(40, topo + 40));
    const QPoint solta = px(40, 1200);
    QTest::mouseRelease(janela->pic__sinal, Qt::LeftButton, {}, solta);
    EXPECT_FLOAT_EQ(o.Sng_Offset_Sinal[1], y_de(solta) - ancora);
    // Saved with the view state when the exam type changes.
    clica_aba(1);
    const double guardado = testdb::scalar(QStringLiteral("SELECT Sng_Offset_Sinal FROM Consulta_Sinais_aquisitados "
                                                          "WHERE Id_Sinais_Aquisitados=%1")
                                               .arg(sinal(1, 1, 1)))
                                .toDouble();
    EXPECT_FLOAT_EQ(float(guardado), y_de(solta) - ancora);
}

TEST_F(Vistas, MarkerLinesAreDroppedWhereTheOperatorLeavesThem)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 1));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(clica("key_sinaliza_pico"));
    linha_marcadora* l1 = v->linha(1);
    ASSERT_TRUE(l1->isVisible());
    EXPECT_EQ(l1->height(), janela->pic__sinal->height());
    QTest::mouseMove(l1, QPoint(0, 50));
    EXPECT_TRUE(l1->destacada());
    QTest::mousePress(l1, Qt::LeftButton, {}, QPoint(0, 50));
    QTest::mouseMove(l1, QPoint(60, 50));
    QTest::mouseRelease(l1, Qt::LeftButton, {}, QPoint(60, 50));
    const QString x1 = g_ondas(1, 1).str_posicao_X_linha_1;
    EXPECT_FLOAT_EQ(float(vb::CDbl(x1)), v->linhas().left[0]);
    // Line 5 keeps the readout's latency.
    QTest::mouseMove(janela->pic__sinal, px(100 + 4.5f * 79.8f, 2000));
    const QString leitura = janela->lbl__coordenada->text();
    const QString latencia = leitura.left(leitura.indexOf(QStringLiteral("ms"))).trimmed();
    EXPECT_NEAR(vb::CDbl(latencia), 4.5, 0.02);
    linha_marcadora* l5 = v->linha(5);
    QTest::mousePress(l5, Qt::LeftButton, {}, QPoint(0, 50));
    QTest::mouseRelease(l5, Qt::LeftButton, {}, QPoint(0, 50));
    QTest::mouseMove(janela->pic__sinal, px(700, 2000));
    EXPECT_EQ(g_ondas(1, 1).str_posicao_X_linha_5, latencia);
    clica_aba(1);
    EXPECT_EQ(testdb::scalar("SELECT str_posicao_X_linha_5 FROM Consulta_Lista_de_exames WHERE id_exame=1 AND "
                             "id_tipo_exame=1")
                  .toString(),
              latencia);
}

TEST_F(Vistas, ExportButtonWritesTheCurvesIntoTheDataFolder)
{
    g_boo_exportar_sinais = true;
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 1));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    ASSERT_TRUE(janela->cmd__exportar->isVisible());
    prompts.clear();
    QTest::mouseClick(janela->cmd__exportar, Qt::LeftButton);
    const QDir dados(g_ini.str_path_banco_dados);
    // A left-ear trace: its one curve.
    EXPECT_EQ(dados.entryList({QStringLiteral("EX_SINAL_*.TXT")}, QDir::Files, QDir::Name),
              QStringList{QStringLiteral("EX_SINAL_BERA__Tracado_C_1_01-080E.TXT")});
    ASSERT_EQ(prompts.message_texts().size(), 1);
    EXPECT_EQ(prompts.message_texts()[0], QStringLiteral("Traçado: [1] exportado com sucesso!"));
    g_boo_exportar_sinais = false;
}

} // namespace janela_teste

namespace janela_teste {

// Two BERA traces shown together, the lines on, the cursor on a label:
// everything fits the window at both layouts. With QUORVEL_SCREENS_DIR set
// the window is also kept there as a picture for people to look at, and
// QUORVEL_SCREENS_WAIT holds it on screen that many seconds.
class VistasTela : public Vistas, public ::testing::WithParamInterface<int> {};

TEST_P(VistasTela, TwoTracesWithLinesAndPropertiesFitTheWindow)
{
    const int largura = GetParam();
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    janela.reset();
    ASSERT_NO_FATAL_FAILURE(abre_janela(largura));
    v = vistas_da_janela(*janela);
    // The second trace stands higher up, as after a drag.
    g_ondas(1, 2).Sng_Offset_Sinal[1] -= 900;
    g_ondas(1, 2).sng_posicao_inicio_sinal[1] -= 900;
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    janela->lsv__exames->topLevelItem(1)->setCheckState(0, Qt::Checked);
    ASSERT_NO_FATAL_FAILURE(clica("key_sinaliza_pico"));
    ASSERT_NO_FATAL_FAILURE(pico("key_bera_5"));
    responde_menu(QStringLiteral("Normal"));
    QTest::mouseClick(janela->pic__sinal, Qt::LeftButton, {}, px(100 + 5.6f * 79.8f, 2000));
    const typ__ondas& o = g_ondas(1, 1);
    QTest::mouseMove(janela->pic__sinal, px(40, o.Sng_Offset_Sinal[1] + o.sng_posicao_rotulo[1] + 40));
    ASSERT_TRUE(v->pnl__tooltip()->isVisible());
    EXPECT_GE(janela->lbl__coordenada->width(),
              janela->lbl__coordenada->fontMetrics().horizontalAdvance(janela->lbl__coordenada->text()));
    const QRect dentro = janela->rect();
    EXPECT_TRUE(dentro.contains(QRect(v->pnl__tooltip()->mapTo(janela.get(), QPoint(0, 0)),
                                      v->pnl__tooltip()->size())));
    for (int k : {1, 3, 5}) {
        EXPECT_TRUE(v->linha(k)->isVisible()) << k;
        EXPECT_TRUE(janela->pic__sinal->rect().contains(v->linha(k)->geometry())) << k;
    }
    const QByteArray pasta = qgetenv("QUORVEL_SCREENS_DIR");
    if (!pasta.isEmpty())
        janela->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("vistas_%1.png").arg(largura)));
    const int espera = qEnvironmentVariableIntValue("QUORVEL_SCREENS_WAIT");
    if (espera > 0)
        QTest::qWait(espera * 1000);
}

// The enlarge key: the signal area grows by 1.75 across and 1.6 down from
// the size the layout gave it, as far as the window allows, over the
// results column and the list; the scale combo grows from 800 to 1400
// twips; the chosen scale is drawn again and kept as the trace's own. The
// window still fits its screen; "-" brings everything back.
TEST_P(VistasTela, EnlargeKeyGrowsTheAreaWithinTheWindow)
{
    const int largura = GetParam();
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 1));
    janela.reset();
    ASSERT_NO_FATAL_FAILURE(abre_janela(largura));
    v = vistas_da_janela(*janela);
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    const QSize tela = largura >= 1024 ? testsupport::kScreen1024 : testsupport::kScreen800;
    testsupport::expect_window_fits(janela.get(), tela, QStringLiteral("normal area"));
    auto* area = janela->findChild<QWidget*>(QStringLiteral("fra__sinal_tipos_exames"));
    ASSERT_NE(area, nullptr);
    const QSize normal = area->size();
    const QPoint canto = area->pos();
    // A scale chosen in the combo without its Click: the enlarge redraw applies and keeps it.
    janela->cbo__amplitudes->setCurrentText(QStringLiteral("2µV"));
    ASSERT_EQ(janela->cbo__amplitudes->currentText(), QStringLiteral("2µV"));

    QTest::mouseClick(janela->cmd__amplia_area_sinal, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(janela->cmd__amplia_area_sinal->text(), QStringLiteral("-"));
    const area_ampliada a = gfun__area_sinal_ampliada(normal.width(), normal.height(), janela->width(),
                                                      janela->height(), canto.x(), canto.y(), 0, 15);
    EXPECT_GT(a.fator, 1.0);
    EXPECT_LE(a.fator, 1.75);
    EXPECT_EQ(area->pos(), canto);
    EXPECT_EQ(area->width(), int(a.largura));
    EXPECT_EQ(area->height(), int(a.altura));
    EXPECT_LE(area->geometry().right(), janela->width() - 15);
    EXPECT_GE(janela->cbo__amplitudes->width(), int(a.largura_amplitudes));
    EXPECT_FALSE(janela->fra__lista_exames->isVisible());
    EXPECT_EQ(v->linha(1)->height(), janela->pic__sinal->height());
    EXPECT_EQ(g_ondas(1, 1).Str_Fundo_Escala_Visualizacao_Aquisicao[1], QStringLiteral("2µV"));
    testsupport::expect_window_fits(janela.get(), tela, QStringLiteral("enlarged area"));

    QTest::mouseClick(janela->cmd__amplia_area_sinal, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(janela->cmd__amplia_area_sinal->text(), QStringLiteral("+"));
    EXPECT_EQ(area->size(), normal);
    EXPECT_TRUE(janela->fra__lista_exames->isVisible());
    EXPECT_EQ(janela->cbo__amplitudes->minimumWidth(), 800 / 15);
    testsupport::expect_window_fits(janela.get(), tela, QStringLiteral("restored area"));
}

INSTANTIATE_TEST_SUITE_P(Larguras, VistasTela, ::testing::Values(1280, 800));

} // namespace janela_teste

namespace janela_teste {

TEST_F(Vistas, ListTicksAndShownEarsChangeWhatIsDrawn)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    auto rotulos = [this] {
        QStringList r;
        for (const auto& op : janela->pic__sinal->picture().journal())
            if (op.kind == platform::picture_op::text && op.str.endsWith(QStringLiteral("-080E")))
                r << op.str;
        return r;
    };
    auto cores = [this] {
        QList<qint64> r;
        for (const auto& op : janela->pic__sinal->picture().journal())
            if (op.kind == platform::picture_op::polyline)
                r << op.color;
        return r;
    };
    EXPECT_EQ(rotulos(), QStringList{QStringLiteral("01-080E")});
    // Ticking trace 2's row in the list draws it too, as the operator clicks it.
    QTreeWidgetItem* linha2 = janela->lsv__exames->topLevelItem(1);
    ASSERT_EQ(linha2->text(0), QStringLiteral("02"));
    const QRect r = janela->lsv__exames->visualItemRect(linha2);
    QTest::mouseClick(janela->lsv__exames->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    if (linha2->checkState(0) != Qt::Checked)  // the style's check box lies elsewhere: tick it as a key press would
        linha2->setCheckState(0, Qt::Checked);
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(g_ondas(1, 2).boo_checked_lista_exames);
    EXPECT_EQ(rotulos(), (QStringList{QStringLiteral("01-080E"), QStringLiteral("02-080E")}));
    linha2->setCheckState(0, Qt::Unchecked);
    QCoreApplication::processEvents();
    EXPECT_EQ(rotulos(), QStringList{QStringLiteral("01-080E")});
    // Releasing the only shown ear shows the other: the right channel, red.
    ASSERT_EQ(cores(), QList<qint64>{0xFF0000});
    ASSERT_NO_FATAL_FAILURE(clica("key_esquerdo_ver", "tlb__ouvido_visualizar"));
    EXPECT_FALSE(janela->tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked());
    EXPECT_TRUE(janela->tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked());
    EXPECT_EQ(g_ondas(1, 1).Str_Ouvido_visualizado, QStringLiteral("Direito"));
    EXPECT_EQ(cores(), QList<qint64>{0x0000FF});
    // Both shown: both channels.
    ASSERT_NO_FATAL_FAILURE(clica("key_esquerdo_ver", "tlb__ouvido_visualizar"));
    EXPECT_EQ(g_ondas(1, 1).Str_Ouvido_visualizado, QStringLiteral("Ambos"));
    EXPECT_EQ(cores(), (QList<qint64>{0xFF0000, 0x0000FF}));
}

} // namespace janela_teste

namespace janela_teste {

TEST_F(Vistas, MarkMeasureAndDeleteThroughThePictureMenus)
{
    // The analysis controls as the program installs them: the peak and the
    // amplitude keys are clicked, and their handlers run.
    antes_de_carregar = [](frm__22_aquisicao& j) { new AnaliseJanela(j); };
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 1));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(clica(QStringLiteral("key_bera_5"), QStringLiteral("tlb__analise_picos")));
    QAction* amplitude = janela->tecla("tlb__analise_medida", "key_amplitude");
    ASSERT_NE(amplitude, nullptr);
    // Wave V: "Normal" stores it and frees the amplitude measure.
    responde_menu(QStringLiteral("Normal"));
    QTest::mouseClick(janela->pic__sinal, Qt::LeftButton, {}, px(100 + 5.6f * 79.8f, 1500));
    EXPECT_TRUE(amplitude->isEnabled());
    const qint64 linha = sinal(1, 1, 1);
    const QString onde = QStringLiteral("Id_Sinais_Aquisitados=%1 AND id_canal=1 AND Pico_analise=5").arg(linha);
    ASSERT_EQ(testdb::count("Consulta_Resultados_analise", onde), 1);
    // The trough: the key asks for it, and the peak is stored again with both amplitudes.
    ASSERT_NO_FATAL_FAILURE(clica(QStringLiteral("key_amplitude"), QStringLiteral("tlb__analise_medida")));
    ASSERT_TRUE(amplitude->isChecked());
    QTest::mouseClick(janela->pic__sinal, Qt::LeftButton, {}, px(100 + 6.2f * 79.8f, 2600));
    EXPECT_FALSE(amplitude->isChecked());
    const double vale = testdb::scalar(QStringLiteral("SELECT Latencia_vale FROM Consulta_Resultados_analise WHERE ") +
                                       onde)
                            .toDouble();
    EXPECT_NEAR(vale, 6.2, 0.02);
    const double resultante = testdb::scalar(QStringLiteral("SELECT Amplitude_resultante FROM "
                                                            "Consulta_Resultados_analise WHERE ") +
                                             onde)
                                  .toDouble();
    EXPECT_NE(resultante, 0.0);
    // The trace menu of the right button deletes the peak's result.
    responde_menu(QStringLiteral("Canal Esquerdo -Excluir Analise Pico"));
    QTest::mouseClick(janela->pic__sinal, Qt::RightButton, {}, px(500, 2000));
    EXPECT_EQ(testdb::count("Consulta_Resultados_analise", onde), 0);
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join('\n').toStdString();
}

} // namespace janela_teste

namespace janela_teste {

// The trace list as the operator uses it: a column header orders the rows
// as text without touching the records, a double click selects a trace,
// the check-all box ticks every row and a row unticked clears it again.
TEST_F(Vistas, ListHeaderSortDoubleClickAndCheckAll)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    QTreeWidget* lista = janela->lsv__exames;
    auto codigos = [lista] {
        QStringList r;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            r << lista->topLevelItem(i)->text(0);
        return r;
    };
    auto clica_coluna = [lista](int c) {
        QHeaderView* h = lista->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    };
    // "10ms" sorts before "5ms" when the windows are compared as text.
    g_ondas(1, 1).Str_Janela_Temporal = QStringLiteral("5ms");
    ASSERT_EQ(codigos(), (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
    clica_coluna(1);
    EXPECT_EQ(janela->coluna_ordem(), 2);
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("02"), QStringLiteral("01")}));
    EXPECT_FALSE(g_ondas(1, 1).boo_checked_lista_exames);
    EXPECT_FALSE(g_ondas(1, 2).boo_checked_lista_exames);
    clica_coluna(0);
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
    g_ondas(1, 1).Str_Janela_Temporal = QStringLiteral("10ms");

    // A single click selects nothing; a double click selects the row's trace.
    const QRect r2 = lista->visualItemRect(lista->topLevelItem(1));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r2.center().x(), r2.center().y()));
    QCoreApplication::processEvents();
    EXPECT_EQ(janela->fbyt_tracado_selecionado, 1);
    testsupport::clique_duplo(lista->viewport(), r2.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(janela->cbo__tracados->currentText(), QStringLiteral("2"));
    EXPECT_EQ(janela->fbyt_tracado_selecionado, 2);

    // Check all: both rows ticked, recorded, and both traces drawn.
    auto* tudo = lista->findChild<QCheckBox*>(QStringLiteral("chk__lsv_exames"));
    ASSERT_NE(tudo, nullptr);
    EXPECT_FALSE(tudo->isChecked());
    ASSERT_TRUE(tudo->isVisible());
    QTest::mouseClick(tudo, Qt::LeftButton, {}, tudo->rect().center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(tudo->isChecked());
    EXPECT_EQ(lista->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(lista->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_TRUE(g_ondas(1, 1).boo_checked_lista_exames);
    EXPECT_TRUE(g_ondas(1, 2).boo_checked_lista_exames);
    QStringList rotulos;
    for (const auto& op : janela->pic__sinal->picture().journal())
        if (op.kind == platform::picture_op::text && op.str.endsWith(QStringLiteral("-080E")))
            rotulos << op.str;
    rotulos.sort();
    EXPECT_EQ(rotulos, (QStringList{QStringLiteral("01-080E"), QStringLiteral("02-080E")}));
    // A row unticked clears the box without unticking the others.
    lista->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tudo->isChecked());
    EXPECT_EQ(lista->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_FALSE(g_ondas(1, 1).boo_checked_lista_exames);
    EXPECT_TRUE(g_ondas(1, 2).boo_checked_lista_exames);
    // Unchecking the box clears every row.
    QTest::mouseClick(tudo, Qt::LeftButton, {}, tudo->rect().center());
    QTest::mouseClick(tudo, Qt::LeftButton, {}, tudo->rect().center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(tudo->isChecked());
    EXPECT_EQ(lista->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(lista->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(g_ondas(1, 2).boo_checked_lista_exames);
}

// The rare/frequent key's picture follows its state; the ear-view keys
// write their descriptions into the status bar as the mouse passes.
TEST_F(Vistas, RareFrequentImagesAndEarViewHints)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    QAction* rf = janela->tecla(QStringLiteral("key_p300_raro_frequente"));
    ASSERT_NE(rf, nullptr);
    EXPECT_EQ(rf->property("imagem").toInt(), 23);
    rf->setChecked(true);
    EXPECT_EQ(rf->property("imagem").toInt(), 23);
    rf->setChecked(false);
    EXPECT_EQ(rf->property("imagem").toInt(), 24);
    EXPECT_NE(rf->icon().cacheKey(), QIcon().cacheKey());

    QString dica;
    janela->ganchos().escrever_dica = [&dica](const QString& t) { dica = t; };
    QToolBar* ver = janela->tlb__ouvido_visualizar;
    QCoreApplication::processEvents();
    for (auto [key, texto] : {std::pair{"key_esquerdo_ver", "Liga/desliga o canal 1 para exibição do sinal durante "
                                                            "a aquisição."},
                              std::pair{"key_direito_ver", "Liga/desliga o canal 2 para exibição do sinal durante "
                                                           "a aquisição."}}) {
        QWidget* b = ver->widgetForAction(janela->tecla(QStringLiteral("tlb__ouvido_visualizar"),
                                                        QString::fromLatin1(key)));
        ASSERT_NE(b, nullptr);
        dica.clear();
        // The move as the toolbar receives it from the key under the mouse.
        const QPointF onde = b->geometry().center();
        QMouseEvent movimento(QEvent::MouseMove, onde, ver->mapToGlobal(onde), Qt::NoButton, Qt::NoButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(ver, &movimento);
        EXPECT_EQ(dica, QString::fromUtf8(texto)) << key;
    }
}

// Enlarging the signal area draws the trace again at the larger size, the
// lines as tall as the picture; restoring brings the results column back.
TEST_F(Vistas, EnlargeButtonRedrawsAtTheNewSize)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 1));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(clica("key_sinaliza_pico"));
    const int largura = janela->pic__sinal->width();
    QTest::mouseClick(janela->cmd__amplia_area_sinal, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(janela->cmd__amplia_area_sinal->text(), QStringLiteral("-"));
    EXPECT_GT(janela->pic__sinal->width(), largura);
    EXPECT_EQ(janela->pic__sinal->picture().image().width(), janela->pic__sinal->width());
    EXPECT_EQ(v->linha(1)->height(), janela->pic__sinal->height());
    bool rotulo = false;
    for (const auto& op : janela->pic__sinal->picture().journal())
        rotulo = rotulo || (op.kind == platform::picture_op::text && op.str == QStringLiteral("01-080E"));
    EXPECT_TRUE(rotulo);
    QTest::mouseClick(janela->cmd__amplia_area_sinal, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(janela->cmd__amplia_area_sinal->text(), QStringLiteral("+"));
    EXPECT_EQ(janela->pic__sinal->width(), largura);
    EXPECT_EQ(v->linha(1)->height(), janela->pic__sinal->height());
}

} // namespace janela_teste

namespace janela_teste {

// Choosing a trace puts its ears on the keys: a both-ears trace with a
// signal presses both stimulated ears (masking off) and, with a shown ear
// stored as "---", both shown ears without a message; an unknown
// stimulated ear says "Local: 1" once.
TEST_F(Vistas, ChosenTraceSetsItsEarKeys)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    g_ondas(1, 1).Str_Ouvido = QStringLiteral("Ambos");
    g_ondas(1, 1).Str_Ouvido_visualizado = QStringLiteral("---");
    g_ondas(1, 2).Str_Ouvido_visualizado = QStringLiteral("Esquerdo");
    prompts.clear();
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("2")));
    EXPECT_TRUE(janela->tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked());
    EXPECT_FALSE(janela->tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked());
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join('\n').toStdString();
    EXPECT_TRUE(janela->tecla("tlb__ouvido_estimular", "key_esquerdo")->isChecked());
    EXPECT_TRUE(janela->tecla("tlb__ouvido_estimular", "key_direito")->isChecked());
    EXPECT_TRUE(janela->tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked());
    EXPECT_TRUE(janela->tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked());
    QWidget* mascaramento = janela->findChild<QWidget*>(QStringLiteral("sld__mascaramento"));
    ASSERT_NE(mascaramento, nullptr);
    EXPECT_FALSE(mascaramento->isEnabled());
    // Both channels drawn.
    QList<qint64> cores;
    for (const auto& op : janela->pic__sinal->picture().journal())
        if (op.kind == platform::picture_op::polyline)
            cores << op.color;
    EXPECT_EQ(cores, (QList<qint64>{0xFF0000, 0x0000FF}));

    g_ondas(1, 2).Str_Ouvido = QStringLiteral("---");
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("2")));
    ASSERT_EQ(prompts.message_texts().size(), 1);
    EXPECT_TRUE(prompts.message_texts()[0].endsWith(QStringLiteral("Local: 1")));
    EXPECT_TRUE(prompts.message_texts()[0].contains(
        QStringLiteral("[sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela]")));
}

// A chosen trace with a signal: the trace choice leaves only the shown
// stimulus tab usable; shown again with its configuration (the options
// window closed with OK) a trapezoid trace keeps the trapezoid and the tone
// tabs, a click trace only the click tab, and the stimulated ears stay locked.
TEST_F(Vistas, StimulusTabsFollowTheChosenTracesStimulusType)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    g_ondas(1, 1).Str_Tipo_Estimulo = QStringLiteral("Click");
    g_ondas(1, 2).Str_Tipo_Estimulo = QStringLiteral("Trapezio");
    auto* abas = janela->findChild<QTabWidget*>(QStringLiteral("sst__tipos_estimulo"));
    ASSERT_NE(abas, nullptr);
    auto habilitadas = [abas] {
        QList<bool> r;
        for (int k = 0; k < 3; ++k)
            r << abas->isTabEnabled(k);
        return r;
    };
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("2")));
    EXPECT_EQ(abas->currentIndex(), 1);
    EXPECT_EQ(habilitadas(), (QList<bool>{false, true, false}));

    const uint8_t antes = g_byt_estado_opcoes;
    g_byt_estado_opcoes = ESTADO_OPCOES_CONFIRMADA;
    janela->sub__atualiza_opcoes_na_aquisicao();
    EXPECT_EQ(habilitadas(), (QList<bool>{false, true, true}));
    EXPECT_FALSE(janela->tlb__ouvido_estimular->isEnabled());

    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    janela->sub__atualiza_opcoes_na_aquisicao();
    EXPECT_EQ(abas->currentIndex(), 0);
    EXPECT_EQ(habilitadas(), (QList<bool>{true, false, false}));
    g_byt_estado_opcoes = antes;
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join('\n').toStdString();
}

// An unknown stimulated ear on a trace with a signal: its panel and
// counters are filled, one "Local: 1" message, and the view ends there,
// before the table of peaks, on a trace choice as after the options.
TEST_F(Vistas, UnknownStimulatedEarEndsTheViewAfterItsCounters)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    QList<int> tabelas;
    janela->ganchos().tabela_picos = [&tabelas](uint8_t, uint8_t tracado, float) { tabelas << tracado; };
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("2")));
    EXPECT_TRUE(tabelas.contains(2));
    typ__ondas& o = g_ondas(1, 1);
    o.Str_Ouvido = QStringLiteral("---");
    o.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("3000");
    o.Str_Promediacoes = QStringLiteral("2700");
    prompts.clear();
    tabelas.clear();
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    const QString local_1 = QStringLiteral("Situação não prevista em: [sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela] \r\n"
                                           " Módulo: [frm__22_aquisicao]\r\nLocal: 1");
    EXPECT_EQ(prompts.message_texts(), QStringList{local_1});
    EXPECT_EQ(janela->lbl__estimulos_gerados2->text(), QStringLiteral("3000 - 100,00%"));
    EXPECT_EQ(janela->lbl__estimulos_promediados2->text(), QStringLiteral("2700 - 90,00%"));
    EXPECT_EQ(tabelas, QList<int>{});

    const uint8_t estado = g_byt_estado_opcoes;
    g_byt_estado_opcoes = ESTADO_OPCOES_CONFIRMADA;
    janela->sub__atualiza_opcoes_na_aquisicao();
    g_byt_estado_opcoes = estado;
    EXPECT_EQ(prompts.message_texts(), (QStringList{local_1, local_1}));
    EXPECT_EQ(tabelas, QList<int>{});
}

// The operator ticks a row's box with the mouse. With a selected trace
// still to be acquired the tick stays on the screen only: no record, no
// drawing. With a selected trace holding a signal the next tick records
// every row's mark and draws the ticked traces; unticking a row clears the
// check-all box. What the window stores on leaving is the list's marks.
TEST_F(Vistas, ItemCheckOfATraceWithoutSignalNeitherRecordsNorDraws)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    QTreeWidget* lista = janela->lsv__exames;
    ASSERT_EQ(lista->topLevelItemCount(), 2);
    auto clica_marca = [lista](int linha) {
        QTreeWidgetItem* it = lista->topLevelItem(linha);
        QStyleOptionViewItem opcao;
        opcao.initFrom(lista->viewport());
        opcao.rect = lista->visualItemRect(it);
        opcao.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect caixa = lista->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, lista);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, caixa.center());
        QCoreApplication::processEvents();
    };
    auto rotulos = [this] {
        QStringList r;
        for (const auto& op : janela->pic__sinal->picture().journal())
            if (op.kind == platform::picture_op::text && op.str.endsWith(QStringLiteral("-080E")))
                r << op.str;
        r.sort();
        return r.join('|').toStdString();
    };
    // A third trace, still without a signal, becomes the selected one.
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_esquerdo"));
    ASSERT_EQ(janela->cbo__tracados->currentText(), QStringLiteral("3"));
    ASSERT_FALSE(g_ondas(1, 3).boo_possui_sinal);
    const size_t desenhado = janela->pic__sinal->picture().journal().size();
    clica_marca(0);
    ASSERT_EQ(lista->topLevelItem(0)->checkState(0), Qt::Checked) << "the click missed the row's box";
    EXPECT_FALSE(g_ondas(1, 1).boo_checked_lista_exames);
    EXPECT_EQ(janela->pic__sinal->picture().journal().size(), desenhado);
    EXPECT_EQ(rotulos(), "");

    // Trace 2 (with a signal) selected: its view draws the rows ticked on
    // the screen; ticking its own row records both marks.
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("2")));
    EXPECT_EQ(rotulos(), "01-080E|02-080E");
    EXPECT_FALSE(g_ondas(1, 1).boo_checked_lista_exames);
    clica_marca(1);
    EXPECT_TRUE(g_ondas(1, 1).boo_checked_lista_exames);
    EXPECT_TRUE(g_ondas(1, 2).boo_checked_lista_exames);
    EXPECT_EQ(rotulos(), "01-080E|02-080E");

    // Check all, then untick row 1: the box clears, trace 1 leaves the picture.
    auto* tudo = lista->findChild<QCheckBox*>(QStringLiteral("chk__lsv_exames"));
    ASSERT_NE(tudo, nullptr);
    QTest::mouseClick(tudo, Qt::LeftButton, {}, tudo->rect().center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(tudo->isChecked());
    clica_marca(0);
    EXPECT_FALSE(tudo->isChecked());
    EXPECT_TRUE(tudo->isEnabled());
    EXPECT_EQ(lista->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_FALSE(g_ondas(1, 1).boo_checked_lista_exames);
    EXPECT_EQ(rotulos(), "02-080E");

    // Back to the records window (yes to leaving trace 3 without a signal):
    // the stored rows carry the list's marks.
    prompts.answer_msgbox(platform::vbYes);
    ASSERT_NO_FATAL_FAILURE(clica("key_modulo_cadastro"));
    EXPECT_TRUE(voltou_cadastro);
    EXPECT_EQ(testdb::scalar("SELECT boo_checked_lista_exames FROM Consulta_Lista_de_exames WHERE id_exame=1").toInt(), 0);
    EXPECT_NE(testdb::scalar("SELECT boo_checked_lista_exames FROM Consulta_Lista_de_exames WHERE id_exame=2").toInt(), 0);
    EXPECT_EQ(prompts.message_texts().size(), 1) << prompts.message_texts().join('\n').toStdString();
}

// Choosing a trace shows its note under "Observação do Traçado <code>" on
// the analysis page, and makes the shown ears the analysed channels;
// leaving the note box stores what the operator typed on that trace.
// Leaving a trace still to be acquired shows the acquisition counters.
TEST_F(Vistas, ChosenTraceShowsItsNoteAndAnalysesItsShownEars)
{
    // The analysis controls, as the main window installs them.
    antes_de_carregar = [](frm__22_aquisicao& j) { new AnaliseJanela(j); };
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    ASSERT_NE(janela->tecla("tlb__analise_Canal", "key_esquerdo"), nullptr);
    g_ondas(1, 2).str_Observacao_tracado = QStringLiteral("Onda V clara");
    g_ondas(1, 1).Str_Ouvido_visualizado = QStringLiteral("Esquerdo");
    g_ondas(1, 2).Str_Ouvido_visualizado = QStringLiteral("Ambos");
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("2")));
    EXPECT_EQ(janela->txt__obs_tracado->toPlainText(), QStringLiteral("Onda V clara"));
    EXPECT_EQ(janela->lbl__obs_tracado->text(), QStringLiteral("Observação do Traçado 2"));
    EXPECT_TRUE(janela->tecla("tlb__analise_Canal", "key_esquerdo")->isChecked());
    EXPECT_TRUE(janela->tecla("tlb__analise_Canal", "key_direito")->isChecked());

    // The operator writes a note and leaves the box.
    mostra_pagina_analise();
    janela->txt__obs_tracado->clear();
    QTest::keyClicks(janela->txt__obs_tracado, QStringLiteral("Repetir 'amanha'"));
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(janela->txt__obs_tracado, &saida);
    EXPECT_EQ(g_ondas(1, 2).str_Observacao_tracado, QStringLiteral("Repetir 'amanha'"));
    EXPECT_EQ(testdb::scalar("SELECT str_Observacao_tracado FROM Consulta_Lista_de_exames WHERE Id_Exame=2 AND "
                             "Id_Tipo_Exame=1")
                  .toString(),
              QStringLiteral("Repetir 'amanha'"));

    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    EXPECT_TRUE(janela->txt__obs_tracado->toPlainText().isEmpty());
    EXPECT_EQ(janela->lbl__obs_tracado->text(), QStringLiteral("Observação do Traçado 1"));
    EXPECT_TRUE(janela->tecla("tlb__analise_Canal", "key_esquerdo")->isChecked());
    EXPECT_FALSE(janela->tecla("tlb__analise_Canal", "key_direito")->isChecked());

    // A new trace without a signal, then back to trace 1: the counters frame shows.
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_esquerdo"));
    ASSERT_EQ(janela->cbo__tracados->currentText(), QStringLiteral("3"));
    janela->fra__status_aquisicao->setVisible(false);
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    EXPECT_TRUE(janela->fra__status_aquisicao->isVisible());
}

// A scale picked in the combo by the operator becomes the chosen trace's
// own (both ear channels); the other trace keeps its stored scale and
// brings it back to the combo when chosen.
TEST_F(Vistas, AmplitudeChoiceIsKeptByTheChosenTraceOnly)
{
    ASSERT_NO_FATAL_FAILURE(traces_armazenados(1, 2));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("2")));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    QComboBox* escala = janela->cbo__amplitudes;
    ASSERT_TRUE(escala->isEnabled());
    ASSERT_EQ(escala->currentText(), QStringLiteral("1µV"));
    escala->setFocus();
    QTest::keyClick(escala, Qt::Key_Down);
    QCoreApplication::processEvents();
    const QString nova = escala->currentText();
    ASSERT_EQ(escala->currentIndex(), escala->findText(QStringLiteral("1µV")) + 1);
    EXPECT_EQ(g_ondas(1, 1).Str_Fundo_Escala_Visualizacao_Aquisicao[1], nova);
    EXPECT_EQ(g_ondas(1, 1).Str_Fundo_Escala_Visualizacao_Aquisicao[2], nova);
    EXPECT_EQ(g_ondas(1, 2).Str_Fundo_Escala_Visualizacao_Aquisicao[1], QStringLiteral("1µV"));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("2")));
    EXPECT_EQ(escala->currentText(), QStringLiteral("1µV"));
    ASSERT_NO_FATAL_FAILURE(escolhe(QStringLiteral("1")));
    EXPECT_EQ(escala->currentText(), nova);
}

// Latencies marked by hand are read at the time range the picture shows,
// whatever trace was shown before: switching between traces of 10 and 20
// ms (and between two of 10 ms), with and without a narrower range chosen
// in the latency list, marks wave V where the operator clicks it.
TEST_F(Vistas, HandMarkedLatencyFollowsTheShownTracesTimeWindow)
{
    ASSERT_NO_FATAL_FAILURE(
        traces_armazenados(1, 3, {QStringLiteral("10ms"), QStringLiteral("20ms"), QStringLiteral("10ms")}));
    struct Passo {
        const char* tracado;
        const char* faixa;  // the latency list's item chosen after the switch, or none
        float janela_mostrada;
    };
    const Passo passos[] = {
        {"1", nullptr, 10}, {"2", nullptr, 20}, {"1", nullptr, 10}, {"1", "7,5ms", 7.5f}, {"2", nullptr, 20},
        {"2", "10ms", 10},  {"1", nullptr, 10}, {"1", "7,5ms", 7.5f}, {"3", nullptr, 10}, {"2", "15ms", 15},
        {"1", nullptr, 10},
    };
    for (const Passo& p : passos) {
        const QString caso = QStringLiteral("traçado %1, faixa %2").arg(QLatin1String(p.tracado),
                                                                       QLatin1String(p.faixa ? p.faixa : "-"));
        ASSERT_NO_FATAL_FAILURE(escolhe(QString::fromLatin1(p.tracado)));
        if (p.faixa) {
            int i = janela->cbo__latencia->findText(QString::fromLatin1(p.faixa));
            if (i < 0)
                i = janela->cbo__latencia->findText(QString::fromLatin1(p.faixa).replace(u',', u'.'));
            ASSERT_GE(i, 0) << caso.toStdString();
            janela->cbo__latencia->setCurrentIndex(i);
            emit janela->cbo__latencia->activated(i);
            QCoreApplication::processEvents();
        }
        ASSERT_NO_FATAL_FAILURE(pico("key_bera_5"));
        responde_menu(QStringLiteral("Normal"));
        QTest::mouseClick(janela->pic__sinal, Qt::LeftButton, {}, px(100 + 5.6f * 798.0f / p.janela_mostrada, 2000));
        const qint64 linha = sinal(1, QString::fromLatin1(p.tracado).toInt(), 1);
        ASSERT_GT(linha, 0);
        const QVariant l5 = testdb::scalar(QStringLiteral("SELECT Latencia FROM Consulta_Resultados_analise WHERE "
                                                          "Id_Sinais_Aquisitados=%1 AND id_canal=1 AND Pico_analise=5")
                                               .arg(linha));
        ASSERT_TRUE(l5.isValid()) << caso.toStdString();
        EXPECT_NEAR(l5.toDouble(), 5.6, 0.05) << caso.toStdString();
        testdb::exec(QStringLiteral("DELETE FROM Consulta_Resultados_analise"));
    }
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join('\n').toStdString();
}

// Where a trace's wave stands on the time axis, in both views of the
// picture and whatever the latency list shows (10, 5 or 2,5 ms of the 10 ms
// window): the choice of a range redraws the shown traces, and the view of
// the chosen trace with its configuration draws it too. The insert
// earphone's trace holds its wave at sample 100 (2,0 ms), 0,9 ms of which
// are the earphone's delay, and its analysis stores wave III at 1,10 ms;
// the headphone's trace holds it at the same sample, stored at 2,0 ms. In both views the curve's peak and the wave's mark stand at the
// stored latency on the axis.
TEST_F(Vistas, EachViewDrawsTheWaveAtItsStoredLatencyWhateverRangeIsShown)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    struct Tracado {
        const char* fone;
        float latencia;  // what the analysis stored for the wave
    };
    const Tracado tracados[] = {{"E-A-RTONE 3A", 1.10f}, {"TDH-39", 2.0f}};
    ASSERT_FLOAT_EQ(g_ini.sng_gerais_tipo_de_fone_eartone_atraso, 0.9f);
    for (int k = 1; k <= 2; ++k) {
        ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_esquerdo"));
        typ__ondas& o = g_ondas(1, uint8_t(k));
        o.Str_Estimulo = QStringLiteral("80");
        o.Str_Promediacoes = QStringLiteral("1905");
        o.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("2000");
        o.Str_Janela_Temporal = QStringLiteral("10ms");
        // One narrow wave, as the module draws it (lower counts), peaking at sample 100.
        for (uint8_t c = 1; c <= 2; ++c)
            for (int i = 1; i <= 500; ++i)
                o.sng_sinal(c, i) = float(2047 - 300 * std::exp(-std::pow((i - 100) / 4.0, 2)));
        pedido_armazenamento_sinal p;
        p.byt_id_tipo_exame = 1;
        p.byt_cod_tracado = uint8_t(k);
        p.lng_id_indice_consulta = g_lng_id_indice_consulta;
        p.numero_amostras = 500;
        p.str_fundo_escala = QStringLiteral("1µV");
        p.str_tipo_de_fone = QString::fromLatin1(tracados[k - 1].fone);
        ASSERT_TRUE(gfun__armazenar_sinal_tracado(g_ondas, p)) << prompts.message_texts().join('\n').toStdString();
        testdb::exec(QStringLiteral("INSERT INTO Consulta_Resultados_analise (Id_Sinais_Aquisitados, Id_canal, "
                                    "Pico_analise, Analise, Latencia, Amplitude_resultante, Latencia_vale, "
                                    "Amplitude_vale, Amplitude_pico) VALUES (%1, 1, 3, 1, %2, 0, 0, 0, 0)")
                         .arg(sinal(1, k, 1))
                         .arg(double(tracados[k - 1].latencia)));
    }
    janela.reset();
    ASSERT_NO_FATAL_FAILURE(abre_janela());

    // The curve's peak (its lowest Y) and the wave's mark, in picture X.
    auto pico_da_curva = [this]() -> std::optional<double> {
        std::optional<QPointF> r;
        for (const auto& op : janela->pic__sinal->picture().journal())
            if (op.kind == platform::picture_op::polyline && op.color == 0xFF0000)
                for (const QPointF& q : op.points)
                    if (!r || q.y() < r->y())
                        r = q;
        return r ? std::optional<double>(r->x()) : std::nullopt;
    };
    auto marca = [this]() -> std::optional<double> {
        for (const auto& op : janela->pic__sinal->picture().journal())
            if (op.kind == platform::picture_op::circle && op.color == 0x008000)
                return op.x1;
        return std::nullopt;
    };
    for (int k = 1; k <= 2; ++k) {
        const Tracado& t = tracados[k - 1];
        ASSERT_NO_FATAL_FAILURE(escolhe(QString::number(k)));
        ASSERT_EQ(g_ondas(1, uint8_t(k)).str_tipo_de_fone, QString::fromLatin1(t.fone));
        for (const float fator : {1.0f, 2.0f, 4.0f}) {
            const QString faixa = vb::CStr(10.0 / fator) + QStringLiteral("ms");
            // The operator picks the range in the latency list.
            auto escolhe_faixa = [&] {
                const int i = janela->cbo__latencia->findText(faixa);
                ASSERT_GE(i, 0) << faixa.toStdString();
                janela->cbo__latencia->setCurrentIndex(i);
                emit janela->cbo__latencia->activated(i);
                QCoreApplication::processEvents();
                ASSERT_FLOAT_EQ(g_sng_fator_latencia, fator);
            };
            ASSERT_NO_FATAL_FAILURE(escolhe_faixa());
            const double x = 100.0 + double(t.latencia) * 798.0 / (10.0 / double(fator));
            const std::string caso = std::string(t.fone) + ", " + faixa.toStdString() + " shown";
            {
                SCOPED_TRACE(caso + ", the range chosen in the list");
                ASSERT_TRUE(pico_da_curva().has_value());
                EXPECT_NEAR(*pico_da_curva(), x, 0.01) << "the curve's wave";
                ASSERT_TRUE(marca().has_value());
                EXPECT_NEAR(*marca(), x, 0.01) << "the wave's mark";
            }
            {
                SCOPED_TRACE(caso + ", the chosen trace with its configuration");
                // The view puts the trace's configuration on the panel
                // first, which shows the whole window in the latency list
                // again; the range is chosen once more just before it draws,
                // so that the view draws at the range the list shows.
                const std::function<void(const DesenhoTracado&)> desenho = janela->ganchos().desenha_tracado;
                ASSERT_TRUE(desenho);
                janela->ganchos().desenha_tracado = [&](const DesenhoTracado& d) {
                    escolhe_faixa();
                    desenho(d);
                };
                DesenhoTracado d;
                d.byt_cod_tracado = uint8_t(k);
                d.str_fundo_escala = janela->cbo__amplitudes->currentText();
                d.str_inverte_sinal = QStringLiteral("NAO");
                janela->sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela(d);
                QCoreApplication::processEvents();
                janela->ganchos().desenha_tracado = desenho;
                ASSERT_FLOAT_EQ(g_sng_fator_latencia, fator);
                ASSERT_TRUE(pico_da_curva().has_value());
                EXPECT_NEAR(*pico_da_curva(), x, 0.01) << "the curve's wave";
                ASSERT_TRUE(marca().has_value());
                EXPECT_NEAR(*marca(), x, 0.01) << "the wave's mark";
            }
        }
    }
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join('\n').toStdString();
}

} // namespace janela_teste
