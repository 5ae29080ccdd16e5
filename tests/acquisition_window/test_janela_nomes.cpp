// What a screen reader meets in the acquisition window as the program
// builds it (the analysis page included): every control named, no two
// controls sharing a name, on every exam type's page and settings page.
#include "janela_fixture.h"

#include "acquisition_window/analise_janela.h"
#include "common/barramento_acessivel.h"
#include "common/nomes_acessiveis.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace janela_teste;

namespace {

class Nomes : public JanelaFixture {
protected:
    void SetUp() override
    {
        JanelaFixture::SetUp();
        antes_de_carregar = [](frm__22_aquisicao& j) { new AnaliseJanela(j); };
    }
    QWidget* tecla_na_tela(const char* barra, const char* key) const
    {
        auto* tb = janela->findChild<QToolBar*>(QString::fromLatin1(barra));
        QAction* a = janela->tecla(QString::fromLatin1(barra), QString::fromLatin1(key));
        return tb && a ? tb->widgetForAction(a) : nullptr;
    }
    // The faults of what is shown now, with where it was met.
    void confere(const QString& onde)
    {
        QCoreApplication::processEvents();
        const QStringList faltas = testsupport::accessible_name_faults(janela.get());
        EXPECT_TRUE(faltas.isEmpty()) << onde.toStdString() << ":\n" << faltas.join('\n').toStdString();
    }
    static void clica_aba(QTabWidget* abas, int i)
    {
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
    }
    // Clicks the tabs of the pages `w` stands on, outermost first.
    static void mostra(QWidget* w)
    {
        std::vector<std::pair<QTabWidget*, int>> abas;
        for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
            if (auto* pilha = qobject_cast<QStackedWidget*>(p->parentWidget()))
                if (auto* a = qobject_cast<QTabWidget*>(pilha->parentWidget()))
                    abas.insert(abas.begin(), {a, a->indexOf(p)});
        for (const auto& [a, i] : abas)
            if (a->currentIndex() != i)
                clica_aba(a, i);
    }
};

// The three pairs of ear keys read "E" and "D" on screen: each is named by
// the caption of its group; the sliders by the caption above them.
TEST_F(Nomes, EarKeysAreNamedByTheirGroupAndSlidersByTheirCaption)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    mostra_pagina_analise();
    const struct { const char* barra; const char* key; const char* nome; } teclas[] = {
        {"tlb__ouvido_estimular", "key_esquerdo", "Orelha E"},
        {"tlb__ouvido_estimular", "key_direito", "Orelha D"},
        {"tlb__ouvido_visualizar", "key_esquerdo_ver", "Ver E"},
        {"tlb__ouvido_visualizar", "key_direito_ver", "Ver D"},
        {"tlb__analise_Canal", "key_esquerdo", "Canal em Análise E"},
        {"tlb__analise_Canal", "key_direito", "Canal em Análise D"},
    };
    for (const auto& t : teclas) {
        SCOPED_TRACE(std::string(t.barra) + " " + t.key);
        QWidget* w = tecla_na_tela(t.barra, t.key);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(testsupport::accessible_name(w), QString::fromUtf8(t.nome));
    }
    const struct { const char* slider; const char* nome; } sliders[] = {
        {"sld__frequencia_estimulo", "Frequência"}, {"sld__numero_promediacoes", "Promediações"},
        {"sld__estimulo", "Estímulo"},             {"sld__mascaramento", "Máscaramento"},
        {"sld__duracao_click", "Duração (µs)"},
    };
    for (const auto& s : sliders) {
        auto* w = janela->findChild<QSlider*>(QString::fromLatin1(s.slider));
        ASSERT_NE(w, nullptr) << s.slider;
        EXPECT_EQ(testsupport::accessible_name(w), QString::fromUtf8(s.nome)) << s.slider;
    }
}

