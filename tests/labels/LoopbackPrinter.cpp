/*
 * Test printers on the loopback interface and small file helpers for the label tests.
 * LoopbackPrinter wraps a QTcpServer on a port the system picks and reads one connection per job
 * until the sender closes or a deadline runs out. StalledPrinter uses plain POSIX sockets to fill
 * a listener's connection queue that is never accepted, so any later connect hangs.
 * closedLoopbackPort finds a port with no listener, and readAll and writeAll read and write whole
 * files.
 */
#include "LoopbackPrinter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace mirvo::test {

LoopbackPrinter::LoopbackPrinter()
{
    // Port 0 lets the system pick a free port, which port() then reads back.
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
}

QByteArray LoopbackPrinter::receiveJob(int timeoutMs)
{
    // The deadline starts before the wait for a connection, so reading gets only what is left of
    // timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    // Reset first, so that a call which times out reports false.
    lastJobClosed_ = false;
    // A connection already queued is taken without waiting; if none arrives within the time-out
    // the result is an empty array.
    if (!server_.hasPendingConnections() && !server_.waitForNewConnection(timeoutMs))
        return {};
    // The socket is deleted when this function returns.
    std::unique_ptr<QTcpSocket> socket(server_.nextPendingConnection());
    QByteArray bytes;
    while (!deadline.hasExpired()) {
        bytes += socket->readAll();
        // Bytes are read before the state is checked, so data that arrived together with the close
        // is kept.
        if (socket->state() != QAbstractSocket::ConnectedState) {
            lastJobClosed_ = true;
            break;
        }
        // qMax keeps the wait at 1 ms or more, so a deadline at 0 never reaches waitForReadyRead
        // as 0, and never as -1, which would wait without limit.
        socket->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    // Collects any bytes that arrived during the last wait, before the deadline ran out.
    bytes += socket->readAll();
    return bytes;
}

bool LoopbackPrinter::hasPendingConnection(int waitMs)
{
    // waitMs is used only when no connection is already queued.
    return server_.hasPendingConnections() || server_.waitForNewConnection(waitMs);
}

namespace {

// The port and address are put in network byte order; port 0 asks bind for any free port.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

StalledPrinter::StalledPrinter()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // A backlog of 0 holds one connection: once it is taken, the system drops every further attempt.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    // getsockname has written back the port that bind picked.
    port_ = ntohs(address.sin_port);
    // Two callers that are never accepted: the first fills the queue, the second waits behind it.
    const sockaddr_in printer = loopback(port_);
    for (int i = 0; i < 2; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (filler < 0)
            throw std::runtime_error("cannot open a socket");
        fillers_.push_back(filler);
        ::connect(filler, reinterpret_cast<const sockaddr*>(&printer), sizeof printer);
        // Only the first caller is polled: POLLOUT means its handshake completed and it is sitting
        // in the queue. The second stays pending behind it.
        if (i == 0) {
            pollfd connected{filler, POLLOUT, 0};
            if (::poll(&connected, 1, 2000) != 1)
                throw std::runtime_error("the first caller did not get into the queue");
        }
    }
}

StalledPrinter::~StalledPrinter()
{
    // Fillers are closed before the listener that holds them in its queue.
    for (const int filler : fillers_)
        ::close(filler);
    if (listener_ >= 0)
        ::close(listener_);
}

// The system picks a free port, and once the probe is closed nothing listens on it.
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
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate removes any old content. A short write is treated as a failure, the same as a
    // failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

} // namespace mirvo::test
