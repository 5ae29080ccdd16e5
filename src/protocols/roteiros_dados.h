#pragma once
// Test protocols in the database: the module-level state the protocol
// window shares with its opener and its dialogs, and the two loaders of a
// protocol's exams (all exams into trace records for the exam list; one
// exam's stored configuration into a settings record for the editor).
#include "acquisition/trace_record.h"
#include "config/typ_ini.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Hand-over between the options window and the protocol window. The opener
// sets the first two (and int_aquisicao_id_roteiro of the exam type in
// g_ini) before showing frm__22_roteiros and reads the third afterwards.
extern uint8_t g_byt_tipo_exame_roteiro;        // exam type served, 1..8
extern uint8_t g_byt_usar_roteiro_aquisicao;    // 1: the select button is offered
extern QString g_str_nome_roteiro_selecionado;  // written only by the select button

// The exams of the protocol shown in the protocol window, by exam-type code
// and exam number (1..99).
extern typ__ondas_matriz g_ondas_roteiro;

// Empties exam type `tipo` of `ondas` (dimensioned for it when needed) and
// fills the slot of every exam of protocol `id_roteiro`, in exam order:
// stored configuration, ear, repeat count, marked as holding a signal so
// that the exam list shows it. -1 when the rows were read; 0 for a
// protocol without exams and after an error (standard error box).
// With `nao_usados`, an exam row the loader cannot take (a repeat count
// that is no whole number, a column it cannot read) costs only itself: it
// is described there for the operator (exam, column and stored value) and
// the others load; the result is -1 when at least one exam loaded.
int16_t gfun__carrega_exames_roteiros(int32_t id_roteiro, uint8_t tipo, typ__ondas_matriz& ondas,
                                      QStringList* nao_usados = nullptr);

// Exam `id_exame` of protocol `id_roteiro` (exam type `tipo`): its stored
// stimulus and amplifier fields into channel 1 of exame(tipo) of `ini`,
// its transducer into `str_gerais_tipo_de_fone`, both row ids returned,
// and its repeat count into `numero_de_vezes` when given (read as the
// protocol window lists it, gfun__numero_de_vezes_roteiro).
// Result: the exam's ear code (1 left, 2 right, 3 both); 0 with both ids 0
// when there is no such exam (or after an error, reported).
uint8_t gfun__carrega_configuracao_exame(int32_t id_roteiro, uint8_t tipo, int id_exame, typ__ini& ini,
                                         int32_t& id_configuracao_exame, int32_t& id_roteiro_dados,
                                         uint8_t* numero_de_vezes = nullptr);
