/*
 * Declares a dialog with three pages of controls that share one serial port, one time-out timer
 * and one adjustment table. The control handlers are public, while page building, byte sending and
 * field validation stay in private helpers. Starting and leaving calibration mode go through
 * common routines that receive a page's own buttons in a small struct, so the steps need not be
 * written once per page. Parallel arrays tie the text field, scroll bar and button of one
 * transducer to the same index.
 */
#pragma once
// The calibration window: the hardware test page (built, never shown), the
// fixed-tone page for third-party calibration and the adjustment page
// (module identification, adjustment table, calibration stimuli, AJUST
// files). Thin over calibracao.h; the module is reached through the
// window's own serial control and time-out timer, opened by "Iniciar" or
// "Ler nº série" and closed with the window.
#include "calibration/calibracao.h"
#include "platform/serial_port.h"

#include <QDialog>
#include <array>
#include <functional>

// Forward declarations are enough because the class holds only pointers to these widgets; a source
// file that uses one must include its Qt header itself.
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStatusBar;
class QTabWidget;
class QTableWidget;

// Many control pointers below have no initialiser, unlike the arrays, whose braces set every entry
// to null. They hold no usable value until their page is built, so no handler may run before the
// monta_pagina functions have filled them in.
class frm__22_calibracao : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_calibracao(QWidget* parent = nullptr);
    ~frm__22_calibracao() override;

    // Held by value, as is the timer after it, so both live exactly as long as the window object.
    // Members are destroyed in reverse order, which means the timer goes before the port.
    platform::SerialPort msc__fones;
    platform::CommTimer tmr__fones{QStringLiteral("Timeout!")};
    // False at construction: the window starts outside calibration mode.
    bool boo_modo_calibracao = false;
    int int_indice_intensidade_sonora = 0;
    int int_indice_lateralidade = 0;

    QTabWidget* sst__calibracao = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The array counts from 0 while the panels count from 1, so panel 2 is painel[1].
    std::array<QLabel*, 3> painel{};  // status bar panels 1..3

    // Page 0: hardware test.
    QLineEdit *txt__esquerdo_ajusta_atenuador, *txt__direito_ajusta_atenuador;
    QPushButton *cmd__esquerdo_ajusta_atenuador, *cmd__direito_ajusta_atenuador;
    QComboBox *cbo__esquerdo_ajusta_atenuador, *cbo__direito_ajusta_atenuador;
    QPushButton *cmd__esquerdo_ajusta_atenuador_10db, *cmd__direito_ajusta_atenuador_10db;
    QLabel *lbl_valor_esq_db_spl, *lbl_valor_dir_db_spl, *lbl__valor_hz;
    QLineEdit *txt__escreve_dac_esquerdo, *txt__escreve_dac_direito;
    QPushButton *cmd__escreve_dac_esquerdo, *cmd__escreve_dac_direito;
    QPushButton *cmd__le_temperatura_esquerdo, *cmd__le_temperatura_direito;
    QLineEdit *txt__le_temperatura_esquerdo, *txt__le_temperatura_direito;
    std::array<QRadioButton*, 16> opt__gera_seno_continuo{};
    QLineEdit* txt__seno_outro_valor;
    QComboBox* cbo__canal;
    QPushButton *cmd__inicia_seno, *cmd__termina_seno;
    QPushButton* cmd__le_retorno_paciente;
    QLineEdit* txt__retorno_paciente;
    QPushButton *cmd__dispara_estimulo, *cmd__desliga_rele_saida;
    QPushButton *cmd__iniciar, *cmd__sair;

    // Page 1: fixed tones.
    std::array<QRadioButton*, 2> opt__lateralidade{};
    std::array<QRadioButton*, 2> opt__tipo_fone{};
    std::array<QRadioButton*, 3> opt__intensidade_sonora{};
    std::array<QRadioButton*, 5> opt__frequencia{};
    QLabel *lbl__valor_fone_esquerdo, *lbl__valor_fone_direito, *lbl__valor_frequencia;
    QLabel *Label3, *Label6;
    QPushButton *cmd__iniciar_novo, *cmd__sair_novo, *cmd__inicia_seno_novo, *cmd__termina_seno_novo;

    // Page 2: adjustments.
    QGroupBox *fra__num_serie, *fra__identificacao_dos_fones, *fra__fone_a_ajustar, *fra__intensidade_nominal_quorvel,
        *fra__parametros_ajuste, *fra__tabela_dos_valores_de_calibracao, *fra__botoes, *fra__data_calib;
    QPushButton* cmd__ler_num_serie;
    QLineEdit* txt__num_serie;
    QLineEdit *txt__tdh_esq, *txt__tdh_dir, *txt__3a_esq, *txt__3a_dir, *txt__b71;
    std::array<QRadioButton*, 2> opt__fone_ajustar{};
    QLineEdit* txt__intensidade_dB;
    QScrollBar* vsc__db;
    std::array<QPushButton*, 9> cmd__intensidade_db{};
    std::array<QRadioButton*, 3> opt__fone{};
    // This array and the next two are read with one index. For example, index 1 is the 3a row: its
    // text field, its scroll bar and its button. A new transducer needs an entry at the same
    // position in all three.
    std::array<QLineEdit*, 3> txt__ajuste_db{};    // tdh, 3a, b71
    std::array<QScrollBar*, 3> vsc__ajuste{};      // vsc__tdh39, vsc__3a, vsc__b71
    std::array<QPushButton*, 3> cmd__tabelar{};    // cmd__tabelar_tdh, _3a, _b71
    QComboBox* cbo__sinal;
    // The widget displays cells, while the values themselves are held in the member tabela, so a
    // change to one has to be carried to the other.
    QTableWidget* fgrid__tabela;
    QPushButton *cmd__tom_continuo, *cmd__gerar_tone_burst, *cmd__gerar_click, *cmd__parar;
    QPushButton *cmd__limpar_tabela, *cmd__gerar_arquivo_calib, *cmd__ler_arq_calib, *cmd__sair_calib22;
    QLineEdit* meb__data_calib;
    QPushButton* cmd__data_hoje;
    QPushButton* cmd__sair2;

    // The adjustment table shown in the grid.
    calibracao::TabelaAjustes tabela;

    // Handlers (public so that the hardware page, never shown, can be driven).
    void sub__status_controles(bool situacao);
    void sub__status_controles_novo(bool situacao);
    void sub_controles(bool condicao);
    void cmd__iniciar_Click();
    void cmd__sair_Click();
    // One handler serves the left and right buttons, with lado telling them apart; the connections
    // must pass the same side convention to every handler that takes it.
    void cmd__ajusta_atenuador_Click(int lado);
    void cmd__ajusta_atenuador_10db_Click(int lado);
    void cmd__escreve_dac_Click(int lado);
    void cmd__inicia_seno_Click();
    void cmd__termina_seno_Click();
    void cmd__le_temperatura_Click(int lado);
    void cmd__le_retorno_paciente_Click();
    void cmd__dispara_estimulo_Click();
    void cmd__desliga_rele_saida_Click();
    void opt__gera_seno_continuo_Click(int indice);
    void sub__calcula_SPL_final();
    void cmd__iniciar_novo_Click();
    void cmd__sair_novo_Click();
    void cmd__inicia_seno_novo_Click();
    void cmd__termina_seno_novo_Click();
    // The index is a position in the matching radio button array, so the entries that exist are 0
    // to 2 here, 0 to 1 for opt__lateralidade and 0 to 4 for opt__frequencia.
    void opt__intensidade_sonora_Click(int indice);
    void opt__lateralidade_Click(int indice);
    void opt__frequencia_Click(int indice);
    void cmd__ler_num_serie_Click();
    void opt__fone_Click(int indice);
    void opt__fone_ajustar_Click(int indice);
    void cmd__tabelar_Click(int fone);
    void sub_tabelar(const QString& fone, const QString& lado, const QString& sinal, const QString& valor);
    void fgrid__tabela_Click(int linha, int coluna);
    void fgrid__tabela_DblClick(int linha, int coluna);
    void cmd__limpar_tabela_Click();
    // The stimulus kind comes in as an argument, so the buttons that start a stimulus can share
    // this one handler.
    void cmd__estimulo_Click(calibracao::TipoEstimulo tipo);
    void cmd__parar_Click();
    void cbo__sinal_Click();
    void cmd__gerar_arquivo_calib_Click();
    void cmd__ler_arq_calib_Click();
    void cmd__data_hoje_Click();
    void sair();

    calibracao::FoneAjuste fone_escolhido() const;

