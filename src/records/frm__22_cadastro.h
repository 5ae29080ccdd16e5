#pragma once
// The patient records window: the operator's home. It keeps the current
// patient and consultation of the whole program, shows the patient's
// header, one tab per consultation date, one tab per exam type with the
// diagnosis, clinical history and final evaluation of that pair, and the
// requester of the consultation. One instance lives for the whole run (the
// main window keeps it as its MDI child); other windows call its public
// procedures and read its controls.
#include "records/records_commands.h"
#include "records/records_frame.h"
#include "records/records_logic.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolBar;

class frm__22_cadastro : public QWidget {
    Q_OBJECT
public:
    // Runs the window's load. `boo_modo_debug` is the "/debug" switch of the start-up.
    explicit frm__22_cadastro(const records::RecordsFrameHooks& hooks, bool boo_modo_debug = false,
                              QWidget* parent = nullptr);
    ~frm__22_cadastro() override;

    // ---- Opening and closing --------------------------------------------------
    // Runs at every activation; the first one (while g_byt_lista_pacientes_ativa
    // is 0) reselects the last patient and consultation, the later ones show
    // the stored count of the current consultation's traces. Showing the
    // window runs it; the main window calls it when the window becomes
    // active again.
    void Form_Activate();
    // Exit of the program while this is the work window.
    void sub__key_sair(bool boo_perguntar);
    // Path of the serial log chosen at load under "/debug" ("" otherwise).
    QString arquivo_log_debug() const { return m_arquivo_log_debug; }

    // ---- Selection -----------------------------------------------------------
    // The patient combo's shown name, and setting its bound text, which runs
    // the change handling when the text changes (as another window selects a patient).
    QString dtc__lista_pacientes_texto() const { return m_texto_combo; }
    void dtc__lista_pacientes_definir(const QString& nome);
    void sub__paciente();
    void sub__consulta(const QString& str_data_consulta);
    void tab__data_consultas_Click(int PreviousTab);
    void tab__exames_Click(int PreviousTab);
    void sub__seta_estado_botao_anterior_posterior();
    void sub__key_paciente_mover(uint8_t byt_direcao);

    // ---- Consultation texts ---------------------------------------------------
    uint8_t fun__apresenta_dados_consulta(int32_t id_indice_consulta, int32_t id_tipo_exame);
    uint8_t fun__apresenta_exames_consulta(int32_t id_indice_consulta, int32_t id_tipo_exame);
    int32_t fun__salva_dados_consulta(int32_t id_paciente, int32_t id_indice_consulta, int32_t id_tipo_exame);
    void sub__key_salvar_dados();
    // Exam-type code of the selected exam tab (from its caption).
    int32_t codigo_exame_selecionado() const;

    // ---- Layout, colours and states ---------------------------------------------
    void sub__posicionar_paineis();
    void sub__seta_controles_cadastro(uint8_t byt_existe);
    void sub__seta_controles_cadastro_consulta(uint8_t byt_existe);
    // Colours that the entry dialogs take from this window's controls.
    struct CoresDialogos {
        QColor lista_fundo, lista_frente, rotulo_fundo, dado_fundo, dado_frente, informar_frente;
    };
    CoresDialogos cores_dialogos() const;

    // ---- Texts, toolbar and exam tabs -------------------------------------------
    void sub__carrega_captions_cadastro();
    void sub__carrega_tipos_exames();
    void sub_key_comprar_acessorios();
    void sub_key_ultimas_noticias();
    void sub_key_agendar_calibracao();
    // A toolbar key by name ("key_sair"), for the menus and the tests.
    QAction* tecla(const QString& key) const;

    // The toolbar dispatch: the pressed key's command, with what the
    // toolbar does to the key around it.
    void tlb__cadastro_ButtonClick(const QString& key);
    // The status-bar hint for the pointer at `x` in the toolbar.
    void tlb__cadastro_MouseMove(int x);

