/*
 * Wraps a QSerialPort that it owns as a child. The line settings live in members: they are pushed
 * to the device as the port opens, and also at once when a setter runs on an open port. The port
 * name resolves to a device only inside open, so a new name waits for the next open. Incoming
 * bytes are forwarded as dataReceived, and a read or resource error closes the port through a
 * queued call. The settings persist in the INI section ComPort as texts taken from small
 * value-to-text tables.
 */
#include "host/ComPort.h"

#include "host/SerialPortMap.h"

#include <QPointer>
#include <QSettings>

#include <array>
#include <utility>

namespace mirvo::host {

namespace {

const QString kSection = QStringLiteral("ComPort");
const QString kPortKey = QStringLiteral("Port");
const QString kBaudRateKey = QStringLiteral("BaudRate");
const QString kStopBitsKey = QStringLiteral("StopBits");
const QString kDataBitsKey = QStringLiteral("DataBits");
const QString kParityKey = QStringLiteral("Parity");
const QString kFlowControlKey = QStringLiteral("FlowControl");

// The written forms of the settings in the INI file.
const std::array<std::pair<QSerialPort::StopBits, const char*>, 3> kStopBitsTexts{{
    {QSerialPort::OneStop, "1"},
    {QSerialPort::OneAndHalfStop, "1.5"},
    {QSerialPort::TwoStop, "2"},
}};
const std::array<std::pair<QSerialPort::DataBits, const char*>, 4> kDataBitsTexts{{
    {QSerialPort::Data5, "5"},
    {QSerialPort::Data6, "6"},
    {QSerialPort::Data7, "7"},
    {QSerialPort::Data8, "8"},
}};
const std::array<std::pair<QSerialPort::Parity, const char*>, 5> kParityTexts{{
    {QSerialPort::NoParity, "None"},
    {QSerialPort::EvenParity, "Even"},
    {QSerialPort::OddParity, "Odd"},
    {QSerialPort::MarkParity, "Mark"},
    {QSerialPort::SpaceParity, "Space"},
}};
const std::array<std::pair<QSerialPort::FlowControl, const char*>, 3> kFlowControlTexts{{
    {QSerialPort::NoFlowControl, "None"},
    {QSerialPort::HardwareControl, "Hardware"},
    {QSerialPort::SoftwareControl, "Software"},
}};

// A value missing from the table yields an empty text. loadSettings finds no match for that text
// and keeps its current value.
template <typename Value, size_t N>
QString textOf(const std::array<std::pair<Value, const char*>, N>& texts, Value value)
{
    for (const auto& [v, text] : texts) {
        if (v == value)
            return QString::fromLatin1(text);
    }
    return {};
}

// The value a text names (without case); the current one for an unknown text.
template <typename Value, size_t N>
Value valueOf(const std::array<std::pair<Value, const char*>, N>& texts, const QString& text, Value current)
{
    // Surrounding blanks and case are ignored, so " even " reads as EvenParity.
    const QString trimmed = text.trimmed();
    for (const auto& [v, t] : texts) {
        if (trimmed.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return v;
    }
    return current;
}

} // namespace

TComPort::TComPort(QObject* parent)
    : QObject(parent), serial_(new QSerialPort(this)), port_(QStringLiteral("COM1")), baudRate_(9600),
      dataBits_(QSerialPort::Data8), stopBits_(QSerialPort::OneStop), parity_(QSerialPort::NoParity),
      flowControl_(QSerialPort::NoFlowControl)
{
    connect(serial_, &QSerialPort::readyRead, this, &TComPort::readAvailable);
    connect(serial_, &QSerialPort::errorOccurred, this, &TComPort::handleError);
}

// Disconnecting first keeps the serial port's signals from reaching this object while it is torn
// down. The device is closed directly, so closed() is not emitted here.
TComPort::~TComPort()
{
    // No signals from a port that is going away.
    serial_->disconnect(this);
    serial_->close();
}

// The value is always stored; while the port is closed, open applies it later.
void TComPort::setBaudRate(qint32 baudRate)
{
    baudRate_ = baudRate;
    if (isOpen())
        serial_->setBaudRate(baudRate);
}

void TComPort::setDataBits(QSerialPort::DataBits dataBits)
{
    dataBits_ = dataBits;
    if (isOpen())
        serial_->setDataBits(dataBits);
}

void TComPort::setStopBits(QSerialPort::StopBits stopBits)
{
    stopBits_ = stopBits;
    if (isOpen())
        serial_->setStopBits(stopBits);
}

void TComPort::setParity(QSerialPort::Parity parity)
{
    parity_ = parity;
    if (isOpen())
        serial_->setParity(parity);
}

void TComPort::setFlowControl(QSerialPort::FlowControl flowControl)
{
    flowControl_ = flowControl;
    if (isOpen()) {
        serial_->setFlowControl(flowControl);
        // RTS handling depends on the flow control, so the modem lines are set again after a
        // change.
        holdModemLinesOff();
    }
}

bool TComPort::open()
{
    if (isOpen())
        return true;
    // An empty path from the map means the name resolves to no device, and no open is attempted.
    const QString device = SerialPortMap::current().devicePath(port_);
    if (device.isEmpty()) {
        errorString_ = QStringLiteral("Porta de comunicação não informada.");
        return false;
    }
    serial_->setPortName(device);
    // All stored settings go to the device before it opens, so the port starts with them.
    serial_->setBaudRate(baudRate_);
    serial_->setDataBits(dataBits_);
    serial_->setStopBits(stopBits_);
    serial_->setParity(parity_);
    serial_->setFlowControl(flowControl_);
    if (!serial_->open(QIODevice::ReadWrite)) {
        errorString_ = device + QStringLiteral(": ") + serial_->errorString();
        // Clearing the error keeps the failure from lingering on the device into the next attempt.
        serial_->clearError();
        return false;
    }
    // Modem lines are set before opened() is emitted, and listeners such as the packet splitter
    // reset their state on that signal.
    holdModemLinesOff();
    errorString_.clear();
    Q_EMIT opened();
    return true;
}

void TComPort::close()
{
    if (!isOpen())
        return;
    // closed() is emitted only when the port was open, so closing twice sends one signal.
    serial_->close();
    serial_->clearError();
    Q_EMIT closed();
}

bool TComPort::isOpen() const
{
    return serial_->isOpen();
}

void TComPort::clearBuffers()
{
    if (isOpen())
        serial_->clear(QSerialPort::AllDirections);
}

bool TComPort::storeSettings(const QString& iniFile) const
{
    QSettings settings(iniFile, QSettings::IniFormat);
    settings.beginGroup(kSection);
    settings.setValue(kPortKey, port_);
    // The baud rate is stored as text so that loadSettings can trim and parse it like the other
    // values.
    settings.setValue(kBaudRateKey, QString::number(baudRate_));
    settings.setValue(kStopBitsKey, textOf(kStopBitsTexts, stopBits_));
    settings.setValue(kDataBitsKey, textOf(kDataBitsTexts, dataBits_));
    settings.setValue(kParityKey, textOf(kParityTexts, parity_));
    settings.setValue(kFlowControlKey, textOf(kFlowControlTexts, flowControl_));
    settings.endGroup();
    // sync() writes the file now, so status() reports whether the write succeeded.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void TComPort::loadSettings(const QString& iniFile)
{
    QSettings settings(iniFile, QSettings::IniFormat);
    // An unreadable or malformed file leaves every setting unchanged.
    if (settings.status() != QSettings::NoError)
        return;
    settings.beginGroup(kSection);
    const QString port = settings.value(kPortKey).toString().trimmed();
    if (!port.isEmpty())
        setPort(port);
    bool ok = false;
    const qint32 baudRate = settings.value(kBaudRateKey).toString().trimmed().toInt(&ok);
    // Only a positive integer replaces the baud rate; "abc" or "0" keeps the current one.
    if (ok && baudRate > 0)
        setBaudRate(baudRate);
    // The setters are used, so an open port takes the loaded values at once.
    setStopBits(valueOf(kStopBitsTexts, settings.value(kStopBitsKey).toString(), stopBits_));
    setDataBits(valueOf(kDataBitsTexts, settings.value(kDataBitsKey).toString(), dataBits_));
    setParity(valueOf(kParityTexts, settings.value(kParityKey).toString(), parity_));
    setFlowControl(valueOf(kFlowControlTexts, settings.value(kFlowControlKey).toString(), flowControl_));
    settings.endGroup();
}

void TComPort::readAvailable()
{
    // A handler may wait in a modal window; the bytes that arrive meanwhile are buffered by the serial
    // port without a new readyRead, so they are taken here instead of waiting for the next scan.
    const QPointer<TComPort> alive(this);
    // A handler may delete this object or close the port during the emit. The QPointer and the
    // isOpen check stop the loop in either case.
    while (alive && serial_->isOpen() && serial_->bytesAvailable() > 0) {
        const QByteArray data = serial_->readAll();
        if (!data.isEmpty())
            Q_EMIT dataReceived(data);
    }
}

void TComPort::handleError(QSerialPort::SerialPortError error)
{
    // A read that fails means the device went away (a USB reader unplugged, a hang-up): the library
    // would keep reporting it in a loop, so the port closes for everyone watching it, once the library
    // has finished its own notification.
    if ((error == QSerialPort::ResourceError || error == QSerialPort::ReadError) && isOpen())
        QMetaObject::invokeMethod(this, &TComPort::close, Qt::QueuedConnection);
}

void TComPort::holdModemLinesOff()
{
    // Pseudo-terminals and some adapters have no modem lines; the port works without them.
    serial_->setDataTerminalReady(false);
    // Under hardware flow control RTS is left to the driver; otherwise it is held off along with
    // DTR.
    if (flowControl_ != QSerialPort::HardwareControl)
        serial_->setRequestToSend(false);
    // Setting lines the device lacks can raise an error, which is cleared so it does not look like
    // a real failure.
    serial_->clearError();
}

} // namespace mirvo::host
