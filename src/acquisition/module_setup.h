#pragma once
// Taking the KELTO module from idle to acquiring for one trace: link
// check, amplifier block "A", stimulation block "C", the stimulus table
// "T" (trapezoid or tone page) or the rare and frequent tables "P" with
// the odd-ball sequence "O" (P300 and MMN), start "I"; then the recording
// settings the epoch loop needs are checked and the epoch geometry is
// worked out. The step in progress is shown in lbl__nome_procedimento.
#include "acquisition/acquisition_run_panel.h"
#include "acquisition/epoch.h"
#include "platform/serial_port.h"

#include <cstdint>
#include <functional>

namespace aquisicao {

// Waits of the run that the device link does not define, in ms. A test
// may shorten them.
struct TemposAquisicao {
    int espera_apos_inicio = 3800;   // the module's first 2 characters after "I", thrown away
    int dreno_conclusao = 100;       // after the finish of a run
};
TemposAquisicao& tempos_aquisicao();

enum class ResultadoPreparo {
    Ok,
    FalhaConexao,      // the link check failed (it showed its own messages)
    ErroTransmissao,   // a command could not be handed to the port, or no usable amplifier block
    ErroPreparacao,    // a block, table or reply was refused, the module did not start, or a setting is unusable
    Recusado,          // a level over its calibrated maximum: nothing was sent (the guard showed its message)
};

struct PreparoModulo {
    ResultadoPreparo resultado = ResultadoPreparo::ErroPreparacao;
    GeometriaEpoca geometria;
    float offset_direito = 0;
    float offset_esquerdo = 0;    // looked up, not applied (the epoch loop never uses it)
    bool falha = false;           // the failure mark (a table builder failed)
    bool modulo_iniciado = false; // "I" was sent
};

// Runs the set-up steps up to the epoch geometry. `perguntar_aquecimento`
// is the link check's warm-up question. Shows the "I" time-out and unknown
// reply boxes itself; the exits' boxes are the caller's. `atualiza` is
// called whenever the status caption changed.
PreparoModulo prepara_modulo(platform::SerialPort& msc, platform::CommTimer& tmr, uint8_t byt_id_tipo_exame,
                             PainelExecucao& painel, bool perguntar_aquecimento,
                             const std::function<void()>& atualiza = {});

} // namespace aquisicao
