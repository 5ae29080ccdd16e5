/*
 * Builds a group-shared folder under a path every user can pass through, and checks what another
 * user may do in it. Mode, group and owner are read directly with lstat, while the access checks
 * are really attempted in a Filho child running as that user, so the kernel gives the answer.
 */
#include "pasta_de_dois_usuarios.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace dois_usuarios {

namespace {

// Whether every user may pass through `pasta` and each folder above it.
bool atravessavel(const QString& pasta)
{
    // Climbs one folder a turn, for example /tmp/a, /tmp, then /, and stops at the first that
    // lacks the execute bit for others.
    for (QString p = QDir::cleanPath(QDir(pasta).absolutePath());; p = QFileInfo(p).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_IXOTH))
            return false;
        if (p == QLatin1String("/"))
            return true;
    }
}

} // namespace

PastaPartilhada::PastaPartilhada(gid_t grupo)
{
    QString base = QDir::tempPath();
    if (!atravessavel(base))
        base = QStringLiteral("/tmp");
    QByteArray modelo = QFile::encodeName(base + QStringLiteral("/quorvel-partilhada-XXXXXX"));
    if (!::mkdtemp(modelo.data()))
        return;
    raiz_ = QFile::decodeName(modelo);
    dados_ = raiz_ + QStringLiteral("/dados");
    const QByteArray dados = QFile::encodeName(dados_);
    // mkdtemp makes the root 0700, so 0711 lets others through without listing it. The data
    // folder's mode comes last because chown may clear the setgid bit, which hands the folder's
    // group to new files; chmod also ignores the umask.
    ok_ = atravessavel(base) && ::chmod(modelo.constData(), 0711) == 0 && ::mkdir(dados.constData(), 0) == 0 &&
          ::chown(dados.constData(), 0, grupo) == 0 && ::chmod(dados.constData(), 02770) == 0;
}

PastaPartilhada::~PastaPartilhada()
{
    // An empty QDir path means the current directory, which must not be removed when mkdtemp
    // failed.
    if (!raiz_.isEmpty())
        QDir(raiz_).removeRecursively();
}

unsigned modo(const QString& caminho)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

gid_t grupo(const QString& caminho)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
}

uid_t dono(const QString& caminho)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// False also covers a child that could not become the user ('U') or never reported ('\0').
bool abre_como(const OutroUsuario& usuario, const QString& arquivo)
{
    const Filho filho(
        [nome = QFile::encodeName(arquivo)] {
            const int fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC);
            return fd >= 0 && ::close(fd) == 0 ? 'S' : 'N';
        },
        &usuario);
    return filho.resposta() == 'S';
}

bool grava_em_como(const OutroUsuario& usuario, const QString& pasta)
{
    const Filho filho(
        [nome = QFile::encodeName(QDir(pasta).filePath(QStringLiteral("COPIA-DO-OUTRO.PDF")))] {
            const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return fd >= 0 && ::close(fd) == 0 && ::unlink(nome.constData()) == 0 ? 'S' : 'N';
        },
        &usuario);
    return filho.resposta() == 'S';
}

} // namespace dois_usuarios
