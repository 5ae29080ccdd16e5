#pragma once
// The main window: the multiple-document frame the program starts as. Its
// start-up runs in three steps, in this order: MDIForm_Initialize (version
// date, single running copy, device data, data folder, database, settings),
// MDIForm_Load (validated settings saved, default criterion, captions,
// splash and its wait, backup file list, menu states) and MDIForm_Activate
// (status bar, tray icon and switches; on the first activation the records
// window and the usage warning). It carries the menu bar, the status bar
// and the tray icon, and hands every close of the frame to the exit of the
// active work window.
#include "platform/picture_box.h"
#include "app/menu_principal.h"
#include "app/opcoes_inicio.h"
#include "records/records_commands.h"

#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <cstdint>
#include <functional>
#include <memory>

class InstanciaUnica;
class TravaPastaDados;
class QLabel;
class QPrinter;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class frm__22_aquisicao;
class frm__22_cadastro;
class frm__22_iniciar;

class mdi__22_potencial : public QMainWindow {
    Q_OBJECT
public:
    explicit mdi__22_potencial(const opcoes_inicio& opcoes = {}, QWidget* parent = nullptr);
    ~mdi__22_potencial() override;

    // Runs Initialize and Load and shows the frame maximised; the first
    // activation follows from the event loop. False when the program must
    // end instead (another copy runs, no database).
    bool iniciar();

    // The three steps of the start-up. Initialize returns false when the
    // program must end.
    bool MDIForm_Initialize();
    void MDIForm_Load();
    void MDIForm_Activate();

    // Close request of the frame: always withdrawn and handed to the exit of
    // the active work window (the frame's own question while none is open).
    void MDIForm_QueryUnload(bool& Cancel);

    // ---- Menus ---------------------------------------------------------------
    QAction* mnu(const QString& nome) const { return menus_.item(nome); }
    QMenu* submenu(const QString& nome) const { return menus_.menu(nome); }
    // Enables or disables an item. The items whose window does not exist yet
    // (see item_sem_janela) stay disabled whatever is asked.
    void habilitar_menu(const QString& nome, bool habilitado);
    // True for an item whose command has no window to open yet:
    // "mnu__cadastro__abrir" while no acquisition window hands back to the
    // records window, "mnu__cadastro__imprimir" while no print window exists.
    bool item_sem_janela(const QString& nome) const;

    // ---- Cadastro menu commands (menu bar, records pop-ups, tray pop-up) ---------
    // Each is the Click procedure of its item; all but the requester list,
    // printing and the printer set-up hand over to the records window.
    void mnu__cadastro__abrir_Click();
    void mnu__cadastro__paciente_incluir_Click();
    void mnu__cadastro__paciente_excluir_Click();
    void mnu__cadastro__paciente_alterar_Click();
    void mnu__cadastro__paciente_buscar_Click();
    void mnu__cadastro__consulta_incluir_Click();
    void mnu__cadastro__consulta_alterar_Click();
    void mnu__cadastro__consulta_excluir_Click();
    void mnu__cadastro__consulta_salvar_Click();
    void mnu__cadastro__consulta_lista_diagnostico_Click();
    void mnu__cadastro__consulta_lista_historias_Click();
    void mnu__cadastro__consulta_lista_avaliacao_Click();
    void mnu__cadastro__solicitante_Click();
    void mnu__cadastro__mapa_Click();
    void mnu__cadastro__imprimir_Click();
    void mnu__cadastro__configurar_pagina_Click();
    void mnu__cadastro__sair_Click();

    // The windows of other parts that the records commands open (print,
    // map, acquisition); handed to the records window too. Items whose
    // window is missing stay disabled.
    void definir_janelas_comandos(const records::JanelasComandos& janelas);
    // The acquisition window's return to the records window, installed
    // while it is the work window ("mnu__cadastro__abrir", F5).
    void definir_modulo_cadastro_aquisicao(std::function<void()> volta);
    // The printer chosen in the printer set-up, which printing uses.
    QPrinter* impressora();

