#pragma once
// The EEG amplifier combos of the acquisition window while an EEG is
// recorded: a change of any of the eight reaches the module at once as a
// new amplifier block, and the recommended-values button fills them with
// the factory settings of the exam type EEG (sending one block when a
// recording runs). No block is sent while nothing is recorded: the
// recording sends the current values when it starts.
#include "acquisition/eeg_recording.h"

#include <QString>

namespace eeg {

class ControlesAmplificadorEEG {
public:
    ControlesAmplificadorEEG(GravacaoEEG& gravacao, platform::SerialPort& msc, PainelEEG& painel);

    // True while the button fills the combos (their change events send nothing).
    bool fboo_carregando_valores_eeg = false;

    // The change handler of one of the eight combos; `procedimento` is its
    // name ("cbo__ganho_canal_esquerdo_eeg_Click"...) for the error box.
    void cbo__amplificador_eeg_Click(const QString& procedimento);
    void cmd__seta_configuracoes_padroes_amplificadores_eeg_Click();

private:
    GravacaoEEG& gravacao_;
    platform::SerialPort& msc_;
    PainelEEG& painel_;
};

// The combos holding the factory values of the exam type EEG (both channels
// from configuration index 1), the notch through its caption.
device::PainelAmplificadores valores_recomendados_eeg();

} // namespace eeg
