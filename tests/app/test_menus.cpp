/*
 * Builds the main menu on a bare QMainWindow and checks it in two stages: as gfun__monta_menu
 * leaves it, with its design captions, shortcuts and states, and after sub__carrega_menus has
 * replaced the numbered captions with string table texts. The fixture stops at the first stage, so
 * a test that needs the final captions makes the load call itself. The last test needs no window
 * and calls the caption lookup directly, including its error paths.
 */
#include "app/menu_principal.h"
#include "platform/error_box.h"
#include "platform/prompts.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in QString's own
// global namespace; inside the unnamed namespace below it would not be found and failures would
// not show the text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
struct MenuFixture : ::testing::Test {
    QMainWindow janela;
    // Initialised from &janela, so it must stay declared after the window: members are constructed
    // in declaration order.
    menu_principal menu = gfun__monta_menu(&janela);
    QString legenda(const char* nome) const
    {
        const QString n = QString::fromLatin1(nome);
        // A submenu's caption is read from its QMenu title; a name with no QMenu falls through to
        // its action's text. That action is dereferenced unchecked, so the name must exist in the
        // menu.
        if (QMenu* m = menu.menu(n))
            return m->title();
        return menu.item(n)->text();
    }
};
} // namespace

TEST_F(MenuFixture, CaptionsComeFromTheStringTableByTheirPrefix)
{
    // Created before the load so that messages raised during it are collected here and can be
    // checked.
    platform::PromptScript script;
    sub__carrega_menus(menu);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join(u'|').toStdString();
    struct Case { const char* nome; const char* legenda; };
    const Case cases[] = {
        {"mnu__cadastro", "&Cadastro"},
        {"mnu__cadastro__abrir", "A&brir"},
        {"mnu__cadastro__paciente_incluir", "&Incluir"},
        {"mnu__cadastro__consulta_incluir", "&Incluir"},
        {"mnu__cadastro__paciente_excluir", "&Excluir"},
        {"mnu__cadastro__consulta_excluir", "&Excluir"},
        {"mnu__cadastro__paciente_alterar", "&Alterar"},
        {"mnu__cadastro__consulta_alterar", "&Alterar"},
        {"mnu__cadastro__solicitante", "Solicitante da Consulta"},
        {"mnu__cadastro__configurar_pagina", "Config&urar página..."},
        {"mnu__aquisicao", "&Aquisição "},
        {"mnu__aquisicao__exame__incluir_roteiro", "Exame Incluir &Roteiro"},
        {"mnu__aquisicao__fazer__teste__impedancia", "&Teste de Impedância"},
        {"mnu__analise", "A&nálise"},
        {"mnu__analise_alterado", "Alterada"},
        {"mnu__analise_arquivo_salvar_figura_aquisicao", "Salvar Imagem"},
        {"mnu__analise_arquivo_salvar_figura_tabela", "Salvar Imagem"},
        {"mnu__analise_arquivo_salvar_figura", "Salvar Imagem"},
        {"mnu__utilitarios__copia__criar", "&Criar..."},
        {"mnu__utilitarios__registro_criar", "&Criar..."},
        {"mnu__utilitarios__copia__restaurar", "&Restaurar..."},
        {"mnu__utilitarios__registro_restaurar", "&Restaurar..."},
        {"mnu__utilitarios__compacta_banco_dados", "Compactar Banco de Dados"},
        {"mnu__calibracao", "Módulo de calibração"},
        {"mnu__ajuda", "Aju&da"},
        {"mnu__ajuda__manuais_kelto", "Ler manual KELTO"},
        {"mnu__ordenar_janela", "Janela"},
        // Never shown, so never loaded.
        {"mnu__analise_arquivo_salvar", "0095-Arquivo Salvar"},
    };
    // The expected captions hold accented letters, hence fromUtf8. The comparison is exact: the
    // ampersands and the trailing space of "&Aquisição " count.
    for (const auto& c : cases)
        EXPECT_EQ(legenda(c.nome), QString::fromUtf8(c.legenda)) << c.nome;
}

TEST_F(MenuFixture, NoVisibleCaptionShowsItsEntryNumber)
{
    sub__carrega_menus(menu);
    static const QRegularExpression prefixo(QStringLiteral("^\\d{4}-"));
    int visiveis = 0;
    for (auto it = menu.itens.cbegin(); it != menu.itens.cend(); ++it) {
        // The two names skipped here are the 2 subtracted from the expected count below; change
        // both together.
        if (it.value()->isSeparator() || it.key() == QLatin1String("mnu__analise_arquivo_salvar") ||
            it.key() == QLatin1String("mnu__analise_arquivo_salvar_figura"))
            continue;
        ++visiveis;
        EXPECT_FALSE(prefixo.match(it.value()->text()).hasMatch()) << it.key().toStdString();
    }
    // Guards against a loop that passes because it saw too few items. Each design entry whose
    // caption is not "-" adds 1, so 50 entries with 6 separators would give 44 captioned and
    // require 42 visited.
    int captioned = 0;
    for (const auto& it : gfun__itens_menu())
        captioned += qstrcmp(it.legenda, "-") != 0;
    EXPECT_EQ(visiveis, captioned - 2);
    // Before loading, the design captions do carry the numbers.
    QMainWindow outra;
    // A second menu is needed because the load has already overwritten the fixture's captions.
    const menu_principal cru = gfun__monta_menu(&outra);
    EXPECT_EQ(cru.menu(QStringLiteral("mnu__aquisicao"))->title(), QStringLiteral("0030-Aquisicao"));
}

