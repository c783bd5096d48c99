#include "labels/NetworkPort.h"

namespace mirvo::labels {

NetworkPort::NetworkPort(const QString& host, quint16 port, int timeoutMs) : timeoutMs_(timeoutMs)
{
    socket_.connectToHost(host, port, QIODevice::WriteOnly);
    if (!socket_.waitForConnected(timeoutMs_))
        fail(PrinterPortError::Stage::Open);
    open_ = true;
}

NetworkPort::~NetworkPort()
{
    try {
        close();
    } catch (const PrinterPortError&) {
        // Released on an error path; the first error is the one that reaches the operator.
    }
}

void NetworkPort::fail(PrinterPortError::Stage stage)
{
    const QString message = socket_.errorString();
    socket_.abort();
    open_ = false;
    throw PrinterPortError(stage, message);
}

void NetworkPort::write(const QByteArray& bytes)
{
    if (!open_)
        throw PrinterPortError(PrinterPortError::Stage::Write, QStringLiteral("Socket is not connected"));
    if (socket_.write(bytes) != bytes.size())
        fail(PrinterPortError::Stage::Write);
}

void NetworkPort::close()
{
    if (!open_)
        return;
    while (socket_.bytesToWrite() > 0) {
        if (!socket_.waitForBytesWritten(timeoutMs_))
            fail(PrinterPortError::Stage::Close);
    }
    socket_.disconnectFromHost();
    if (socket_.state() != QAbstractSocket::UnconnectedState && !socket_.waitForDisconnected(timeoutMs_)) {
        // The printer keeps the connection open: everything was sent, so drop it.
        socket_.abort();
    }
    open_ = false;
}

} // namespace mirvo::labels
