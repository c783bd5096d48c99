#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace mirvo::host {

// A serial port of the workstation, named as the plant names it ("COM1"). The name resolves to a device
// through the serial-port map when the port opens. The line settings can change while the port is open;
// a new name takes effect at the next open. Everything runs on the thread that owns the object.
class TComPort : public QObject
{
    Q_OBJECT

public:
    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    // The port's own defaults: COM1, 9600 baud, 8 data bits, no parity, one stop bit, no flow control;
    // DTR and RTS are held off while the port is open.
    const QString& port() const { return port_; }
    void setPort(const QString& name) { port_ = name; }
    qint32 baudRate() const { return baudRate_; }
    void setBaudRate(qint32 baudRate);
    QSerialPort::DataBits dataBits() const { return dataBits_; }
    void setDataBits(QSerialPort::DataBits dataBits);
    QSerialPort::StopBits stopBits() const { return stopBits_; }
    void setStopBits(QSerialPort::StopBits stopBits);
    QSerialPort::Parity parity() const { return parity_; }
    void setParity(QSerialPort::Parity parity);
    QSerialPort::FlowControl flowControl() const { return flowControl_; }
    void setFlowControl(QSerialPort::FlowControl flowControl);

    // Opens the device the name resolves to with the current settings; false with errorString() when
    // it cannot be opened. Opening an open port changes nothing.
    bool open();
    void close();
    bool isOpen() const;
    // Discards what is waiting in the input and output buffers of an open port.
    void clearBuffers();
    // The reason of the last failed open.
    const QString& errorString() const { return errorString_; }

    // Writes the six basic settings (port, baud rate, stop bits, data bits, parity, flow control) to an
    // INI file; false when the file cannot be written.
    bool storeSettings(const QString& iniFile) const;
    // Takes the basic settings found in an INI file; missing or unreadable values keep the current ones.
    void loadSettings(const QString& iniFile);

Q_SIGNALS:
    void opened();
    void closed();
    // Bytes as they arrived, on the owner's thread.
    void dataReceived(const QByteArray& data);

private:
    void readAvailable();
    void handleError(QSerialPort::SerialPortError error);
    void holdModemLinesOff();

    QSerialPort* serial_; // child
    QString port_;
    qint32 baudRate_;
    QSerialPort::DataBits dataBits_;
    QSerialPort::StopBits stopBits_;
    QSerialPort::Parity parity_;
    QSerialPort::FlowControl flowControl_;
    QString errorString_;
};

} // namespace mirvo::host
