#pragma once
// The protocol exam editor `frm__22_roteiros_incluir_exame` without its
// widgets: the working copy of the settings, the exam's ear and row ids,
// opening in add or change mode, the two standard-values buttons, the
// exam-type pages, the time window, the ear toolbar and OK. It is the
// parameter panel's controller: the shared handlers of the parameters
// library run for the sliders, value labels and name labels, and the
// editor's own rules replace the stimulus-page change, the tone
// frequencies and the time window; the calibrated maxima and the nHL
// conversions of the level labels and the value entry follow the panel
// controller's one rule, for this exam's transducer and stimulus. The
// window binds widgets to `p` and to the editor's own fields below.
#include "config/typ_ini.h"
#include "parameters/controlador_painel.h"
#include "parameters/painel_parametros.h"
#include "protocols/roteiros_comandos.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace roteiros {

// What the editor reads from the protocol window while it is open.
struct contexto_editor {
    QString tag;                    // "I" add, "A" change
    int32_t flng_codigo_roteiro = 0;
    uint8_t fbyt_tipo_exame = 0;
    QString lbd__tipo_exame;        // the exam type's name, as "BERA"
    QString linha_selecionada;      // change mode: "07[3x]"
    // The settings the editor starts from: the protocol window's working
    // copy (what the options window shows); g_ini without one.
    const typ__ini* ini_trabalho = nullptr;
};

namespace detalhe {
// Made before the panel controller, which works on both.
struct PainelProprio {
    parametros::PainelParametros painel;
    typ__ini ftyp_ini_editor;
};
} // namespace detalhe

class EditorExameRoteiro : private detalhe::PainelProprio, public parametros::ControladorPainel {
public:
    EditorExameRoteiro();

    // Window variables. The working copy of the settings is also the panel
    // controller's: the dB scale, the transducer and the figures it leaves
    // are this editor's, never the program's settings.
    using detalhe::PainelProprio::ftyp_ini_editor;
    uint8_t fbyt_tipo_exame_editor = 0;
    uint8_t fbyt_canal_editor = 0;
    int32_t flng_id_configuracao_exame_editor = 0;
    int32_t flng_id_roteiro_dados_editor = 0;

    // The editor's own controls (the panel's are in `p`).
    QString caption;                       // window caption
    QString fra__exame;                    // exam frame caption
    bool fra__exame_Visible = false;
    bool fra__padrao_Visible = true;
    bool cmd__ok_Visible = false;
    bool chk__repetir_exame_Visible = false;
    bool chk__repetir_exame = false;
    parametros::Combo cbo__numero_vezes;   // "1".."9", and a stored count outside them
    bool lbl__paradigma_Enabled = true;
    bool fra__est_tom_raro_freq_polaridade_Visible = true;
    std::array<bool, 3> sst__tipos_tom_TabEnabled{true, true, true};

    // Opening; false when the window must close at once (a message has
    // been shown): the exam to change was not found, or its stored values
    // could not all be read into the panel (OK would store placeholders
    // over them).
    bool Form_Load(const contexto_editor& contexto);
    // Standard values of the left (1) or right (any other) ear.
    void cmd__padrao_Click(int16_t indice);
    // OK: saves; true when the window closes (saved, or the exam is gone).
    bool cmd__ok_Click();
    // The ear toolbar: `tlb__ouvido_ButtonClick` after the key toggled;
    // `clica_tlb__ouvido` toggles it first, as a click does.
    void tlb__ouvido_ButtonClick(const QString& key);
    void clica_tlb__ouvido(const QString& key);

    // The editor's own handlers of panel events.
    void sst__tipos_estimulo_Click_editor();
    void cbo__frequencia_tom_Click_editor();
    void cbo__frequencia_tom_raro_Click_editor();
    void cbo__frequencia_tom_frequente_Click_editor();
    void cbo__janela_temporal_Click_editor();

    void combo_Click(parametros::Combo& c) override;
    void abas_Click(parametros::Abas& a) override;
    // The exam's own transducer, else that of the working settings (the
    // options window's box): the maxima and the nHL offsets are those of
    // the transducer the exam will be played with.
    QString fone_maximos() const override;

    const contexto_editor& contexto() const { return contexto_; }

    // A stored value of the exam being changed that the panel could not
    // show as stored: a text no slider can take (an empty rate), an item
    // its list does not hold (a transducer, filter, envelope the list does
    // not offer). The list shows no item, the slider's label says so; the
    // opening names each one, and OK stores it as it was while its control
    // stays as the opening left it.
    struct valor_nao_mostrado {
        const campo_canal_exame* campo = nullptr;  // null: the transducer
        QString gravado;                           // the stored text
        QString aberto;                            // what the panel gave for it at opening
    };
    const std::vector<valor_nao_mostrado>& valores_nao_mostrados() const { return nao_mostrados_; }

private:
    void configura_paginas(bool esconder);
    void ajusta_tons();
    void reescreve(parametros::Slider& s);
    void erro_simples_editor(const QString& procedimento, const std::exception& e);
    bool carrega_exame_gravado();
    void confere_valores_mostrados(const typ__ini& gravado);
    contexto_editor contexto_;
    std::vector<valor_nao_mostrado> nao_mostrados_;
    typ__ini gravado_;  // change mode: the exam as stored
};

} // namespace roteiros
