// The Análise menu of the main window: the analysis commands of the
// acquisition window, the manual-marking codes, the deletion of the marked
// peak and the saving of the trace and results pictures as bitmaps.
#include "app/mdi__22_potencial.h"

#include "analysis/table_painter.h"
#include "config/typ_ini.h"
#include "platform/error_box.h"

#include <QAction>
#include <QMenu>

namespace {
// Routes clicks in the Análise menu to functions held in analise_, to the manual-marking code, or
// to the bitmap save. ligar_menu_analise walks kComandos and connects each item it finds to its
// Click member. Those members test the analise_ function for being empty before calling it, so an
// item clicked with no command set does nothing beyond storing its marking code, if it has one.
const QString JANELA = QStringLiteral("mdi__22_potencial");
using M = mdi__22_potencial;

struct comando_menu_analise {
    const char* item;
    void (M::*click)();
};

// An item answers only if it has a row here; the name must be the one mnu() looks the action up
// by.
const comando_menu_analise kComandos[] = {
    {"mnu__analise_todos", &M::mnu__analise_todos_Click},
    {"mnu__analise_selecionado", &M::mnu__analise_selecionado_Click},
    {"mnu__analise_excluir_todas", &M::mnu__analise_excluir_todas_Click},
    {"mnu__analise_excluir_selecionado", &M::mnu__analise_excluir_selecionado_Click},
    {"mnu__analise_avaliacao_manual_excluir_esquerdo", &M::mnu__analise_avaliacao_manual_excluir_esquerdo_Click},
    {"mnu__analise_normal", &M::mnu__analise_normal_Click},
    {"mnu__analise_alterado", &M::mnu__analise_alterado_Click},
    {"mnu__analise_cancela_marcacao", &M::mnu__analise_cancela_marcacao_Click},
    {"mnu__analise_arquivo_salvar_figura_aquisicao", &M::mnu__analise_arquivo_salvar_figura_aquisicao_Click},
    {"mnu__analise_arquivo_salvar_figura_tabela", &M::mnu__analise_arquivo_salvar_figura_tabela_Click},
};

// An empty f is accepted and does nothing. A std::exception ends in the error box under the
// procedure's name instead of leaving the Qt slot; other exception types pass through.
void executa(const char* procedimento, const std::function<void()>& f)
{
    try {
        if (f)
            f();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QString::fromLatin1(procedimento), JANELA, e);
    }
}
} // namespace

void mdi__22_potencial::ligar_menu_analise()
{
    for (const comando_menu_analise& c : kComandos)
        if (QAction* acao = mnu(QString::fromLatin1(c.item)))
            connect(acao, &QAction::triggered, this, [this, click = c.click] { (this->*click)(); });
    // Opened from the menu bar, the trace-picture save is never offered.
    if (QMenu* m = submenu(QStringLiteral("mnu__analise")))
        connect(m, &QMenu::aboutToShow, this, [this] {
            // Repeated at every opening, because the item can be made visible again in between,
            // for example through the acquisition window's mostrar_menu hook.
            if (QAction* a = mnu(QStringLiteral("mnu__analise_arquivo_salvar_figura_aquisicao")))
                a->setVisible(false);
        });
}

void M::mnu__analise_todos_Click() { executa("mnu__analise_todos_Click", analise_.todos); }

void M::mnu__analise_selecionado_Click()
{
    // The command takes a bool, hence the lambda. The emptiness test must be inside it, since
    // executa sees only the lambda, which is never empty.
    executa("mnu__analise_selecionado_Click", [this] {
        if (analise_.selecionado)
            analise_.selecionado(true);
    });
}

void M::mnu__analise_excluir_todas_Click() { executa("mnu__analise_excluir_todas_Click", analise_.apagar_todas); }

void M::mnu__analise_excluir_selecionado_Click()
{
    executa("mnu__analise_excluir_selecionado_Click", [this] {
        if (analise_.apagar)
            analise_.apagar(true);
    });
}

void M::mnu__analise_avaliacao_manual_excluir_esquerdo_Click()
{
    executa("mnu__analise_avaliacao_manual_excluir_esquerdo_Click", analise_.excluir_pico);
}

void M::mnu__analise_normal_Click()
{
    // The code is stored even when there is no amplitude function to call, and it stays at 3 until
    // another marking command writes 4 or 0.
    g_codigo_marcacao_manual = 3;
    if (analise_.habilita_amplitude)
        analise_.habilita_amplitude();
}

void M::mnu__analise_alterado_Click()
{
    g_codigo_marcacao_manual = 4;
    if (analise_.habilita_amplitude)
        analise_.habilita_amplitude();
}

// Only the code goes back to 0; an amplitude key freed by the other two commands is left enabled.
void M::mnu__analise_cancela_marcacao_Click() { g_codigo_marcacao_manual = 0; }

void M::mnu__analise_arquivo_salvar_figura_aquisicao_Click()
{
    // An empty function and a null picture both end here without saving. The img_ prefix tells
    // these files from the img_tab_ ones, which go to the same folder.
    if (const platform::PictureBox* f = analise_.figura_aquisicao ? analise_.figura_aquisicao() : nullptr)
        gsub__salva_figura_bmp(*f, QStringLiteral("img_"), g_ini.str_path_banco_dados,
                               QStringLiteral("mnu__analise_arquivo_salvar_figura_aquisicao_Click"));
}

void M::mnu__analise_arquivo_salvar_figura_tabela_Click()
{
    if (const platform::PictureBox* f = analise_.figura_tabela ? analise_.figura_tabela() : nullptr)
        gsub__salva_figura_bmp(*f, QStringLiteral("img_tab_"), g_ini.str_path_banco_dados,
                               QStringLiteral("mnu__analise_arquivo_salvar_figura_tabela_Click"));
}
