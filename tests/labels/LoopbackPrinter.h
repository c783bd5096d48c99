#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <vector>

namespace mirvo::test {

// A raw network printer on 127.0.0.1: accepts connections and keeps the bytes of each one.
class LoopbackPrinter
{
public:
    LoopbackPrinter();

    quint16 port() const { return server_.serverPort(); }
    QString target() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    // Waits for the next connection and returns everything it sent until it closed; an empty array when
    // nothing arrived within the time-out.
    QByteArray receiveJob(int timeoutMs = 10000);
    // Whether the sender of the last job closed its connection (rather than the wait running out).
    bool lastJobClosed() const { return lastJobClosed_; }
    // True when a connection is waiting (used to show that nothing was opened).
    bool hasPendingConnection(int waitMs);

private:
    QTcpServer server_;
    bool lastJobClosed_ = false;
};

// A raw network printer on 127.0.0.1 that takes no connection, as one busy with another host or hung: its
// queue of connections is kept full and never accepted, so a connect waits until the caller gives up.
class StalledPrinter
{
public:
    StalledPrinter();
    ~StalledPrinter();
    StalledPrinter(const StalledPrinter&) = delete;
    StalledPrinter& operator=(const StalledPrinter&) = delete;

    quint16 port() const { return port_; }
    QString target() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

private:
    int listener_ = -1;
    std::vector<int> fillers_;
    quint16 port_ = 0;
};

// A TCP port on 127.0.0.1 where nothing listens.
quint16 closedLoopbackPort();

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

} // namespace mirvo::test
