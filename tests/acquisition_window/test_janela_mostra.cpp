// What the acquisition window shows is what is true: the toolbar keys carry
// their hints and status-bar texts, a type without traces keeps the panel
// unusable whatever the panel binder refreshes, the envelope labels show
// their sliders, a generated count of 0 is no count, a new time window
// brings its latency list, the criterion list and the analysis band follow
// the chosen trace, and the grid is titled with the chosen scale.
#include "janela_fixture.h"

#include "acquisition/signal_encoding.h"
#include "acquisition_window/analise_janela.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "analysis/criteria_limits.h"
#include "config/typ_ini.h"
#include "display/display_globals.h"
#include "parameters/painel_parametros_widget.h"
#include "parameters/rotulos_valores.h"
#include "platform/picture_box.h"
#include "platform/string_table.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

using namespace janela_teste;

namespace {

std::vector<int64_t> onda_plana() { return std::vector<int64_t>(500, 2047); }

class JanelaMostra : public JanelaFixture {
protected:
    void SetUp() override
    {
        JanelaFixture::SetUp();
        g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 1;
        // The analysis page as the program builds it, and the status bar.
        antes_de_carregar = [this](frm__22_aquisicao& j) {
            new AnaliseJanela(j);
            j.ganchos().escrever_dica = [this](const QString& t) { dicas << t; };
        };
    }
    // A stored BERA trace on the right ear: the factory configuration with
    // the given envelope, generated count and criterion.
    struct Tracado {
        int codigo = 1;
        QString gerados = QStringLiteral("2000");
        int criterio = 1;
        QString subida = QStringLiteral("20"), descida = QStringLiteral("30"), plato = QStringLiteral("50");
        bool com_sinal = true;
        QString fone = QStringLiteral("TDH-39");
    };
    void insere(const Tracado& t)
    {
        QStringList nomes{QStringLiteral("Id_Configuracao_Exame"), QStringLiteral("Str_Tipo_Exame"),
                          QStringLiteral("str_ouvido"), QStringLiteral("Str_Tipo_de_Fone")};
        QVariantList valores{99 + t.codigo, QStringLiteral("Tracado"), QStringLiteral("Direito"), t.fone};
        const typ__configuracao_exame& e = g_ini_fabrica.exame[EXAME_BERA];
        for (const campo_canal_exame& c : g_campos_canal_exame) {
            const QString coluna = QString::fromLatin1(c.coluna);
            if (nomes.contains(coluna, Qt::CaseInsensitive))
                continue;
            const QString v = (e.*c.membro)[1];
            nomes << coluna;
            valores << (v.isEmpty() ? QStringLiteral("---") : v);
        }
        auto define = [&](const char* coluna, const QVariant& v) {
            const int i = int(nomes.indexOf(QString::fromLatin1(coluna), 0));
            ASSERT_GE(i, 0) << coluna;
            valores[i] = v;
        };
        define("Str_Estimulo", QStringLiteral("80"));
        define("Str_Janela_Temporal", QStringLiteral("10ms"));
        define("Str_Tipo_Estimulo", QStringLiteral("Click"));
        define("Str_Mascaramento", QStringLiteral("---"));
        define("Str_Trapezio_Subida", t.subida);
        define("Str_Trapezio_descida", t.descida);
        define("Str_Trapezio_Plato", t.plato);
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i)
            marcas << QStringLiteral("?");
        testdb::exec(QStringLiteral("INSERT INTO Configuracao_Exame (") + nomes.join(QLatin1Char(',')) +
                         QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                     valores);
        testdb::exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                                    "Id_Tipo_Exame, Id_Exame, Id_Configuracao_Exame, Id_Criterio_Analise, Id_faixa, "
                                    "str_ouvido_visualizado, boo_checked_lista_exames, boo_filtro_digital, "
                                    "boo_linhas_comparacao, boo_mostrar_raro_frequente) "
                                    "VALUES (?, 1, 1, ?, ?, ?, 0, 'Ambos', 0, 0, 0, 0)"),
                     {9 + t.codigo, t.codigo, 99 + t.codigo, t.criterio});
        if (!t.com_sinal)
            return;
        const QByteArray amostras = sinal::codificar_3_bytes(onda_plana());
        for (int canal : {1, 2})
            testdb::exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, "
                                        "Id_indice_lista_exames, Id_Canal, Str_Sinal_Aquisitado, "
                                        "Str_numero_de_bytes_amostra, Str_Estimulos_Gerados, Str_Estimulos_Promediados, "
                                        "Sng_Offset_Sinal, Str_Fundo_Escala_Sinal_Aquisitado, "
                                        "Str_Fundo_Escala_Visualizacao_Aquisicao) "
                                        "VALUES (?,?,?,?,'3',?,'1900',?,'1µV','1µV')"),
                         {10 * t.codigo + 10 + canal, 9 + t.codigo, canal, amostras, t.gerados,
                          canal == 1 ? -1000.0 : 1000.0});
    }
    void escolhe(int codigo)
    {
        QComboBox* c = janela->cbo__tracados;
        const int i = c->findText(QString::number(codigo));
        ASSERT_GE(i, 0) << codigo;
        c->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    // Chooses an item of a combo with the keyboard, as the operator does.
    void escolhe_com_teclado(QComboBox* c, const QString& texto)
    {
        ASSERT_NE(c, nullptr);
        const int alvo = c->findText(texto);
        ASSERT_GE(alvo, 0) << texto.toStdString();
        c->setFocus();
        for (int n = 0; n < 40 && c->currentIndex() != alvo; ++n)
            QTest::keyClick(c, c->currentIndex() < alvo ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(c->currentIndex(), alvo);
        QCoreApplication::processEvents();
    }
    QStringList textos_grade() const
    {
        QStringList r;
        for (const platform::picture_op& op : janela->pic__sinal->picture().journal())
            if (op.kind == platform::picture_op::text)
                r << op.str.trimmed();
        return r;
    }
    // Each envelope value label shows its slider's value as the panel writes it.
    void confere_rotulos_envoltoria(const char* quando)
    {
        for (const char* par : {"subida_trapezio", "descida_trapezio", "plato_trapezio", "subida_tom", "descida_tom",
                                "plato_tom", "subida_tom_raro", "descida_tom_raro", "plato_tom_raro",
                                "subida_tom_frequente", "descida_tom_frequente", "plato_tom_frequente"}) {
            const QString sufixo = QString::fromLatin1(par);
            auto* s = janela->findChild<QSlider*>(QStringLiteral("sld__") + sufixo);
            auto* l = janela->findChild<QLabel*>(QStringLiteral("lbl__valor_") + sufixo);
            ASSERT_TRUE(s && l) << par;
            EXPECT_FALSE(l->text().isEmpty()) << quando << ": " << par;
            EXPECT_EQ(l->text(), texto_rotulo_slider(s->objectName(), s->value(), g_ini, {})) << quando << ": " << par;
        }
    }
    QStringList dicas;
};

// Every key of the window's toolbars has a hint and a status-bar text, and
// pointing at "Iniciar" writes its sentence into the status bar.
TEST_F(JanelaMostra, ToolbarKeysCarryTheirHintsAndStatusTexts)
{
    abre_janela();
    for (const char* nome : {"tlb__aquisicao", "tlb__ouvido_estimular", "tlb__ouvido_visualizar", "tlb__laudo",
                             "tlb__operacao"}) {
        QToolBar* barra = nullptr;
        for (QToolBar* t : janela->findChildren<QToolBar*>(QString::fromLatin1(nome)))
            if (!barra || t->isVisibleTo(janela.get()))
                barra = t;
        ASSERT_NE(barra, nullptr) << nome;
        int teclas = 0;
        for (QAction* a : barra->actions()) {
            if (a->isSeparator() || qobject_cast<QWidgetAction*>(a))
                continue;
            ++teclas;
            EXPECT_FALSE(a->toolTip().trimmed().isEmpty()) << nome << ":" << a->objectName().toStdString();
            EXPECT_FALSE(a->statusTip().trimmed().isEmpty()) << nome << ":" << a->objectName().toStdString();
        }
        EXPECT_GT(teclas, 0) << nome;
    }
    QAction* iniciar = janela->tecla(QStringLiteral("tlb__aquisicao"), QStringLiteral("key_iniciar"));
    ASSERT_NE(iniciar, nullptr);
    EXPECT_EQ(iniciar->toolTip(), QStringLiteral("Iniciar"));
    EXPECT_EQ(iniciar->statusTip(),
              QStringLiteral("Inicia a aquisição de sinais do módulo conforme as propriedades do estímulo."));
    EXPECT_EQ(janela->tecla(QStringLiteral("tlb__aquisicao"), QStringLiteral("key_parar"))->statusTip(),
              QStringLiteral("Cancela a aquisição de sinais do módulo ."));
    EXPECT_EQ(janela->tecla(QStringLiteral("tlb__aquisicao"), QStringLiteral("key_incluir_roteiro"))->toolTip(),
              QStringLiteral("Incluir roteiro / Repetir Traçado"));

    QWidget* w = janela->tlb__aquisicao->widgetForAction(iniciar);
    ASSERT_NE(w, nullptr);
    dicas.clear();
    // The pointer comes in over the toolbar and stops on the key.
    QTest::mouseMove(w, w->rect().topLeft() + QPoint(2, 2));
    QTest::mouseMove(w, w->rect().center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(dicas.contains(QStringLiteral(
        "Inicia a aquisição de sinais do módulo conforme as propriedades do estímulo.")))
        << dicas.join(QLatin1Char('|')).toStdString();
}

// A type without traces opens with the panel's lists, the masking labels
// and the test-tone keys unusable, and a refresh of the panel (which the
// ear keys and every panel event run) does not make them usable again.
TEST_F(JanelaMostra, ATypeWithoutTracesKeepsThePanelUnusableThroughEveryRefresh)
{
    abre_janela();
    ASSERT_EQ(janela->cbo__tracados->count(), 0);
    const char* const nomes[] = {"cbo__polaridade_click", "cbo__tom_envoltoria", "cbo__polaridade_tom",
                                 "cbo__ganho_canal_esquerdo_aquisicao", "cbo__janela_temporal",
                                 "lbl__mascaramento", "lbl__valor_mascaramento", "cmd_teste_estimulo_frequente",
                                 "cmd_teste_estimulo_raro", "sld__estimulo"};
    auto confere = [&](bool esperado, const char* quando) {
        for (const char* n : nomes) {
            QWidget* w = janela->painel_widget()->findChild<QWidget*>(QString::fromLatin1(n));
            ASSERT_NE(w, nullptr) << n;
            EXPECT_EQ(w->isEnabled(), esperado) << quando << ": " << n;
        }
    };
    confere(false, "on opening");
    janela->atualiza_painel();
    confere(false, "after a refresh of the panel");
    // A test tone cannot be started: the key takes no click and nothing is asked or sent.
    auto* teste = janela->painel_widget()->findChild<QPushButton*>(QStringLiteral("cmd_teste_estimulo_frequente"));
    ASSERT_NE(teste, nullptr);
    prompts.clear();
    QTest::mouseClick(teste, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.message_texts().isEmpty());

    // With a trace to acquire the same controls become usable.
    clica(QStringLiteral("key_exame_incluir_direito"));
    QCoreApplication::processEvents();
    ASSERT_EQ(janela->cbo__tracados->count(), 1);
    for (const char* n : {"cbo__polaridade_click", "cbo__janela_temporal", "cbo__ganho_canal_esquerdo_aquisicao",
                          "lbl__mascaramento", "sld__estimulo"}) {
        QWidget* w = janela->painel_widget()->findChild<QWidget*>(QString::fromLatin1(n));
        EXPECT_TRUE(w->isEnabled()) << "with a trace: " << n;
    }
}

// The rise, fall and plateau labels show their sliders after a trace is
// loaded, after a new trace takes the defaults and after the default
// configuration command.
TEST_F(JanelaMostra, EnvelopeLabelsShowTheirSliders)
{
    insere({});
    abre_janela();
    escolhe(1);
    ASSERT_EQ(janela->findChild<QSlider*>(QStringLiteral("sld__subida_trapezio"))->value(), 20);
    ASSERT_NO_FATAL_FAILURE(confere_rotulos_envoltoria("stored trace chosen"));
    EXPECT_EQ(janela->findChild<QLabel*>(QStringLiteral("lbl__valor_subida_trapezio"))->text(),
              texto_rotulo_slider(QStringLiteral("sld__subida_trapezio"), 20, g_ini, {}));

    clica(QStringLiteral("key_exame_incluir_direito"));
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(confere_rotulos_envoltoria("new trace"));

    // The default configuration of a trace still to be acquired.
    auto* s = janela->findChild<QSlider*>(QStringLiteral("sld__subida_tom"));
    janela->sub__key_configuracao_padrao();
    QCoreApplication::processEvents();
    ASSERT_NE(s, nullptr);
    ASSERT_NO_FATAL_FAILURE(confere_rotulos_envoltoria("default configuration"));
}

// A generated count of 0 (a 1.0 archive stores it) is no count: choosing the
// trace and resizing the window go on, the counters say so.
TEST_F(JanelaMostra, AGeneratedCountOfZeroIsNoCount)
{
    Tracado t;
    t.gerados = QStringLiteral("0");
    insere(t);
    abre_janela();
    escolhe(1);
    janela->resize(janela->width() - 40, janela->height() - 30);
    QCoreApplication::processEvents();
    janela->resize(janela->width() + 40, janela->height() + 30);
    QCoreApplication::processEvents();
    auto* gerados = janela->findChild<QLabel*>(QStringLiteral("lbl__estimulos_gerados2"));
    ASSERT_NE(gerados, nullptr);
    EXPECT_EQ(gerados->text(), QStringLiteral("--- - 100,00%"));
    EXPECT_TRUE(janela->findChild<QLabel*>(QStringLiteral("lbl__duracao_exame2"))->text().isEmpty());
}

// A new time window on a trace still to be acquired brings its latency list
// and the whole window on the picture at once.
TEST_F(JanelaMostra, ANewTimeWindowBringsItsLatencyList)
{
    abre_janela();
    clica(QStringLiteral("key_exame_incluir_direito"));
    QCoreApplication::processEvents();
    auto* janela_temporal = janela->painel_widget()->findChild<QComboBox*>(QStringLiteral("cbo__janela_temporal"));
    ASSERT_NE(janela_temporal, nullptr);
    ASSERT_TRUE(janela_temporal->isEnabled());
    const QString atual = janela_temporal->currentText();
    const QString nova = atual == QLatin1String("20ms") ? QStringLiteral("10ms") : QStringLiteral("20ms");
    ASSERT_NO_FATAL_FAILURE(escolhe_com_teclado(janela_temporal, nova));
    EXPECT_EQ(janela->cbo__latencia->currentText(), nova);
    EXPECT_EQ(janela->cbo__latencia->itemText(0), nova);
    EXPECT_FLOAT_EQ(g_sng_fator_latencia, 1.0f);
    // The time axis ends at the new window.
    const QString fim = nova == QLatin1String("20ms") ? QStringLiteral("20") : QStringLiteral("10");
    bool achou = false;
    for (const QString& t : textos_grade())
        achou = achou || t.startsWith(fim);
    EXPECT_TRUE(achou) << textos_grade().join(QLatin1Char('|')).toStdString();
}

// The criterion list shows the chosen trace's criterion; the band reads the
// ranges of its exam type only; the acquired-exam indicator follows.
TEST_F(JanelaMostra, CriterionListBandAndIndicatorFollowTheChosenTrace)
{
    insere({});
    Tracado sem_analise;
    sem_analise.codigo = 2;
    sem_analise.criterio = 0;
    insere(sem_analise);
    // A criterion of another exam type with a range the BERA band could take.
    testdb::exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) "
                                "VALUES (90, 'MLR adultos', 2)"));
    testdb::exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados (id_faixa, id_criterio_analise, FaixaEstimulo) "
                                "VALUES (900, 90, '010-130')"));
    abre_janela();
    escolhe(1);
    EXPECT_NE(janela->cbo__qualificacao->currentText(), QStringLiteral("---"));
    EXPECT_EQ(janela->cbo__qualificacao->currentData().toInt(), 1);
    auto* indicador = janela->findChild<QWidget*>(QStringLiteral("pic__possui_exame_aquisitado"));
    ASSERT_NE(indicador, nullptr);
    EXPECT_TRUE(indicador->isVisible());

    escolhe(2);
    ASSERT_GT(g_limites_analise.size(), size_t(1));
    for (size_t i = 1; i < g_limites_analise.size(); ++i)
        EXPECT_EQ(g_limites_analise[i].id_tipo_exame, EXAME_BERA) << g_limites_analise[i].Nome.toStdString();

    clica(QStringLiteral("key_exame_incluir_direito"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(indicador->isVisible());
}

// The grid's amplitude title is the scale the trace is drawn at.
TEST_F(JanelaMostra, TheGridIsTitledWithTheChosenScale)
{
    insere({});
    abre_janela();
    escolhe(1);
    ASSERT_TRUE(janela->cbo__amplitudes->isEnabled());
    ASSERT_NO_FATAL_FAILURE(escolhe_com_teclado(janela->cbo__amplitudes, QStringLiteral("300nV")));
    const QStringList t = textos_grade();
    EXPECT_TRUE(t.contains(QStringLiteral("300nV"))) << t.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("1mV"))) << t.join(QLatin1Char('|')).toStdString();
}

