#pragma once
// The 32-byte stimulation and acquisition block of the command "C": number
// of averages, rate, stimulus kind, duration, tone frequency, polarity,
// corrected intensity and masking, ear, acquisition rate, noise limit,
// time window, the module's exam code and three delays, then five blanks.
#include "device/panel_state.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace device {
// Per exam type: acquisition rate, the module's exam code and the three
// delays. SSP has a rate and a code but no delays.
struct ParametrosExameModulo {
    int taxa_aquisicao = 0;
    int codigo_exame = 0;
    int delay_inicio_conversao = -1;
    int delay_extincao_disparo = -1;
    int delay_janela_protecao = -1;
};
// Nothing for codes outside 1..8.
std::optional<ParametrosExameModulo> parametros_exame_modulo(uint8_t byt_id_tipo_exame);
} // namespace device

// The stimulus guard below the panels: true when the intensity and the
// masking of `painel` lie within the calibrated maxima of its transducer,
// stimulated ear and frequency (on the odd-ball exam types, the level each
// tone receives from the one intensity byte, against that tone's maximum);
// otherwise one message and false, and nothing may be sent for it.
bool fun__verifica_maximos_calibrados(uint8_t byt_id_tipo_exame, const device::PainelAquisicao& painel);

// Appends the block to `str_conf_modulo` (passed empty). False, after its
// message, when a selection is not recognised, no ear is chosen, the exam
// type has no block, the stimulus guard refuses the levels or a value does
// not fit its byte or word; the text then
// holds a partial block and must not be sent.
bool fun__monta_configuracao_modulo(uint8_t byt_id_tipo_exame, const device::PainelAquisicao& painel,
                                    QByteArray& str_conf_modulo);
