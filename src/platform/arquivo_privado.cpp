#include "platform/arquivo_privado.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool tornar_privado(const QString& arquivo)
{
    return ::chmod(QFile::encodeName(arquivo).constData(), S_IRUSR | S_IWUSR) == 0;
}

bool criar_pasta_privada(const QString& pasta)
{
    if (!QDir().mkpath(pasta))
        return false;
    return ::chmod(QFile::encodeName(pasta).constData(), S_IRWXU) == 0;
}

bool criar_vazio_privado(const QString& arquivo)
{
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    ::close(fd);
    // The umask can only have taken bits away; this puts the owner's back.
    return tornar_privado(arquivo);
}

} // namespace platform
