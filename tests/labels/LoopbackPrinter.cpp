#include "LoopbackPrinter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <memory>
#include <stdexcept>

namespace mirvo::test {

LoopbackPrinter::LoopbackPrinter()
{
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
}

QByteArray LoopbackPrinter::receiveJob(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    lastJobClosed_ = false;
    if (!server_.hasPendingConnections() && !server_.waitForNewConnection(timeoutMs))
        return {};
    std::unique_ptr<QTcpSocket> socket(server_.nextPendingConnection());
    QByteArray bytes;
    while (!deadline.hasExpired()) {
        bytes += socket->readAll();
        if (socket->state() != QAbstractSocket::ConnectedState) {
            lastJobClosed_ = true;
            break;
        }
        socket->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    bytes += socket->readAll();
    return bytes;
}

bool LoopbackPrinter::hasPendingConnection(int waitMs)
{
    return server_.hasPendingConnections() || server_.waitForNewConnection(waitMs);
}

quint16 closedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

} // namespace mirvo::test
