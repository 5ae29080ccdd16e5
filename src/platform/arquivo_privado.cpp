#include "platform/arquivo_privado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t kGrupo = S_IWGRP | S_IXGRP;

bool estado(const QString& caminho, struct stat& st)
{
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0;
}

QString pasta_de(const QString& arquivo)
{
    return QFileInfo(arquivo).absolutePath();
}

// Whatever a shared folder's other users may have put under the name since
// (a link to another file), the mode goes to the file or folder this open
// found, never followed further.
int abrir_sem_ligacao(const QByteArray& nome, int extra)
{
    return ::open(nome.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | extra);
}

// `modo` and the folder's group (`pasta`, when shared) for the open `fd`.
// The group goes first: a non-member's change of group would clear setgid.
bool dar_modo(int fd, mode_t modo, const struct stat* pasta)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    // In a shared folder that is not setgid the system gives the maker's own
    // group; a user outside the folder's group cannot give it, and keeps his.
    if (pasta && st.st_gid != pasta->st_gid)
        (void)::fchown(fd, uid_t(-1), pasta->st_gid);
    return ::fchmod(fd, modo) == 0;
}

} // namespace

bool pasta_partilhada(const QString& pasta)
{
    struct stat st {};
    return estado(pasta, st) && S_ISDIR(st.st_mode) && (st.st_mode & kGrupo) == kGrupo;
}

unsigned modo_arquivo_em(const QString& pasta)
{
    return pasta_partilhada(pasta) ? (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP) : (S_IRUSR | S_IWUSR);
}

bool dar_modo_da_pasta(int fd, const QString& pasta, bool manter)
{
    struct stat st {};
    struct stat dir {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const bool partilhada = pasta_partilhada(pasta) && estado(pasta, dir);
    mode_t modo = modo_arquivo_em(pasta);
    if (manter)
        modo |= st.st_mode & 07777;
    // Another user's file keeps what it has: its owner gave it.
    if (st.st_uid != ::geteuid())
        return (st.st_mode & modo) == modo;
    return dar_modo(fd, modo, partilhada ? &dir : nullptr);
}

bool tornar_privado(const QString& arquivo, const QString& substituido)
{
    const QString destino = substituido.isEmpty() ? arquivo : substituido;
    mode_t modo = modo_arquivo_em(pasta_de(destino));
    struct stat anterior {};
    if (!substituido.isEmpty() && estado(substituido, anterior) && S_ISREG(anterior.st_mode))
        modo |= anterior.st_mode & 0666;
    struct stat pasta {};
    const bool partilhada = (modo & S_IWGRP) && pasta_partilhada(pasta_de(destino)) && estado(pasta_de(destino), pasta);
    const int fd = abrir_sem_ligacao(QFile::encodeName(arquivo), 0);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && dar_modo(fd, modo, partilhada ? &pasta : nullptr);
    ::close(fd);
    return ok;
}

bool criar_pasta_privada(const QString& pasta)
{
    const QByteArray nome = QFile::encodeName(pasta);
    struct stat pai {};
    const bool partilhada = pasta_partilhada(pasta_de(pasta)) && estado(pasta_de(pasta), pai);
    const mode_t modo_grupo = partilhada ? (S_IRWXG | (pai.st_mode & S_ISGID)) : 0;
    struct stat st {};
    const bool existia = ::lstat(nome.constData(), &st) == 0;
    if (existia && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
        return false;
    if (!existia && !QDir().mkpath(pasta))
        return false;
    const int fd = abrir_sem_ligacao(nome, O_DIRECTORY);
    if (fd < 0)
        return existia && ::faccessat(AT_FDCWD, nome.constData(), R_OK | W_OK | X_OK, AT_EACCESS) == 0;
    bool ok = true;
    if (!existia) {
        ok = dar_modo(fd, S_IRWXU | modo_grupo, partilhada ? &pai : nullptr);
    } else if (partilhada && ::fstat(fd, &st) == 0 && (st.st_mode & 077) == 0 && st.st_uid == ::geteuid()) {
        // A mode someone set stays; the owner's alone, as an earlier run of
        // the program gave it, follows the shared folder it stands in.
        (void)dar_modo(fd, (st.st_mode & 07777) | modo_grupo, &pai);
    }
    ::close(fd);
    // Told when this user cannot work in it (another user's, owner-only).
    return ok && ::faccessat(AT_FDCWD, nome.constData(), R_OK | W_OK | X_OK, AT_EACCESS) == 0;
}

bool criar_vazio_privado(const QString& arquivo)
{
    const unsigned modo = modo_arquivo_em(pasta_de(arquivo));
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
    if (fd < 0)
        return false;
    // The umask can only have taken bits away; this puts them back.
    struct stat pasta {};
    const bool partilhada = pasta_partilhada(pasta_de(arquivo)) && estado(pasta_de(arquivo), pasta);
    const bool ok = dar_modo(fd, modo, partilhada ? &pasta : nullptr);
    ::close(fd);
    return ok;
}

} // namespace platform
