#pragma once
// The saved view state of the traces: per consultation the exam type shown
// last and, per exam type, the trace last selected; per trace its check
// mark, digital-filter, marker-line and rare/frequent views, viewed ear and
// marker positions; per stored channel its display offset and scale. The
// window describes its controls in a plain struct and applies what the
// restore returns.
#include "acquisition/trace_record.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The controls of the acquisition window that hold view state.
struct estado_controles_aquisicao {
    struct item_lista {
        QString texto;        // key text, beginning with the two-digit trace code
        bool marcado = false; // check box ticked
    };
    std::vector<item_lista> lsv__exames;
    QString cbo__tracados;           // text of the trace combo ("" none chosen)
    QString cbo__amplitudes;         // display scale of channels 1 and 2
    bool key_esquerdo_ver = false;   // tlb__ouvido_visualizar
    bool key_direito_ver = false;
    bool key_filtro_digital = false; // tlb__aquisicao
    bool key_p300_raro_frequente = false;
    bool key_sinaliza_pico = false;
    bool key_esquerdo = false;       // tlb__ouvido_estimular (stimulated ears)
    bool key_direito = false;
};

// Trace code a list item or combo text holds (its leading two digits), 0 when none.
uint8_t gfun__codigo_do_item(const QString& texto);

// Copies the controls' view state into the records of exam type
// `byt_tipo_exame`: every listed trace's check mark, then, for the trace in
// the combo, its viewed ear (unchanged when neither view key is pressed),
// its three view flags and the display scale of channels 1 and 2.
void sub__estado_aquisicao_atualizar_type_ondas(const estado_controles_aquisicao& controles, uint8_t byt_tipo_exame,
                                                typ__ondas_matriz& ondas);

// Writes exam type `byt_tipo_exame` of the consultation: the remembered
// type and its remembered trace `byt_exame` in the consultation's row,
// and, for every listed trace (codes taken from `lsv__exames`) that has
// signal rows, its view columns and its channels' offsets and scales from
// the records. All values are bound; one transaction. False after a
// reported failure (nothing written).
bool sub__estado_aquisicao_gravar_BD(int32_t lng_id_paciente, int32_t lng_id_indice_consulta, uint8_t byt_tipo_exame,
                                     uint8_t byt_exame, const QStringList& lsv__exames,
                                     const typ__ondas_matriz& ondas);

// What the window does after a restore.
struct estado_restaurado {
    uint8_t resultado = 0;                 // the remembered exam type when asked for with 0, else 0
    uint8_t tipo = 0;                      // the exam type restored
    std::vector<bool> marcas;              // check state per lsv__exames item (unchanged for empty texts)
    std::optional<bool> habilitar_modulo;  // sub__habilita_desabilita_modulo_aquisicao(value, type)
    bool selecionar_aba_eeg = false;       // EEG: select tab 8 and run the exam-type switch
    QString tracado;                       // the combo item to select (keeping stored offsets), "" none
    // Keys to set; nullopt leaves a key as it is.
    std::optional<bool> key_esquerdo_ver, key_direito_ver;
    std::optional<bool> key_esquerdo_analise, key_direito_analise;  // tlb__analise_Canal
    std::optional<bool> key_filtro_digital, key_p300_raro_frequente, key_sinaliza_pico;
    // The marker lines: shown or hidden, placed for that channel.
    std::optional<bool> linhas_visiveis;
    uint8_t canal_linhas = 1;
    // The trace has no signal yet: show its configuration in the panel.
    bool mostrar_configuracao = false;
};

// Restores exam type `byt_tipo_exame` (0: the remembered one, written back
// into it; with none remembered, the first enabled tab of `abas_habilitadas`
// by index 0..8 — when empty, every tab but SSP). `cbo__tracados` are the
// combo's items. A failure shows the standard error box and returns what
// was settled so far.
estado_restaurado fun__estado_aquisicao_carregar_BD(int32_t lng_id_paciente, int32_t lng_id_indice_consulta,
                                                    uint8_t& byt_tipo_exame, const estado_controles_aquisicao& controles,
                                                    const QStringList& cbo__tracados, const typ__ondas_matriz& ondas,
                                                    const std::vector<bool>& abas_habilitadas = {});
