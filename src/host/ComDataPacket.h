#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

namespace mirvo::host {

class TComPort;

// Cuts what a serial port receives into packets: a packet ends with the stop string and, when a start
// string is set, begins with it (what comes before a start string is dropped). Neither string is part of
// the packet; packets have no fixed size. Without a stop string every read is a packet. Characters are
// bytes read as Latin-1. Packets are delivered one at a time on the port's thread: a packet that arrives
// while the previous one is still being handled (a modal message) waits for it.
class TComDataPacket : public QObject
{
    Q_OBJECT

public:
    explicit TComDataPacket(QObject* parent = nullptr);

    // Binds the splitter to a port (null unbinds); anything half-received is dropped.
    void setComPort(TComPort* port);
    TComPort* comPort() const { return port_; }

    const QString& startString() const { return startString_; }
    void setStartString(const QString& text);
    const QString& stopString() const { return stopString_; }
    void setStopString(const QString& text);

    // A packet still open after this many bytes is dropped up to its stop string (a reader that never
    // sends one, line noise).
    qsizetype maxBufferSize() const { return maxBufferSize_; }
    void setMaxBufferSize(qsizetype size) { maxBufferSize_ = size; }

    // Takes bytes as the bound port delivered them.
    void receive(const QByteArray& data);
    // Drops anything half-received.
    void reset();

Q_SIGNALS:
    void packet(const QString& text);

private:
    void process();

    QPointer<TComPort> port_;
    QMetaObject::Connection dataConnection_;
    QMetaObject::Connection openConnection_;
    QString startString_;
    QString stopString_;
    QByteArray start_;
    QByteArray stop_;
    QByteArray buffer_;
    bool inPacket_ = false;
    bool discarding_ = false; // dropping an overlong packet up to its stop string
    bool processing_ = false;
    qsizetype maxBufferSize_ = 1024;
};

} // namespace mirvo::host
