#pragma once
// Storing a finished run's averaged trace: each stored channel's samples
// are raised so that none is negative, folded with the channel's display
// offset, encoded as three-byte text into Consulta_Sinais_aquisitados,
// and the trace's configuration goes to its Configuracao_Exame row. The
// whole store is one transaction: it happens entirely or not at all.
#include "acquisition/trace_record.h"

#include <QString>
#include <cstdint>
#include "acquisition/trace_sql.h"

namespace sinal {

// Channels stored for an exam type: 1..6 for P300 and MMN (resultant,
// frequent and rare pairs), 1..2 for the others.
int canais_armazenados(uint8_t byt_id_tipo_exame);

// Steps before any row is written: for the stored channels of `o`, takes
// the lowest rounded value of sample + offset, raises the channel by its
// magnitude plus one when it is negative, folds the offset into both sample
// copies (positions 1..n), sets the offsets to 0 and fills
// `Str_Sinal_Aquisitado` with the three-byte text. Throws
// platform::RuntimeError (6 for a value without three-byte form, 9 for
// more than 1000 samples); the record may then be partly changed.
void codificar_canais(typ__ondas& o, uint8_t byt_id_tipo_exame, int numero_amostras);

} // namespace sinal

// Writes the encoded signal of trace (`byt_id_tipo_exame`,
// `byt_cod_tracado`) of `ondas`: encodes it (sinal::codificar_canais) and
// writes one row per stored channel under list key
// `lng_id_indice_lista_exames` (an existing row of the same key and channel
// is rewritten in place, else a new row takes the largest key plus one),
// then sets each stored channel's display scale to `str_fundo_escala`.
// Throws on failure (falha_ja_reportada when the database layer has shown
// its message); runs in the caller's transaction.
void sub__gravar_sinais_aquisitados(typ__ondas_matriz& ondas, uint8_t byt_id_tipo_exame,
                                    uint8_t byt_cod_tracado, int32_t lng_id_indice_lista_exames,
                                    int numero_amostras, const QString& str_fundo_escala);

// What the end of a run stores.
struct pedido_armazenamento_sinal {
    uint8_t byt_id_tipo_exame = 0;
    uint8_t byt_cod_tracado = 0;
    int32_t lng_id_indice_consulta = 0;
    int numero_amostras = 0;        // samples per channel, 1..1000
    QString str_fundo_escala;       // text of the display-scale combo
    QString str_tipo_de_fone;       // text of the transducer combo
};

// The whole store of a finished run, in one transaction: the trace's
// configuration (copied from its record into channel 1 of an empty
// settings record, validated against g_ini_fabrica with the fields of the
// stimulus kinds not in use cleared) rewrites the trace's
// Configuracao_Exame row, then the signal rows are written. A scale text
// that is none of the display scales stores nothing (reported as a
// failure). True when all of it is stored. On any failure nothing is stored, the trace record is
// given back as it was, the failure is reported in the standard error box
// (once) and the result is false.
bool gfun__armazenar_sinal_tracado(typ__ondas_matriz& ondas, const pedido_armazenamento_sinal& pedido);
