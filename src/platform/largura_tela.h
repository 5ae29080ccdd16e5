#pragma once
// The screen width the windows lay themselves out for, from one source
// that tests replace. Widths below 1024 pixels use the 800 layout.
#include <QRect>

#include <functional>

namespace platform {

// Width in pixels of the screen the program shows on (the primary screen;
// 1024 when there is none, as offscreen; the replaced area's width when
// only the area is replaced).
int largura_tela();
// Replaces the source (an empty function restores the screen's own).
void definir_largura_tela(std::function<int()> fonte);

// The part of that screen a window may take: the primary screen's
// available geometry (without task bars and panels), 1024x768 when there
// is no screen; tests replace it as they replace the width.
QRect area_tela();
void definir_area_tela(std::function<QRect()> fonte);
// The layout class of a width: 800 below 1024, else 1024.
int classe_tela(int largura);

} // namespace platform
