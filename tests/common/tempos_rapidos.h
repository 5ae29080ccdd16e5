#pragma once
// The protocol's slow waits shortened, for the tests and benchmarks that run
// against the module simulator: it answers at once, so a real module's long
// drains would only slow every run down. Only drains that nothing answers
// are shortened. A wait that ends when its answer comes is long instead: it
// costs nothing unless the answer is lost, and a machine loaded with other
// work may schedule the simulator late. The answers to "A" and "C" are
// among them, and so are the link check's waits; the epoch wait is shorter
// than the protocol's, for the tests whose module never sends an epoch, and
// still far longer than an epoch takes. A test whose module leaves a wait to
// run out shortens that wait itself. Header-only, so that the common test
// libraries need not link the device and acquisition layers.
#include "acquisition/module_setup.h"
#include "device/module_protocol.h"

namespace testsupport {

// Waits that end when the simulator's answer comes: long, since they cost
// nothing unless the answer is lost.
inline constexpr int kEsperaResposta = 5000;

inline void tempos_rapidos()
{
    device::tempos() = device::TemposProtocolo{};
    device::tempos().dreno_apos_F = 10;
    device::tempos().dreno_A = kEsperaResposta;
    device::tempos().dreno_curto = 20;
    device::tempos().resposta_E = kEsperaResposta;
    device::tempos().resposta_C = kEsperaResposta;
    device::tempos().resposta_S = kEsperaResposta;
    device::tempos().resposta_I = kEsperaResposta;
    device::tempos().resposta_R = 3000;
    aquisicao::tempos_aquisicao().espera_apos_inicio = 30;
    aquisicao::tempos_aquisicao().dreno_conclusao = 20;
}

} // namespace testsupport
