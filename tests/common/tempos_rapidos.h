#pragma once
// The protocol's slow waits shortened, for the tests and benchmarks that run
// against the module simulator: it answers at once, so a real module's long
// drains would only slow every run down. Only waits that always run out are
// shortened; a wait for an answer ends when the answer comes, and keeps the
// protocol's length so that a loaded machine never misses one. Header-only,
// so that the common test libraries need not link the device and
// acquisition layers.
#include "acquisition/module_setup.h"
#include "device/module_protocol.h"

namespace testsupport {

inline void tempos_rapidos()
{
    device::tempos() = device::TemposProtocolo{};
    device::tempos().dreno_apos_F = 10;
    device::tempos().dreno_A = 20;
    device::tempos().dreno_curto = 20;
    device::tempos().resposta_R = 3000;
    aquisicao::tempos_aquisicao().espera_apos_inicio = 30;
    aquisicao::tempos_aquisicao().dreno_conclusao = 20;
}

} // namespace testsupport