// What the window gives the accessibility bus for the status frame's two
// bars, and for the two channels' scale lists of the acquisition page while
// both show the same value: each bar its own name; each list the item it
// shows as its name, told from its twin by the captions it is labelled by.
TEST_F(Nomes, TheBusTellsTheStatusBarsAndTwinListsApart)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    const struct { const char* barra; const char* nome; } barras[] = {
        {"prg__estimulos_gerados", "Estímulos Gerados"},
        {"prg__estimulos_promediados", "Estímulos Promediados"},
    };
    for (const auto& b : barras) {
        auto* w = janela->findChild<QProgressBar*>(QString::fromLatin1(b.barra));
        ASSERT_NE(w, nullptr) << b.barra;
        EXPECT_EQ(testsupport::accessible_name(w), QString::fromUtf8(b.nome)) << b.barra;
    }
    auto* esquerda = janela->findChild<QComboBox*>(QStringLiteral("cbo__ganho_canal_esquerdo_aquisicao"));
    auto* direita = janela->findChild<QComboBox*>(QStringLiteral("cbo__ganho_canal_direito_aquisicao"));
    ASSERT_NE(esquerda, nullptr);
    ASSERT_NE(direita, nullptr);
    ASSERT_GT(esquerda->count(), 0);
    direita->setCurrentIndex(direita->findText(esquerda->currentText()));
    ASSERT_EQ(direita->currentText(), esquerda->currentText());
    const struct { QComboBox* lista; const char* legendas; } listas[] = {
        {esquerda, "Fundo de Escala: / Orelha Esquerda"},
        {direita, "Fundo de Escala: / Orelha Direita"},
    };
    for (const auto& l : listas) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(l.lista);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->text(QAccessible::Name), esquerda->currentText());
        EXPECT_EQ(i->text(QAccessible::Value), esquerda->currentText());
        EXPECT_EQ(testsupport::accessible_captions(l.lista), QString::fromUtf8(l.legendas));
        EXPECT_EQ(i->role(), QAccessible::ComboBox);
        EXPECT_EQ(i->childCount(), 1);  // its pop-up list, as Qt's own
    }
}

// What a screen reader hears of the window's lists, read on the
// accessibility bus as it reads it: each list by the item it shows, labelled
// by its caption (the two channels' scale lists by their caption and their
// channel), the list with no caption on screen described by its name; and
// the item it hears follows the selection the keys move (the scale list
// waits, disabled, for a trace with a signal).
TEST_F(Nomes, AScreenReaderHearsEachListByItsCaptionAndTheItemItShows)
{
    if (!testsupport::no_barramento_acessivel())
        return;
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_esquerdo"));  // two traces to choose between
    testsupport::LeitorBarramento leitor;
    QString falha;
    ASSERT_TRUE(leitor.conecta(&falha)) << falha.toStdString();
    const struct {
        const char* lista;
        QStringList rotulado_por;
        const char* descricao;  // nullptr: its hint, as Qt gives it
    } casos[] = {
        {"cbo__tipo_de_fone", {"Fone"}, nullptr},
        {"cbo__tracados", {"Traçado:"}, nullptr},
        {"cbo__amplitudes", {}, "Escala de Exibição"},
        {"cbo__ganho_canal_esquerdo_aquisicao", {"Fundo de Escala:", "Orelha Esquerda"}, nullptr},
        {"cbo__ganho_canal_direito_aquisicao", {"Fundo de Escala:", "Orelha Direita"}, nullptr},
    };
    for (const auto& c : casos) {
        auto* lista = janela->findChild<QComboBox*>(QString::fromLatin1(c.lista));
        ASSERT_NE(lista, nullptr) << c.lista;
        ASSERT_GT(lista->count(), 1) << c.lista;
        mostra(lista);
        leitor.ouve_lista(lista, QString::fromLatin1(c.lista), c.rotulado_por,
                          c.descricao ? std::optional(QString::fromUtf8(c.descricao)) : std::nullopt);
    }
}

