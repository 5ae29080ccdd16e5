#pragma once
// The module simulator as a separate program on a pseudo-terminal, for
// the tests that go through a real serial port; and the settings that
// point the program's serial ports at it.
#include "common/test_support.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

class SimulatorProcess {
public:
    // Starts the simulator with the given options (seed 1 when they name
    // none); path() is empty when it did not start. The program reaches it
    // by a name of the test's own (`NomePrivado`), gone with the simulator.
    explicit SimulatorProcess(const QStringList& options = {});
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;
    QString path() const { return path_; }
    bool running() const { return !path_.isEmpty(); }

private:
    QProcess process_;
    std::unique_ptr<NomePrivado> nome_;
    QString path_;
};

// Port n resolves to `device_path` (the settings' key of the port).
void configure_port(int numero, const QString& device_path);
// Ports 1..15 resolve to paths that do not exist, so that the system's own
// serial devices never take part in a test.
void configure_no_ports();

// The messages of one command (its letter, "C" for the configuration block)
// that the simulator wrote to its journal (`--journal=`), in the order
// received, each as its bytes after the letter. Lines received outside the
// calibration mode carry "[fora] " first; they count like any other.
QList<QList<int>> mensagens_recebidas(const QString& diario, char comando);

// The journal's lines, in the order received, without the barrier marks below.
QStringList linhas_diario(const QString& diario);

// A barrier through the module's port, for a test that asserts that nothing
// more reached the module: a byte no sender of the program uses is written
// to the port `porta` (the path the program opens) after whatever the
// program wrote there, and the simulator journals bytes in the order they
// arrive. Waits until the journal holds the mark, then gives its lines
// without the marks (a failure of the test when the mark never came).
QStringList diario_apos_barreira(const QString& porta, const QString& diario);

} // namespace testsupport
