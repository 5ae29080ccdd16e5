#pragma once
// Adding and deleting the traces of the open consultation: a new trace
// without signal (its list row and configuration row), the deletion of a
// trace with everything stored for it, the blanking of its record, the
// clean-up of traces never acquired when the acquisition window is left,
// and the trace note. The trace combo is handed in as its list of item
// texts; the window mirrors it.
#include "acquisition/trace_record.h"
#include "config/typ_ini.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <utility>
#include <vector>

// Blanks element (`byt_tipo_exame`, `byt_cod_tracado`) of `ondas` as a
// deleted trace: identity, configuration, label, channel 1-2 scales and
// counts "---", note "", marker positions "0", ids, offsets of channels
// 1..6 and flags 0. Samples and analysis results stay in memory.
void gsub__reseta_registro_ondas_exame(uint8_t byt_tipo_exame, uint8_t byt_cod_tracado, typ__ondas_matriz& ondas);

// The columns of a trace's list row that its analysis and view set later,
// with the values a new trace's row starts with (no stimulus range, every
// yes/no column false). Every writer of a new list row whose source has no
// such values writes these, so that the loader can open the trace.
const std::vector<std::pair<QString, QVariant>>& gfun__lista_exames_estado_inicial();

// Adds a trace without signal to consultation `lng_id_indice_consulta`,
// exam type `byt_tipo_exame`, for channel `byt_canal` (1 left, 2 right):
// the code is the lowest free one of the consultation's traces of that type
// (`boo_primeiro_codigo_livre`) or one more than the highest code in
// `cbo__tracados`. Writes the list row and, from a validated copy of
// `ini`, the Configuracao_Exame row, both or neither; appends the code to
// `cbo__tracados`. A trace of the panel (`Niveis::DoPainel`) stores the
// levels its panel will hold; a protocol's trace keeps the levels the
// protocol stores, which its load holds and reports like any stored trace's.
// Result: the code as text; "-2" when the 99-trace limit refused it
// (message shown); "-1" after any other failure (reported).
enum class Niveis { DoPainel, Gravados };
QString gsub__aquisicao_exame_incluir(int32_t lng_id_indice_consulta, uint8_t byt_tipo_exame, uint8_t byt_canal,
                                      QStringList& cbo__tracados, bool boo_primeiro_codigo_livre,
                                      int16_t int_adicionais, const typ__ini& ini, const QString& str_tipo_de_fone,
                                      const QString& str_observacao, Niveis niveis = Niveis::DoPainel);

// Deletes trace (type, code) of the consultation with its analysis
// results, signal rows, configuration row and list row, in one transaction.
// A trace that does not exist deletes nothing and succeeds. False after a
// failure, which is reported and leaves every row in place.
bool gfun__aquisicao_exame_apagar(int32_t lng_id_paciente, int32_t lng_id_indice_consulta, uint8_t byt_tipo_exame,
                                  uint8_t byt_cod_tracado);

// Makes the cascade delete of consultations and patients delete each trace
// as gfun__aquisicao_exame_apagar does, inside the cascade's transaction.
void gsub__instalar_exclusao_de_tracados();

// The signal rule: a stored signal text counts when it is neither null nor
// empty. A trace has a signal when it has signal rows and every one of
// them holds a signal text.
bool gfun__texto_de_sinal_presente(const QVariant& str_sinal_aquisitado);
bool gfun__tracado_possui_sinal(int32_t lng_id_indice_consulta, uint8_t byt_tipo_exame, uint8_t byt_cod_tracado);

// On leaving the acquisition window: deletes the consultation's traces
// that have no signal, of every exam type. A single trace without signal
// that is all the consultation holds goes without a question; otherwise
// the operator is asked (entries 560 and 561). Returns true when the
// window must stay open (the answer No, or a reported failure, which
// deletes nothing), false when the caller may go on.
bool fun__apagar_exames_sem_sinal(int32_t lng_id_paciente, int32_t lng_id_indice_consulta);

// Stores the note on the trace whose code `texto_cbo__tracados` holds
// (nothing when it is empty), in its list row and its record. The column
// keeps at most 250 characters, so a longer note is cut there. False after
// a reported failure or when there was no trace to store it on.
bool gsub__grava_observacao_tracado(int32_t lng_id_indice_consulta, uint8_t byt_tipo_exame,
                                    const QString& texto_cbo__tracados, const QString& txt__obs_tracado,
                                    typ__ondas_matriz& ondas);

// The combo item to select after item `indice_removido` was removed and
// `itens_restantes` are left: the one before, or the first; -1 for none.
int gfun__indice_apos_exclusao(int indice_removido, int itens_restantes);

// What the delete command leaves for the window to do.
struct exclusao_tracado {
    bool excluido = false;         // the trace's rows are gone and its record blanked
    int indice_a_selecionar = -1;  // combo item to select next (its Click shows it), -1 none
    bool combo_vazio = false;      // no trace left: blank the counters, disable the module, hide the lines
};

// The delete command for the trace shown (`fbyt_tracado_atual`), whose item
// is `indice` of `cbo__tracados`: a trace with a signal is deleted only
// after the question of entry 551; a trace without signal at once. On
// success the record is blanked, the item removed and
// `fbyt_tracado_atual` set to 0. When the database delete fails (reported)
// the record and the combo stay as they were.
exclusao_tracado sub__key_exame_excluir(int32_t lng_id_paciente, int32_t lng_id_indice_consulta, uint8_t byt_tipo_exame,
                                        uint8_t& fbyt_tracado_atual, QStringList& cbo__tracados, int indice,
                                        typ__ondas_matriz& ondas);