TEST_F(Nomes, EveryControlHasANameOfItsOwnOnEveryPage)
{
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    auto* configuracao = janela->findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame"));
    auto* estimulos = janela->findChild<QTabWidget*>(QStringLiteral("sst__tipos_estimulo"));
    ASSERT_NE(configuracao, nullptr);
    ASSERT_NE(estimulos, nullptr);
    for (int aba = 0; aba < janela->sst__tipos_exames->count(); ++aba) {
        if (!janela->sst__tipos_exames->isTabEnabled(aba))
            continue;
        if (aba != janela->sst__tipos_exames->currentIndex())
            JanelaFixture::clica_aba(aba);
        const QString exame = janela->sst__tipos_exames->tabText(aba);
        for (int pagina = 0; pagina < configuracao->count(); ++pagina) {
            if (!configuracao->isTabVisible(pagina) || !configuracao->isTabEnabled(pagina))
                continue;
            clica_aba(configuracao, pagina);
            const QString onde = exame + QStringLiteral(", ") + configuracao->tabText(pagina);
            if (!estimulos->isVisibleTo(janela.get())) {
                confere(onde);
                continue;
            }
            for (int tipo = 0; tipo < estimulos->count(); ++tipo) {
                if (!estimulos->isTabVisible(tipo) || !estimulos->isTabEnabled(tipo))
                    continue;
                clica_aba(estimulos, tipo);
                confere(onde + QStringLiteral(", ") + estimulos->tabText(tipo));
            }
        }
    }
    EXPECT_TRUE(prompts.message_texts().isEmpty()) << prompts.message_texts().join("\n").toStdString();
}

} // namespace

// Under the nHL scale a screen reader reads each level slider as its label
// shows it: the bus's value is the label's figure (the level less its nHL
// correction, not the dB SPL position), its bounds in the same figures, and
// its description the label's text with the unit; after the operator moves
// the slider with a key, the bus follows the label again. The rate slider
// reads stimuli per second, as its label.
TEST_F(Nomes, TheBusReadsEachSliderAsItsLabelShowsIt)
{
    if (!testsupport::no_barramento_acessivel())
        return;
    g_ini.str_gerais_escala_dB = QStringLiteral("NHL");
    ASSERT_NO_FATAL_FAILURE(abre_janela());
    ASSERT_NO_FATAL_FAILURE(clica("key_exame_incluir_direito"));
    testsupport::LeitorBarramento leitor;
    QString falha;
    ASSERT_TRUE(leitor.conecta(&falha)) << falha.toStdString();
    const struct {
        const char* slider;
        const char* rotulo;
        const char* nome;
        QString unidade;
    } casos[] = {
        {"sld__estimulo", "lbl__valor_intensidade_estimulo", "Estímulo", QStringLiteral("dB nHL/NA")},
        {"sld__mascaramento", "lbl__valor_mascaramento", "Máscaramento", QStringLiteral("dB nHL/NA")},
        {"sld__frequencia_estimulo", "lbl__valor_frequencia", "Frequência", QStringLiteral("estim/s")},
    };
    // The figure a label shows, read as the operator reads it.
    const auto figura = [](const QString& texto, const QString& unidade) {
        QString numero = texto;
        numero.chop(unidade.size());
        return numero.replace(u',', u'.').toDouble();
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.slider);
        auto* s = janela->findChild<QSlider*>(QString::fromLatin1(c.slider));
        auto* rotulo = janela->findChild<QLabel*>(QString::fromLatin1(c.rotulo));
        ASSERT_TRUE(s && rotulo);
        ASSERT_TRUE(s->isEnabled());
        mostra(s);
        for (const Qt::Key tecla : {Qt::Key_unknown, Qt::Key_PageUp}) {
            if (tecla != Qt::Key_unknown) {
                s->setFocus();
                QTest::keyClick(s, tecla);
                QCoreApplication::processEvents();
            }
            ASSERT_TRUE(rotulo->text().endsWith(c.unidade)) << rotulo->text().toStdString();
            const auto lido = leitor.um(QStringLiteral("slider"),
                                        [&](const testsupport::objeto_no_barramento& o) {
                                            return o.nome == QString::fromUtf8(c.nome);
                                        });
            ASSERT_TRUE(lido.has_value());
            testsupport::conta_o_que_leu(QString::fromLatin1(c.slider), *lido);
            ASSERT_TRUE(lido->valor.has_value()) << lido->descreve().toStdString();
            EXPECT_DOUBLE_EQ(*lido->valor, figura(rotulo->text(), c.unidade))
                << "label " << rotulo->text().toStdString() << ", slider at " << s->value();
            EXPECT_EQ(lido->descricao.toStdString(), rotulo->text().toStdString());
        }
    }
}
