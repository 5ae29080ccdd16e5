/*
 * Helpers for the look and placing of the entry dialogs, each usable without the others. Colours
 * and status-bar hints come and go through the entry_hooks callbacks, which are tested before each
 * use, so a dialog also works where they are not set.
 */
#include "records/entry_dialog_support.h"

#include "records/entry_hooks.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>

namespace entry_dialog {

QLineEdit* make_date_box(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    // With this mask text() drops the blanks but keeps the slashes, so an untouched box returns
    // "//" and a test for empty text does not detect it.
    box->setInputMask(QStringLiteral("99/99/9999;_"));
    return box;
}

void apply_colours(QWidget* dialog)
{
    if (!entry_hooks::colours)
        return;
    const entry_hooks::records_colours c = entry_hooks::colours();
    auto paint = [](QWidget* w, const QString& back, const QString& fore) {
        // With no colour given the widget's palette is not set at all, so it goes on following its
        // parent and the application.
        if (back.isEmpty() && fore.isEmpty())
            return;
        QPalette p = w->palette();
        if (!back.isEmpty()) {
            // Base is the background of boxes and lists and Window that of labels; setting both
            // lets one function serve all of them. Text and WindowText pair up likewise.
            p.setColor(QPalette::Base, QColor(back));
            p.setColor(QPalette::Window, QColor(back));
        }
        if (!fore.isEmpty()) {
            p.setColor(QPalette::Text, QColor(fore));
            p.setColor(QPalette::WindowText, QColor(fore));
        }
        w->setPalette(p);
    };
    // The search goes down through all nested children, so controls must exist before this is
    // called; the dialog's own palette is not changed.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QAbstractItemView*>(w))
            paint(w, c.combo_back, c.combo_fore);
        else if (auto* label = qobject_cast<QLabel*>(w)) {
            // A framed label shows data, coloured as the records window's
            // address label; the others are captions.
            if (label->frameShape() != QFrame::NoFrame)
                paint(w, c.address_back, c.address_fore);
            else
                paint(w, c.label_back, QString());
        }
    }
}

namespace {

// Reads the hint from the control at each event, so a changed text shows at the next mouse
// movement. Nothing is done when the mouse leaves. Returning false lets the control receive the
// event as usual.
class hint_filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) && entry_hooks::status_hint)
            entry_hooks::status_hint(watched->property("entry_hint").toString());
        return false;
    }
};

} // namespace

void maximize_main_window()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
            // Adding the flag keeps the window's other state flags, and the search ends at the
            // first visible main window.
            w->setWindowState(w->windowState() | Qt::WindowMaximized);
            return;
        }
    }
}

void set_hint(QWidget* control, const QString& hint, bool as_tooltip)
{
    // One filter, owned by the application object, serves every control, so the QApplication must
    // exist before the first call.
    static hint_filter* filter = new hint_filter(qApp);
    control->setProperty("entry_hint", hint);
    control->removeEventFilter(filter);
    control->installEventFilter(filter);
    if (as_tooltip)
        control->setToolTip(hint);
}

void center_on_screen(QWidget* window)
{
    const QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen* screen = opener ? opener->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // move() places the corner of the frame, so the frame's rectangle is centred and not the
    // client area. An available area of 1920 by 1040 at 0,0 puts a 400 by 300 frame at 760,370.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace entry_dialog