TEST_F(MenuFixture, BarHoldsTheMenusInOrder)
{
    // Comparing whole lists catches a missing, extra or misplaced menu. Hidden menus are listed
    // too, since actions() does not filter by visibility.
    QStringList nomes;
    for (QAction* a : janela.menuBar()->actions())
        nomes << a->objectName();
    EXPECT_EQ(nomes, (QStringList{"mnu__cadastro", "mnu__aquisicao", "mnu__analise", "mnu__utilitarios", "mnu__ajuda",
                                  "mnu__analise_arquivo_salvar", "mnu__ordenar"}));
    // A submenu and its item share one QAction, so enabling or hiding the item acts on the
    // submenu.
    EXPECT_EQ(menu.menu(QStringLiteral("mnu__analise_analisar"))->menuAction(),
              menu.item(QStringLiteral("mnu__analise_analisar")));
    // Items sit under their parents.
    EXPECT_TRUE(menu.menu(QStringLiteral("mnu__cadastro__paciente"))->actions().contains(
        menu.item(QStringLiteral("mnu__cadastro__paciente_buscar"))));
    EXPECT_TRUE(menu.menu(QStringLiteral("mnu__utilitarios"))->actions().contains(
        menu.item(QStringLiteral("mnu__revalidar_calibracao"))));
}

TEST_F(MenuFixture, ShortcutsAndDesignStates)
{
    struct Case { const char* nome; const char* atalho; bool habilitado; };
    const Case cases[] = {
        {"mnu__cadastro__abrir", "F5", false},   {"mnu__aquisicao__abrir", "F6", true},
        {"mnu__aquisicao__iniciar", "F4", false}, {"mnu__aquisicao__terminar", "F9", false},
        {"mnu__aquisicao__configuracao__padrao", "F3", false},
        {"mnu__aquisicao__fazer__teste__impedancia", "F8", false},
        {"mnu__utilitarios__opcoes", "Ctrl+O", true}, {"mnu__calibracao", "F7", true},
        {"mnu__revalidar_calibracao", "F11", true}, {"mnu__cadastro__sair", "", true},
        {"mnu__cadastro__paciente_excluir", "", false}, {"mnu__cadastro__paciente_alterar", "", false},
        {"mnu__aquisicao__exame__excluir", "", false},
    };
    for (const auto& c : cases) {
        QAction* a = menu.item(QString::fromLatin1(c.nome));
        // An empty string makes an empty key sequence, so rows with "" require that the item has
        // no shortcut.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.atalho))) << c.nome;
        EXPECT_EQ(a->isEnabled(), c.habilitado) << c.nome;
    }
    const char* ocultos[] = {"mnu__aquisicao__salvar", "mnu__analise_avaliacao_manual", "mnu__utilitarios__sep2",
                             "mnu__utilitarios__estatisticas", "mnu__analise_arquivo_salvar"};
    for (const char* n : ocultos)
        EXPECT_FALSE(menu.item(QString::fromLatin1(n))->isVisible()) << n;
    // These two are checked at the same time, so they cannot belong to one exclusive group.
    EXPECT_TRUE(menu.item(QStringLiteral("mnu__ordenar_crescente"))->isChecked());
    EXPECT_TRUE(menu.item(QStringLiteral("mnu__ordenar_tracado"))->isChecked());
    EXPECT_FALSE(menu.item(QStringLiteral("mnu__ordenar_orelha"))->isChecked());
    // Loading the captions hides the map item and the separator above it.
    EXPECT_TRUE(menu.item(QStringLiteral("mnu__cadastro__mapa"))->isVisible());
    sub__carrega_menus(menu);
    EXPECT_FALSE(menu.item(QStringLiteral("mnu__cadastro__mapa"))->isVisible());
    EXPECT_FALSE(menu.item(QStringLiteral("mnu__cadastro__sep3"))->isVisible());
}

TEST_F(MenuFixture, ShortcutOfADisabledItemDoesNothing)
{
    sub__carrega_menus(menu);
    janela.show();
    // Qt delivers window shortcuts only to the active window. Without this wait F4 could do
    // nothing for the wrong reason; the F6 press proves that keys do arrive.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    QAction* iniciar = menu.item(QStringLiteral("mnu__aquisicao__iniciar"));
    QAction* abrir = menu.item(QStringLiteral("mnu__aquisicao__abrir"));
    QSignalSpy iniciou(iniciar, &QAction::triggered);
    QSignalSpy abriu(abrir, &QAction::triggered);
    QTest::keyClick(&janela, Qt::Key_F4);
    QTest::keyClick(&janela, Qt::Key_F6);
    EXPECT_EQ(iniciou.count(), 0);
    EXPECT_EQ(abriu.count(), 1);
    // The same key now triggers once, so it was the disabled state that blocked it and not a lost
    // shortcut.
    iniciar->setEnabled(true);
    QTest::keyClick(&janela, Qt::Key_F4);
    EXPECT_EQ(iniciou.count(), 1);
}

TEST(MenuCaption, BadDesignCaptionsRaiseTheErrorsTheLoadReports)
{
    // The number selects the text; the words after the prefix are discarded, as the differing
    // result shows.
    EXPECT_EQ(gfun__legenda_menu(QStringLiteral("7060-Solicitante do Exame")), QStringLiteral("Solicitante da Consulta"));
    try {
        gfun__legenda_menu(QStringLiteral("Abcd-x"));
        // Reached only when the call throws nothing. A non-numeric prefix must give 13, and the
        // number 9998 in the second case 326.
        ADD_FAILURE();
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number, 13);
    }
    try {
        gfun__legenda_menu(QStringLiteral("9998-Inexistente"));
        ADD_FAILURE();
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number, 326);
    }
}
