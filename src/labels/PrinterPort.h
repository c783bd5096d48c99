#pragma once

#include "database/Errors.h"
#include "labels/PrinterPortMap.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace mirvo::labels {

// An input/output error of a printer port, with the platform's text.
class PrinterPortError : public Error
{
public:
    enum class Stage
    {
        Open,
        Write,
        Close,
    };

    PrinterPortError(Stage stage, const QString& message) : Error(message), stage_(stage) {}
    Stage stage() const { return stage_; }

private:
    Stage stage_;
};

// One open printer port: bytes written in order, delivered at the latest by close(). A port that is
// destroyed without close() closes itself and drops any error, so every path releases it.
class PrinterPort
{
public:
    virtual ~PrinterPort() = default;
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    virtual void write(const QByteArray& bytes) = 0;
    // Flushes and releases the port; raises PrinterPortError when the data did not get through. Closing
    // twice is harmless.
    virtual void close() = 0;

protected:
    PrinterPort() = default;
};

// Opens a port target: a device or file (created or truncated), a raw CUPS job, or a network printer.
// Raises PrinterPortError(Stage::Open) with the platform's text.
std::unique_ptr<PrinterPort> openPrinterPort(const PrinterPortMap& map, const PortTarget& target,
                                             const QString& jobTitle);
// The same for a port the station names ("LPT1"): every error, at open, write or close, reads
// "Falha na porta de impressora LPT1 (/dev/lp0): " + the platform's text, and is logged.
std::unique_ptr<PrinterPort> openNamedPrinterPort(const PrinterPortMap& map, const QString& name,
                                                  const PortTarget& target, const QString& jobTitle);

} // namespace mirvo::labels
