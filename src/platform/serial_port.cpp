/*
 * Turns port numbers into device paths and drives a QSerialPort through checked properties, with a
 * separate timer that writes a mark into its Tag. Setters only store values; opening the port
 * resolves the number, opens the device and then applies the stored line settings. A bad value or
 * a call in the wrong state leaves as a RuntimeError and changes no property. Incoming data is
 * announced by a signal and waits in the port's buffer until the caller reads it. The timer and
 * the port share no state, so the window joins them.
 */
#include "platform/serial_port.h"

#include "platform/error_box.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTimer>
#include <algorithm>

namespace platform {

namespace {

ConfiguredPortLookup& configured_lookup()
{
    static ConfiguredPortLookup lookup;
    return lookup;
}

// Natural order inside one family, so /dev/ttyS2 comes before /dev/ttyS10.
QStringList devices_of_family(const QString& prefix)
{
    QDir dev(QStringLiteral("/dev"));
    // Device nodes are not regular files, so without QDir::System the listing would leave them
    // out.
    const QStringList names = dev.entryList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files);
    QList<std::pair<int, QString>> numbered;
    for (const QString& name : names) {
        bool ok = false;
        // The whole rest of the name must be a number: "ttyS10" gives 10, while "ttySAC0" leaves
        // "AC0" and is dropped.
        const int n = name.mid(prefix.size()).toInt(&ok);
        if (ok)
            numbered.append({n, dev.filePath(name)});
    }
    std::sort(numbered.begin(), numbered.end());
    QStringList paths;
    for (const auto& item : numbered)
        paths << item.second;
    return paths;
}

[[noreturn]] void fail(int number, const QString& description)
{
    throw RuntimeError(number, description);
}

} // namespace

void set_configured_port_lookup(ConfiguredPortLookup lookup)
{
    configured_lookup() = std::move(lookup);
}

QStringList system_serial_devices()
{
    // The position in this joined list is the port number: with ttyUSB0, ttyACM0 and ttyS0
    // present, ttyACM0 is port 2, and it becomes port 3 once a ttyUSB1 appears.
    return devices_of_family(QStringLiteral("ttyUSB")) + devices_of_family(QStringLiteral("ttyACM"))
           + devices_of_family(QStringLiteral("ttyS"));
}

QString resolve_serial_port(int numero)
{
    if (numero < 1)
        return QString();
    if (configured_lookup()) {
        // A configured path is returned without looking whether it exists; callers that need the
        // device check that themselves.
        const QString configured = configured_lookup()(numero);
        if (!configured.isEmpty())
            return configured;
    }
    const QStringList devices = system_serial_devices();
    return numero <= devices.size() ? devices.at(numero - 1) : QString();
}

QList<int> existing_serial_ports(int max_numero)
{
    QList<int> ports;
    for (int n = 1; n <= max_numero; ++n) {
        const QString path = resolve_serial_port(n);
        // A configured path may name a device that is not plugged in, so a non-empty path is not
        // enough.
        if (!path.isEmpty() && QFileInfo::exists(path))
            ports << n;
    }
    return ports;
}

SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(new QSerialPort(this))
{
    // Signal to signal: dataArrived fires in step with readyRead and carries no bytes.
    connect(port_, &QSerialPort::readyRead, this, &SerialPort::dataArrived);
}

SerialPort::~SerialPort()
{
    // port_ is a child object, deleted only later by QObject's destructor, so it is still valid
    // here.
    if (port_->isOpen())
        port_->close();
}

void SerialPort::setCommPort(int numero)
{
    if (PortOpen())
        fail(comPortOpen, QStringLiteral("Operation not valid while the port is opened"));
    if (numero < 1 || numero > 255)
        fail(comInvalidPropertyValue, QStringLiteral("Invalid property value"));
    // Whether the number has a device is only found out when the port is opened.
    comm_port_ = numero;
}

void SerialPort::setInBufferSize(int size)
{
    if (PortOpen())
        fail(comPortOpen, QStringLiteral("Operation not valid while the port is opened"));
    // Zero is refused here because QSerialPort takes a read buffer size of 0 as unlimited.
    if (size < 1)
        fail(comInvalidPropertyValue, QStringLiteral("Invalid property value"));
    in_buffer_size_ = size;
}

void SerialPort::setOutBufferSize(int size)
{
    if (PortOpen())
        fail(comPortOpen, QStringLiteral("Operation not valid while the port is opened"));
    if (size < 1)
        fail(comInvalidPropertyValue, QStringLiteral("Invalid property value"));
    out_buffer_size_ = size;
}

void SerialPort::setSettings(const QString& settings)
{
    // setPortOpen relies on this pattern: it guarantees the four fields that are indexed there
    // without a check. Spaces and lower case pass, as in "9600, n, 8, 1", and the text is stored
    // as given, so they are dealt with at opening.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d+)\\s*,\\s*([NEOMSneoms])\\s*,\\s*([45678])\\s*,\\s*(1|1\\.5|2)\\s*$"));
    if (!form.match(settings).hasMatch())
        fail(comInvalidPropertyValue, QStringLiteral("Invalid property value"));
    // Accepted while the port is open too, but an open line keeps its settings until the next
    // opening.
    settings_ = settings;
}

