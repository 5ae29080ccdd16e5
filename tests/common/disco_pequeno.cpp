/*
 * Mounts a tmpfs of a given size on a folder and fills it page by page, asking statvfs for the
 * free space before each write.
 */
#include "common/disco_pequeno.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace testsupport {

DiscoPequeno::DiscoPequeno(const QString& pasta, qint64 bytes) : pasta_(pasta)
{
    const QByteArray opcoes = "size=" + QByteArray::number(bytes) + ",mode=0755";
    ativo_ = QDir().mkpath(pasta) && ::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs",
                                             MS_NOSUID | MS_NODEV | MS_NOEXEC, opcoes.constData()) == 0;
}

DiscoPequeno::~DiscoPequeno()
{
    // MNT_DETACH takes the mount off the folder even while a file on it is still open.
    if (ativo_)
        ::umount2(QFile::encodeName(pasta_).constData(), MNT_DETACH);
}

qint64 DiscoPequeno::livres() const
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(pasta_).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

bool DiscoPequeno::enche_ate(qint64 livres_desejados)
{
    if (!ativo_)
        return false;
    QFile enchimento(QDir(pasta_).filePath(QLatin1String(nome_enchimento)));
    // Unbuffered, so each page reaches the drive before the free space is measured again.
    if (!enchimento.open(QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray pagina(4096, 'x');
    while (livres() > livres_desejados)
        if (enchimento.write(pagina) != pagina.size())
            return false;
    // A failed statvfs gives -1, which ends the loop for any target of zero or more and must not
    // pass for a full drive.
    return livres() >= 0;
}

} // namespace testsupport
