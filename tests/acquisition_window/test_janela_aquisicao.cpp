// The acquisition road through the real window against the module
// simulator: toolbar clicks, the run, the stored rows, and the way back.
#include "janela_fixture.h"

#include "common/window_fit.h"

#include "acquisition/trace_load.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/typ_ini.h"
#include "display/digital_filter.h"
#include "records/records_state.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using namespace janela_teste;

namespace {

class Road : public JanelaFixture {
protected:
    // A right-ear BERA trace, included with the toolbar key, with `n` averages.
    void tracado_bera(int n)
    {
        ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
        auto& p = janela->painel();
        p.definir_valor(p.sld__numero_promediacoes, n);
    }
    int linhas_sinal(int exame = 1, int tipo = 1)
    {
        return int(testdb::count("Consulta_Sinais_aquisitados",
                                 "Id_indice_lista_exames IN (SELECT Id_indice_lista_exames FROM Consulta_Lista_de_exames "
                                 "WHERE id_indice_consulta=1 AND id_exame=? AND id_tipo_exame=?)",
                                 {exame, tipo}));
    }
    int linhas_desenhadas() const
    {
        int n = 0;
        for (const auto& op : janela->pic__sinal->picture().journal())
            if ((op.kind == platform::picture_op::line || op.kind == platform::picture_op::polyline)
                && (op.color == 0xFF0000 || op.color == 0x0000FF))
                n += op.kind == platform::picture_op::polyline ? 500 : 1;  // a curve drawn in one stroke
        return n;
    }
};

TEST_F(Road, BeraFromStartToStoredSignalAndBackAgain)
{
    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=0.5", "--stimuli=40", "--seed=11"}));
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(tracado_bera(200));
    int desenhos_durante = 0;
    QTimer espia;
    QObject::connect(&espia, &QTimer::timeout, [&] {
        if (janela->fboo_fazendo_aquisicao()) {
            // During the run: Start gave way to Stop, the tabs are locked.
            EXPECT_FALSE(janela->tecla("key_iniciar")->isVisible());
            EXPECT_TRUE(janela->tecla("key_parar")->isVisible());
            EXPECT_FALSE(janela->sst__tipos_exames->isTabEnabled(1));
            desenhos_durante = std::max(desenhos_durante, linhas_desenhadas());
        }
    });
    espia.start(50);
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    espia.stop();

    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join("\n").toStdString();
    EXPECT_FALSE(janela->fboo_fazendo_aquisicao());
    EXPECT_GT(desenhos_durante, 0) << "the trace was not refreshed during the run";
    const typ__ondas& o = g_ondas(1, 1);
    EXPECT_TRUE(o.boo_possui_sinal);
    EXPECT_GE(o.Str_Promediacoes.toInt(), 200);
    EXPECT_EQ(linhas_sinal(), 2);
    EXPECT_EQ(testdb::scalar("SELECT c.Str_Estimulo FROM Configuracao_Exame c JOIN Consulta_Lista_de_exames l ON "
                             "l.Id_Configuracao_Exame = c.Id_Configuracao_Exame WHERE l.id_exame = 1")
                  .toString(),
              QString::number(janela->painel().sld__estimulo.Value));
    // Unlocked again; the stored trace is listed, drawn and locked for editing.
    EXPECT_TRUE(janela->tecla("key_iniciar")->isVisible());
    EXPECT_FALSE(janela->tecla("key_parar")->isVisible());
    EXPECT_TRUE(janela->sst__tipos_exames->isTabEnabled(1));
    EXPECT_FALSE(janela->sst__tipos_exames->isTabEnabled(5));
    EXPECT_EQ(janela->lsv__exames->topLevelItemCount(), 1);
    EXPECT_TRUE(janela->lsv__exames->topLevelItem(0)->text(0).startsWith("01"));
    EXPECT_GT(linhas_desenhadas(), 100);
    EXPECT_FALSE(janela->lbl__estimulos_gerados2->text().isEmpty());
    EXPECT_TRUE(janela->pic__sinal->isEnabled());

    // Back to the records window: the view state is kept.
    janela->tecla("key_filtro_digital")->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(clica("key_modulo_cadastro"));
    EXPECT_TRUE(voltou_cadastro);
    EXPECT_EQ(g_modulo_ativo, 1);
    EXPECT_EQ(testdb::scalar("SELECT Id_Ultimo_Tipo_Exame FROM Consulta WHERE id_indice_consulta=1").toInt(), 1);
    janela.reset();

    // And in again: the trace is there, selected and drawn.
    voltou_cadastro = false;
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    EXPECT_EQ(itens_combo(), QStringList{"1"});
    EXPECT_EQ(janela->cbo__tracados->currentText(), "1");
    EXPECT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    EXPECT_GT(linhas_desenhadas(), 100);
    EXPECT_TRUE(janela->tecla("key_filtro_digital")->isChecked());
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join("\n").toStdString();
}

TEST_F(Road, AfterARunTheWindowStillFitsThe800Layout)
{
    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=0.5", "--stimuli=40", "--seed=2"}));
    ASSERT_NO_FATAL_FAILURE(abre_janela(800));
    ASSERT_NO_FATAL_FAILURE(tracado_bera(100));
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    ASSERT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    testsupport::expect_window_fits(janela.get(), testsupport::kScreen800, QStringLiteral("after a run"));
}

TEST_F(Road, StopInTheMiddleStoresWhatWasAveraged)
{
    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=0.5", "--stimuli=20", "--seed=3", "--late=40:R"}));
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(tracado_bera(4000));
    // Stopped once the window counts averaged stimuli, however long the
    // first epochs took to come; a click the Stop button did not take yet
    // (the toolbar still laying it out) is made again at the next tick.
    bool parou = false;
    QTimer parar;
    QObject::connect(&parar, &QTimer::timeout, [&] {
        const int promediados = janela->lbl__estimulos_promediados2->text().section(QLatin1Char(' '), 0, 0).toInt();
        if (parou || !janela->fboo_fazendo_aquisicao() || promediados <= 0)
            return;
        QCoreApplication::processEvents();
        QWidget* tecla = janela->tlb__aquisicao->widgetForAction(janela->tecla("key_parar"));
        if (!tecla || !tecla->isVisible() || !tecla->isEnabled())
            return;
        QTest::mouseClick(tecla, Qt::LeftButton);
        parou = !janela->fboo_fazendo_aquisicao();
    });
    parar.start(20);
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    parar.stop();
    ASSERT_TRUE(parou);
    EXPECT_FALSE(janela->fboo_fazendo_aquisicao());
    const typ__ondas& o = g_ondas(1, 1);
    EXPECT_TRUE(o.boo_possui_sinal);
    EXPECT_GT(o.Str_Promediacoes.toInt(), 0);
    EXPECT_LT(o.Str_Promediacoes.toInt(), 4000);
    EXPECT_EQ(linhas_sinal(), 2);
    EXPECT_TRUE(janela->tecla("key_iniciar")->isVisible());
}

// Fault exits: each leaves a stored trace as it was and the window usable.
struct CasoFalha {
    const char* nome;
    QStringList opcoes;
    const char* mensagem;  // part of the exit's message
};

class Falhas : public Road, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(Falhas, AFailedRunLeavesTheStoredTraceAsItWasAndTheWindowUsable)
{
    // First a good run on a healthy module.
    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=0.5", "--stimuli=40", "--seed=5"}));
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(tracado_bera(80));
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    ASSERT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    const QString antes = testdb::scalar("SELECT group_concat(Str_Sinal_Aquisitado, '|') FROM Consulta_Sinais_aquisitados").toString();
    ASSERT_FALSE(antes.isEmpty());

