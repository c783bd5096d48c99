#include "labels/DevicePort.h"

namespace mirvo::labels {

DevicePort::DevicePort(const QString& path) : file_(path)
{
    if (path.isEmpty())
        throw PrinterPortError(PrinterPortError::Stage::Open, QStringLiteral("No file name specified"));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw PrinterPortError(PrinterPortError::Stage::Open, file_.errorString());
}

DevicePort::~DevicePort()
{
    try {
        close();
    } catch (const PrinterPortError&) {
        // Released on an error path; the first error is the one that reaches the operator.
    }
}

void DevicePort::write(const QByteArray& bytes)
{
    if (!file_.isOpen())
        throw PrinterPortError(PrinterPortError::Stage::Write, QStringLiteral("File not open"));
    if (file_.write(bytes) != bytes.size())
        throw PrinterPortError(PrinterPortError::Stage::Write, file_.errorString());
}

void DevicePort::close()
{
    if (!file_.isOpen())
        return;
    file_.unsetError();
    const bool flushed = file_.flush();
    QString error = file_.errorString();
    file_.close();
    if (flushed && file_.error() != QFileDevice::NoError) {
        error = file_.errorString();
    } else if (flushed) {
        return;
    }
    throw PrinterPortError(PrinterPortError::Stage::Close, error);
}

} // namespace mirvo::labels
