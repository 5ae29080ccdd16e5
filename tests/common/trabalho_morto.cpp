/*
 * Runs a job in a forked child that dies by SIGKILL, then lets the parent check the files left on
 * disk. Since the child has its own copy of memory, only what it wrote outside, such as files,
 * reaches the parent.
 */
#include "common/trabalho_morto.h"

#include "platform/zip_archive.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

QByteArray bytes_incompressiveis(qsizetype n, quint32 semente)
{
    QByteArray bytes(n, Qt::Uninitialized);
    quint32 x = semente;
    for (char& c : bytes) {
        // Arithmetic wraps at 32 bits, and the top byte is used because the low bits repeat
        // soonest. Seed 0 gives 0x00, then 0xD3.
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return bytes;
}

void morre_agora() { ::kill(::getpid(), SIGKILL); }

bool morto_no_meio(const std::function<void()>& trabalho)
{
    const pid_t filho = ::fork();
    if (filho < 0)
        return false;
    if (filho == 0) {
        trabalho();
        ::_exit(0);  // not killed: the caller says so
    }
    int estado = 0;
    if (::waitpid(filho, &estado, 0) != filho)
        return false;
    // A normal exit or death by another signal, such as a crash, gives false.
    return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
}

QStringList restos_alem_do_arquivo(const QString& pasta, const QString& nome, const char* quando)
{
    QStringList restos = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    restos.removeAll(nome);
    for (const QString& r : restos)
        EXPECT_TRUE(r.startsWith(nome + platform::kSufixoParcial)) << r.toStdString();
    std::printf("[ left beside %s, killed %s: %s ]\n", qPrintable(nome), quando, qPrintable(restos.join(", ")));
    return restos;
}

} // namespace testsupport
