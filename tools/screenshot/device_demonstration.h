#pragma once
// The device data of a demonstration module, for the tools and benchmarks
// that need the program to start as on a machine with its module.
#include "device/device_data.h"

// Serial numbers of a demonstration, calibrated a month ago, every
// transducer and signal calibrated at its nominal level.
DadosDispositivo dados_demonstracao();
