#pragma once
// Files that hold patient data are the owner's alone: created 0600, in
// folders created 0700, whatever the process umask would have given them.
// In a folder its group may write (an administrator's folder shared by the
// clinic's users, usually setgid) what the program makes there is the
// group's too, read and write, so that every user's copy of the program can
// hold the data folder, open its database and file report copies. A mode
// someone set on an existing file or folder is never narrowed.
#include <QString>

namespace platform {

// Whether the group of `pasta` may write into it (and pass through it).
bool pasta_partilhada(const QString& pasta);
// The mode of a file the program makes in `pasta`: 0600, or 0660 in a
// shared folder.
unsigned modo_arquivo_em(const QString& pasta);

// Gives the open file `fd`, made in `pasta`, the mode the folder asks for
// (modo_arquivo_em, the folder's group in a shared folder); `manter` keeps
// the bits it has besides. Another user's file is left as it is: true when
// it already has those bits.
bool dar_modo_da_pasta(int fd, const QString& pasta, bool manter);
// Gives an existing file the mode its folder asks for (modo_arquivo_em; in
// a shared folder also the folder's group). `substituido`: the file it is
// about to replace (a compacted or restored database); the read and write
// bits set on that one stay set. False when the mode could not be given.
bool tornar_privado(const QString& arquivo, const QString& substituido = QString());
// Creates `pasta` (and its parents) and gives `pasta` itself the mode 0700,
// or 0770 with the parent's group (setgid as the parent) when the parent is
// shared. An existing folder keeps its mode: only one that is the owner's
// alone, this user's, in a shared parent is opened to the group. False when
// there is no such folder afterwards.
bool criar_pasta_privada(const QString& pasta);
// Creates `arquivo` empty with the mode of its folder (modo_arquivo_em);
// false when it already exists or cannot be created. Writers that only
// open existing files (SQLite's VACUUM INTO) then keep that mode.
bool criar_vazio_privado(const QString& arquivo);

} // namespace platform
