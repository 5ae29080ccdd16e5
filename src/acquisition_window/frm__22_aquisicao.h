#pragma once
// The acquisition window: the child window in which the operator records,
// views and analyses the traces of the current consultation. It opens for
// the consultation chosen in the records window, shows one tab per exam
// type (the exam-type switch makes that type current and reconfigures the
// window), dispatches its toolbar to the acquisition, trace-list, display
// and analysis commands, and locks and frees its controls around an
// acquisition, for the exam type and for the chosen trace.
//
// The window is thin: the run is aquisicao::ControleAquisicao, the EEG
// recording eeg::GravacaoEEG, the parameter logic the panel record and its
// controller, the trace list and view state the trace-list functions, and
// the enabled states the tables of estados_controles.h. Other parts of the
// program reach in through GanchosAquisicao and the hosting points below.
#include "acquisition/acquisition_run.h"
#include "acquisition/eeg_amplifier_controls.h"
#include "acquisition/eeg_recording.h"
#include "acquisition_window/estados_controles.h"
#include "acquisition_window/ganchos_aquisicao.h"
#include "options/estado_opcoes.h"
#include "parameters/carga_painel.h"
#include "parameters/controlador_painel.h"
#include "parameters/painel_parametros.h"
#include "platform/serial_port.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

class PictureWidget;
struct estado_controles_aquisicao;
namespace parametros {
class PainelParametrosWidget;
}
class QAction;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QTreeWidget;
class QVBoxLayout;


class frm__22_aquisicao : public QWidget {
    Q_OBJECT
public:
    explicit frm__22_aquisicao(GanchosAquisicao ganchos = {}, QWidget* parent = nullptr);
    ~frm__22_aquisicao() override;

    GanchosAquisicao& ganchos() { return ganchos_; }

    // ---- Opening, activation, closing ----------------------------------
    // Load sequence; ends by running Form_Activate.
    void Form_Load();
    // First-activation sequence (every later activation does nothing).
    void Form_Activate();
    void sub__carrega_modulo_aquisicao(int32_t lng_id_indice_consulta);
    void sub__key_sair();
    void sub__key_modulo_cadastro();

    // ---- Toolbar and window commands -------------------------------------
    void tlb__aquisicao_ButtonClick(const QString& key);
    void tlb__aquisicao_ButtonMenuClick(const QString& key);  // "key_repete_tracado"
    // The hint of the key under x of `barra` (the main toolbar when none;
    // also the ear-view toolbar) into status-bar panel 1.
    void tlb__aquisicao_MouseMove(int x, QToolBar* barra = nullptr);
    void sub_key_comprar_acessorios();
    void sub_key_ultimas_noticias();
    void sub_key_agendar_calibracao();
    void sub__key_impedancia();
    void sub__key_legenda();
    void sub__key_utilitarios();
    void sub__atualiza_opcoes_na_aquisicao();
    void sub__key_imprimir();
    void sub__key_configuracao_padrao();
    // "+" enlarges the signal area over the results column and the list, "-" restores it.
    void cmd__amplia_area_sinal_Click();
    // The note box left: its text stored on the chosen trace.
    void txt__obs_tracado_LostFocus();
    void sub__key_parar();
    // "CARREGA VALORES RECOMENDADOS" of the EEG page.
    void cmd__seta_configuracoes_padroes_amplificadores_eeg_Click();

    // ---- Exam type, layout, captions, control states ----------------------
    void sst__tipos_exames_Click(int PreviousTab);
    void sub__monta_tela_aquisicao(int lng_resolucao_video, uint8_t byt_id_tipo_exame);
    void sub__carrega_controles_aquisicao();
    void sub__habilita_desabilita_controles_para_aquisicao_de_sinal(bool boo_enable, uint8_t byt_id_tipo_exame,
                                                                    bool boo_processo_aquisicao_sinal);
    void sub__habilita_desabilita_modulo_aquisicao(bool boo_enable, uint8_t byt_id_tipo_exame);
    // Applies a table's changes by control name.
    void aplica(const estados::Estados& e);

    // ---- Traces ----------------------------------------------------------
    void cbo__tracados_Click();
    void sub__key_exame_incluir(uint8_t byt_canal);
    void sub__key_exame_excluir();
    void sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela(const DesenhoTracado& d);
    // The stimulus counters of a trace with a signal, with their bars.
    void mostra_contadores(const typ__ondas& o);
    // The trace list of the current exam type rebuilt, check marks kept.
    void sub__carrega_listagem_exames();
    // "Ordem Crescente" / "Ordem Decrescente": the list by its first column,
    // ascending or descending, from now on.
    void sub__ordena_lista(bool decrescente);
    bool ordem_decrescente() const { return ordem_decrescente_; }
    // A column header clicked: the list rebuilt in ascending text order of
    // that column (1..3) from now on; nothing redrawn, no record written.
    void lsv__exames_ColumnClick(int coluna);
    int coluna_ordem() const { return coluna_ordem_; }
    // The selected trace drawn again with the window's display state.
    void redesenha_tracado_selecionado();
    // The list is being rebuilt by the program (its check marks come from the records).
    bool carregando_lista() const { return carregando_lista_; }
    // Every listed trace's check mark, and the selected trace's shown ears,
    // view flags and display scale, into the records of the current exam type.
    void sub__estado_aquisicao_atualizar_type_ondas();

