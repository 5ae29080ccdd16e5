#pragma once
// The rare and frequent test tones of P300 and MMN: connect, load the
// stimulation block and both tone tables, then ask the module to play the
// chosen tone once ("0" frequent, "1" rare) and judge its reply.
#include "device/panel_state.h"
#include "platform/serial_port.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace device {
// How the test ended, for the caller and for tests.
enum class ResultadoTesteTom {
    Tocado,            // "00" or "11"
    TimeoutInicio,     // "XX"
    TimeoutFim,        // "0X" or "1X"
    RespostaIgnorada,  // any other reply, none included
    FalhaConexao,
    FalhaPreparacao,
    FalhaTransmissao,
    Recusado,          // a level over its calibrated maximum: refused before anything was sent
};
} // namespace device

// `str_tipo_estimulo` is "0" or "1"; `status` receives the step's caption
// (the window's lbl__nome_procedimento).
device::ResultadoTesteTom sub__gera_estimulo_teste_raro_freq(
    platform::SerialPort& msc, platform::CommTimer& tmr, const QString& str_tipo_estimulo,
    uint8_t byt_id_tipo_exame, const device::PainelAquisicao& painel,
    const std::function<void(const QString&)>& status = {});
