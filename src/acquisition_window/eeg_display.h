#pragma once
// The EEG picture: its scale, the fixed furniture (side bars, "OE"/"OD",
// band edges, time axis), the second ticks, and one screen of a stored
// recording of both ears from a given second, with the second numbers.
// Samples are drawn one count to a unit of height and clipped to their
// band. Plain drawing on a picture box, testable through its journal.
#include "platform/picture_box.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace eeg_display {

// Seconds per screen: 8 for the 800 layout, 9 for the 1024 layout.
int segundos_por_tela(int classe_tela);

void sub__EEG_configura_picture(platform::PictureBox& pic, float sng_ScaleHeight, float sng_ScaleWidh,
                                int16_t int_ScaleMode);
void sub__EEG_configura_controles_picture(platform::PictureBox& pic, int32_t lng_freq_amostragem_EEG,
                                          int32_t lng_numero_segundos_por_tela, int64_t lng_cor_barra_direita,
                                          int64_t lng_cor_barra_esquerda, int64_t lng_cor_borda_direita,
                                          int64_t lng_cor_borda_esquerda, int32_t lng_step_tick_eeg,
                                          int32_t lng_coordena_x_primeiro_ponto_eeg,
                                          float sng_metade_altura_interna_picture_eeg,
                                          float sng_altura_interma_picture_eeg);
void sub__EEG_desenhar_ticks_segundos(platform::PictureBox& pic, int32_t lng_numero_segundos_por_tela,
                                      float sng_coordenada_Y_meio_da_tela, int32_t lng_step_tick,
                                      int32_t lng_freq_amostragem_EEG, int64_t lng_cor_tick,
                                      int32_t lng_tamanho_tick_acima_eixo, int32_t lng_tamanho_tick_abaixo_eixo,
                                      int32_t lng_pos_primeiro_tick);
// The whole set-up of the picture for `n` seconds per screen (clear, scale,
// furniture, ticks).
void prepara_picture(platform::PictureBox& pic, int n);
// One screen from second `primeiro` over `n` seconds; returns the duration
// label's text ("10 s").
QString fun__EEG_plota_sinal_BD(platform::PictureBox& pic, const QByteArray& esquerdo, const QByteArray& direito,
                                int32_t primeiro, int32_t n);

// Colours of the display.
inline constexpr int64_t COR_FUNDO_EEG = 0xC0FFFF;   // RGB 255,255,192
inline constexpr int64_t COR_MARINHO = 0x800000;     // RGB 0,0,128
inline constexpr int64_t COR_AZUL = 0xFF0000;        // RGB 0,0,255
inline constexpr int64_t COR_VERMELHO = 0x0000FF;    // RGB 255,0,0
inline constexpr int64_t COR_BARRA = 0x80C0FF;       // RGB 255,192,128

} // namespace eeg_display
