// The acquisition window inside the frame: opened by the records window's
// acquisition command with the consultation's traces loaded (with the
// loading notice), handed the frame's menus and status bar, and reached
// from the Aquisição menu.
#include "acquisition/dialogos_aviso_carga.h"
#include "acquisition/dialogos_laudo.h"
#include "acquisition/trace_load.h"
#include "acquisition_window/analise_janela.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/vistas_janela.h"
#include "app/mdi__22_potencial.h"
#include "app/menu_cadastro.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "options/frm__22_utilitarios.h"
#include "acquisition_window/roteiros_aquisicao.h"
#include "acquisition_window/vista_janela_aquisicao.h"
#include "reports/frm__22_imprimir.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

// Opens, connects and closes the acquisition window in the frame's MDI area. ligar_aquisicao
// installs the callbacks and menu handlers, which look at aquisicao_ or cadastro_ only when they
// run, so they can be set up before any window exists. sub__abre_aquisicao fills the hooks,
// creates the window, lends its analysis commands to the Análise menu and loads it last. The
// window returns through the volta_cadastro hook, which runs sub__fecha_aquisicao to withdraw
// those commands, clear the pointers and bring the records window back.
frm__22_aquisicao* mdi__22_potencial::aquisicao() const
{
    return aquisicao_;
}

// Some callbacks are written straight into janelas_, while definir_janelas_comandos replaces that
// struct as a whole. A later call to it must therefore carry these fields along, or they are lost.
void mdi__22_potencial::ligar_aquisicao()
{
    // With a total of 0 the notice is never shown and the loader gets an empty progress function;
    // with 12 it starts at 0 of 12. The notice is local, so its progress function must not be kept
    // after the load.
    janelas_.carregar_exames = [this](int32_t id_paciente, int32_t id_indice_consulta, int total) {
        dialogos::frm__22_aviso_carga aviso(this);
        if (total > 0)
            aviso.mostra(0, total);
        uint8_t tipo = 0;
        gfun__carrega_exames(id_paciente, id_indice_consulta, 0, tipo, g_ondas,
                             total > 0 ? aviso.progresso() : std::function<void()>{});
        aviso.fecha();
    };
    janelas_.mostrar_aquisicao = [this] { sub__abre_aquisicao(); };
    // Disabling the frame also disables the child windows inside it, as Qt passes the state down.
    janelas_.habilitar_janela_principal = [this](bool h) { setEnabled(h); };
    // Setting this function is also what stops item_sem_janela from holding mnu__cadastro__abrir
    // disabled. The window is tested inside because it comes and goes after this setup.
    definir_modulo_cadastro_aquisicao([this] {
        if (aquisicao_)
            aquisicao_->sub__key_modulo_cadastro();
    });
    definir_opcoes_aquisicao([this] {
        if (aquisicao_)
            aquisicao_->tlb__aquisicao_ButtonClick(QStringLiteral("key_utilitarios"));
    });
    janelas_.imprimir_aquisicao = [this] {
        if (aquisicao_)
            aquisicao_->tlb__aquisicao_ButtonClick(QStringLiteral("key_imprimir"));
    };
    definir_saida_aquisicao([this] {
        if (aquisicao_)
            aquisicao_->sub__key_sair();
    });

    // The Aquisição menu: each item runs what the window's own key runs.
    auto liga = [this](const char* item, const char* procedimento, std::function<void(frm__22_aquisicao&)> f) {
        // An item not found in the menu is skipped without an error.
        QAction* a = mnu(QString::fromLatin1(item));
        if (!a)
            return;
        // Only the pointer in procedimento is captured and it is read at click time, so callers
        // must pass a string literal or other text that lives as long as the connection.
        connect(a, &QAction::triggered, this, [this, procedimento, f] {
            gsub__executa_comando_menu(QString::fromLatin1(procedimento), [this, f] {
                if (aquisicao_)
                    f(*aquisicao_);
            });
        });
    };
    // Opening goes through the records window's own command instead of calling sub__abre_aquisicao
    // directly. Nothing happens without a records window, or when g_modulo_ativo is 2, the
    // acquisition window already being the work window.
    connect(mnu(QStringLiteral("mnu__aquisicao__abrir")), &QAction::triggered, this, [this] {
        gsub__executa_comando_menu(QStringLiteral("mnu__aquisicao__abrir_Click"), [this] {
            if (cadastro_ && g_modulo_ativo != 2)
                cadastro_->sub__key_aquisicao();
        });
    });
    liga("mnu__aquisicao__iniciar", "mnu__aquisicao__iniciar_Click",
         [](frm__22_aquisicao& j) { j.tlb__aquisicao_ButtonClick(QStringLiteral("key_iniciar")); });
    liga("mnu__aquisicao__terminar", "mnu__aquisicao__terminar_Click",
         [](frm__22_aquisicao& j) { j.tlb__aquisicao_ButtonClick(QStringLiteral("key_parar")); });
    // The argument selects the side: 1 for the left item, 2 for the right one below.
    liga("mnu__aquisicao__exame__incluir_esquerdo", "mnu__aquisicao__exame__incluir_esquerdo_Click",
         [](frm__22_aquisicao& j) { j.sub__key_exame_incluir(1); });
    liga("mnu__aquisicao__exame__incluir_direito", "mnu__aquisicao__exame__incluir_direito_Click",
         [](frm__22_aquisicao& j) { j.sub__key_exame_incluir(2); });
    liga("mnu__aquisicao__exame__excluir", "mnu__aquisicao__exame__excluir_Click",
         [](frm__22_aquisicao& j) { j.sub__key_exame_excluir(); });
    liga("mnu__aquisicao__exame__incluir_roteiro", "mnu__aquisicao__exame__incluir_roteiro_Click",
         [](frm__22_aquisicao& j) { j.tlb__aquisicao_ButtonClick(QStringLiteral("key_incluir_roteiro")); });
    liga("mnu__aquisicao__configuracao__padrao", "mnu__aquisicao__configuracao__padrao_Click",
         [](frm__22_aquisicao& j) { j.sub__key_configuracao_padrao(); });
    liga("mnu__aquisicao__posicao__dos__eletrodos", "mnu__aquisicao__posicao__dos__eletrodos_Click",
         [](frm__22_aquisicao& j) { j.sub__key_legenda(); });
    // Sort order of the trace list: the items tick each other off.
    for (const bool decrescente : {false, true}) {
        QAction* a = mnu(decrescente ? QStringLiteral("mnu__ordenar_decrescente") : QStringLiteral("mnu__ordenar_crescente"));
        if (!a)
            continue;
        connect(a, &QAction::triggered, this, [this, decrescente] {
            // Both ticks are written on every click, so choosing the order already in force leaves
            // it ticked even if Qt has just toggled it off. setChecked does not emit triggered, so
            // the two handlers do not set each other off.
            mnu(QStringLiteral("mnu__ordenar_crescente"))->setChecked(!decrescente);
            mnu(QStringLiteral("mnu__ordenar_decrescente"))->setChecked(decrescente);
            if (aquisicao_)
                aquisicao_->sub__ordena_lista(decrescente);
        });
    }
    liga("mnu__aquisicao__fazer__teste__impedancia", "mnu__aquisicao__fazer__teste__impedancia_Click",
         [](frm__22_aquisicao& j) { j.sub__key_impedancia(); });
}

