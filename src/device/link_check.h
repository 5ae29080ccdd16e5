#pragma once
// The check every window runs before it talks to the module: open the
// stored port (or find the module on COM1..COM15 and store that port),
// stop whatever the module is doing, check that it is ready ("E") and free
// ("S"), and leave the port open for the caller.
#include "platform/serial_port.h"

#include <optional>

// True when the module is ready and not busy, with the port left open.
// `perguntar_aquecimento`: ask whether to go on when the module is still
// warming up (left out: ask exactly when messages are shown).
// `exibir_mensagens`: show the optional failure messages (left out: true).
bool gfun__rotinas_comunicao_serial_basicas(platform::SerialPort& msc, platform::CommTimer& tmr,
                                            std::optional<bool> perguntar_aquecimento = std::nullopt,
                                            std::optional<bool> exibir_mensagens = std::nullopt);

// Highest port number the scan tries.
constexpr int ULTIMA_PORTA_VARREDURA = 15;
