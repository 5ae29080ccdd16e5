/*
 * Starts the simulator as a child process, points the program's serial port settings at chosen
 * paths, and reads back the journal the simulator writes. The first line the child prints is taken
 * as its port path and given a private name, which tests can pass to configure_port. The journal
 * is read afresh at each call and shows only what was written by then, so a test that expects
 * silence needs the barrier first. A journal that cannot be opened reads as empty.
 */
#include "common/simulator_process.h"

#include "config/settings_keys.h"
#include "platform/registry.h"

#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

SimulatorProcess::SimulatorProcess(const QStringList& options)
{
    process_.setProgram(tools_dir() + QStringLiteral("/quorvel_module_simulator"));
    // A test depends on what happened, never on chance: without a seed of
    // its own the module's noise and epochs are the same at every run.
    QStringList arguments = options;
    const bool semeado = std::any_of(options.cbegin(), options.cend(),
                                     [](const QString& o) { return o.startsWith(QLatin1String("--seed=")); });
    if (!semeado)
        arguments << QStringLiteral("--seed=1");
    process_.setArguments(arguments);
    process_.start();
    if (!process_.waitForStarted(5000))
        return;
    // Waits in slices of 200 ms for a whole line, since a partial one would give a cut path; a
    // child that exits early ends the loop too.
    while (!process_.canReadLine() && process_.state() == QProcess::Running)
        process_.waitForReadyRead(200);
    nome_ = std::make_unique<NomePrivado>(QString::fromLocal8Bit(process_.readLine()).trimmed());
    path_ = nome_->caminho();
}

SimulatorProcess::~SimulatorProcess()
{
    nome_.reset();
    // The child gets 2 seconds to quit by itself before it is killed; the last wait lets it be
    // gone before process_ is destroyed.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(2000))
            process_.kill();
        process_.waitForFinished(2000);
    }
}

void configure_port(int numero, const QString& device_path)
{
    // An empty path would hand the port to the system's own devices.
    if (device_path.isEmpty())
        ADD_FAILURE() << "the module simulator did not start (QUORVEL_TOOLS_DIR: " << tools_dir().toStdString() << ")";
    platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::PORTAS_SERIAIS, chave::porta_serial(numero),
                                       device_path);
}

void configure_no_ports()
{
    for (int n = 1; n <= 15; ++n)
        configure_port(n, QStringLiteral("/nonexistent/quorvel-port-%1").arg(n));
}

QList<QList<int>> mensagens_recebidas(const QString& diario, char comando)
{
    QList<QList<int>> r;
    QFile f(diario);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (QString linha : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        linha.remove(QStringLiteral("[fora] "));
        const QStringList partes = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The whole first word must match: for 'C', "[fora] C 1 2" gives {1, 2}, a bare "C" gives
        // an empty list, and "C1" is skipped.
        if (partes.value(0) != QString(QLatin1Char(comando)))
            continue;
        QList<int> bytes;
        for (qsizetype i = 1; i < partes.size(); ++i)
            bytes << partes.at(i).toInt();
        r << bytes;
    }
    return r;
}

namespace {

// The simulator journals a byte it does not know by its number, and answers nothing.
const char kMarcaBarreira = '~';
bool e_marca(QString linha)
{
    linha.remove(QStringLiteral("[fora] "));
    // '~' is 126, so a mark is a line holding just "126"; a message with that byte in it, such as
    // "C 126", is kept.
    return linha == QString::number(int(kMarcaBarreira));
}

QStringList todas_linhas(const QString& diario)
{
    QFile f(diario);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QStringList linhas_diario(const QString& diario)
{
    QStringList r = todas_linhas(diario);
    r.removeIf(e_marca);
    return r;
}

QStringList diario_apos_barreira(const QString& porta, const QString& diario)
{
    const auto marcas = [&] {
        const QStringList l = todas_linhas(diario);
        return std::count_if(l.cbegin(), l.cend(), e_marca);
    };
    // Counted before the write, so that marks of earlier barriers do not end the wait: with 2 in
    // the journal, it lasts until a third.
    const auto antes = marcas();
    const int fd = ::open(QFile::encodeName(porta).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        ADD_FAILURE() << "the module's port " << porta.toStdString() << " could not be opened for the barrier";
        return linhas_diario(diario);
    }
    const bool escrito = ::write(fd, &kMarcaBarreira, 1) == 1;
    ::close(fd);
    EXPECT_TRUE(escrito) << "the barrier mark was not written to " << porta.toStdString();
    // A failed write skips the wait, which could only run out its 30 seconds.
    if (escrito && !QTest::qWaitFor([&] { return marcas() > antes; }, 30000))
        ADD_FAILURE() << "the simulator never journaled the barrier mark";
    return linhas_diario(diario);
}

} // namespace testsupport
