/*
 * Sizes a window from a wanted size and the minimum its layout asks for, and can centre it on the
 * screen. Both functions activate the layout first, because the size hints they read next depend
 * on it. The window's minimum is applied last, so it wins over the wanted size and the room on the
 * screen.
 */
#include "platform/window_size.h"

#include "platform/largura_tela.h"

#include <algorithm>

#include <QLayout>
#include <QMargins>
#include <QWidget>
#include <QWindow>

namespace platform {

void set_starting_size(QWidget* window, int twips_width, int twips_height)
{
    if (QLayout* layout = window->layout())
        layout->activate();
    const QSize design(twips_to_pixels(twips_width), twips_to_pixels(twips_height));
    window->resize(design.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize()));
}

namespace {

// The frame around the window: the window system's own once the window has
// one, else room for a usual title bar and borders.
QMargins frame_margins(const QWidget* window)
{
    if (const QWindow* w = window->windowHandle()) {
        const QMargins m = w->frameMargins();
        if (!m.isNull())
            return m;
    }
    return QMargins(4, 30, 4, 4);
}

} // namespace

void fit_to_screen(QWidget* window, QSize size)
{
    if (QLayout* layout = window->layout())
        layout->activate();
    const QRect area = area_tela();
    const QMargins frame = frame_margins(window);
    const QSize room = area.size().shrunkBy(frame);
    const QSize chosen = size.boundedTo(room).expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    window->resize(chosen);
    const QSize outer = chosen.grownBy(frame);
    // A window larger than the area would get a negative offset, such as (768 - 800) / 2 = -16;
    // the zero keeps its top left corner inside.
    window->move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                 area.y() + std::max(0, (area.height() - outer.height()) / 2));
}

} // namespace platform
