#include "app/trava_pasta_dados.h"

#include "platform/arquivo_privado.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Open-file-description locks: held by this open of the file (two opens in
// one process are two holders, as two copies are), released when it is
// closed or the process ends, and passed on to the file server of a shared
// folder like any record lock.
bool trava(int fd, short tipo)
{
    struct flock f {};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    f.l_start = 0;
    f.l_len = 0;
    int r;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &f);
    while (r == -1 && errno == EINTR);
    return r == 0;
}

// Waits for a shared hold: a copy that holds the folder alone is sweeping
// at its start, which ends in a moment.
bool espera_partilhada(int fd)
{
    struct flock f {};
    f.l_type = F_RDLCK;
    f.l_whence = SEEK_SET;
    int r;
    do
        r = ::fcntl(fd, F_OFD_SETLKW, &f);
    while (r == -1 && errno == EINTR);
    return r == 0;
}

} // namespace

TravaPastaDados::TravaPastaDados(const QString& pasta_dados, bool esperar)
    : caminho_(QDir(pasta_dados).filePath(QLatin1String(kArquivo)))
{
    const QByteArray nome = QFile::encodeName(caminho_);
    fd_ = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                 platform::modo_arquivo_em(pasta_dados));
    bool manter = false;
    if (fd_ < 0 && errno == EEXIST) {
        // One an earlier run made the owner's alone follows a shared folder;
        // a mode someone set is only ever widened here.
        manter = true;
        fd_ = ::open(nome.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    }
    bool so_leitura = false;
    if (fd_ < 0 && manter && (errno == EACCES || errno == EROFS)) {
        // Another user's lock file this one may only read: a shared hold
        // still keeps others from taking the folder alone, but this copy
        // can never take it alone.
        motivo_ = QString::fromLocal8Bit(std::strerror(errno));
        fd_ = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        so_leitura = fd_ >= 0;
    }
    if (fd_ < 0) {
        if (motivo_.isEmpty())
            motivo_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (!so_leitura)
        platform::dar_modo_da_pasta(fd_, pasta_dados, manter);
    if (!so_leitura && trava(fd_, F_WRLCK)) {
        sozinha_ = true;
        return;
    }
    if (!esperar || !espera_partilhada(fd_)) {
        ::close(fd_);
        fd_ = -1;
    }
}

TravaPastaDados::~TravaPastaDados()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TravaPastaDados::partilhar()
{
    if (fd_ >= 0 && sozinha_ && trava(fd_, F_RDLCK))
        sozinha_ = false;
}

bool TravaPastaDados::tomar_sozinha()
{
    // A refused change leaves the lock this open held: the shared hold stays.
    if (fd_ >= 0 && !sozinha_ && trava(fd_, F_WRLCK))
        sozinha_ = true;
    return fd_ >= 0 && sozinha_;
}
