#pragma once
// The stimulus and recording parameter panel as one widget, carried by the
// acquisition window, the options window and the protocol exam editor.
//
// The host owns the panel record (and, when it wants the acquisition
// window's handling, a ControladorPainel installed on that record). The
// widget builds the panel's controls under their control names, binds them
// once to the record through a VinculoPainel, and from then on:
//  - the operator's moves reach the record (and its handlers) and the
//    widgets show the record again;
//  - after changing the record by program the host calls atualiza();
//  - clicks that open dialogs or talk to the module (name labels, value
//    labels, ear keys, test and recommended-values buttons) run the
//    controller's handler when there is one, then raise the signal below,
//    so a host without a controller handles them itself.
//
// Children are found by control name: slider("sld__estimulo"),
// rotulo("lbl__valor_frequencia"), combo("cbo__tipo_de_fone"),
// abas("sst__tipos_tom"), botao("key_esquerdo"), quadro("fra__est_click").
// A host may hide whole parts (mostra_parte), add pages to the settings
// tabs (abas("sst__configuracao_exame")) or bind more controls of its own
// through vinculo().
#include "parameters/controlador_painel.h"
#include "parameters/painel_parametros.h"
#include "parameters/vinculo_painel.h"

#include <QWidget>
#include <array>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLabel;
class QSlider;
class QTabWidget;

namespace parametros {

class PainelParametrosWidget : public QWidget {
    Q_OBJECT
public:
    // Parts a host may hide.
    enum class Parte {
        ouvido_estimular,    // "Estímulo:" and the stimulated-ear keys
        ouvido_visualizar,   // "Ver:" and the response-view keys
        paradigma,           // the paradigm row
        fone,                // the transducer row
        aquisicao,           // the "Aquisição" settings page
        eeg,                 // the "EEG" settings page
        recomendados,        // "CARREGA VALORES RECOMENDADOS" of the recording page
    };

    PainelParametrosWidget(PainelParametros& painel, ControladorPainel* controlador = nullptr,
                           QWidget* parent = nullptr);

    PainelParametros& painel() { return p_; }
    // The settings the value labels are written by (the controller's).
    const typ__ini& ini_rotulos() const { return c_ ? c_->ini : g_ini; }
    // The nHL offsets the controller's level labels convert by (none
    // without a controller).
    correcoes_nhl correcoes_rotulos() const { return c_ ? c_->correcoes_nhl_painel() : correcoes_nhl{}; }
    VinculoPainel& vinculo() { return *vinculo_; }
    // Shows the record in every control (after a change made by program).
    void atualiza();
    void mostra_parte(Parte parte, bool visivel);
    // The 800 layout (screen widths below 1024) or the 1024 layout; the
    // widget starts with the layout of the program's screen width.
    void define_largura_tela(int largura);
    bool layout_800() const { return layout_800_; }

    QSlider* slider(const QString& nome) const;
    QLabel* rotulo(const QString& nome) const;
    QComboBox* combo(const QString& nome) const;
    QTabWidget* abas(const QString& nome) const;
    QAbstractButton* botao(const QString& nome) const;
    QWidget* quadro(const QString& nome) const;

signals:
    // A parameter-name label clicked ("lbl__frequencia"...).
    void nome_clicado(const QString& rotulo);
    // A value label clicked; the slider's control name.
    void valor_clicado(const QString& slider);
    // An ear key or response-view key clicked ("key_esquerdo", "key_direito_ver"...).
    void ouvido_clicado(const QString& key);
    void visualizar_clicado(const QString& key);
    // cmd_teste_estimulo_frequente / cmd_teste_estimulo_raro.
    void teste_clicado(bool frequente);
    // The recommended-values buttons of the recording page and the EEG page.
    void recomendados_clicado();
    void recomendados_eeg_clicado();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    PainelParametros& p_;
    ControladorPainel* c_;
    VinculoPainel* vinculo_;
    bool layout_800_ = false;

    QWidget* monta_ouvidos();
    QWidget* monta_estimulo();
    QWidget* monta_aquisicao();
    QWidget* monta_eeg();
    QWidget* monta_tom(int pagina);
    // One channel's four amplifier settings under its heading (blue for the
    // left channel, red for the right).
    void canal_amplificador(QGridLayout* g, int& linha, int legenda, const QString& nome_cabecalho, bool esquerdo,
                            const std::array<QString, 4>& nomes_rotulos, const std::array<Combo*, 4>& combos);
    void liga_nome(QLabel* rotulo);
    void linha_combo(QGridLayout* g, int linha, const char* nome_rotulo, const QString& legenda, Combo& c,
                     int dica);
    QLabel* linha_slider(QGridLayout* g, int& linha, const char* nome_rotulo, const QString& legenda, Slider& s,
                         const char* nome_valor, QString& texto_valor, QLabel** rotulo_nome = nullptr);
    void clica_nome(const QString& rotulo);
    void clica_valor(Slider& s);
    void clica_ouvido(const QString& key);
    void clica_visualizar(const QString& key);
};

} // namespace parametros
