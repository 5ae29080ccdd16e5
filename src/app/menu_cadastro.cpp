#include "app/menu_cadastro.h"

#include "app/mdi__22_potencial.h"
#include "app/menu_ajuda_utilitarios.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"
#include "reports/frm__22_relatorio.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>

using namespace platform;

namespace {
const QString JANELA = QStringLiteral("mdi__22_potencial");
using M = mdi__22_potencial;
} // namespace

const std::vector<comando_menu_cadastro>& gfun__comandos_menu_cadastro()
{
    static const std::vector<comando_menu_cadastro> comandos = {
        {"mnu__cadastro__abrir", &M::mnu__cadastro__abrir_Click},
        {"mnu__cadastro__paciente_incluir", &M::mnu__cadastro__paciente_incluir_Click},
        {"mnu__cadastro__paciente_excluir", &M::mnu__cadastro__paciente_excluir_Click},
        {"mnu__cadastro__paciente_alterar", &M::mnu__cadastro__paciente_alterar_Click},
        {"mnu__cadastro__paciente_buscar", &M::mnu__cadastro__paciente_buscar_Click},
        {"mnu__cadastro__consulta_incluir", &M::mnu__cadastro__consulta_incluir_Click},
        {"mnu__cadastro__consulta_alterar", &M::mnu__cadastro__consulta_alterar_Click},
        {"mnu__cadastro__consulta_excluir", &M::mnu__cadastro__consulta_excluir_Click},
        {"mnu__cadastro__consulta_salvar", &M::mnu__cadastro__consulta_salvar_Click},
        {"mnu__cadastro__consulta_lista_diagnostico", &M::mnu__cadastro__consulta_lista_diagnostico_Click},
        {"mnu__cadastro__consulta_lista_historias", &M::mnu__cadastro__consulta_lista_historias_Click},
        {"mnu__cadastro__consulta_lista_avaliacao", &M::mnu__cadastro__consulta_lista_avaliacao_Click},
        {"mnu__cadastro__solicitante", &M::mnu__cadastro__solicitante_Click},
        {"mnu__cadastro__mapa", &M::mnu__cadastro__mapa_Click},
        {"mnu__cadastro__imprimir", &M::mnu__cadastro__imprimir_Click},
        {"mnu__cadastro__configurar_pagina", &M::mnu__cadastro__configurar_pagina_Click},
        {"mnu__cadastro__sair", &M::mnu__cadastro__sair_Click},
    };
    return comandos;
}

QString gfun__procedimento_click(const char* item)
{
    return QString::fromLatin1(item) + QStringLiteral("_Click");
}

void gsub__executa_comando_menu(const QString& procedimento, const std::function<void()>& comando)
{
    try {
        comando();
    } catch (const std::exception& e) {
        gsub__erro_padrao(procedimento, JANELA, e);
    }
}

// ---- Wiring ---------------------------------------------------------------------

void mdi__22_potencial::ligar_menu_cadastro()
{
    // One action per item: the menu bar, the records window's pop-ups and
    // the tray icon's pop-up all show these same actions.
    for (const comando_menu_cadastro& c : gfun__comandos_menu_cadastro()) {
        QAction* acao = mnu(QString::fromLatin1(c.item));
        connect(acao, &QAction::triggered, this, [this, click = c.click] { (this->*click)(); });
    }
    reter_itens_sem_janela();
}

bool mdi__22_potencial::item_sem_janela(const QString& nome) const
{
    if (gfun__itens_sem_janela_ajuda_utilitarios().contains(nome))
        return true;
    if (nome == QLatin1String("mnu__cadastro__abrir"))
        return !modulo_cadastro_aquisicao_;
    if (nome == QLatin1String("mnu__cadastro__imprimir"))
        return !janelas_.imprimir;
    return false;
}

void mdi__22_potencial::reter_itens_sem_janela()
{
    for (const char* nome : {"mnu__cadastro__abrir", "mnu__cadastro__imprimir"}) {
        const QString n = QString::fromLatin1(nome);
        if (item_sem_janela(n))
            mnu(n)->setEnabled(false);
    }
}

void mdi__22_potencial::definir_janelas_comandos(const records::JanelasComandos& janelas)
{
    janelas_ = janelas;
    reter_itens_sem_janela();
    if (cadastro_)
        cadastro_->definir_janelas_comandos(janelas_);
}

void mdi__22_potencial::definir_modulo_cadastro_aquisicao(std::function<void()> volta)
{
    modulo_cadastro_aquisicao_ = std::move(volta);
    reter_itens_sem_janela();
}

QPrinter* mdi__22_potencial::impressora()
{
    // The printer set up here is the one the reports print on: the
    // operator chooses it once, and every report uses that choice.
    return &g_relatorio_impressora();
}

