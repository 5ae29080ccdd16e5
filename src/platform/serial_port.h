#pragma once
// The serial-port control of the windows that talk to the acquisition
// module, over QSerialPort: a port addressed by its number (COM<n>),
// buffer sizes, the settings text "115200,N,8,1", a read of at most
// InputLen characters, the count of waiting characters and a one-shot
// output. Bytes stay bytes (QByteArray); the 8-bit text codec is the
// caller's business.
//
// The time-out timer every such window owns goes with it: a QTimer with an
// Interval, a Tag that the timer's event marks, and an enabled state.
//
// Port numbers resolve to device paths through a lookup of configured
// paths (installed by the device link from the settings: the port's own
// key), and otherwise through the system's serial devices in sorted order:
// /dev/ttyUSB*, then /dev/ttyACM*, then /dev/ttyS*.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QSerialPort;
class QTimer;

namespace platform {

// Configured device path of port n, "" when none is configured.
using ConfiguredPortLookup = std::function<QString(int numero)>;
void set_configured_port_lookup(ConfiguredPortLookup lookup);

// The system's serial devices, in the order that numbers them (COM1 first).
QStringList system_serial_devices();
// Device path of port n (1-based): the configured path when there is one,
// else the n-th system device; "" when the port has no device.
QString resolve_serial_port(int numero);
// Numbers 1..max_numero whose device path exists, ascending.
QList<int> existing_serial_ports(int max_numero = 256);

// Errors raised by the control, with the numbers the system reports.
enum SerialError : int {
    comInvalidPropertyValue = 380,
    comPortOpen = 8000,          // operation not valid while the port is open
    comPortInvalid = 8002,       // no such port
    comPortAlreadyOpen = 8005,
    comBaudRate = 8007,
    comDCBError = 8010,          // the device cannot be opened (locked, refused)
    comNoOpen = 8012,            // device not open
    comPortNotOpen = 8018,       // operation valid only while the port is open
    comReadError = 8020,
};

class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Properties of the control. Setters throw platform::RuntimeError
    // with the numbers above.
    int CommPort() const { return comm_port_; }
    void setCommPort(int numero);
    int InBufferSize() const { return in_buffer_size_; }
    void setInBufferSize(int size);
    int OutBufferSize() const { return out_buffer_size_; }
    void setOutBufferSize(int size);
    QString Settings() const { return settings_; }
    void setSettings(const QString& settings);  // "baud,parity,data,stop"
    int InputMode() const { return input_mode_; }
    void setInputMode(int mode);
    bool PortOpen() const;
    void setPortOpen(bool open);
    int InputLen() const { return input_len_; }
    void setInputLen(int n);
    // Characters waiting in the input buffer.
    int InBufferCount() const;
    // Reads and removes InputLen characters (all of them when 0).
    QByteArray Input();
    // Hands the bytes to the port in one write.
    void Output(const QByteArray& bytes);

    // Device path the port resolved to when it was opened.
    QString devicePath() const { return device_path_; }

signals:
    // Characters arrived in the input buffer.
    void dataArrived();

private:
    QSerialPort* port_;
    int comm_port_ = 1;
    int in_buffer_size_ = 1024;
    int out_buffer_size_ = 512;
    QString settings_ = QStringLiteral("9600,N,8,1");
    int input_mode_ = 0;
    int input_len_ = 0;
    QString device_path_;
};

// The time-out timer of a window: Interval (ms), Tag, Enabled. When the
// interval passes, the timer's event writes the window's mark into the
// Tag ("TimeOut!" in the acquisition window); it neither stops the timer
// nor touches the port.
class CommTimer : public QObject {
    Q_OBJECT
public:
    explicit CommTimer(const QString& mark = QStringLiteral("TimeOut!"), QObject* parent = nullptr);
    int Interval() const;
    void setInterval(int ms);
    QString Tag() const { return tag_; }
    void setTag(const QString& tag);
    bool Enabled() const;
    void setEnabled(bool enabled);
    QString mark() const { return mark_; }

signals:
    // The Tag or the enabled state changed.
    void changed();

private:
    QTimer* timer_;
    QString tag_;
    QString mark_;
};

} // namespace platform
