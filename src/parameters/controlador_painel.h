#pragma once
// The handlers of the acquisition window's parameter panel, over the
// plain panel record: value labels and sliders (reset, display, ramp
// coupling, cycles fit), the parameter-name labels that open the
// value-entry dialog, the stimulus pages and tone frequencies with the
// calibrated maxima of intensity and masking, the stimulated ear, the
// time-window, transducer and envelope choices, the recommended values
// and the test tones. Installed as the panel's events, so a value set by
// program runs the same handling as the operator's move.
#include "config/typ_ini.h"
#include "parameters/painel_parametros.h"
#include "parameters/rotulos_valores.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace parametros {

// Side codes of the calibration lookups from the ear keys.
QString lado_estimulo(bool esquerdo, bool direito);      // "AMB", "ESQ", "DIR"
QString lado_mascaramento(bool esquerdo, bool direito);  // "AMB", "DIR", "ESQ"
// 130 minus a positive correction, else 130.
int maximo_calibrado(int correcao);

// The fixed arguments of the empty grid painted for a new time window.
struct GradeJanelaTemporal {
    long cor_fundo = 0xC0FFFF;
    long cor_linhas = 0x800000;
    int linhas = 10, colunas = 10;
    int x_esquerda = 100, y_topo = 0, x_direita = 898, y_base = 4096;
    int tick_amplitude_de = 95, tick_amplitude_ate = 105;
    int tick_tempo_de = 4096, tick_tempo_ate = 4146;
    int estilo_grade = 2, estilo_moldura = 0;
    QString titulo_tempo;       // string 8114 "T (ms)"
    QString titulo_amplitude;   // string 5067 "por Divisão"
    int fonte_titulos = 8, fonte_valores = 7;
    float escala_altura = 4295, escala_largura = 910;
};
GradeJanelaTemporal grade_janela_temporal();

// A button of a toolbar as the hover handler sees it.
struct BotaoBarra {
    QString key;
    double left = 0, width = 0;
    QString description;  // the status-bar hint
    QString ToolTipText;
};

class ControladorPainel : public EventosPainel {
public:
    explicit ControladorPainel(PainelParametros& painel, typ__ini& ini = g_ini);
    ~ControladorPainel() override;
    ControladorPainel(const ControladorPainel&) = delete;
    ControladorPainel& operator=(const ControladorPainel&) = delete;

    PainelParametros& p;
    typ__ini& ini;
    uint8_t g_tipo_exame = 1;
    QString formulario = QStringLiteral("frm__22_aquisicao");
    QString caption_janela;  // the window's caption (hover fallback)

    // The rest of the window, as it wishes to be told.
    std::function<void()> configura_picture;             // pic__sinal's user scale
    std::function<void(float janela_ms)> desenha_grade;  // the empty grid for the window
    std::function<void()> cbo__latencia_Click;           // the displayed range chosen
    std::function<void(const QString& tipo_estimulo, uint8_t tipo)> sub__gera_estimulo_teste_raro_freq;

    // Events of the panel.
    void slider_Change(Slider& s) override;
    void combo_Click(Combo& c) override;
    void abas_Click(Abas& a) override;
    // The ear keys changed, whoever changed them: masking row and maxima follow.
    void ouvidos_Change() override;
    // After every load: the maxima of the loaded page, ear, tones and transducer.
    void carga_Fim() override;

    // The stimulus guard of the panel: the Max of the intensity and masking
    // sliders from the calibration of the transducer, the stimulated ear and
    // the signal of the page on view (on the odd-ball pages the highest level
    // at which both tones, played from one byte corrected for the frequent
    // tone, stay within their own maxima; the stimulus Max is kept on a page
    // without a signal), then the two value labels. The one rule of every
    // window with the panel, and the device layer's guard's.
    void ajusta_maximos_calibrados();
    // The transducer the exam on view plays on (the panel's list by
    // default): the maxima and the nHL offsets are read for it.
    virtual QString fone_maximos() const;
    // dB SPL minus dB nHL of the stimulus on view (the click row on the
    // click and trapezoid pages, the tone's row, the frequent tone's on the
    // odd-ball pages) and of the masking noise of the transducer that plays
    // it, on fone_maximos(), read from the panel each time: the value
    // labels and the value entry convert by them, never by figures another
    // window left in the settings.
    correcoes_nhl correcoes_nhl_painel() const;

    // Writes a slider's value into its value label. Rise, fall and plateau
    // have no Change handling, so a program that loads them refreshes their
    // labels through this.
    void exibe(Slider& s);

    // The operator moves a slider: its value changes (Change), then Scroll.
    void operador_move(Slider& s, int valor);
    void slider_Scroll(Slider& s);
    // Click of a slider's value label: back to the loaded value (the Tag).
    void lbl__valor_Click(Slider& s);
    // Click of a parameter-name label by its control name ("lbl__frequencia"...).
    void lbl__nome_Click(const QString& rotulo);

    void sst__tipos_estimulo_Click();
    void cbo__frequencia_tom_Click();
    void cbo__frequencia_tom_raro_Click();
    void cbo__frequencia_tom_frequente_Click();
    void cbo__janela_temporal_Click();
    void cbo__tipo_de_fone_Click();
    void cbo__tom_envoltoria_Click();
    void cbo__tom_raro_envoltoria_Click();
    void cbo__tom_freq_envoltoria_Click();

    // Ear keys: the click after the toolkit toggled the key, and a click
    // that toggles it first.
    void tlb__ouvido_estimular_ButtonClick(const QString& key);
    void clica_ouvido(const QString& key);
    void sub__verifica_campos_mascaramento();
    void tlb__ouvido_estimular_MouseMove(const std::vector<BotaoBarra>& botoes, double x);
    void fra__est_tom_freq_MouseMove();
    void fra__est_tom_raro_MouseMove();

    void cmd__seta_configuracoes_padroes_amplificadores_aquisicao_Click();
    void cmd_teste_estimulo_frequente_Click();
    void cmd_teste_estimulo_raro_Click();
    void cmd_teste_estimulo_frequente_MouseMove();
    void cmd_teste_estimulo_raro_MouseMove();

    // The ear keys' and response-view keys' tool tips and descriptions,
    // as laid out (two buttons of 24 pixels side by side, in twips).
    static std::vector<BotaoBarra> botoes_ouvido_estimular();
    static std::vector<BotaoBarra> botoes_ouvido_visualizar();

private:
    struct Linha {
        Slider* sld;
        QString* rotulo;
        QString nome_rotulo;  // value label's control name
        Slider* plato = nullptr;  // the envelope of a rise or fall slider
        Slider* subida = nullptr;
        Slider* descida = nullptr;
    };
    std::vector<Linha> linhas_;
    const Linha* linha(const Slider& s) const;
    void exibe_envoltoria(const Linha& l);
    void acopla(const Linha& l);
    void ajuste_frequencia();
    void tom_escolhido(Combo& cbo, Slider& ciclos, QString& rotulo_ciclos, bool limites, bool primeiro_fone);
    void teste(bool frequente);
    void erro_padrao(const QString& procedimento, const std::exception& e);
    void erro_simples(const QString& procedimento, const std::exception& e);
};

} // namespace parametros
