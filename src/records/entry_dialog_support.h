#pragma once
// What the entry dialogs share: the masked date box, the colour scheme they
// copy from the records window, the status-bar hints and the main window
// maximised while they load.
class QLineEdit;
class QWidget;

namespace entry_dialog {

// A date box with the mask "##/##/####" and "_" as the prompt character.
QLineEdit* make_date_box(QWidget* parent);

// Colours a dialog after the records window (entry_hooks::colours): boxes
// and lists as its patient combo, labels on its caption labels' back
// colour. Without the hook the toolkit's palette stays.
void apply_colours(QWidget* dialog);

// The status-bar hint of a control: shown (entry_hooks::status_hint) when
// the mouse comes over it; with `as_tooltip` it is its tool tip too.
void set_hint(QWidget* control, const QString& hint, bool as_tooltip = false);

// The entry dialogs and the patient search maximise the main window (the
// visible top-level main window, when there is one) as they load.
void maximize_main_window();

// Puts a window in the middle of the screen its opener is on (the primary
// screen without one), whatever its opener's place: the requester windows
// open there whether the records window, the consultation dialog or a
// not yet shown list opened them.
void center_on_screen(QWidget* window);

} // namespace entry_dialog
