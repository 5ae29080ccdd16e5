#pragma once
// Drawing of the analysis results into pictures: the ruled table of rows
// in the cell format `celula_tabela_picture` (cells joined by ";", seven
// fields per cell joined by "#": kind N/M, width, alignment E/C/D, weight
// B/N, flag, colour 1 blue / 2 red / other default, text), the result
// symbol of one code in a table cell, the whole results table of a trace,
// and the peak marks of one drawn trace channel.
#include "acquisition/trace_record.h"
#include "analysis/peak_names.h"
#include "analysis/peak_marks.h"
#include "platform/picture_box.h"

#include <QString>
#include <cstdint>
#include <vector>

// Paints `linhas` (index 0 unused, rows from 1 without gaps: the array is
// cut to its non-empty rows) framed at (X0, Y0) with character width CW
// and row height RH, the title in the band above row 1. Row 1's widths set
// the frame. Errors (a row without index 1, a width that is no number, a
// cell of fewer than seven fields, a table wider than 32767 units) show the
// standard box (gsub__analise_monta_tabela) and stop; what was drawn stays.
void gsub__analise_monta_tabela(platform::PictureBox& picture, std::vector<QString>& linhas, float X0, float Y0,
                                float CW, float RH, float tamanho_fonte, const QString& titulo,
                                bool colorir_cabecalho, int64_t cor_linhas, int64_t cor_cabecalho,
                                int64_t cor_texto);

// The symbol of result code `analise` centred on (X, Y) of a table cell:
// 1 circle, 2 box (first colour), 3 triangle, 4 cross (second colour); the
// EcochG baseline a line. Nothing in the "TICK" mark style. The picture's
// styles are left as found.
void sub__plota_simbolos_analise(platform::PictureBox& picture, float X, float Y, uint8_t byt_tipo_exame,
                                 uint8_t byt_slot, int64_t cor1, int64_t cor2, uint8_t analise);

// The results table of trace (`byt_tipo_exame`, `byt_cod_tracado`) drawn
// into the results picture (cleared, 5000 by 5000 user units, light
// yellow); `largura_twips` is the picture's width in its container's
// units, which chooses the font and row height. Errors show the standard
// box (gsub__tabela_atualiza_picos).
void gsub__tabela_atualiza_picos(platform::PictureBox& picture, uint8_t byt_tipo_exame, uint8_t byt_cod_tracado,
                                 const nomes_picos& nomes, uint8_t byt_numero_picos,
                                 const QString& str_nome_tipo_exame, const typ__ondas_matriz& ondas,
                                 double largura_twips);

// Draws marks computed by gfun__marcas_picos_analise over a drawn trace:
// symbols or ticks at line width 2 (first colour for codes 1 and 2, second
// for 3, 4 and the EcochG baseline), bold names in the label colour, and
// the peak-to-valley lines (black, then a red tick at the valley).
void gsub__desenha_marcas_picos(platform::PictureBox& picture, const std::vector<marca_pico>& marcas, int64_t cor1,
                                int64_t cor2, int64_t cor_rotulo);

// gsub__plota_picos_analise: the marks of peak slots 1..`byt_numero_picos`
// of one channel computed from the samples it was drawn from and drawn.
void gsub__plota_picos_analise(platform::PictureBox& picture, const matriz_amostras& amostras, uint8_t byt_tipo_exame,
                               uint8_t byt_cod_tracado, uint8_t byt_canal, const typ__ondas_matriz& ondas,
                               uint8_t byt_numero_picos, const nomes_picos& nomes, const parametros_marcas& p,
                               int64_t cor1, int64_t cor2, int64_t cor_rotulo);

// The normal band of wave V for the left/right differences chart: per
// stimulus range of criterion `id_criterio` (ascending), its lower bound
// in dB and wave V's latency and tolerance. Empty when the criterion has
// no range. Throws on a database failure (reported by the loader).
struct ponto_faixa_onda_v {
    int intensidade = 0;
    float latencia = 0, tolerancia = 0;
    bool operator==(const ponto_faixa_onda_v&) const = default;
};
std::vector<ponto_faixa_onda_v> gfun__faixa_normal_onda_v(int32_t id_criterio);

// The proposed file name of a picture saved as a bitmap: prefix "img_"
// (traces) or "img_tab_" (results table), the date as ddMMyy and ".bmp".
QString gfun__nome_figura_bmp(const QString& prefixo, const QDate& data);

// Saves a picture as a bitmap file: the save dialog (title string 95)
// proposes `prefixo` + today's ddMMyy + ".bmp" in `pasta`; a name without
// extension gets ".bmp"; a name of another extension is refused (string 683) and the dialog shown again; a
// cancelled dialog writes nothing. The file is written whole or not at all.
// False when nothing was written; a failure is reported under `procedimento`.
bool gsub__salva_figura_bmp(const platform::PictureBox& figura, const QString& prefixo, const QString& pasta,
                            const QString& procedimento);
