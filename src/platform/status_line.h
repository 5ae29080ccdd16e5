#pragma once
// The main window's status bar as the other windows see it: panel 1 is
// the hint and status line every window writes, panel 2 the dB scale.
// The main window installs itself as the sink; before that (and in tests
// without a main window) the texts are only kept.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Panels of the status bar, numbered as the system numbers them.
enum StatusPanel : int { PAINEL_DICA = 1, PAINEL_ESCALA_DB = 2 };

// Writes the text of a panel (1 or 2); each write replaces the whole text.
void gsub__escreve_status(int panel, const QString& text);
// The last text written to a panel.
QString status_text(int panel);

// Writes the hint line (panel 1): what every window calls from the
// mouse-move of a control.
inline void gsub__escreve_dica(const QString& hint) { gsub__escreve_status(PAINEL_DICA, hint); }

// Makes `control` write `hint` into the hint line whenever the mouse moves
// over it (the control keeps the filter; it goes with the control).
void instala_dica(QWidget* control, const QString& hint);

// Where the texts go: installed by the main window, removed with it.
using StatusSink = std::function<void(int panel, const QString& text)>;
void set_status_sink(StatusSink sink);

} // namespace platform