// A trace still to be acquired, chosen while the panel names no time
// window: nothing of it is put on the panel or the picture, only the table
// of peaks is rebuilt.
TEST_F(JanelaMostra, ATraceToAcquireWithoutATimeWindowOnThePanelShowsNothing)
{
    insere({});
    Tracado novo;
    novo.codigo = 2;
    novo.com_sinal = false;
    insere(novo);
    int tabelas = 0;
    antes_de_carregar = [this, &tabelas](frm__22_aquisicao& j) {
        new AnaliseJanela(j);
        auto tabela = j.ganchos().tabela_picos;
        j.ganchos().tabela_picos = [tabela, &tabelas](uint8_t tipo, uint8_t tracado, uint8_t pico) {
            ++tabelas;
            if (tabela)
                tabela(tipo, tracado, pico);
        };
    };
    abre_janela();
    escolhe(1);
    auto& p = janela->painel();
    p.definir_valor(p.sld__estimulo, 50);
    p.cbo__janela_temporal.ListIndex = -1;
    const size_t desenhos = janela->pic__sinal->picture().journal().size();
    const int antes = tabelas;
    escolhe(2);
    EXPECT_EQ(tabelas, antes + 1);
    EXPECT_EQ(p.sld__estimulo.Value, 50);  // the trace's 80 dB not loaded
    EXPECT_TRUE(p.cbo__janela_temporal.Text().isEmpty());
    EXPECT_EQ(janela->pic__sinal->picture().journal().size(), desenhos);  // the picture is not redrawn
    EXPECT_FALSE(janela->findChild<QWidget*>(QStringLiteral("pic__possui_exame_aquisitado"))->isVisible());
}

} // namespace
