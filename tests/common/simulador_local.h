#pragma once
// The module simulator's logic served in this process on a pseudo-terminal:
// the waits of a run process events, so it answers while the run waits,
// and every byte it receives can be read back and its replies altered.
#include "common/test_support.h"
#include "module_simulator.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace testsupport {

// A raw pseudo-terminal with a non-blocking master end: the path of its
// slave end ("" when none could be opened) and both descriptors.
QString abre_pseudo_terminal(int& mestre, int& escravo);

// The program reaches it by a name of the test's own (`NomePrivado`), gone
// with the simulator. `altera_epoca` may change the k-th reply to "R" (k
// from 1) before it goes out. Options without a seed get seed 1.
class SimuladorLocal {
public:
    explicit SimuladorLocal(const simulator::Options& opcoes = simulator::Options());
    ~SimuladorLocal();
    QString caminho() const { return caminho_; }
    simulator::ModuleSimulator& modulo() { return modulo_; }
    QByteArray recebido() const { return recebido_; }  // every byte the program sent
    std::function<QByteArray(int k, QByteArray epoca)> altera_epoca;

private:
    void le();
    void envia(const QByteArray& bytes);
    simulator::ModuleSimulator modulo_;
    int mestre_ = -1, escravo_ = -1;
    QString caminho_;
    std::unique_ptr<NomePrivado> nome_;
    std::unique_ptr<QSocketNotifier> leitor_, escritor_;
    QTimer fluxo_;  // EEG frames and impedance readings, as the program streams them
    QByteArray pendente_, recebido_;
    int respostas_R_ = 0;
};

} // namespace testsupport
