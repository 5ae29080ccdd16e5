#pragma once
// The error a failed checked write reports in the system's error boxes: a
// drive without room for what it was given (no space, a quota, a file-size
// limit) is "Disk full" (61), the system's error for a full drive; anything
// else (a folder that is not there, no permission) is "Path/File access
// error" (75). The drive is told by the system's error number of the write
// that failed, never by its text: Qt and the C library word that text in
// the operator's language.
#include <QString>

#include <cerrno>

namespace platform {

struct ErroGravacao {
    int numero;
    QString descricao;
};

// Whether the system's error number `numero` (errno) says the drive had
// no room for the write.
inline bool motivo_disco_cheio(int numero)
{
    return numero == ENOSPC || numero == EFBIG || numero == EDQUOT;
}

inline ErroGravacao erro_gravacao(int numero)
{
    if (motivo_disco_cheio(numero))
        return {61, QStringLiteral("Disk full")};
    return {75, QStringLiteral("Path/File access error")};
}

// The text that says a folder lacks the room a job needs there, before the
// job writes anything: "Não há espaço livre suficiente em <pasta>: são
// necessários N MB e há M MB livres." (the need rounded up, the free space
// down, to whole megabytes).
QString texto_sem_espaco(const QString& pasta, quint64 necessario, quint64 livre);

} // namespace platform
