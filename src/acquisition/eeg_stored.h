#pragma once
// The consultation's stored EEG recording: loading both channel texts from
// its row of Consulta, and the scroll range of the EEG display for a text.
#include <QByteArray>
#include <cstdint>

namespace eeg {

// Loads the recording of the consultation into the two texts; true when
// both channels hold one. A text that is empty or blanks only means no
// recording (an imported consultation may hold a single blank); any other
// text is kept as it is, blanks included, since a blank is also a sample
// byte. On false both texts are empty.
bool fun__EEG_carrega_sinal_BD(int32_t g_lng_id_paciente, int32_t g_lng_id_indice_consulta, QByteArray& esquerdo,
                               QByteArray& direito);

struct FaixaRolagem {
    bool habilitada = true;
    int valor = 0;
    int maximo = 0;
};
// Whole seconds of the text less the seconds of the plot width, never below 0.
FaixaRolagem sub__EEG_inicializa_scroll_bar(int32_t lng_EEG_tamanho_string_sinal, int32_t lng_EEG_taxa_aquisicao,
                                            int32_t lng_EEG_numero_bytes_por_amostra,
                                            int32_t lng_EEG_largura_X_area_plotagem);

} // namespace eeg
