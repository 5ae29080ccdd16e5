/*
 * Builds the main window's menu bar from one static table and then gives its items their final
 * captions. gfun__monta_menu walks the table twice, first to learn which rows are parents and then
 * to create the menus and actions, and returns them indexed by name. sub__carrega_menus takes that
 * index and walks the same table again, turning each design caption into its string-table text
 * through gfun__legenda_menu. The table therefore ties the steps together: a row's name must be
 * the same in both walks, and the bar must be built before its captions are loaded.
 */
#include "app/menu_principal.h"

#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {
// Short forms of the state bits, to keep the table's rows readable; they combine with |, so D | H
// is 1 | 2 = 3, an item both disabled and hidden.
constexpr unsigned D = ITEM_DESABILITADO, H = ITEM_OCULTO, C = ITEM_MARCADO;
}

// A row's place comes from its parent field and its position, not from its name:
// mnu__ajuda__manuais_sep4, for example, is a separator of mnu__ordenar. A parent's row must come
// before the rows of its children, names must be unique because they become hash keys, and every
// row without a parent needs at least one child, since only menus can go on the bar.
const std::vector<item_menu>& gfun__itens_menu()
{
    // Built once, on the first call, and kept until the program ends, so the reference handed out
    // stays valid. Only the four digits of a caption count once the captions are loaded:
    // "0012-Paciente Incluir" and "0012-Consulta_incluir" both end up showing entry 12.
    static const std::vector<item_menu> itens = {
        {"mnu__cadastro", "", "0010-Cadastro", "", 0},
        {"mnu__cadastro__abrir", "mnu__cadastro", "0020-Cadastro Abrir", "F5", D},
        {"mnu__cadastro__paciente", "mnu__cadastro", "0011-Paciente", "", 0},
        {"mnu__cadastro__paciente_incluir", "mnu__cadastro__paciente", "0012-Paciente Incluir", "", 0},
        {"mnu__cadastro__paciente_excluir", "mnu__cadastro__paciente", "0013-Paciente Excluir", "", D},
        {"mnu__cadastro__sep1", "mnu__cadastro__paciente", "-", "", 0},
        {"mnu__cadastro__paciente_alterar", "mnu__cadastro__paciente", "0014-Paciente Alterar", "", D},
        {"mnu__cadastro__paciente_buscar", "mnu__cadastro__paciente", "0024-Paciente Buscar", "", 0},
        {"mnu__cadastro__consulta", "mnu__cadastro", "0015-Consulta", "", 0},
        {"mnu__cadastro__consulta_incluir", "mnu__cadastro__consulta", "0012-Consulta_incluir", "", 0},
        {"mnu__cadastro__consulta_alterar", "mnu__cadastro__consulta", "0014-Consulta Alterar", "", 0},
        {"mnu__cadastro__consulta_excluir", "mnu__cadastro__consulta", "0013-Consulta Excluir", "", 0},
        {"mnu__cadastro__consulta_salvar", "mnu__cadastro__consulta", "0038-Consulta Salvar", "", 0},
        {"mnu__cadastro__sep2", "mnu__cadastro__consulta", "-", "", 0},
        {"mnu__cadastro__consulta_lista_diagnostico", "mnu__cadastro__consulta", "0021-Lista Diagnosticos", "", 0},
        {"mnu__cadastro__consulta_lista_historias", "mnu__cadastro__consulta", "0022-Historias Clinicas", "", 0},
        {"mnu__cadastro__consulta_lista_avaliacao", "mnu__cadastro__consulta", "0023-Avaliações", "", 0},
        {"mnu__cadastro__solicitante", "mnu__cadastro", "7060-Solicitante do Exame", "", 0},
        {"mnu__cadastro__sep3", "mnu__cadastro", "-", "", 0},
        {"mnu__cadastro__mapa", "mnu__cadastro", "0016-Mapa", "", 0},
        {"mnu__cadastro__sep4", "mnu__cadastro", "-", "", 0},
        {"mnu__cadastro__imprimir", "mnu__cadastro", "0017-Cadastro Imprimir", "", 0},
        {"mnu__cadastro__configurar_pagina", "mnu__cadastro", "0018-Configurar Pagina", "", 0},
        {"mnu__cadastro__sep5", "mnu__cadastro", "-", "", 0},
        {"mnu__cadastro__sair", "mnu__cadastro", "0019-Sair", "", 0},
        {"mnu__aquisicao", "", "0030-Aquisicao", "", 0},
        {"mnu__aquisicao__abrir", "mnu__aquisicao", "0020-Abrir", "F6", 0},
        {"mnu__aquisicao__iniciar", "mnu__aquisicao", "0031-Iniciar", "F4", D},
        {"mnu__aquisicao__terminar", "mnu__aquisicao", "0032-Terminar", "F9", D},
        {"mnu__aquisicao__salvar", "mnu__aquisicao", "0038-Salvar", "", D | H},
        {"mnu__aquisicao_sep1", "mnu__aquisicao", "-", "", 0},
        {"mnu__aquisicao__exame__incluir_roteiro", "mnu__aquisicao", "2334-Incluir Roteiro", "", D},
        {"mnu__aquisicao__exame__incluir_esquerdo", "mnu__aquisicao", "8224-Exame Incluir Esquerdo", "", D},
        {"mnu__aquisicao__exame__incluir_direito", "mnu__aquisicao", "8225-Exame Incluir Direito", "", D},
        {"mnu__aquisicao__exame__excluir", "mnu__aquisicao", "0034-Exame Excluir", "", D},
        {"mnu__aquisicao_sep2", "mnu__aquisicao", "-", "", 0},
        {"mnu__aquisicao__configuracao__padrao", "mnu__aquisicao", "0035-Configuracao Padrão", "F3", D},
        {"mnu__aquisicao__posicao__dos__eletrodos", "mnu__aquisicao", "0036-Posicao Eletrodos", "", D},
        {"mnu__aquisicao_sep3", "mnu__aquisicao", "-", "", 0},
        {"mnu__aquisicao__fazer__teste__impedancia", "mnu__aquisicao", "0039-Teste Impedancia", "F8", D},
        {"mnu__analise", "", "0080-Analise", "", 0},
        {"mnu__analise_todos", "mnu__analise", "0081-Analisar Todos", "", 0},
        {"mnu__analise_selecionado", "mnu__analise", "0082-Analisar Exame Selecionado", "", 0},
        {"mnu__analise_excluir_todas", "mnu__analise", "0083-Excluir Resultados Analisados", "", 0},
        {"mnu__analise_excluir_selecionado", "mnu__analise", "0084-Excluir Resultado Selecionado", "", 0},
        {"mnu__analise_sep2", "mnu__analise", "-", "", 0},
        {"mnu__analise_analisar", "mnu__analise", "0087-Analisar", "", 0},
        {"mnu__analise_avaliacao_manual_excluir_esquerdo", "mnu__analise_analisar", "2405-Excluir Pico Canal Esquerdo", "", 0},
        {"mnu__analise_normal", "mnu__analise_analisar", "1867-Normal", "", 0},
        {"mnu__analise_alterado", "mnu__analise_analisar", "1868-Alterado", "", 0},
        {"mnu__analise_sep100", "mnu__analise_analisar", "-", "", 0},
        {"mnu__analise_cancela_marcacao", "mnu__analise_analisar", "2001-Cancelar", "", 0},
        {"mnu__analise_arquivo_salvar_figura_aquisicao", "mnu__analise_analisar", "0095-Salvar Figura Aquisicao", "", 0},
        {"mnu__analise_arquivo_salvar_figura_tabela", "mnu__analise_analisar", "0095-Salvar Figura Tabela", "", 0},
        {"mnu__analise_avaliacao_manual", "mnu__analise", "2400-Avaliacao Manual", "", H},
        {"mnu__utilitarios", "", "0040-Utilitarios", "", 0},
        {"mnu__utilitarios__opcoes", "mnu__utilitarios", "0041-Opções", "Ctrl+O", 0},
        {"mnu__utilitarios__sep1", "mnu__utilitarios", "-", "", 0},
        {"mnu__utilitarios__copia", "mnu__utilitarios", "0042-Cópia Segurança", "", 0},
        {"mnu__utilitarios__copia__criar", "mnu__utilitarios__copia", "0043-Criar", "", 0},
        {"mnu__utilitarios__copia__restaurar", "mnu__utilitarios__copia", "0044-Restaurar", "", 0},
        {"mnu__utilitarios__registro", "mnu__utilitarios", "8229-Cópia do Registro", "", 0},
        {"mnu__utilitarios__registro_criar", "mnu__utilitarios__registro", "0043-Criar", "", 0},
        {"mnu__utilitarios__registro_restaurar", "mnu__utilitarios__registro", "0044-Restaurar", "", 0},
        {"mnu__utilitarios__pacientes", "mnu__utilitarios", "0045-Pacientes", "", 0},
        {"mnu__utilitarios__pacientes__exportar", "mnu__utilitarios__pacientes", "0046-Pacientes Exportar", "", 0},
        {"mnu__utilitarios__pacientes__importar", "mnu__utilitarios__pacientes", "0047-Pacientes Importar", "", 0},
        {"mnu__utilitarios__sep2", "mnu__utilitarios", "-", "", H},
        {"mnu__utilitarios__estatisticas", "mnu__utilitarios", "0050-Estatisticas", "", H},
        {"mnu__utilitarios__sep", "mnu__utilitarios", "-", "", 0},
        {"mnu__utilitarios__compacta_banco_dados", "mnu__utilitarios", "5150-Compactar Banco de Dados", "", 0},
        {"mnu__utilitarios__sep3", "mnu__utilitarios", "-", "", 0},
        {"mnu__utilitarios__atualizacao", "mnu__utilitarios", "0098-Atualização", "", 0},
        {"mnu__utilitarios__atualizacao_internet", "mnu__utilitarios__atualizacao", "0096-Atualizar por Internet", "", 0},
        {"mnu__utilitarios__atualizacao_path", "mnu__utilitarios__atualizacao", "0097-Via disco", "", 0},
        {"mnu__calibracao", "mnu__utilitarios", "9016-Módulo de Calibração", "F7", 0},
        {"mnu__revalidar_calibracao", "mnu__utilitarios", "9017-Revalidar data de Calibração", "F11", 0},
        {"mnu__ajuda", "", "0060-Ajuda", "", 0},
        {"mnu__ajuda__manuais", "mnu__ajuda", "9020-Manuais", "", 0},
        {"mnu__ajuda__manuais_quorvel", "mnu__ajuda__manuais", "9021-Ler manual software Quorvel", "", 0},
        {"mnu__ajuda__manuais_kelto", "mnu__ajuda__manuais", "9022-Ler manual equipamento KELTO", "", 0},
        {"mnu__ajuda__manuais_sep", "mnu__ajuda__manuais", "-", "", 0},
        {"mnu__ajuda__manuais_atualizar", "mnu__ajuda__manuais", "9019-Atualizar manuais", "", 0},
        {"mnu__ajuda__manuais_sep_", "mnu__ajuda", "-", "", 0},
        {"mnu__ajuda__informacoes_para_suporte", "mnu__ajuda", "9018-Informações para suporte", "", 0},
        {"mnu__ajuda__manuais_sep3", "mnu__ajuda", "-", "", 0},
        {"mnu__ajuda__sobre", "mnu__ajuda", "0062-Sobre...", "", 0},
        {"mnu__analise_arquivo_salvar", "", "0095-Arquivo Salvar", "", H},
        {"mnu__analise_arquivo_salvar_figura", "mnu__analise_arquivo_salvar", "0095-Arquivo Salvar Figura", "", 0},
        {"mnu__ordenar", "", "0134-Ordenar", "", 0},
        {"mnu__ordenar_crescente", "mnu__ordenar", "0135-Crescente", "", C},
        {"mnu__ordenar_decrescente", "mnu__ordenar", "0136-Decrescente", "", 0},
        {"mnu__ajuda__manuais_sep4", "mnu__ordenar", "-", "", 0},
        {"mnu__ordenar_tracado", "mnu__ordenar", "0137-Traçado", "", C},
        {"mnu__ordenar_orelha", "mnu__ordenar", "0138-Orelha", "", 0},
        {"mnu__ordenar_intensidade", "mnu__ordenar", "0139-Intensidade Estimulo", "", 0},
        {"mnu__ordenar_janela", "mnu__ordenar", "0478-Janela", "", 0},
    };
    return itens;
}