    // ---- Análise menu commands ------------------------------------------------------
    // What the acquisition window hands over while it is open; an empty
    // member leaves its item doing nothing.
    struct ComandosAnalise {
        std::function<void()> todos, apagar_todas;
        std::function<void(bool)> selecionado, apagar;
        std::function<void()> excluir_pico;         // the peak under analysis on its channel
        std::function<void()> habilita_amplitude;   // key_amplitude of tlb__analise_medida
        std::function<const platform::PictureBox*()> figura_aquisicao, figura_tabela;
    };
    void definir_comandos_analise(ComandosAnalise comandos) { analise_ = std::move(comandos); }
    void mnu__analise_todos_Click();
    void mnu__analise_selecionado_Click();
    void mnu__analise_excluir_todas_Click();
    void mnu__analise_excluir_selecionado_Click();
    void mnu__analise_avaliacao_manual_excluir_esquerdo_Click();
    void mnu__analise_normal_Click();
    void mnu__analise_alterado_Click();
    void mnu__analise_cancela_marcacao_Click();
    void mnu__analise_arquivo_salvar_figura_aquisicao_Click();
    void mnu__analise_arquivo_salvar_figura_tabela_Click();
    // The marking code the last choice left: 3 Normal, 4 Alterada, 0 cancelled.
    uint8_t g_codigo_marcacao_manual = 0;

    // ---- Ajuda and Utilitários menu commands --------------------------------------
    void mnu__ajuda__manuais_quorvel_Click();
    void mnu__ajuda__manuais_kelto_Click();
    void mnu__ajuda__manuais_atualizar_Click();
    void mnu__ajuda__informacoes_para_suporte_Click();
    void mnu__ajuda__sobre_Click();
    void mnu__calibracao_Click();
    void mnu__revalidar_calibracao_Click();
    // Software update on the operator's request: from the update server, or
    // from an archive on a disk.
    void mnu__utilitarios__atualizacao_internet_Click();
    void mnu__utilitarios__atualizacao_path_Click();
    // The options window, or the acquisition window's own options command
    // while it is the work window.
    void mnu__utilitarios__opcoes_Click();
    void mnu__utilitarios__Pacientes__exportar_Click();
    void mnu__utilitarios__Pacientes__importar_Click();
    void mnu__utilitarios__copia__criar_Click();
    void mnu__utilitarios__copia__restaurar_Click();
    void mnu__utilitarios__registro_criar_Click();
    void mnu__utilitarios__registro_restaurar_Click();
    void mnu__utilitarios__compacta_banco_dados_Click();
    // The program folder, where the manuals come with the program.
    QString pasta_programa() const { return pasta_programa_; }

    // ---- Status bar ------------------------------------------------------------
    // Text of panel 1..4 ("hint", dB scale, date, time).
    QString painel(int numero) const;
    void escreve_painel(int numero, const QString& texto);
    // The hint line every window writes.
    void sub__escreve_dica(const QString& texto) { escreve_painel(1, texto); }
    // Panel 2 from the dB scale setting ("SPL" or "NHL"; others leave it).
    void sub__mostra_escala_db(const QString& escala);

    // ---- Tray icon ------------------------------------------------------------
    // Puts the icon in the notification area (true) or takes it out (false),
    // noting the choice in the settings record.
    void gsub__coloca_no_systray(bool boo_systray);
    // An action on the icon: left click and double click bring the frame back
    // maximised, a right click opens the Cadastro menu; nothing while no
    // work window is open.
    void sub__icone_bandeja(QSystemTrayIcon::ActivationReason motivo);
    bool icone_bandeja_visivel() const;

    // ---- Work windows -------------------------------------------------------
    // Opens the records window as the MDI child (the first activation does).
    void sub__abre_cadastro();
    frm__22_cadastro* cadastro() const;
    QMdiArea* area() const { return mdi_area_; }
    // The acquisition window while it is open (nullptr otherwise).
    frm__22_aquisicao* aquisicao() const;
    // The exit of the acquisition window, installed while it exists.
    void definir_saida_aquisicao(std::function<void()> saida) { saida_aquisicao_ = std::move(saida); }
    // The acquisition window's options command (sub__key_utilitarios), installed while it exists.
    void definir_opcoes_aquisicao(std::function<void()> opcoes) { opcoes_aquisicao_ = std::move(opcoes); }

