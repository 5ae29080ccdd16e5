#pragma once
// Text export of a shown curve: "EX_SINAL_<title>.TXT" in the program's
// folder, a blank line, "CANAL: <channel> <title>", then for points 1..N-1
// the point's height counted up from the frame's bottom (4096 - Y, Y as
// drawn and limited), one integer a line, CR LF, the system's code page.
#include "acquisition/trace_record.h"
#include "display/trace_view.h"
#include "platform/picture_box.h"

#include <QString>
#include <cstdint>
#include <functional>

// File name of the export of a title: blanks and ":" become "_", "ç" "c",
// and only letters, digits, "_", "-" and "." are kept.
QString nome_arquivo_exporta_sinal(const QString& str_titulo);

// The file's bytes for a curve (the same arguments as the writer's).
QByteArray conteudo_exporta_sinal(const matriz_amostras& sng_amostras, int16_t int_numero_pontos, float sng_offset,
                                  int16_t int_y_minimo, int16_t int_y_maximo, uint8_t byt_canal,
                                  const QString& str_inverter_sinal, const QString& str_titulo);

// Writes the curve's file anew into `str_pasta` (the data folder when
// empty), through a temporary file and a rename, so a failed export never
// leaves a half-written file behind. Sets the picture's ForeColor, draws
// nothing. A title that would leave the folder or a file that cannot be
// written shows the standard message; the result tells whether the file
// was written.
bool gsub__exporta_sinal(const matriz_amostras& sng_amostras, int16_t int_numero_pontos,
                         platform::PictureBox& picture, int32_t lng_cor, float sng_offset, int16_t int_y_minimo,
                         int16_t int_y_maximo, float sng_x_inicio, float sng_x_fim, uint8_t byt_canal,
                         float sng_deslocamento, const QString& str_inverter_sinal, const QString& str_titulo,
                         const QString& str_pasta = QString());

// Title of an exported curve: the exam type's name, "  Traçado:C_", the ear
// channel, "_", the trace label and the curve's suffix ("", "-Fr", "-Ra").
QString titulo_exporta_sinal(const QString& g_nome_tipo_exame, uint8_t byt_canal_ouvido,
                             const QString& str_rotulo_tracado, const QString& str_sufixo = QString());

// The export button of the acquisition window: with a trace in the selector
// it redraws that trace through `coloca_sinal` while `fboo_exportar_sinal`
// is set (the trace view then writes every curve of the trace it draws) and
// shows "Traçado: [<trace>] exportado com sucesso!" when files were written
// and none failed; a redraw that wrote no file says so instead, and a
// failed file was already reported. An empty selector does nothing. A
// failure shows "Error <n> (<description>) in procedure cmd__exportar_Click
// of Formulário frm__22_aquisicao", no success message, and the flag is
// cleared all the same.
void cmd__exportar_Click(const QString& str_cbo_tracados, int int_itens_cbo_tracados, bool& fboo_exportar_sinal,
                         const std::function<resultado_vista(uint8_t byt_cod_tracado)>& coloca_sinal);
