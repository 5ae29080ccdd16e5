/*
 * Runs the module simulator in the test's own process, behind the master end of a pseudo-terminal
 * whose slave end the program opens as its port. A read notifier feeds arriving bytes to the
 * simulator; its replies, at once or after their delay, and the chunks of a stream timer all leave
 * through one output buffer. Everything hangs on the Qt event loop, so nothing is answered while
 * the thread blocks without processing events.
 */
#include "common/simulador_local.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

QString abre_pseudo_terminal(int& mestre, int& escravo)
{
    mestre = posix_openpt(O_RDWR | O_NOCTTY);
    if (mestre < 0 || grantpt(mestre) != 0 || unlockpt(mestre) != 0)
        return QString();
    const char* nome = ptsname(mestre);
    if (!nome)
        return QString();
    // Copied at once, since ptsname may return a static buffer that a later call overwrites.
    const QString caminho = QString::fromLocal8Bit(nome);
    // A slave descriptor held open here spares the master read errors while the program has the
    // port closed.
    escravo = ::open(nome, O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(escravo, &tio);
    cfmakeraw(&tio);
    tcsetattr(escravo, TCSANOW, &tio);
    // Writes happen in the same thread as reads, so a full terminal must refuse bytes instead of
    // blocking.
    fcntl(mestre, F_SETFL, fcntl(mestre, F_GETFL) | O_NONBLOCK);
    return caminho;
}

namespace {

// A test depends on what happened, never on chance: without a seed of its
// own the module's noise is the same at every run.
simulator::Options com_semente(simulator::Options opcoes)
{
    if (opcoes.seed == 0)
        opcoes.seed = 1;
    return opcoes;
}

} // namespace

SimuladorLocal::SimuladorLocal(const simulator::Options& opcoes) : modulo_(com_semente(opcoes))
{
    nome_ = std::make_unique<NomePrivado>(abre_pseudo_terminal(mestre_, escravo_));
    caminho_ = nome_->caminho();
    if (caminho_.isEmpty())
        return;
    leitor_ = std::make_unique<QSocketNotifier>(mestre_, QSocketNotifier::Read);
    QObject::connect(leitor_.get(), &QSocketNotifier::activated, [this] { le(); });
    escritor_ = std::make_unique<QSocketNotifier>(mestre_, QSocketNotifier::Write);
    // A descriptor with room is always ready to write: enabled with nothing pending, this notifier
    // would fire without pause.
    escritor_->setEnabled(false);
    QObject::connect(escritor_.get(), &QSocketNotifier::activated, [this] { envia({}); });
    fluxo_.setInterval(20);
    QObject::connect(&fluxo_, &QTimer::timeout, [this] {
        if (modulo_.stream() == simulator::ModuleSimulator::Stream::None)
            return;
        envia(modulo_.next_stream_chunk());
        fluxo_.setInterval(modulo_.stream_interval_ms());
    });
    fluxo_.start();
}

SimuladorLocal::~SimuladorLocal()
{
    nome_.reset();
    leitor_.reset();
    escritor_.reset();
    if (escravo_ >= 0)
        ::close(escravo_);
    if (mestre_ >= 0)
        ::close(mestre_);
}

void SimuladorLocal::le()
{
    char buf[65536];
    const ssize_t n = ::read(mestre_, buf, sizeof buf);
    if (n <= 0)
        return;
    const QByteArray bytes(buf, static_cast<int>(n));
    recebido_ += bytes;
    // Feed command by command so that each reply is known by its command.
    for (const simulator::Reply& r : modulo_.feed(bytes)) {
        QByteArray resposta = r.bytes;
        // A reply of 8 bytes or fewer is neither counted nor passed to altera_epoca.
        const bool epoca = !modulo_.history().isEmpty() && modulo_.history().back() == 'R'
                           && resposta.size() > 8;
        if (epoca) {
            ++respostas_R_;
            if (altera_epoca)
                resposta = altera_epoca(respostas_R_, resposta);
        }
        if (r.delay_ms > 0)
            QTimer::singleShot(r.delay_ms, [this, resposta] { envia(resposta); });
        else
            envia(resposta);
    }
}

void SimuladorLocal::envia(const QByteArray& bytes)
{
    // New bytes join the end, so they never overtake those still waiting. With 10 pending and 6
    // accepted, 4 stay and the write notifier resumes them.
    pendente_ += bytes;
    while (!pendente_.isEmpty()) {
        const ssize_t n = ::write(mestre_, pendente_.constData(), static_cast<size_t>(pendente_.size()));
        if (n <= 0)
            break;
        pendente_.remove(0, static_cast<int>(n));
    }
    if (escritor_)
        escritor_->setEnabled(!pendente_.isEmpty());
}

} // namespace testsupport
