#pragma once

#include "labels/PrinterPort.h"

#include <QTcpSocket>

namespace mirvo::labels {

// A raw network printer (Zebra printers listen on TCP port 9100): one connection per open-close.
class NetworkPort final : public PrinterPort
{
public:
    NetworkPort(const QString& host, quint16 port, int timeoutMs);
    ~NetworkPort() override;

    void write(const QByteArray& bytes) override;
    void close() override;

private:
    [[noreturn]] void fail(PrinterPortError::Stage stage);

    QTcpSocket socket_;
    int timeoutMs_;
    bool open_ = false;
};

} // namespace mirvo::labels
