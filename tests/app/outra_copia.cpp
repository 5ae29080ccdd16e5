/*
 * Forks a child that does one piece of work and then stays alive, so that a lock it took remains
 * held. One pipe carries its result byte back, the other keeps it blocked until the parent closes
 * its end. What the child opened therefore lasts as long as the Filho that started it.
 */
#include "outra_copia.h"

#include "platform/prompts.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace outras_copias {

QStringList ditos_do_inicio(const platform::PromptScript& script)
{
    QStringList ditos = script.message_texts();
    ditos.removeAll(QStringLiteral("Error 53 (File not found) in procedure gsub_carrega_arquivo_dat of Módulo bas__22_DAT"));
    return ditos;
}

QString sem_troca_de_usuario()
{
    return ::geteuid() == 0 ? QString() : QStringLiteral("starting a process as another user needs the superuser");
}

Filho::Filho(const std::function<char()>& no_filho, const OutroUsuario* usuario)
{
    int pronto[2];
    int fim[2];
    if (::pipe2(pronto, O_CLOEXEC) != 0)
        return;
    if (::pipe2(fim, O_CLOEXEC) != 0) {
        ::close(pronto[0]);
        ::close(pronto[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(pronto[0]);
        ::close(fim[1]);
        // Groups go first and the uid last, since a process that has given up the superuser's uid
        // may no longer change its groups; 'U' is reported when a step fails.
        char sinal = 'U';
        if (!usuario || (::setgroups(1, &usuario->gid) == 0 && ::setgid(usuario->gid) == 0 &&
                         ::setuid(usuario->uid) == 0))
            sinal = no_filho();
        if (::write(pronto[1], &sinal, 1) != 1)
            ::_exit(2);
        // The child closed its own copy of fim[1] above; with it open, this read would never meet
        // end of file.
        char c;
        while (::read(fim[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(pronto[1]);
    ::close(fim[0]);
    fim_ = fim[1];
    if (pid_ < 0) {
        ::close(pronto[0]);
        return;
    }
    // Blocks until the child reports, so its work is done when the constructor returns; a child
    // that dies first leaves n at 0 and the answer at '\0'.
    ssize_t n;
    do
        n = ::read(pronto[0], &resposta_, 1);
    while (n < 0 && errno == EINTR);
    ::close(pronto[0]);
    if (n != 1)
        resposta_ = '\0';
}

Filho::~Filho()
{
    if (fim_ >= 0)
        ::close(fim_);  // the child reads the end of its pipe and ends
    if (pid_ > 0) {
        int estado = 0;
        while (::waitpid(pid_, &estado, 0) < 0 && errno == EINTR) {
        }
    }
}

OutraCopiaEmOutroProcesso::OutraCopiaEmOutroProcesso(const QString& pasta, const OutroUsuario* usuario)
    : filho_(
          [arquivo = QFile::encodeName(QDir(pasta).filePath(QLatin1String(TravaPastaDados::kArquivo)))] {
              // Only calls that are safe after a fork.
              const int fd = ::open(arquivo.constData(), O_RDWR | O_CLOEXEC);
              // At once: a copy of the program would wait while the folder
              // is held alone, and the test would wait with it.
              struct flock f {};
              // With l_start and l_len zero the lock covers the whole file; fd stays open because
              // closing it would release the lock.
              f.l_type = F_RDLCK;
              f.l_whence = SEEK_SET;
              return (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &f) == 0) ? 'S' : 'N';
          },
          usuario)
{
}

std::unique_ptr<OutraCopia> outra_copia(Onde onde, const QString& pasta)
{
    if (onde == Onde::OutroProcesso)
        return std::make_unique<OutraCopiaEmOutroProcesso>(pasta);
    return std::make_unique<OutraCopiaNoProcesso>(pasta);
}

const char* nome(Onde onde) { return onde == Onde::OutroProcesso ? "another process" : "another holder in this process"; }

} // namespace outras_copias
