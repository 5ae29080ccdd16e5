#pragma once
// Copying one trace's configuration into a settings record, so that the
// procedures that work on settings records (showing, validating, writing
// a Configuracao_Exame row) can work on a stored trace.
#include "acquisition/trace_record.h"
#include "config/typ_ini.h"

#include <cstdint>

// Copies the trace (`byt_id_tipo_exame`, `byt_cod_tracado`) of `ondas`
// into channel `byt_canal` of exame(byt_id_tipo_exame) of `typ_ini`, plus
// its transducer and channel-1 full scale into the general fields. For
// P300 and MMN the click, trapezoid and simple-tone fields become "---"
// and the odd-ball tone fields are copied; for the others the reverse
// (odd-ball fields left alone). Returns false, after the standard error
// box, when an index is out of bounds (fields copied before stay copied).
bool gsub__transferencia_de_dados_configuracao_exame_entre_types(const typ__ondas_matriz& ondas,
                                                                 typ__ini& typ_ini,
                                                                 uint8_t byt_id_tipo_exame,
                                                                 uint8_t byt_canal,
                                                                 uint8_t byt_cod_tracado);

// The masking level a panel loads for trace `o`: its masking, or on both
// ears (where it reads "---") the level its configuration row holds, so
// that the disabled slider plays and stores the trace's own level.
QString mascaramento_do_painel(const typ__ondas& o);
