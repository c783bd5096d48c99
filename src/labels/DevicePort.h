#pragma once

#include "labels/PrinterPort.h"

#include <QFile>

namespace mirvo::labels {

// A device (parallel, serial, USB printer) or a plain file, opened for writing and truncated.
class DevicePort final : public PrinterPort
{
public:
    explicit DevicePort(const QString& path);
    ~DevicePort() override;

    void write(const QByteArray& bytes) override;
    void close() override;

private:
    QFile file_;
};

} // namespace mirvo::labels
