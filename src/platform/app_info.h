#pragma once
// Names the program shows of itself.
#include "platform/string_table.h"

#include <QString>

namespace platform {

// Title of message boxes that give none, tip of the tray icon.
inline QString app_title() { return QStringLiteral("Quorvel"); }

// Caption of the main window (the string table's first entry).
inline QString main_window_caption() { return LoadResString(1); }

} // namespace platform
