#pragma once
// An archive job killed midway (a power cut, a crash): the job runs in a
// child process of the test, which kills itself (SIGKILL) at the point the
// test chose, and the test then looks at what it left beside the archive.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// `n` bytes no archiver can shrink (the same for the same `semente`), so
// that writing them takes many steps.
QByteArray bytes_incompressiveis(qsizetype n, quint32 semente);

// Runs `trabalho` in a child process, which calls morre_agora() at the
// point of the job where it is killed. True when the child ended so (false
// when the job ended before the kill).
bool morto_no_meio(const std::function<void()>& trabalho);
void morre_agora();

// The files of `pasta` other than the archive `nome` (printed with
// `quando`), each failing the test unless it is a work file of the
// archiver's for that archive.
QStringList restos_alem_do_arquivo(const QString& pasta, const QString& nome, const char* quando);

} // namespace testsupport