// The window owns the submenus and each menu owns its own actions and separators, so the returned
// struct holds bare pointers that are good only while the window lives.
menu_principal gfun__monta_menu(QMainWindow* janela)
{
    menu_principal m;
    const auto& itens = gfun__itens_menu();
    // Names that some row gives as its parent. This is what makes a row a submenu, as the table
    // has no flag for it, and it must be complete before the second pass creates anything.
    QSet<QString> pais;
    for (const auto& it : itens)
        if (*it.pai)
            pais.insert(QString::fromLatin1(it.pai));

    // Table order is display order, because each item is appended to the end of its menu.
    for (const auto& it : itens) {
        const QString nome = QString::fromLatin1(it.nome);
        // Captions carry accents ("Opções"), so they are read as UTF-8, while the names are plain
        // ASCII.
        const QString legenda = QString::fromUtf8(it.legenda);
        // Null for a menu of the bar, and also for a parent not created yet. In that second case a
        // submenu would land on the bar and a plain item or separator would dereference null,
        // hence the parent-first order of the table.
        QMenu* pai = *it.pai ? m.menus.value(QString::fromLatin1(it.pai)) : nullptr;
        QAction* acao = nullptr;
        if (pais.contains(nome)) {
            // addMenu does not take ownership of a menu, so the window is given as its parent
            // here.
            auto* menu = new QMenu(legenda, janela);
            menu->setObjectName(nome);
            if (pai)
                pai->addMenu(menu);
            else
                janela->menuBar()->addMenu(menu);
            m.menus.insert(nome, menu);
            // A submenu is represented by its menu action, so the state code below treats it like
            // any other item. A shortcut given in a submenu's row would be ignored.
            acao = menu->menuAction();
        } else if (legenda == QLatin1String("-")) {
            acao = pai->addSeparator();
        } else {
            acao = pai->addAction(legenda);
            if (*it.atalho) {
                acao->setShortcut(QKeySequence(QString::fromLatin1(it.atalho)));
            }
        }
        acao->setObjectName(nome);
        // The bits are tested one by one, so they add up: mnu__aquisicao__salvar has state 3,
        // which matches 1 and 2 but not 4, and becomes disabled and hidden without a check mark.
        // An action must be checkable before its checked state can show.
        if (it.estado & ITEM_MARCADO) {
            acao->setCheckable(true);
            acao->setChecked(true);
        }
        // A disabled action does not answer its shortcut either, so F4 does nothing until
        // mnu__aquisicao__iniciar is enabled.
        if (it.estado & ITEM_DESABILITADO)
            acao->setEnabled(false);
        // Hiding a submenu's menu action takes the whole submenu out of view, along with its
        // children.
        if (it.estado & ITEM_OCULTO)
            acao->setVisible(false);
        m.itens.insert(nome, acao);
    }
    // The sort marks are check marks even where they start unchecked.
    for (const char* n : {"mnu__ordenar_decrescente", "mnu__ordenar_orelha", "mnu__ordenar_intensidade"})
        m.itens.value(QString::fromLatin1(n))->setCheckable(true);
    return m;
}

