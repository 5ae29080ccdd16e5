#pragma once
// Checks that a window fits a screen: shown offscreen on a screen of the
// given size (1280x1024 for the 1024 layout, 800x600 for the 800 layout) or
// on the screen it is on,
// no visible input widget, button, label with text or radio button is
// smaller than its minimum size hint or lies outside the area its window
// (or an enclosing scroll area's content) gives it, and the window itself
// is no larger than the screen.
#include <QSize>
#include <QString>
#include <QStringList>

class QScrollArea;
class QWidget;

namespace testsupport {

inline constexpr QSize kScreen1024{1280, 1024};
inline constexpr QSize kScreen800{800, 600};

// While it lives, the windows lay themselves out and size themselves for a
// screen of this size (its width and its available area), whatever the
// offscreen screen's own size; the screen's own come back after.
class ScreenAs {
public:
    explicit ScreenAs(QSize screen);
    ~ScreenAs();
    ScreenAs(const ScreenAs&) = delete;
    ScreenAs& operator=(const ScreenAs&) = delete;
};

// The faults found, one line each ("QPushButton \"OK\": 75x3 below its minimum 40x23");
// empty when the window fits. The window is shown at the size it opens with
// (a window larger than `screen` is a fault, never shrunk to it) and left shown.
QStringList window_fit_faults(QWidget* window, QSize screen);

// The same on the screen the window shows on: the window, as the program
// opens and places it, and every checked widget in it (or the viewport of
// the scroll area holding it) lie inside the screen's available geometry.
QStringList screen_fit_faults(QWidget* window);

// GoogleTest check over window_fit_faults: one failure listing every fault, named by `what`.
void expect_window_fits(QWidget* window, QSize screen, const QString& what = {});

// What keeps a scroll area's content of `conteudo` pixels (a picture) from
// being read whole: the content at another size, a view narrower than it
// (nothing scrolls sideways), a scroll range that stops short of its foot,
// or no scroll bar to be seen where the view is shorter than it. Empty when
// every part of it can be brought into view.
QStringList scroll_reach_faults(const QScrollArea* area, QSize conteudo);

// Both layouts in turn.
void expect_window_fits_both(QWidget* window, const QString& what = {});

} // namespace testsupport
