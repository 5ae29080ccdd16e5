#pragma once
// Answers to the message events of the zip jobs: the Portuguese text, the
// reply code and whether the message marks the job as failed. The tables
// hold no state; the texts keep their printf-style conversions unfilled.
#include "platform/zip_archive.h"

#include <QString>
#include <cstdint>

// Creating side (module bas__22_funcoes_gerais). The seven arguments of the
// event in its order; the unread ones are kept for the callers' sake.
// Writes `resposta` always (-1 when not answered) and `texto` only when the
// id is in the table; returns 1 when the job failed, else 0.
uint8_t gfun__retorna_mensagem_compactador(int16_t& classe, int32_t& nao_lido_1, int16_t& id,
                                           int32_t& nao_lido_2, QString& texto, int32_t& nao_lido_3,
                                           int16_t& resposta);
// Extracting side.
uint8_t gfun__retorna_mensagem_descompactador(int16_t& classe, int32_t& nao_lido_1, int16_t& id,
                                              int32_t& nao_lido_2, QString& texto, int32_t& nao_lido_3,
                                              int16_t& resposta);

namespace maintenance {
// The same for one message of the zip layer (text and reply written back).
uint8_t responder_compactador(platform::ZipMessage& m);
uint8_t responder_descompactador(platform::ZipMessage& m);
} // namespace maintenance