    // ---- State ----------------------------------------------------------------
    bool encerrado() const { return encerrado_; }
    int codigo_encerramento() const { return codigo_encerramento_; }
    uint8_t fbyt_ja_ativado = 0;
    // The splash while it is up.
    frm__22_iniciar* splash() const;
    // Ends the program: settings already saved by the caller.
    void encerrar_programa(int codigo = 0);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void criar_barra_de_status();
    void atualiza_relogio();
    void sub__sair_sem_janela_de_trabalho();
    void sub__mostra_alerta_de_uso();
    void sub__espera_splash();
    void sub__fecha_splash();
    bool sub__conecta_banco();
    // Holds `pasta_dados`, the folder the connection is about to open the
    // database in (or the first start to make it in), and lets go of the
    // folder held before, if another. `enquanto_sozinha` runs while this
    // copy holds the folder alone, before it shares it; not at all while
    // another copy holds it.
    void sub__segura_pasta_dados(const QString& pasta_dados, const std::function<void()>& enquanto_sozinha = {});
    void validar_configuracoes();
    void ligar_menu_cadastro();
    void ligar_menu_ajuda_utilitarios();
    // The acquisition window: its opening from the records window, its
    // hooks into this frame and the Aquisição menu.
    void ligar_aquisicao();
    void sub__abre_aquisicao();
    void sub__fecha_aquisicao();
    void ligar_menu_analise();
    // The hand-over around a maintenance dialog: the records window's texts
    // stored (false: the command ends), the window closed, the dialog, the
    // window shown and reloaded. The window closes only after its texts
    // are stored: false, and it stays open, when they were not.
    bool sub__passo_salvar();
    bool sub__fecha_cadastro(const QString& procedimento);
    void sub__recarrega_cadastro();
    bool sub__dialogo_manutencao(const QString& procedimento, const std::function<void()>& dialogo);
    void sub__abrir_manual(const QString& arquivo);
    void reter_itens_sem_janela();
    // The records window the commands hand over to; error 91 while it is
    // not open (no command of the menu can then reach it).
    frm__22_cadastro& janela_cadastro() const;

    opcoes_inicio opcoes_;
    ComandosAnalise analise_;
    QString pasta_programa_;
    menu_principal menus_;
    QMdiArea* mdi_area_ = nullptr;
    QLabel* paineis_[4] = {};
    QTimer* relogio_ = nullptr;
    QTimer* tmr_iniciar = nullptr;
    QString tmr_iniciar_tag;
    QSystemTrayIcon* bandeja_ = nullptr;
    std::unique_ptr<InstanciaUnica> instancia_;
    // This copy's hold on the folder of the database it works on, kept for
    // the whole run and moved with the connection to another folder.
    std::unique_ptr<TravaPastaDados> trava_pasta_;
    // The hold alone a job takes on a folder other than the one held.
    std::unique_ptr<TravaPastaDados> trava_trabalho_;
    QPointer<frm__22_iniciar> splash_;
    QPointer<frm__22_cadastro> cadastro_;
    QPointer<QMdiSubWindow> sub_cadastro_;
    QPointer<QMdiSubWindow> ultima_ativa_;
    QPointer<frm__22_aquisicao> aquisicao_;
    QPointer<QMdiSubWindow> sub_aquisicao_;
    std::function<void()> saida_aquisicao_;
    std::function<void()> opcoes_aquisicao_;
    std::function<void()> modulo_cadastro_aquisicao_;
    records::JanelasComandos janelas_;
    bool inicializado_ = false;
    bool registro_redirecionado_ = false;
    bool encerrado_ = false;
    int codigo_encerramento_ = 0;
};

// The program's icon (also the tray icon's).
QIcon gfun__icone_programa();
