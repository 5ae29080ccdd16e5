#pragma once
// The trace picture: its user scale, the grid with frame, bands, ticks,
// time-axis numbers, titles and filter note, and blank filling of texts.
#include "platform/picture_box.h"

#include <QString>
#include <cstdint>

// Puts the picture into the scale in which curves are drawn: ScaleMode,
// then ScaleHeight, then ScaleWidth, then AutoRedraw on. The trace windows
// pass 4295, 910 and 0 (user scale).
void gsub__configura_picture(platform::PictureBox& picture, float sng_altura_escala,
                             float sng_largura_escala, int16_t int_modo_escala);

// The arguments of the grid, numbered by their place in the drawing call
// (the first is the picture).
struct parametros_grade_sinal {
    bool boo_limpar = true;                 // 2: clear first
    int32_t lng_cor_fundo = 0xC0FFFF;       // 3
    int32_t lng_cor_frente = 0;             // 4: frame, lines, ticks, numbers, titles
    uint8_t byt_divisoes_horizontais = 10;  // 5
    uint8_t byt_divisoes_verticais = 10;    // 6: time divisions
    QString str_opcao_grade = QStringLiteral("SIM");  // 7: "SIM|..." draws grid lines
    float sng_x1 = 100, sng_y1 = 0, sng_x2 = 898, sng_y2 = 4096;  // 8-11: frame
    bool boo_marca_horizontal = false;      // 12
    bool boo_marca_vertical = false;        // 13
    float sng_marca_h_x_de = 0, sng_marca_h_x_ate = 0;  // 14, 15
    float sng_marca_v_y_de = 0, sng_marca_v_y_ate = 4096;  // 16, 17; numbers 10 below 17
    int16_t int_estilo_grade = 2;           // 18: draw style of the grid lines
    int16_t int_estilo_demais = 0;          // 19: draw style of the rest; colour of horizontal ticks
    QString str_titulo_tempo;               // 20: bottom right inside the frame
    QString str_titulo_interno;             // 21: top left inside the frame
    QString str_titulo_lateral;             // 22: left of the frame's top-left corner
    int32_t lng_largura_tela = 1024;        // 23: screen width in pixels
    float sng_janela_tempo = 10;            // 24: time window in ms
    int16_t int_faixas = 0;                 // 25: -1 draws the two bands
    float sng_faixa1_de = 0, sng_faixa1_ate = 0;  // 26, 27
    int32_t lng_cor_faixa1 = 0;             // 28: fill colour of band 1
    float sng_faixa2_de = 0, sng_faixa2_ate = 0;  // 29, 30
    int32_t lng_cor_faixa2 = 0;             // 31: outline colour of band 2
    float sng_fonte_titulos = 8;            // 32
    float sng_fonte_numeros = 6;            // 33
    bool boo_filtro_digital = false;        // 34
    QString str_inverter_sinal = QStringLiteral("NAO");  // 35
};

// Paints background, frame, optional bands, grid lines, ticks, the time
// axis numbers (window / divisions × i / g_sng_fator_latencia), the three
// titles and the note "Obs traçado(s): ...". Screen widths under 1024 use
// the 800 values, without a message. Setting the back colour erases the picture
// (PictureBox does so), so the picture starts clean either way. Run-time
// errors show the standard message and stop; what was drawn stays.
void gsub__desenha_grade_sinal(platform::PictureBox& picture, const parametros_grade_sinal& p);

// The note printed at the bottom left of the grid.
QString nota_grade_sinal(bool boo_filtro_digital, const QString& str_inverter_sinal);

// The text padded with blanks to the width: alignment 0 left, 1 right,
// 2 centre; the blank count uses the trimmed length.
QString gfun__formata_caracter(const QString& str_texto, int16_t int_largura, uint8_t byt_alinhamento);
