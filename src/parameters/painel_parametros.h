#pragma once
// The stimulus and recording parameter panel as a plain record: the
// sliders, value labels, lists, tab pages and ear keys that the
// acquisition window, the options window and the protocol exam editor
// carry under the same names. The panel procedures and handlers work on
// this record; a window binds its widgets to it.
//
// Values set by program raise the control's own event, as an operator's
// change does, so the handlers that keep the other controls in step run
// either way: every such change goes through the panel's helpers
// (definir_valor, selecionar, selecionar_pagina...), which call the
// installed EventosPainel. A panel without events (options window working
// on a copy, tests) simply changes the values.
#include "device/panel_state.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace aquisicao {
struct PainelExecucao;
} // namespace aquisicao

namespace parametros {

// A slider: whole-number limits and position, highlighted selection, steps
// and the Tag text (the value last loaded from a configuration).
struct Slider {
    QString nome;
    int Min = 0;
    int Max = 10;
    int Value = 0;
    int SelStart = 0;
    int SelLength = 0;
    int LargeChange = 5;
    int TickFrequency = 1;
    QString Tag;
    bool Enabled = true;
};

// A drop-down list: its items, the selected index, the Tag and state.
struct Combo {
    QString nome;
    QStringList itens;
    int ListIndex = -1;
    QString Tag;
    bool Enabled = true;
    // The displayed text: the selected item, "" without a selection.
    QString Text() const;
    int ListCount() const { return int(itens.size()); }
};

// A label whose state the panel changes.
struct Rotulo {
    QString nome;
    QString Caption;
    bool Enabled = true;
};

// A tab control with three pages.
struct Abas {
    QString nome;
    int Tab = 0;
    std::array<bool, 3> TabVisible{true, true, true};
    std::array<QString, 3> TabCaption;
};

// The eight amplifier lists of the EEG page.
struct ListasEEG {
    Combo cbo__ganho_canal_esquerdo_eeg;
    Combo cbo__passa_altas_canal_esquerdo_eeg;
    Combo cbo__passa_baixas_canal_esquerdo_eeg;
    Combo cbo__notch_canal_esquerdo_eeg;
    Combo cbo__ganho_canal_direito_eeg;
    Combo cbo__passa_altas_canal_direito_eeg;
    Combo cbo__passa_baixas_canal_direito_eeg;
    Combo cbo__notch_canal_direito_eeg;
    ListasEEG();
    // The eight in the order the EEG procedures take them.
    std::array<Combo*, 8> em_ordem();
    std::array<const Combo*, 8> em_ordem() const;
};

struct PainelParametros;

// The handlers a window attaches to the panel's events.
class EventosPainel {
public:
    virtual ~EventosPainel() = default;
    // Change of a slider's value (by the operator or by program).
    virtual void slider_Change(Slider&) {}
    // Click of a list: a selection made by the operator or by program.
    virtual void combo_Click(Combo&) {}
    // Click of a tab control whose shown page changed.
    virtual void abas_Click(Abas&) {}
    // The stimulated-ear keys changed, by the operator or by program.
    virtual void ouvidos_Change() {}
    // A configuration has been loaded into the panel.
    virtual void carga_Fim() {}
};

// Design items of the amplifier lists.
const QStringList& itens_ganho();         // "10µV" .. "1mV"
const QStringList& itens_passa_altas();   // "0,1Hz" .. "200Hz"
const QStringList& itens_passa_baixas();  // "10Hz" .. "5000Hz"

struct PainelParametros {
    PainelParametros();

    // The window's handlers. Copies of the panel carry the values, never
    // the events of the panel they were copied from: a change made on a
    // copy must not reach that panel's window.
    struct Eventos {
        EventosPainel* ptr = nullptr;
        Eventos() = default;
        Eventos(EventosPainel* e) : ptr(e) {}
        Eventos(const Eventos&) {}
        Eventos& operator=(const Eventos&) { return *this; }
        Eventos& operator=(EventosPainel* e) { ptr = e; return *this; }
    } eventos;

    // Sliders, with the limits, page steps and ticks of the window's layout.
    Slider sld__frequencia_estimulo, sld__numero_promediacoes, sld__estimulo, sld__mascaramento;
    Slider sld__duracao_click, sld__duracao_trapezio;
    Slider sld__subida_trapezio, sld__descida_trapezio, sld__plato_trapezio;
    Slider sld__ciclos_tom, sld__subida_tom, sld__descida_tom, sld__plato_tom;
    Slider sld__ciclos_tom_raro, sld__subida_tom_raro, sld__descida_tom_raro, sld__plato_tom_raro;
    Slider sld__ciclos_tom_frequente, sld__subida_tom_frequente, sld__descida_tom_frequente,
        sld__plato_tom_frequente;
    Slider sld__limite_ruido;

