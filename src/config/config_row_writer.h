#pragma once
// Storing the configuration of one exam type and channel of a settings
// record as one row of Configuracao_Exame.
#include "config/typ_ini.h"

#include <QString>
#include <cstdint>

// Inserts or rewrites the Configuracao_Exame row of exam type `codigo`,
// channel `canal` of `ini`. When consultation `lng_id_indice_consulta` has
// the trace `lng_id_exame` of that exam type, its row is rewritten;
// otherwise the row `lng_id_configuracao_exame` when it exists, else a new
// row (key = largest + 1). Every empty text is stored as "---".
// On return `lng_id_configuracao_exame` holds the key of the row written.
// Returns false (after the standard error box) when the row was not saved;
// the id is then left as the caller gave it.
bool gsub__gravar_dados_typ_configuracao_banco(int32_t& lng_id_configuracao_exame,
                                               uint8_t codigo, uint8_t canal,
                                               const QString& str_ouvido,
                                               const QString& str_tipo_exame,
                                               const typ__ini& ini,
                                               const QString& str_tipo_de_fone,
                                               int32_t lng_id_indice_consulta = 0,
                                               int32_t lng_id_exame = 0);
