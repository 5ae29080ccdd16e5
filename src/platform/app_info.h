#pragma once
// Names the program shows of itself.
#include <QString>

namespace platform {

// Title of message boxes that give none, tip of the tray icon.
inline QString app_title() { return QStringLiteral("Quorvel"); }

// Caption of the main window.
inline QString main_window_caption() { return QStringLiteral("Software de Audiometria de Tronco Cerebral"); }

} // namespace platform
