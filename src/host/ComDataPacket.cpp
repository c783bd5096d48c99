#include "host/ComDataPacket.h"

#include "host/ComPort.h"

namespace mirvo::host {

TComDataPacket::TComDataPacket(QObject* parent) : QObject(parent) {}

void TComDataPacket::setComPort(TComPort* port)
{
    if (port_ == port)
        return;
    disconnect(dataConnection_);
    disconnect(openConnection_);
    port_ = port;
    reset();
    if (port) {
        dataConnection_ = connect(port, &TComPort::dataReceived, this, &TComDataPacket::receive);
        // What was half-received before the port closed belongs to no packet.
        openConnection_ = connect(port, &TComPort::opened, this, &TComDataPacket::reset);
    }
}

void TComDataPacket::setStartString(const QString& text)
{
    startString_ = text;
    start_ = text.toLatin1();
    reset();
}

void TComDataPacket::setStopString(const QString& text)
{
    stopString_ = text;
    stop_ = text.toLatin1();
    reset();
}

void TComDataPacket::reset()
{
    buffer_.clear();
    inPacket_ = false;
    discarding_ = false;
}

void TComDataPacket::receive(const QByteArray& data)
{
    buffer_.append(data);
    // A handler that waits in a modal loop lets more data in; the loop below delivers it afterwards.
    if (processing_)
        return;
    struct Processing
    {
        bool& flag;
        explicit Processing(bool& f) : flag(f) { flag = true; }
        ~Processing() { flag = false; }
        Processing(const Processing&) = delete;
        Processing& operator=(const Processing&) = delete;
    } processing(processing_);
    process();
}

void TComDataPacket::process()
{
    while (!buffer_.isEmpty()) {
        if (discarding_) {
            // The rest of a packet too long to keep, up to its stop string.
            const qsizetype at = buffer_.indexOf(stop_);
            if (at < 0) {
                buffer_ = buffer_.right(stop_.size() - 1);
                return;
            }
            buffer_.remove(0, at + stop_.size());
            discarding_ = false;
            continue;
        }
        if (!inPacket_ && !start_.isEmpty()) {
            const qsizetype at = buffer_.indexOf(start_);
            if (at < 0) {
                // Keep what could be the beginning of a start string split across reads.
                buffer_ = buffer_.right(start_.size() - 1);
                return;
            }
            buffer_.remove(0, at + start_.size());
        }
        inPacket_ = true;
        QByteArray body;
        if (stop_.isEmpty()) {
            if (buffer_.isEmpty())
                return;
            body.swap(buffer_);
        } else {
            const qsizetype at = buffer_.indexOf(stop_);
            if (at < 0) {
                if (buffer_.size() > maxBufferSize_) {
                    // Keep what could be the beginning of the stop string.
                    buffer_ = buffer_.right(stop_.size() - 1);
                    inPacket_ = false;
                    discarding_ = true;
                }
                return;
            }
            if (at > maxBufferSize_) {
                // As long a packet as one that never ends: its stop came in the same read, it goes all the
                // same.
                buffer_.remove(0, at + stop_.size());
                inPacket_ = false;
                continue;
            }
            body = buffer_.left(at);
            buffer_.remove(0, at + stop_.size());
        }
        inPacket_ = false;
        Q_EMIT packet(QString::fromLatin1(body));
    }
}

} // namespace mirvo::host