    // Then the faulty module, and Start again on the same trace (Yes to the replacement).
    ASSERT_NO_FATAL_FAILURE(liga_simulador(GetParam().opcoes));
    prompts.clear();
    prompts.answer_msgbox(platform::vbYes);
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    EXPECT_GE(prompts.message_texts().size(), 2) << GetParam().nome;  // the question and the failure
    EXPECT_TRUE(prompts.message_texts().join("|").contains(QString::fromUtf8(GetParam().mensagem)))
        << prompts.message_texts().join("|").toStdString();
    EXPECT_FALSE(janela->fboo_fazendo_aquisicao());
    EXPECT_EQ(testdb::scalar("SELECT group_concat(Str_Sinal_Aquisitado, '|') FROM Consulta_Sinais_aquisitados").toString(),
              antes)
        << GetParam().nome;
    EXPECT_TRUE(janela->tecla("key_iniciar")->isVisible()) << GetParam().nome;
    EXPECT_TRUE(janela->sst__tipos_exames->isTabEnabled(1)) << GetParam().nome;
}

INSTANTIATE_TEST_SUITE_P(
    Saidas, Falhas,
    ::testing::Values(CasoFalha{"I_X", {"--i-reply=X"}, "timeout na comunicação com SOM"},
                      CasoFalha{"comprimento", {"--epoch-delta=3"}, "Aquisição de Potencial Evocado"},
                      CasoFalha{"checksum", {"--bad-checksum=R"}, "checksum das amostras recebidas"},
                      CasoFalha{"sem_resposta", {"--no-reply=C"}, "preparação da configuração"},
                      CasoFalha{"epocas_vazias", {"--stimuli=0"}, "promediações válidas atual é zero"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A channel hidden during the run is placed with the shown one at the
// first epoch: ticking its "Ver" key after the run draws the right curve
// from its own place (first point at 3280), not from the picture's top.
TEST_F(Road, AChannelHiddenDuringTheRunIsDrawnInItsPlaceWhenShownAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=0.5", "--stimuli=40", "--seed=11"}));
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_esquerdo"));
    auto& p = janela->painel();
    p.definir_valor(p.sld__numero_promediacoes, 200);
    ASSERT_TRUE(janela->tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked());
    ASSERT_FALSE(janela->tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked());
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    ASSERT_FALSE(janela->fboo_fazendo_aquisicao());
    ASSERT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join("\n").toStdString();

    // The first point of the last curve drawn in a colour (left 0xFF0000, right 0x0000FF).
    auto primeiro_ponto = [this](qint64 cor) -> std::optional<QPointF> {
        std::optional<QPointF> r;
        for (const auto& op : janela->pic__sinal->picture().journal())
            if (op.kind == platform::picture_op::polyline && op.color == cor && !op.points.empty())
                r = op.points.front();
        return r;
    };
    ASSERT_FALSE(primeiro_ponto(0x0000FF).has_value()) << "the hidden channel was drawn";
    ASSERT_NO_FATAL_FAILURE(clica("key_direito_ver", "tlb__ouvido_visualizar"));
    ASSERT_TRUE(janela->tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked());
    const typ__ondas& o = g_ondas(1, 1);
    EXPECT_NEAR(o.sng_posicao_inicio_sinal[2], 3280.0f, 0.5f);
    EXPECT_NEAR(o.sng_posicao_inicio_sinal[1], 1638.4f, 0.5f);
    const std::optional<QPointF> direito = primeiro_ponto(0x0000FF);
    const std::optional<QPointF> esquerdo = primeiro_ponto(0xFF0000);
    ASSERT_TRUE(direito.has_value()) << "the right channel is not drawn";
    ASSERT_TRUE(esquerdo.has_value()) << "the left channel is not drawn";
    EXPECT_NEAR(direito->y(), 3280.0, 0.5);
    EXPECT_NEAR(esquerdo->y(), 1638.4, 0.5);
}

// Where each curve stands after a run and after the records window reopens
// the acquisition window on it, in a clinic's settings: the filter key
// pressed, the program's filter on the loaded copy, the run at the scale
// chosen, one ear stimulated and shown, the other channel hidden during the
// run and still hidden when the operator leaves.
struct CasoPosicao {
    const char* nome;
    const char* escala;
    const char* ouvido;  // the ear stimulated and shown during the run
};

class PosicaoDepoisDaRecarga : public Road, public ::testing::WithParamInterface<CasoPosicao> {
protected:
    void TearDown() override
    {
        definir_filtro_digital({});
        Road::TearDown();
    }
    // Every point of the last curve drawn in a colour (left 0xFF0000, right 0x0000FF).
    std::vector<QPointF> curva(qint64 cor) const
    {
        std::vector<QPointF> r;
        for (const auto& op : janela->pic__sinal->picture().journal())
            if (op.kind == platform::picture_op::polyline && op.color == cor && !op.points.empty())
                r.assign(op.points.begin(), op.points.end());
        return r;
    }
};

TEST_P(PosicaoDepoisDaRecarga, EveryCurveIsDrawnAfterAReloadWhereTheRunLeftIt)
{
    const CasoPosicao& caso = GetParam();
    gsub__instalar_filtro_digital();
    g_ini.str_aquisicao_filtro_digital = QStringLiteral("SIM");
    g_ini.exame[EXAME_BERA].str_aquisicao_valor_escala_automatica = QString::fromUtf8(caso.escala);
    const bool esquerdo = QLatin1String(caso.ouvido) == QLatin1String("esquerdo");
    const QString escondido = esquerdo ? QStringLiteral("key_direito_ver") : QStringLiteral("key_esquerdo_ver");
    const qint64 cor_mostrada = esquerdo ? 0xFF0000 : 0x0000FF, cor_escondida = esquerdo ? 0x0000FF : 0xFF0000;
    // The hidden channel's curve was placed at the first epoch with its first
    // point here, where it stands when shown after the run.
    const double alvo_escondido = esquerdo ? 3280.0 : 1638.4;
    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=0.5", "--stimuli=40", "--seed=11"}));
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica(QStringLiteral("key_exame_incluir_%1").arg(QLatin1String(caso.ouvido))));
    auto& p = janela->painel();
    p.definir_valor(p.sld__numero_promediacoes, 200);
    ASSERT_FALSE(janela->tecla("tlb__ouvido_visualizar", escondido)->isChecked());
    ASSERT_NO_FATAL_FAILURE(clica("key_iniciar"));
    ASSERT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    ASSERT_TRUE(janela->tecla("key_filtro_digital")->isChecked());
    ASSERT_EQ(janela->cbo__amplitudes->currentText(), QString::fromUtf8(caso.escala));
    const std::vector<QPointF> mostrada = curva(cor_mostrada);
    ASSERT_FALSE(mostrada.empty());
    ASSERT_TRUE(curva(cor_escondida).empty()) << "the hidden channel was drawn";
    captura(QStringLiteral("posicao_%1_depois_da_execucao.png").arg(QLatin1String(caso.nome)));

    // Back to the records window and in again: the trace is read back from the database.
    ASSERT_NO_FATAL_FAILURE(clica("key_modulo_cadastro"));
    janela.reset();
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_EQ(janela->cbo__tracados->currentText(), "1");
    ASSERT_FALSE(janela->tecla("tlb__ouvido_visualizar", escondido)->isChecked());
    ASSERT_NO_FATAL_FAILURE(clica(escondido, "tlb__ouvido_visualizar"));
    captura(QStringLiteral("posicao_%1_depois_da_recarga.png").arg(QLatin1String(caso.nome)));
    const std::vector<QPointF> depois = curva(cor_mostrada);
    ASSERT_EQ(depois.size(), mostrada.size());
    double pior = 0;
    size_t onde = 0;
    for (size_t i = 0; i < mostrada.size(); ++i)
        if (std::abs(depois[i].y() - mostrada[i].y()) > pior) {
            pior = std::abs(depois[i].y() - mostrada[i].y());
            onde = i;
        }
    EXPECT_LT(pior, 0.5) << "shown channel: point " << onde << " drawn at " << depois[onde].y()
                         << " after the reload, at " << mostrada[onde].y() << " after the run";
    const std::vector<QPointF> escondida = curva(cor_escondida);
    ASSERT_FALSE(escondida.empty());
    EXPECT_NEAR(escondida.front().y(), alvo_escondido, 0.5) << "hidden channel's first point";
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Escalas, PosicaoDepoisDaRecarga,
                         ::testing::Values(CasoPosicao{"esquerdo_2uV", "2µV", "esquerdo"},
                                           CasoPosicao{"direito_2uV", "2µV", "direito"},
                                           CasoPosicao{"esquerdo_300nV", "300nV", "esquerdo"},
                                           CasoPosicao{"direito_300nV", "300nV", "direito"}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
