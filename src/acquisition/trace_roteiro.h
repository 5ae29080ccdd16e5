#pragma once
// A test protocol's traces for the open consultation: the protocols the
// acquisition window offers for an exam type, and the adding of every exam
// of the chosen one, each as many times as its repeat count says, with the
// configuration stored for it. The window shows the list and the trace
// combo; these functions decide what goes in them.
#include "acquisition/trace_record.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// The protocol list of an exam type, in id order.
struct lista_roteiros {
    QStringList nomes;
    std::vector<int32_t> ids;
    QString nome_escolhido;   // the protocol shown as chosen ("" when none)
    bool habilitada = false;  // grey and disabled when the type has none
};

// The protocols of exam type `byt_id_tipo_exame`; the chosen one is
// `int_aquisicao_id_roteiro` when it is among them, else the first.
lista_roteiros sub__carrega_roteiro(uint8_t byt_id_tipo_exame, int32_t int_aquisicao_id_roteiro);

// What adding a protocol did.
struct inclusao_roteiro {
    bool recusada = true;              // refused with a message (no protocol, no exams, limit) or failed
    std::vector<QString> codigos;      // codes of the traces added, in order
    QString tracado_a_escolher;        // the combo item to select at the end ("" none)
    bool combo_estava_vazio = false;   // the window enables the exam type's controls then
};

// Adds the exams of protocol `str_nome_roteiro` (exam type
// `byt_tipo_exame`) to consultation (`lng_id_paciente`,
// `lng_id_indice_consulta`): each exam's repeat count of traces on the
// first free codes, with the exam's stored configuration, ear and
// transducer (the general one of g_ini for a row that names none of the
// three); each new trace is loaded into `ondas` and
// its code appended to `cbo__tracados`. The protocol's demand plus the last
// code of the combo (when `texto_cbo__tracados` is not empty) may not
// exceed 99. Refusals show their message; a run-time error shows the
// standard error box (traces added before it stay).
inclusao_roteiro sub__key_incluir_roteiro(int32_t lng_id_paciente, int32_t lng_id_indice_consulta,
                                          uint8_t byt_tipo_exame, const QString& str_nome_roteiro,
                                          QStringList& cbo__tracados, const QString& texto_cbo__tracados,
                                          typ__ondas_matriz& ondas);
