/*
 * Mounts a size-limited tmpfs, measures its free space and fills it, so tests can meet a full
 * drive. The constructor never throws on a refused mount but leaves ativa_ false and the reason in
 * erro_, so a test asks ativa() first.
 */
#include "common/unidade_pequena.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testsupport {

UnidadePequena::UnidadePequena(const QString& pasta, quint64 bytes) : pasta_(QDir(pasta).absolutePath())
{
    if (!QDir().mkpath(pasta_)) {
        erro_ = "cannot create " + pasta_.toStdString();
        return;
    }
    const QByteArray opcoes = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(pasta_).constData(), "tmpfs", MS_NOSUID | MS_NODEV, opcoes.constData())
        != 0) {
        erro_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
        QDir().rmdir(pasta_);
        return;
    }
    ativa_ = true;
}

UnidadePequena::~UnidadePequena()
{
    // A plain unmount fails while a file on the drive is still open; the lazy one detaches it from
    // the tree at once, so the folder can be removed.
    if (ativa_ && ::umount2(QFile::encodeName(pasta_).constData(), 0) != 0)
        ::umount2(QFile::encodeName(pasta_).constData(), MNT_DETACH);
    QDir().rmdir(pasta_);
}

QRegularExpression padrao_sem_espaco(const QString& pasta)
{
    // `pasta` enters the pattern as it is, so special characters in it must come escaped.
    return QRegularExpression(QStringLiteral("^Não há espaço livre suficiente em ") + pasta
                              + QStringLiteral(": são necessários ([0-9]+) MB e há ([0-9]+) MB livres\\.$"));
}

quint64 UnidadePequena::livre() const
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(pasta_).constData(), &st) != 0)
        return 0;
    // f_bavail counts blocks of f_frsize bytes.
    return quint64(st.f_bavail) * st.f_frsize;
}

bool UnidadePequena::encher(quint64 deixar)
{
    if (!ativa_)
        return false;
    const QByteArray caminho = QFile::encodeName(QDir(pasta_).filePath(QStringLiteral("enchimento")));
    const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Blocks while more than `deixar` stays free, then smaller ones down to
    // a page: the drive ends with at most `deixar` bytes free.
    static const QByteArray bloco(64 * 1024, '\0');
    // With 100 KB free and `deixar` 0, it writes 64 KB and then the remaining 36 KB. With 12288
    // free and `deixar` 10000, the 2288 to go are under a page, so n halves from 65536 down to
    // 2048 and the loop ends with nothing written.
    for (qsizetype n = bloco.size(); n >= 4096;) {
        if (livre() <= deixar)
            break;
        const quint64 falta = livre() - deixar;
        const qsizetype passo = qsizetype(std::min<quint64>(quint64(n), falta));
        if (passo < 4096 || ::write(fd, bloco.constData(), size_t(passo)) != passo)
            n /= 2;
    }
    ::close(fd);
    // Allows one page over `deixar`, since less than a page is not written: 12288 passes for
    // 10000.
    return livre() <= deixar + 4096;
}

} // namespace testsupport
