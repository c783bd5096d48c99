#pragma once

#include "labels/PrinterPort.h"

namespace mirvo::labels {

// A device (parallel, serial, USB printer) or a plain file, opened for writing and truncated. Paths under
// /dev/ are devices: they open only when they exist, never creating a file in their place. Data is written
// without blocking: a device that takes nothing for timeoutMs (paper out, paused, off line) fails the
// write instead of holding the station. A terminal is put in raw output mode so bytes go out as written.
class DevicePort final : public PrinterPort
{
public:
    DevicePort(const QString& path, int timeoutMs);
    ~DevicePort() override;

    void write(const QByteArray& bytes) override;
    void close() override;

private:
    [[noreturn]] void fail(PrinterPortError::Stage stage, const QString& reason);
    void flush(PrinterPortError::Stage stage);
    void release();

    QString path_;
    int timeoutMs_;
    int descriptor_ = -1;
    bool terminal_ = false;
    QByteArray pending_;
};

} // namespace mirvo::labels