    // ---- EEG ---------------------------------------------------------------
    void hsb__sinal_eeg_Change();
    int segundos_por_tela_eeg() const;

    // ---- State -------------------------------------------------------------
    bool fboo_fazendo_aquisicao() const;
    bool fboo_EEG_fazendo_aquisicao() const;
    uint8_t fbyt_tracado_selecionado = 0;
    bool fboo_janela_ativada = false;
    bool fboo_confirma_saida = true;
    int16_t fint_largura_padrao_sinal = 0, fint_altura_padrao_sinal = 0;
    int classe_tela() const { return classe_tela_; }
    aquisicao::ControleAquisicao& controle() { return *controle_; }
    eeg::GravacaoEEG& gravacao_eeg() { return *eeg_; }
    aquisicao::PainelExecucao& painel_execucao() { return execucao_; }

    // ---- Hosting points ------------------------------------------------------
    parametros::PainelParametros& painel() { return painel_; }
    parametros::ControladorPainel& controlador() { return *controlador_; }
    QWidget* fra__configuracao_exame() const { return fra__configuracao_exame_; }
    // Puts the parameter panel widget into its container (replacing the
    // placeholder). When the widget carries a tab control named
    // "sst__configuracao_exame", the analysis page becomes its tab 3.
    void hospeda_painel(QWidget* painel_widget);
    QWidget* fra__configuracao_analise() const { return fra__configuracao_analise_; }
    parametros::PainelParametrosWidget* painel_widget() const { return painel_widget_; }
    // Shows the record's values in the bound widgets (after a change by program).
    std::function<void()> atualiza_painel;

    // ---- Controls ------------------------------------------------------------
    QToolBar* tlb__aquisicao = nullptr;
    QComboBox* dtc__lista_roteiros = nullptr;
    QToolBar* tlb__ouvido_estimular = nullptr;
    QToolBar* tlb__ouvido_visualizar = nullptr;
    QToolBar* tlb__analise_picos = nullptr;
    QToolBar* tlb__analise_medida = nullptr;
    QTabBar* sst__tipos_exames = nullptr;
    QLabel* lbl__tipo_exame = nullptr;
    QLabel* lbl__exame = nullptr;
    QComboBox* cbo__tracados = nullptr;
    QLabel* lbl__ouvido = nullptr;
    QLabel* lbl__ver = nullptr;
    QComboBox* cbo__amplitudes = nullptr;
    QComboBox* cbo__latencia = nullptr;
    QPushButton* cmd__amplia_area_sinal = nullptr;
    QPushButton* cmd__exportar = nullptr;
    PictureWidget* pic__sinal = nullptr;
    QLabel* lbl__coordenada = nullptr;
    QLabel* lbl__amplitude_tracado = nullptr;
    QLabel* lbl__amplitude_tracado_valor = nullptr;
    PictureWidget* pic__eeg = nullptr;
    QScrollBar* hsb__sinal_eeg = nullptr;
    QLabel* lbl__valor_duracao_eeg = nullptr;
    QComboBox* cbo__qualificacao = nullptr;
    QPushButton* cmd__ok_analisar = nullptr;
    PictureWidget* pic__resultados = nullptr;
    QFrame* fra__status_aquisicao = nullptr;
    QLabel* lbl__estimulos_gerados2 = nullptr;
    QLabel* lbl__estimulos_promediados2 = nullptr;
    QLabel* lbl__duracao_exame2 = nullptr;
    QLabel* lbl__valor_rejeitados = nullptr;
    QLabel* lbl__estimulos_raros_gerados2 = nullptr;
    QLabel* lbl__valor_raros_rejeitados = nullptr;
    QLabel* lbl__estimulos_raros_promediados2 = nullptr;
    QProgressBar* prg__estimulos_gerados = nullptr;
    QProgressBar* prg__estimulos_promediados = nullptr;
    QFrame* fra__status_exame_aquisitado = nullptr;
    QLabel* pic__possui_exame_aquisitado = nullptr;
    QLabel* lbl__nome_procedimento = nullptr;
    QGroupBox* fra__lista_exames = nullptr;
    QTreeWidget* lsv__exames = nullptr;
    QLabel* lbl__obs_tracado = nullptr;
    QPlainTextEdit* txt__obs_tracado = nullptr;
    QGroupBox* fra__Calibrador = nullptr;
    QLabel* txt__ajustar_ouvido_esquerdo = nullptr;
    QLabel* txt__ajustar_ouvido_direito = nullptr;

