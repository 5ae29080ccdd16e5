#pragma once
// The 19 display scales (amplitude per vertical division) and the
// rescaling of a channel from the scale its samples are held at to the one
// chosen, with the vertical offset moved so the first point keeps its
// height and stays within the visible height.
#include "acquisition/trace_record.h"

#include <QString>
#include <array>
#include <cstdint>

struct item_fundo_escala {
    const char16_t* texto;
    float fator;  // microvolts per division
};

// "25nV" .. "100µV", ascending; the texts carry a point ("1.5µV") whatever
// the locale.
extern const std::array<item_fundo_escala, 19> fundo_escala_visualizacao;

// Texts of the scales in order (the display amplitude list).
QStringList textos_fundo_escala_visualizacao();

// Microvolts per division of a scale text, compared exactly; 0 for any
// other text.
float fator_fundo_escala_visualizacao(const QString& str_fundo_escala);

// Rescales points 1..N of the channel of `origem` into `destino` around
// 2047 by (chosen factor / stored factor); a stored scale outside the list
// leaves `destino` alone. Unless the program runs in adjustment mode it then
// adjusts the record's `Sng_Offset_Sinal` and first-point height
// (`sng_posicao_inicio_sinal`) of the channel. Errors show the standard
// message (module bas__22_analise) and return.
void gsub__aplica_relacao_fundo_escala(matriz_amostras& destino, const matriz_amostras& origem,
                                       int16_t int_numero_pontos, QString str_fundo_escala_escolhido,
                                       QString str_fundo_escala_armazenado, uint8_t byt_canal,
                                       typ__ondas& registro);

// The same on the record (exam type, trace code) of `g_ondas`.
void gsub__aplica_relacao_fundo_escala(matriz_amostras& destino, const matriz_amostras& origem,
                                       int16_t int_numero_pontos, QString str_fundo_escala_escolhido,
                                       QString str_fundo_escala_armazenado, uint8_t byt_canal,
                                       uint8_t byt_tipo_exame, uint8_t byt_cod_tracado);
