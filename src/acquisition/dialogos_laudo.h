#pragma once
// The three report texts of one consultation and exam type (diagnosis,
// clinical history, final evaluation) in Consulta_Historicos: reading them
// into the boxes and storing the boxes. Every value is bound.
#include <QString>
#include <cstdint>

namespace dialogos {

struct TextosLaudo {
    QString diagnostico;
    QString historia_clinica;
    QString avaliacao_final;
};

// Fills the boxes from the row of the consultation and exam type: without
// a row "ND" and two empty texts; with one, each column that is not Null,
// and "ND" for a Null diagnosis (a Null history or evaluation leaves its
// box as it was). Throws platform::RuntimeError when the query fails.
void gsub__le_textos_laudo(int32_t lng_id_indice_consulta, uint8_t byt_tipo_exame, TextosLaudo& caixas);

enum class GravacaoLaudo {
    Gravado,              // the row changed, or added with the next key
    ConsultaInexistente,  // nothing stored, nothing said
};
// Stores the boxes: an empty history or evaluation as " ", an empty
// diagnosis as "ND". Throws platform::RuntimeError when a statement fails.
GravacaoLaudo gfun__grava_textos_laudo(int32_t lng_id_indice_consulta, uint8_t byt_tipo_exame,
                                       const TextosLaudo& caixas);

// "Aquisição - Laudo Exame: " and the exam type's name.
QString titulo_laudo(const QString& nome_tipo_exame);

} // namespace dialogos