    QAction* tecla(const QString& key) const;                         // tlb__aquisicao
    QAction* tecla(const QString& barra, const QString& key) const;   // any toolbar
    bool pressionada(const QString& key) const;                        // tlb__aquisicao check state

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void monta_interface();
    QAction* botao(QToolBar* barra, const QString& key, int dica, int descricao, bool alternavel = false);
    void erro(const QString& procedimento, const std::exception& e);
    void liga_execucao();
    // A chosen item of an EEG amplifier combo reaches a running recording.
    void liga_amplificadores_eeg();
    void painel_para_execucao();
    void execucao_para_tela();
    void inicia_aquisicao();
    void inicia_eeg();
    void desenha_grade(float janela_ms);
    void desenho_proprio(const DesenhoTracado& d);
    // The panel steps of the single-trace view: panel, counters, ear keys,
    // locks and stimulus tabs. False after the message of an unknown
    // stimulated ear, which ends the view.
    bool mostra_configuracao_do_tracado(uint8_t tracado);
    void desenha_eeg_armazenado(int segundo);
    void pagina_eeg();
    void pagina_potencial_evocado();
    void carrega_combo_tracados();
    void seleciona_tracado_por_texto(const QString& texto);
    QStringList itens_tracados() const;
    QStringList textos_lista() const;
    uint8_t tracado_do_combo() const;
    bool tracado_com_sinal(uint8_t tipo, uint8_t tracado) const;
    estados::Situacao situacao(bool E, uint8_t tipo) const;
    estado_controles_aquisicao controles_estado() const;
    void grava_estado(uint8_t tipo);
    void restaura_estado(uint8_t tipo);
    bool apagar_sem_sinal();
    int aba_estimulo() const;
    void define_aba_configuracao_visivel(int aba, bool visivel);
    void aplica_um(const estados::Alteracao& a);
    // The value labels of the envelope sliders (and of intensity and masking).
    void exibe_rotulos_valores(bool intensidades);
    // A settings record's configuration of the exam type and channel into
    // the panel, every page of it (the pages the trace does not play too),
    // the tones' cycles refitted and the value labels written.
    void carrega_configuracao_no_painel(const typ__ini& ini, uint8_t canal);
    // Each tone's cycles slider fitted to its frequency and the time window.
    void ajusta_ciclos_dos_tons();
    // cbo__latencia shows the panel record's latency list and selection.
    void mostra_combo_latencia();
    // cbo__qualificacao selects the criterion of the trace in cbo__tracados.
    void mostra_criterio_do_tracado();
    // lbl__amplitude_tracado_valor names the scale of cbo__amplitudes for
    // the trace on screen (nothing for a trace without a signal).
    void mostra_amplitude_tracado();
    bool painel_alterado_ = false;  // aplica_um changed an enabled flag of the panel record
    QWidget* controle_por_nome(const QString& nome) const;

    GanchosAquisicao ganchos_;
    parametros::PainelParametros painel_;
    std::unique_ptr<parametros::ControladorPainel> controlador_;
    AvisoNiveisLimitados aviso_niveis_limitados_;
    aquisicao::PainelExecucao execucao_;
    eeg::PainelEEG painel_eeg_;
    platform::SerialPort msc_;
    platform::CommTimer tmr_;
    std::unique_ptr<aquisicao::ControleAquisicao> controle_;
    std::unique_ptr<eeg::GravacaoEEG> eeg_;
    // The EEG amplifier combos and their button while a recording runs.
    std::unique_ptr<eeg::ControlesAmplificadorEEG> amplificadores_eeg_;
    QByteArray eeg_esquerdo_, eeg_direito_;
    int classe_tela_ = 1024;
    int aba_anterior_ = 0;
    bool silencio_abas_ = false;
    bool silencio_tracados_ = false;
    bool carregando_lista_ = false;
    bool ordem_decrescente_ = false;
    int coluna_ordem_ = 1;

    QGridLayout* corpo_ = nullptr;
    // The signal panel's title row and trace-choice row; the ear keys sit
    // on the one or the other by the screen layout.
    QHBoxLayout* cabecalho_ = nullptr;
    QHBoxLayout* escolha_ = nullptr;
    void dispoe_layout_teclas(bool larga);
    // The signal area at its normal or enlarged size, by the enlarge key's caption.
    void dimensiona_area_sinal();
    void ajusta_largura_teclas_picos();
    QWidget* fra__configuracao_exame_ = nullptr;
    QVBoxLayout* layout_painel_ = nullptr;
    QWidget* marcador_painel_ = nullptr;
    parametros::PainelParametrosWidget* painel_widget_ = nullptr;
    QWidget* fra__configuracao_analise_ = nullptr;
    QWidget* fra__sinal_tipos_exames_ = nullptr;
    QStackedWidget* paginas_sinal_ = nullptr;
    QGroupBox* fra__resultados_analises_ = nullptr;
    QWidget* linhas_raras_ = nullptr;
};
