#pragma once
// The screen width the windows lay themselves out for, from one source
// that tests replace. Widths below 1024 pixels use the 800 layout.
#include <functional>

namespace platform {

// Width in pixels of the screen the program shows on (the primary screen;
// 1024 when there is none, as offscreen).
int largura_tela();
// Replaces the source (an empty function restores the screen's own).
void definir_largura_tela(std::function<int()> fonte);
// The layout class of a width: 800 below 1024, else 1024.
int classe_tela(int largura);

} // namespace platform