// "0134-Ordenar" gives "0134", read as decimal 134, and so returns entry 134; the text after the
// digits is not looked at.
QString gfun__legenda_menu(const QString& legenda_projeto)
{
    bool ok = false;
    const int entrada = legenda_projeto.left(4).toInt(&ok);
    // The length test refuses short captions that would still convert, such as "12". A separator's
    // "-" fails the conversion and would raise error 13, which is why the caller skips separators.
    if (!ok || legenda_projeto.size() < 4)
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    if (!platform::has_string(entrada))
        throw platform::RuntimeError(326, QStringLiteral("Resource with identifier '%1' not found").arg(entrada));
    return platform::LoadResString(entrada);
}

// Expects the menu built by gfun__monta_menu: a name missing from it gives a null action, which is
// dereferenced here and which the catch below cannot turn into an error box.
void sub__carrega_menus(const menu_principal& menu)
{
    try {
        // Hidden before any caption is loaded, so a failure in the loop cannot leave these two
        // showing.
        menu.item(QStringLiteral("mnu__cadastro__mapa"))->setVisible(false);
        menu.item(QStringLiteral("mnu__cadastro__sep3"))->setVisible(false);
        for (const auto& it : gfun__itens_menu()) {
            const QString nome = QString::fromLatin1(it.nome);
            // Only the menu itself is passed over; its child mnu__analise_arquivo_salvar_figura
            // still gets entry 95.
            if (qstrcmp(it.legenda, "-") == 0 || nome == QLatin1String("mnu__analise_arquivo_salvar"))
                continue;
            QAction* acao = menu.item(nome);
            const QString legenda = gfun__legenda_menu(QString::fromUtf8(it.legenda));
            // A submenu takes its caption through its title, a plain item through its action's
            // text.
            if (QMenu* sub = menu.menu(nome))
                sub->setTitle(legenda);
            else
                acao->setText(legenda);
        }
    } catch (const std::exception& e) {
        // Captions already loaded are not undone. If entry 20 were missing, Cadastro would have
        // its final text while the items from "0020-Cadastro Abrir" onward would show their design
        // captions, digits included.
        platform::gsub__erro_padrao(QStringLiteral("sub__carrega_menus"), QStringLiteral("mdi__22_potencial"), e);
    }
}