protected:
    // Qt calls this only for objects on which the window was installed as a filter. Returning true
    // stops the event there, and returning false lets the object handle it.
    bool eventFilter(QObject* obj, QEvent* ev) override;
    // Sees keys before QDialog does; the base class would otherwise treat Escape as a rejection of
    // the dialog.
    void keyPressEvent(QKeyEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;

private:
    QWidget* monta_pagina_hardware();
    QWidget* monta_pagina_tom_fixo();
    QWidget* monta_pagina_ajustes();
    // Takes the base exception by reference, so a caller can pass on what it caught without losing
    // the derived type.
    void erro(const QString& procedimento, const std::exception& e);
    void ajusta_tamanho();
    bool envia_bytes(const QByteArray& bytes, int* falhou);
    bool entra_modo_calibracao(bool pagina_hardware);
    // A page's "Iniciar" and "Sair" buttons, and whether it is the hardware page.
    struct BotoesPagina {
        // The struct borrows both buttons and owns neither. Its fields have no defaults, so fill
        // in all three, in the order iniciar, sair, hardware.
        QPushButton* iniciar;
        QPushButton* sair;
        bool hardware;
    };
    // procedimento names the calling handler, so that an error raised in this shared code can
    // still be reported under the button that was pressed.
    void inicia_modo_calibracao(const BotoesPagina& p, const QString& procedimento);
    void sai_do_modo_calibracao(const QString& procedimento);
    bool finaliza_seno();
    void mostra_celula(int linha, int coluna);
    void grava_celula(int linha, int coluna, const QString& texto, bool marcada);
    void valida_campo_ajuste(int fone);
    void valida_campo_intensidade();
    // Holds the steps common to a text field paired with a scroll bar. The rule comes in as
    // valida, which turns the text into a ValidacaoCampo, so fields with different limits can use
    // the same routine.
    void aplica_validacao(QLineEdit* e, QScrollBar* barra, const QString& procedimento,
                          const std::function<calibracao::ValidacaoCampo(const QString&)>& valida);
    QString escolhe_arquivo_ajust(bool salvar, const QString& proposto);
    void habilita_seno_hardware(bool habilitado);
    bool fechando_ = false;
    bool validando_ = false;
    QString ultimo_arquivo_;
};