    // Value labels (captions only).
    QString lbl__valor_frequencia, lbl__valor_promediacoes, lbl__valor_intensidade_estimulo,
        lbl__valor_mascaramento, lbl__valor_duracao_click, lbl__valor_duracao_trapezio,
        lbl__valor_subida_trapezio, lbl__valor_descida_trapezio, lbl__valor_plato_trapezio,
        lbl__valor_ciclos_tom, lbl__valor_subida_tom, lbl__valor_descida_tom, lbl__valor_plato_tom,
        lbl__valor_ciclos_tom_raro, lbl__valor_subida_tom_raro, lbl__valor_descida_tom_raro,
        lbl__valor_plato_tom_raro, lbl__valor_cilcos_tom_frequente, lbl__valor_subida_tom_frequente,
        lbl__valor_descida_tom_frequente, lbl__valor_plato_tom_frequente, lbl__valor_limite_ruido;
    // The masking row's state follows the ear keys.
    bool lbl__valor_mascaramento_Enabled = true;
    Rotulo lbl__mascaramento;

    // Lists.
    Combo cbo__paradigma, cbo__polaridade_click, cbo__polaridade_trapezio;
    Combo cbo__tom_envoltoria, cbo__polaridade_tom, cbo__frequencia_tom;
    Combo cbo__tom_raro_envoltoria, cbo__frequencia_tom_raro;
    Combo cbo__tom_freq_envoltoria, cbo__frequencia_tom_frequente;
    Combo cbo__tom_raro_freq_polaridade;
    Combo cbo__ganho_canal_esquerdo_aquisicao, cbo__passa_altas_canal_esquerdo_aquisicao,
        cbo__passa_baixas_canal_esquerdo_aquisicao, cbo__notch_canal_esquerdo_aquisicao;
    Combo cbo__ganho_canal_direito_aquisicao, cbo__passa_altas_canal_direito_aquisicao,
        cbo__passa_baixas_canal_direito_aquisicao, cbo__notch_canal_direito_aquisicao;
    Combo cbo__janela_temporal, cbo__tipo_de_fone, cbo__latencia;
    ListasEEG eeg;

    // Stimulus pages ("Click", "Trapézio", "Tom") and tone pages ("Tom", "Raro", "Freq.").
    Abas sst__tipos_estimulo, sst__tipos_tom;
    // Ramp frames of the three tones (shown only for the "Trapezoidal" envelope).
    bool fra__tom_trapezoidal_Visible = true, fra__raro_trapezoidal_Visible = true,
         fra__freq_trapezoidal_Visible = true;

    // Ear keys of tlb__ouvido_estimular and tlb__ouvido_visualizar (pressed = true).
    bool key_esquerdo = false, key_direito = true;
    bool key_esquerdo_ver = false, key_direito_ver = true;

    // Test buttons of the rare and frequent tone pages.
    bool cmd_teste_estimulo_frequente_Enabled = true, cmd_teste_estimulo_raro_Enabled = true;

    // The helpers through which the program changes controls. Each raises
    // the control's event, as the operator's change of that control does.
    // Value: a change (only) raises Change. A value outside the limits is
    // held at the nearest limit.
    void definir_valor(Slider& s, int valor);
    // Limits: a maximum below the position pulls it down, a minimum above
    // it pushes it up (raising Change). A maximum below the minimum, or a
    // minimum above the maximum, is refused with error 380.
    void definir_maximo(Slider& s, int maximo);
    void definir_minimo(Slider& s, int minimo);
    // Selection of an item (-1 clears it); every selection of an item raises Click.
    void selecionar(Combo& c, int indice);
    // Selects the item equal to `texto`; a text the list does not carry
    // keeps the selection as it was.
    void definir_texto(Combo& c, const QString& texto);
    // Shows a page; a change raises the tab control's Click.
    void selecionar_pagina(Abas& a, int pagina);
    // The stimulus and tone pages of an exam type: the odd-ball types show
    // the tone page with its frequent/rare pages and use the paradigm list;
    // the others show every stimulus page, the plain tone, and "---" as
    // their paradigm.
    void mostrar_paginas_do_tipo(bool oddball);
    // Presses the stimulated-ear keys; a change raises ouvidos_Change, so
    // that the calibrated maxima follow the ear whoever sets the keys.
    void definir_ouvidos(bool esquerdo, bool direito);

    // Every slider of the panel, for walking them.
    std::array<Slider*, 22> sliders();
    // Every list of the panel, the EEG amplifier lists included.
    std::vector<Combo*> combos();
    // The enabled flag the record holds for the control of that name (a
    // slider, a list, the masking labels, the test buttons), or null when
    // the record carries none: the bound widgets show these flags, so the
    // window's state tables write them here and never the widget itself.
    bool* habilitado(const QString& nome);
};

// The panel as the payload builders of the device link read it.
device::PainelAquisicao para_painel_aquisicao(const PainelParametros& p);
// The panel handed to an acquisition run: the values the operator sees on
// the stimulus and recording pages, the eight amplifier lists included,
// and nothing else. The run plays them and leaves them as they are, for
// the next Start, when the module refuses to start.
void para_execucao(const PainelParametros& p, aquisicao::PainelExecucao& execucao);
device::PainelAmplificadores para_amplificadores(const PainelParametros& p);
device::PainelAmplificadores para_amplificadores(const ListasEEG& l);
device::EstadoCombo para_estado(const Combo& c);

} // namespace parametros
