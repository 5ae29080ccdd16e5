// The serial-port control over QSerialPort: port numbers resolved through
// the configured paths or the system's devices, property checks with the
// control's error numbers, and bytes through a pseudo-terminal.
#include "platform/error_box.h"
#include "platform/serial_port.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace platform;

namespace {

// A pseudo-terminal whose master side the test plays as the device.
class Pty {
public:
    Pty()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            path_ = QString::fromLocal8Bit(ptsname(master_));
        // Keep one slave open so the master stays usable between openings.
        slave_ = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios tio{};
        tcgetattr(slave_, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave_, TCSANOW, &tio);
    }
    ~Pty()
    {
        ::close(slave_);
        ::close(master_);
    }
    QString path() const { return path_; }
    void write(const QByteArray& b) { ASSERT_EQ(::write(master_, b.constData(), b.size()), b.size()); }
    QByteArray read_available(int wait_ms = 200)
    {
        QByteArray out;
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        for (int i = 0; i < wait_ms / 10; ++i) {
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0)
                out.append(buf, static_cast<int>(n));
            else if (!out.isEmpty())
                break;
            usleep(10000);
        }
        return out;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

// Lets events run until `ready` holds or the time is up.
template <class F>
void process_until(F ready, int ms = 2000)
{
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (ready())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    tick.start(5);
    loop.exec();
}

int error_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number;
    }
    return 0;
}

class SerialPortControl : public ::testing::Test {
protected:
    void TearDown() override { set_configured_port_lookup(nullptr); }
};

} // namespace

TEST_F(SerialPortControl, ResolutionPrefersTheConfiguredPath)
{
    const QStringList sistema = system_serial_devices();
    for (const QString& d : sistema) {
        EXPECT_TRUE(d.startsWith("/dev/tty"));
        EXPECT_TRUE(QFileInfo::exists(d));
    }
    // Families in their order: USB adapters, then ACM, then the built-in ports.
    auto familia = [](const QString& d) { return d.contains("USB") ? 0 : d.contains("ACM") ? 1 : 2; };
    for (int i = 1; i < sistema.size(); ++i)
        EXPECT_LE(familia(sistema[i - 1]), familia(sistema[i]));

    EXPECT_EQ(resolve_serial_port(0), "");
    EXPECT_EQ(resolve_serial_port(1), sistema.value(0));
    set_configured_port_lookup([](int n) { return n == 2 ? QStringLiteral("/dev/pts/99") : QString(); });
    EXPECT_EQ(resolve_serial_port(2), "/dev/pts/99");
    EXPECT_EQ(resolve_serial_port(1), sistema.value(0));
    EXPECT_EQ(resolve_serial_port(200 + sistema.size()), "");

    Pty pty;
    set_configured_port_lookup([&](int n) { return n == 3 || n == 5 ? pty.path() : QStringLiteral("/no/such"); });
    EXPECT_EQ(existing_serial_ports(6), (QList<int>{3, 5}));
}

TEST_F(SerialPortControl, PropertyChecks)
{
    SerialPort port;
    EXPECT_EQ(error_of([&] { port.setSettings("115200,N,8,1"); }), 0);
    EXPECT_EQ(port.Settings(), "115200,N,8,1");
    for (const char* bad : {"115200,X,8,1", "fast,N,8,1", "115200,N,9,1", "115200;N;8;1", ""})
        EXPECT_EQ(error_of([&] { port.setSettings(bad); }), comInvalidPropertyValue) << bad;
    EXPECT_EQ(error_of([&] { port.setCommPort(0); }), comInvalidPropertyValue);
    EXPECT_EQ(error_of([&] { port.setInBufferSize(0); }), comInvalidPropertyValue);
    EXPECT_EQ(error_of([&] { port.setInputLen(-1); }), comInvalidPropertyValue);
    EXPECT_EQ(error_of([&] { port.Output("x"); }), comPortNotOpen);
    EXPECT_EQ(error_of([&] { port.Input(); }), comPortNotOpen);
    EXPECT_EQ(error_of([&] { port.InBufferCount(); }), comPortNotOpen);

    set_configured_port_lookup([](int) { return QStringLiteral("/no/such/device"); });
    port.setCommPort(4);
    EXPECT_EQ(error_of([&] { port.setPortOpen(true); }), comPortInvalid);
    EXPECT_FALSE(port.PortOpen());
}

TEST_F(SerialPortControl, BytesBothWaysThroughAPseudoTerminal)
{
    Pty pty;
    ASSERT_FALSE(pty.path().isEmpty());
    set_configured_port_lookup([&](int n) { return n == 1 ? pty.path() : QString(); });
    SerialPort port;
    port.setCommPort(1);
    port.setInBufferSize(32500);
    port.setOutBufferSize(512);
    port.setSettings("115200,N,8,1");
    port.setInputMode(0);
    port.setPortOpen(true);
    ASSERT_TRUE(port.PortOpen());
    EXPECT_EQ(port.devicePath(), pty.path());
    EXPECT_EQ(error_of([&] { port.setPortOpen(true); }), comPortAlreadyOpen);
    EXPECT_EQ(error_of([&] { port.setCommPort(2); }), comPortOpen);

    // Every byte value travels unchanged, 0 and the C1 range included.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    port.Output(all);
    EXPECT_EQ(pty.read_available(), all);

    int arrivals = 0;
    QObject::connect(&port, &SerialPort::dataArrived, [&] { ++arrivals; });
    pty.write(all);
    process_until([&] { return port.InBufferCount() >= 256; });
    EXPECT_GT(arrivals, 0);
    ASSERT_EQ(port.InBufferCount(), 256);
    port.setInputLen(10);
    EXPECT_EQ(port.Input(), all.left(10));  // at most InputLen, the oldest first
    EXPECT_EQ(port.InBufferCount(), 246);
    port.setInputLen(0);
    EXPECT_EQ(port.Input(), all.mid(10));   // 0 takes everything
    EXPECT_EQ(port.InBufferCount(), 0);

    port.setPortOpen(false);
    EXPECT_FALSE(port.PortOpen());
    // What the device sent while nobody had the port open is not kept.
    pty.write("stale");
    port.setPortOpen(true);
    // A byte the device sends after the opening closes what can arrive:
    // bytes kept from before would come ahead of it.
    pty.write("M");
    process_until([&] { return port.InBufferCount() >= 1; });
    port.setInputLen(0);
    EXPECT_EQ(port.Input(), QByteArray("M"));
}

TEST_F(SerialPortControl, TimerMarksItsTag)
{
    CommTimer timer(QStringLiteral("Timeout!"));
    EXPECT_FALSE(timer.Enabled());
    timer.setInterval(30);
    timer.setTag(QString());
    timer.setEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    process_until([&] { return !timer.Tag().isEmpty(); });
    EXPECT_EQ(timer.Tag(), "Timeout!");
    EXPECT_TRUE(timer.Enabled());  // the event does not stop the timer
    timer.setEnabled(false);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Tag(), "Timeout!");  // the mark stays until cleared
}
