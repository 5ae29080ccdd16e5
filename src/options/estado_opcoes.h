#pragma once
// State of the options window for the whole run, read by the windows that
// open it or live inside it: 0 while it loads, 1 once loaded, 50 after its
// OK stored the settings into g_ini. The window that opened the options
// refreshes itself only when it reads 50 afterwards.
//
// Header-only, so that the analysis tab and the acquisition window (built
// before this folder) read the one variable without linking the window.
#include <cstdint>

enum : uint8_t {
    ESTADO_OPCOES_CARREGANDO = 0,
    ESTADO_OPCOES_CARREGADA = 1,
    ESTADO_OPCOES_CONFIRMADA = 50,
};

inline uint8_t g_byt_estado_opcoes = ESTADO_OPCOES_CARREGANDO;
