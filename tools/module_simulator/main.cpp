// The module simulator on a pseudo-terminal: prints the terminal's path on
// the first line of its output, then answers the program that opens that
// path as a KELTO module would, until it is ended.
#include "module_simulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Bytes waiting to go out of the master side, written as the terminal takes them.
class Outbox {
public:
    explicit Outbox(int fd) : fd_(fd), notifier_(fd, QSocketNotifier::Write)
    {
        notifier_.setEnabled(false);
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { flush(); });
    }
    void send(const QByteArray& bytes)
    {
        pending_.append(bytes);
        flush();
    }

private:
    void flush()
    {
        while (!pending_.isEmpty()) {
            const ssize_t n = ::write(fd_, pending_.constData(), static_cast<size_t>(pending_.size()));
            if (n <= 0)
                break;
            pending_.remove(0, static_cast<int>(n));
        }
        notifier_.setEnabled(!pending_.isEmpty());
    }
    int fd_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A simulator left behind by a test that crashed ends with its parent.
    prctl(PR_SET_PDEATHSIG, SIGTERM);

    if (app.arguments().contains(QStringLiteral("--help"))) {
        std::printf("%s", qPrintable(simulator::usage()));
        return 0;
    }
    QString error;
    const auto options = simulator::parse_options(app.arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", qPrintable(error), qPrintable(simulator::usage()));
        return 2;
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("posix_openpt");
        return 1;
    }
    const char* name = ptsname(master);
    if (!name) {
        std::perror("ptsname");
        return 1;
    }
    const QByteArray path(name);
    // Holding the slave side open keeps the master readable while no
    // program has the port open, and lets us put the line in raw mode
    // (no echo, no line editing, every byte passes).
    const int slave = ::open(path.constData(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::perror("open slave");
        return 1;
    }
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tcsetattr(slave, TCSANOW, &tio);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    std::printf("%s\n", path.constData());
    std::fflush(stdout);

    simulator::ModuleSimulator sim(*options);
    Outbox outbox(master);

    QSocketNotifier reader(master, QSocketNotifier::Read);
    QObject::connect(&reader, &QSocketNotifier::activated, [&] {
        char buf[65536];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            return;
        for (const simulator::Reply& r : sim.feed(QByteArray(buf, static_cast<int>(n)))) {
            if (r.delay_ms > 0)
                QTimer::singleShot(r.delay_ms, &app, [&outbox, bytes = r.bytes] { outbox.send(bytes); });
            else
                outbox.send(r.bytes);
        }
    });

    QTimer streamer;
    streamer.setInterval(20);
    QObject::connect(&streamer, &QTimer::timeout, [&] {
        if (sim.stream() == simulator::ModuleSimulator::Stream::None)
            return;
        const QByteArray chunk = sim.next_stream_chunk();
        if (!chunk.isEmpty())
            outbox.send(chunk);
        streamer.setInterval(sim.stream_interval_ms());
    });
    streamer.start();

    const int rc = app.exec();
    ::close(slave);
    ::close(master);
    return rc;
}
