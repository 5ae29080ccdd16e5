#include "platform/window_size.h"

#include <QLayout>
#include <QWidget>

namespace platform {

void set_starting_size(QWidget* window, int twips_width, int twips_height)
{
    if (QLayout* layout = window->layout())
        layout->activate();
    const QSize design(twips_to_pixels(twips_width), twips_to_pixels(twips_height));
    window->resize(design.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize()));
}

} // namespace platform