void SerialPort::setInputMode(int mode)
{
    if (mode != 0 && mode != 1)
        fail(comInvalidPropertyValue, QStringLiteral("Invalid property value"));
    input_mode_ = mode;
}

bool SerialPort::PortOpen() const
{
    return port_->isOpen();
}

void SerialPort::setPortOpen(bool open)
{
    if (!open) {
        if (port_->isOpen())
            port_->close();
        // Closing a closed port does nothing, whereas opening an open one throws.
        return;
    }
    if (port_->isOpen())
        fail(comPortAlreadyOpen, QStringLiteral("Port already open"));
    const QString path = resolve_serial_port(comm_port_);
    if (path.isEmpty() || !QFileInfo::exists(path))
        fail(comPortInvalid, QStringLiteral("Invalid Port Number"));

    const QStringList parts = settings_.split(QLatin1Char(','));
    port_->setPortName(path);
    port_->setReadBufferSize(in_buffer_size_);
    if (!port_->open(QIODevice::ReadWrite)) {
        // Read before clearError(), which resets it; the code decides between "no such port" and
        // "could not be opened".
        const auto error = port_->error();
        port_->clearError();
        if (error == QSerialPort::DeviceNotFoundError)
            fail(comPortInvalid, QStringLiteral("Invalid Port Number"));
        fail(comDCBError, QStringLiteral("The port could not be opened: %1").arg(path));
    }
    device_path_ = path;
    // From here on the first refused setting makes ok false and the && skips the remaining ones.
    bool ok = port_->setBaudRate(parts.at(0).trimmed().toInt());
    const QChar parity = parts.at(1).trimmed().toUpper().at(0);
    ok = ok && port_->setParity(parity == QLatin1Char('E')   ? QSerialPort::EvenParity
                                : parity == QLatin1Char('O') ? QSerialPort::OddParity
                                : parity == QLatin1Char('M') ? QSerialPort::MarkParity
                                : parity == QLatin1Char('S') ? QSerialPort::SpaceParity
                                                             : QSerialPort::NoParity);
    // The cast works because the enum's values are the bit counts themselves: "8" becomes Data8.
    ok = ok && port_->setDataBits(static_cast<QSerialPort::DataBits>(parts.at(2).trimmed().toInt()));
    const QString stop = parts.at(3).trimmed();
    ok = ok && port_->setStopBits(stop == QLatin1String("2")     ? QSerialPort::TwoStop
                                  : stop == QLatin1String("1.5") ? QSerialPort::OneAndHalfStop
                                                                 : QSerialPort::OneStop);
    ok = ok && port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        // Closed before throwing, so a later attempt does not fail with comPortAlreadyOpen.
        port_->close();
        fail(comBaudRate, QStringLiteral("The device does not take the settings %1").arg(settings_));
    }
    // Whatever the line held before this opening belongs to nobody.
    port_->clear(QSerialPort::Input);
}

void SerialPort::setInputLen(int n)
{
    if (n < 0)
        fail(comInvalidPropertyValue, QStringLiteral("Invalid property value"));
    input_len_ = n;
}

int SerialPort::InBufferCount() const
{
    if (!port_->isOpen())
        fail(comPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
    return static_cast<int>(port_->bytesAvailable());
}

QByteArray SerialPort::Input()
{
    if (!port_->isOpen())
        fail(comPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
    // Neither call waits for data: with 10 bytes waiting and InputLen 4, successive reads give 4,
    // 4 and 2 bytes, then an empty array.
    return input_len_ > 0 ? port_->read(input_len_) : port_->readAll();
}

void SerialPort::Output(const QByteArray& bytes)
{
    if (!port_->isOpen())
        fail(comPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
    // write() gives -1 on error, which also differs from the size; an empty array gives 0 and
    // passes.
    if (port_->write(bytes) != bytes.size())
        fail(comReadError, QStringLiteral("The device refused the output"));
    // Hand to the device what it takes now; the rest leaves as the event
    // loop runs, without waiting here.
    port_->flush();
}

CommTimer::CommTimer(const QString& mark, QObject* parent)
    : QObject(parent), timer_(new QTimer(this)), mark_(mark)
{
    // The QTimer is not single-shot, so the mark is written again after every interval until the
    // timer is disabled.
    connect(timer_, &QTimer::timeout, this, [this] { setTag(mark_); });
}

int CommTimer::Interval() const
{
    return timer_->interval();
}

void CommTimer::setInterval(int ms)
{
    timer_->setInterval(std::max(ms, 0));
}

void CommTimer::setTag(const QString& tag)
{
    tag_ = tag;
    // Emitted even when the tag is the same as before, so repeated time-outs are each noticed.
    emit changed();
}

bool CommTimer::Enabled() const
{
    return timer_->isActive();
}

void CommTimer::setEnabled(bool enabled)
{
    // start() on a running timer begins the interval anew, so enabling again postpones the
    // time-out. The Tag is left alone: a mark from an earlier time-out stays until setTag replaces
    // it.
    if (enabled)
        timer_->start();
    else
        timer_->stop();
    emit changed();
}

} // namespace platform
