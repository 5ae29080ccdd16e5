#pragma once
// Files that hold patient data are the owner's alone: created 0600, in
// folders created 0700, whatever the process umask would have given them.
#include <QString>

namespace platform {

// Gives an existing file the mode 0600. False when it could not.
bool tornar_privado(const QString& arquivo);
// Creates `pasta` (and its parents) and gives `pasta` itself the mode 0700.
bool criar_pasta_privada(const QString& pasta);
// Creates `arquivo` empty with the mode 0600; false when it already exists
// or cannot be created. Writers that only open existing files (SQLite's
// VACUUM INTO) then keep that mode.
bool criar_vazio_privado(const QString& arquivo);

} // namespace platform