    // ---- Commands (the toolbar's, and the main window's records menu) ------------
    // Mode of the consultation dialog: true include, false alter.
    bool fboo_consulta_incluir = false;
    // 0 deletes the current patient with its consultations, any other value
    // the current consultation; asks first.
    void sub__key_exclui_dados(uint8_t byt_tipo);
    void sub__key_paciente_incluir();
    void sub__key_paciente_alterar();
    void sub__key_paciente_procurar();
    void sub__key_consulta_incluir();
    void sub__key_consulta_alterar();
    void sub__key_lista_diagnostico();
    void sub__key_lista_historia_clinica();
    void sub__key_lista_avaliacao_final();
    void cmd__diagnostico_Click();
    void cmd__historia_clinica_Click();
    void cmd__avaliacao_final_Click();
    // The main menu's requester item: the requester list, then the
    // consultation on display is shown again (its requester may have changed).
    void sub__key_solicitante();
    // Open the acquisition window, print, and the consultation map: they run
    // the windows handed in by definir_janelas_comandos and do nothing (their
    // keys and menu items stay disabled) while a window is not available.
    void sub__key_aquisicao();
    void sub__key_imprimir();
    void sub__key_mapa();
    void definir_janelas_comandos(const records::JanelasComandos& janelas);
    // The report copies of patient P; the consultation list holds those of
    // the consultation dated D (dd/MM/yyyy). Also called when the
    // acquisition window hands control back.
    void fsub__carrega_laudos(int32_t P, const QString& D);
    // View (also a double click on a row) and delete of the chosen copy.
    void cmd__visualizar_laudo_Click();
    void cmd_exluir_laudo_Click();
    // Whether the toolbar re-enables a delete key after a delete.
    bool habilitar_exclusao() const { return fboo_habilitar_exclusao; }
    // The three report texts as the boxes show them, and new texts for the
    // boxes (the acquisition's report-texts dialog hands back what it stored).
    // Texts shown this way count as stored: a save writes only a text typed
    // or chosen over them afterwards.
    records::TextosConsulta textos_das_caixas() const;
    void mostrar_textos(const records::TextosConsulta& t);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void criar_controles();
    void ligar_abas(QTabBar* abas, int& atual, void (frm__22_cadastro::*clique)(int));
    void selecionar_aba(QTabBar* abas, int& atual, void (frm__22_cadastro::*clique)(int), int indice);
    void ligar_dialogos();
    void sub_carrega_botoes_cadastro();
    void sub__cores_ambiente();
    void aplicar_estado(const std::vector<records::EstadoControle>& tabela);
    void dtc__lista_pacientes_Change();
    void primeira_ativacao();
    // True when the automatic restore ran and succeeded.
    bool verificar_restauracao_automatica();
    void pagina_fabricante(const QString& procedimento, const QString& frase, int id_pagina);
    void mostrar_solicitante(const records::Solicitante& s);
    void restaurar_combo();
    void restaurar_aba_data();
    void dica(const QString& texto);
    // The save step of the commands: true to go on. `por_posicao` takes the
    // exam type from the selected tab's place instead of its caption.
    bool passo_salvar(const QString& procedimento, bool por_posicao = false, bool form_curto = false);
    void erro_comando(const QString& procedimento, int numero, const QString& descricao, bool form_curto = false);
    void erro_comando(const QString& procedimento, const std::exception& e, bool form_curto = false);
    void sub__key_paciente_dialogo(uint8_t modo, const QString& procedimento);
    void abrir_lista_modelos(const records::ListaModelos& lista, const QString& procedimento);
    // Keeps the keys and menu items of windows not available disabled.
    void manter_indisponiveis();

    // Code changes of these controls go through here: the change is made with
    // the control's signal blocked and the control's change handler is
    // then called explicitly when the value changed.
    void definir_texto_combo(const QString& texto, bool levantar_change);
    void selecionar_aba_exames(int indice);
    void selecionar_aba_datas(int indice);

    records::RecordsFrameHooks m_hooks;
    records::JanelasComandos m_janelas;
    bool m_modo_debug = false;
    QString m_arquivo_log_debug;

    // The patient list in name order and its current row (-1 none).
    std::vector<records::PacienteLinha> m_pacientes;
    int m_linha_atual = -1;
    QString m_texto_combo;