void mdi__22_potencial::sub__abre_aquisicao()
{
    // The hooks must be complete before the window is created, because its constructor takes them.
    GanchosAquisicao g;
    g.habilitar_menu = [this](const QString& m, bool h) {
        // Whole menus ("mnu__cadastro") are their menu's action.
        if (QMenu* menu = submenu(m))
            menu->menuAction()->setEnabled(h);
        else
            habilitar_menu(m, h);
    };
    // A whole menu is shown or hidden through its menuAction, the entry in the bar; setVisible on
    // the QMenu itself would act on the pop-up. A name that is neither menu nor item is ignored.
    g.mostrar_menu = [this](const QString& m, bool v) {
        if (QMenu* menu = submenu(m))
            menu->menuAction()->setVisible(v);
        else if (QAction* a = mnu(m))
            a->setVisible(v);
    };
    g.escrever_dica = [this](const QString& t) { sub__escreve_dica(t); };
    // This can be called from the window's own code, which is still running when
    // sub__fecha_aquisicao returns; that works because the deletion there is deferred.
    g.volta_cadastro = [this] {
        sub__fecha_aquisicao();
        // Copies printed from the acquisition window show at once.
        if (cadastro_)
            cadastro_->fsub__carrega_laudos(g_lng_id_paciente, g_str_data_consulta);
    };
    // Options over the acquisition window.
    g.utilitarios = opcoes::gancho_utilitarios_aquisicao([this]() -> QWidget* { return aquisicao_; });
    g.encerrar_programa = [this] { encerrar_programa(0); };
    if (QMenu* m = submenu(QStringLiteral("mnu__analise")))
        m->menuAction()->setVisible(true);
    for (const char* m : {"mnu__calibracao", "mnu__revalidar_calibracao"})
        habilitar_menu(QString::fromLatin1(m), false);

    auto* janela = new frm__22_aquisicao(g);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    // Set before the helpers below run. The options hook above gets a function rather than a
    // pointer because aquisicao_ did not yet hold this window when the hooks were filled.
    aquisicao_ = janela;
    // Printing reads the window's state into the exam page; the protocol
    // list and its include key.
    liga_impressao_aquisicao(*janela);
    roteiros::instala_roteiros_aquisicao(*janela);
    // The analysis inside the window (owned by it), and the Análise menu on it.
    auto* analise = new AnaliseJanela(*janela);
    // These functions hold bare pointers to the window and its analysis, so they are valid only
    // while the window lives. sub__fecha_aquisicao replaces them with an empty set before it
    // schedules the deletion.
    ComandosAnalise comandos;
    comandos.todos = [analise] { analise->sub__key_analise_todos(); };
    comandos.apagar_todas = [analise] { analise->sub__key_analise_apagar_todas(); };
    comandos.selecionado = [analise](bool perguntar) { analise->sub__key_analise_selecionado(perguntar); };
    comandos.apagar = [analise](bool perguntar) { analise->sub__key_analise_apagar(perguntar); };
    comandos.excluir_pico = [janela] {
        menu_analise_da_janela(*janela, QStringLiteral("mnu__analise_avaliacao_manual_excluir_esquerdo"));
    };
    analise->menu_analisar = [this] { return submenu(QStringLiteral("mnu__analise_analisar")); };
    // The report-texts dialog's OK: the records window's boxes show what is
    // stored for the exam type of its own current tab, so that its next save
    // does not write its older copies back.
    analise->atualiza_cadastro = [this] {
        frm__22_cadastro* c = cadastro_;
        if (!c)
            return;
        // The structure starts from the texts on display, so a field the read leaves unset goes
        // back to its box unchanged.
        const records::TextosConsulta caixas = c->textos_das_caixas();
        dialogos::TextosLaudo t{caixas.diagnostico, caixas.historia_clinica, caixas.avaliacao_final};
        dialogos::gsub__le_textos_laudo(g_lng_id_indice_consulta, uint8_t(c->codigo_exame_selecionado()), t);
        c->mostrar_textos({t.diagnostico, t.historia_clinica, t.avaliacao_final});
    };
    // "Normal" and "Alterada" from the menu bar free the amplitude measure,
    // as they do from the pop-up.
    comandos.habilita_amplitude = [janela] {
        if (QAction* a = janela->tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude")))
            a->setEnabled(true);
    };
    // The picture is asked for at each save, so the bitmap is made from what the widget holds at
    // that moment.
    comandos.figura_aquisicao = [janela]() -> const platform::PictureBox* { return &janela->pic__sinal->picture(); };
    comandos.figura_tabela = [janela]() -> const platform::PictureBox* {
        return &janela->pic__resultados->picture();
    };
    definir_comandos_analise(comandos);
    sub_aquisicao_ = mdi_area_->addSubWindow(janela, Qt::FramelessWindowHint);
    sub_aquisicao_->showMaximized();
    mdi_area_->setActiveSubWindow(sub_aquisicao_);
    // Loading comes last: the pointers, the analysis commands and the subwindow are in place, so
    // code it runs can already use the hooks, closing included.
    janela->Form_Load();
}

// Can be called with no acquisition window open: the commands are emptied again and the records
// window is still enabled and shown if it exists.
void mdi__22_potencial::sub__fecha_aquisicao()
{
    definir_comandos_analise({});
    if (cadastro_)
        cadastro_->setEnabled(true);
    if (sub_aquisicao_) {
        QMdiSubWindow* s = sub_aquisicao_;
        // The members are cleared before the deletion is scheduled, so menu commands arriving
        // meanwhile find no window and a second call does not delete it twice. deleteLater waits
        // for the event loop, since the caller may be a method of the window itself; the subwindow
        // takes the window inside it along.
        sub_aquisicao_ = nullptr;
        aquisicao_ = nullptr;
        s->deleteLater();
    }
    if (sub_cadastro_) {
        sub_cadastro_->showMaximized();
        mdi_area_->setActiveSubWindow(sub_cadastro_);
    }
}