frm__22_cadastro& mdi__22_potencial::janela_cadastro() const
{
    if (!cadastro_)
        throw RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    return *cadastro_;
}

// ---- Commands ---------------------------------------------------------------------

void mdi__22_potencial::mnu__cadastro__abrir_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__abrir_Click"), [this] {
        if (modulo_cadastro_aquisicao_)
            modulo_cadastro_aquisicao_();
    });
}

void mdi__22_potencial::mnu__cadastro__paciente_incluir_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__paciente_incluir_Click"),
                               [this] { janela_cadastro().sub__key_paciente_incluir(); });
}

void mdi__22_potencial::mnu__cadastro__paciente_excluir_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__paciente_excluir_Click"),
                               [this] { janela_cadastro().sub__key_exclui_dados(0); });
}

void mdi__22_potencial::mnu__cadastro__paciente_alterar_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__paciente_alterar_Click"),
                               [this] { janela_cadastro().sub__key_paciente_alterar(); });
}

void mdi__22_potencial::mnu__cadastro__paciente_buscar_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__paciente_buscar_Click"),
                               [this] { janela_cadastro().sub__key_paciente_procurar(); });
}

void mdi__22_potencial::mnu__cadastro__consulta_incluir_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__consulta_incluir_Click"),
                               [this] { janela_cadastro().sub__key_consulta_incluir(); });
}

void mdi__22_potencial::mnu__cadastro__consulta_alterar_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__consulta_alterar_Click"),
                               [this] { janela_cadastro().sub__key_consulta_alterar(); });
}

void mdi__22_potencial::mnu__cadastro__consulta_excluir_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__consulta_excluir_Click"),
                               [this] { janela_cadastro().sub__key_exclui_dados(1); });
}

void mdi__22_potencial::mnu__cadastro__consulta_salvar_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__consulta_salvar_Click"),
                               [this] { janela_cadastro().sub__key_salvar_dados(); });
}

void mdi__22_potencial::mnu__cadastro__consulta_lista_diagnostico_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__consulta_lista_diagnostico_Click"),
                               [this] { janela_cadastro().sub__key_lista_diagnostico(); });
}

void mdi__22_potencial::mnu__cadastro__consulta_lista_historias_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__consulta_lista_historias_Click"),
                               [this] { janela_cadastro().sub__key_lista_historia_clinica(); });
}

void mdi__22_potencial::mnu__cadastro__consulta_lista_avaliacao_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__consulta_lista_avaliacao_Click"),
                               [this] { janela_cadastro().sub__key_lista_avaliacao_final(); });
}

void mdi__22_potencial::mnu__cadastro__solicitante_Click()
{
    // The list opens for upkeep only (no Select); when it closes, the
    // records window stores the texts on display under the exam tab now
    // shown and shows the consultation again, a changed requester included.
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__solicitante_Click"),
                               [this] { janela_cadastro().sub__key_solicitante(); });
}

void mdi__22_potencial::mnu__cadastro__mapa_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__mapa_Click"),
                               [this] { janela_cadastro().sub__key_mapa(); });
}

void mdi__22_potencial::mnu__cadastro__imprimir_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__imprimir_Click"), [this] {
        // From the records window the texts on display are stored first;
        // with the acquisition window as the work window the print takes
        // that window's own key (its traces, its exam page and its copy);
        // otherwise the print window opens at once.
        if (g_modulo_ativo == 1)
            janela_cadastro().sub__key_imprimir();
        else if (g_modulo_ativo == 2 && aquisicao_)
            aquisicao_->sub__key_imprimir();
        else if (janelas_.imprimir)
            janelas_.imprimir();
    });
}

void mdi__22_potencial::mnu__cadastro__configurar_pagina_Click()
{
    // Only the printer choices change; a cancel or any failure passes
    // without a word.
    try {
        QPrintDialog dialogo(impressora(), this);
        dialogo.setObjectName(QStringLiteral("cmd__configurar_pagina"));
        dialogo.setOptions(QAbstractPrintDialog::PrintShowPageSize);
        dialogo_configurar_impressora(dialogo);
        if (ShowModal(&dialogo) == QDialog::Accepted)
            impressora()->setCopyCount(1);  // copies are chosen for each print
    } catch (...) {
    }
}

void mdi__22_potencial::mnu__cadastro__sair_Click()
{
    gsub__executa_comando_menu(QStringLiteral("mnu__cadastro__sair_Click"), [this] {
        if (cadastro_) {
            // The records window hands over to the acquisition window's own
            // exit while that one is the work window.
            cadastro_->sub__key_sair(true);
        } else {
            // No records window to leave through: the frame's own way out,
            // so that the program can always be left.
            bool cancelar = false;
            MDIForm_QueryUnload(cancelar);
        }
    });
}
