#pragma once
// A window's size from the twips of its design (15 twips = 1 pixel): the
// starting size only, never below what its layout needs, so that nothing is
// cut at the 1024 or the 800 layout.
#include <QSize>

class QWidget;

namespace platform {

inline constexpr int twips_to_pixels(int twips) { return twips / 15; }

// Resizes `window` to the twips size, grown to its layout's minimum where smaller.
void set_starting_size(QWidget* window, int twips_width, int twips_height);

// Resizes `window` to `size`, never below its layout's minimum, and no
// larger than the screen's available area (platform::area_tela) less the
// frame the window system puts around it; then centres it in that area, so
// that its title bar and its buttons stay on the screen.
void fit_to_screen(QWidget* window, QSize size);

} // namespace platform
