#pragma once
// The error a failed checked write reports in the system's error boxes: a
// drive that took less than it was given is "Disk full" (61), the
// system's error for a full drive; anything else (a folder that is not there,
// no permission) is "Path/File access error" (75).
#include <QString>

#include <cerrno>
#include <cstring>

namespace platform {

struct ErroGravacao {
    int numero;
    QString descricao;
};

// Whether the reason grava_arquivo_conferido gave is the drive's want of
// room: no space, a quota, a file-size limit. Qt names a full drive in
// its own words; the others come from the system's error texts.
inline bool motivo_disco_cheio(const QString& motivo)
{
    if (motivo == QLatin1String("No space left on device"))
        return true;
    for (int numero : {ENOSPC, EFBIG, EDQUOT})
        if (motivo == QString::fromLocal8Bit(std::strerror(numero)).trimmed())
            return true;
    return false;
}

inline ErroGravacao erro_gravacao(const QString& motivo)
{
    if (motivo_disco_cheio(motivo))
        return {61, QStringLiteral("Disk full")};
    return {75, QStringLiteral("Path/File access error")};
}

} // namespace platform