    // Date of the consultation whose requester and texts are on display
    // ("dd/MM/yyyy", "__/__/____" or "").
    QString fstr_data_consulta_exibida;
    bool fboo_habilitar_exclusao = false;
    // Set by a store that had to rebuild the date tabs, so that its caller
    // does not undo the selection the rebuild made.
    bool m_salvar_reconstruiu = false;
    int m_aba_exames_atual = 0;
    int m_aba_datas_atual = 0;
    // The consultation whose texts are on display (0: none). Not the current
    // consultation: the entry dialog makes the new one current before the
    // window shows it.
    int32_t m_consulta_dos_textos = 0;
    // The texts as the boxes showed them when the pair was loaded or last
    // stored: a save writes only the texts whose box differs, so that what
    // another station stored since is not undone by this one's older copy.
    records::TextosConsulta m_textos_mostrados;

    // Controls.
    QToolBar* tlb__cadastro = nullptr;
    QPushButton* Command = nullptr;  // the device file tool, shown only with "/ajustar"
    QFrame* fra__cadastro_quadro_paciente = nullptr;
    QGroupBox* fra__cadastro_dados_paciente = nullptr;
    QComboBox* dtc__lista_pacientes = nullptr;
    QFrame* fra__cadastro_quadro_consultas = nullptr;
    QGroupBox* fra__cadastro_consultas = nullptr;
    QTabBar* tab__data_consultas = nullptr;
    QGroupBox* fra__cadastro_solicitante_exame = nullptr;
    QTabBar* tab__exames = nullptr;
    QFrame* fra__cadastro_exame_anotacoes = nullptr;
    QFrame* fra__cadastro_exame_detalhes = nullptr;
    QTabWidget* tab__laudos = nullptr;
    QTreeWidget* lsv__laudos_todos = nullptr;
    QTreeWidget* lsv__laudos_consulta = nullptr;
    QPushButton* cmd__visualizar_laudo = nullptr;
    QPushButton* cmd_exluir_laudo = nullptr;
    QLabel* lbl__cadastro[18] = {};
    QLabel* lbl__informar[3] = {};
    QLabel* lbe__detalhe_data = nullptr;
    QLabel* lbe__detalhe_tipo_exame = nullptr;
    QLabel* lbe__detalhe_qtd_tracados = nullptr;
    QLabel* lbl__cadastro_diagnostico = nullptr;
    QLabel* lbl__cadastro_historia_clinica = nullptr;
    QLabel* lbl__cadastro_avaliacao = nullptr;
    QLineEdit* txt__diagnostico = nullptr;
    QPlainTextEdit* txt__historia_clinica = nullptr;
    QPlainTextEdit* txt__avaliacao_final = nullptr;
    QPushButton* cmd__diagnostico = nullptr;
    QPushButton* cmd__historia_clinica = nullptr;
    QPushButton* cmd__avaliacao_final = nullptr;
    QLabel *lbd__paciente__sexo = nullptr, *lbd__paciente__nascimento = nullptr, *lbd__paciente__idade = nullptr,
           *lbd__paciente__endereco = nullptr, *lbd__paciente__fone = nullptr, *lbd__paciente__bairro = nullptr,
           *lbd__paciente__cidade = nullptr, *lbd__paciente__cep = nullptr, *lbd__paciente__estado = nullptr;
    QLabel *lbd__solicitante_nome = nullptr, *lbd__solicitante_endereco = nullptr, *lbd__solicitante_fone = nullptr,
           *lbd__solicitante_bairro = nullptr, *lbd__solicitante_cidade = nullptr, *lbd__solicitante_cep = nullptr,
           *lbd__solicitante_estado = nullptr;
};

namespace records {
// The date the window takes as today (the age); tests pin it.
void definir_hoje(const QDate& data);
QDate hoje();
// The automatic restore is offered once per run; a new database (or a
// test) may allow it again.
void permitir_nova_restauracao_automatica();
// The host of the maker's pages.
void definir_host_fabricante(const QString& host);
QString host_fabricante();
// The update check-in that every activation runs (the main window installs
// it; it decides itself whether one is due). Empty: no check-in.
void definir_verificacao_atualizacao(std::function<void()> verificar);
} // namespace records
