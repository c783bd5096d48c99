/*
 * Builds printer ports from a resolved target. openPrinterPort picks the CUPS, network or device
 * implementation, and openNamedPrinterPort wraps it in NamedPrinterPort. The wrapper rewrites
 * every PrinterPortError from open, write or close into a message naming the port and its target.
 * It keeps the failure's stage and logs a warning.
 */
#include "labels/PrinterPort.h"

#include "labels/CupsJobPort.h"
#include "labels/DevicePort.h"
#include "labels/NetworkPort.h"

#include <QtDebug>

namespace mirvo::labels {

namespace {

// A port whose errors name the port and its target, so the operator knows which printer to look at,
// and which leaves a line in the log for whoever looks after the printers.
class NamedPrinterPort final : public PrinterPort
{
public:
    NamedPrinterPort(const QString& name, const PortTarget& target, std::unique_ptr<PrinterPort> port)
        : name_(name), target_(target), port_(std::move(port))
    {
    }

    void write(const QByteArray& bytes) override
    {
        try {
            port_->write(bytes);
        } catch (const PrinterPortError& e) {
            // The inner error's stage is kept, so callers can still tell a write failure from one
            // at open or close.
            throw namedError(name_, target_, e);
        }
    }

    void close() override
    {
        try {
            port_->close();
        } catch (const PrinterPortError& e) {
            throw namedError(name_, target_, e);
        }
    }

    static PrinterPortError namedError(const QString& name, const PortTarget& target,
                                       const PrinterPortError& e)
    {
        qWarning().noquote() << "printer port" << name << "->" << target.text() << ":" << e.message();
        return PrinterPortError(
            e.stage(),
            QStringLiteral("Falha na porta de impressora %1 (%2): %3").arg(name, target.text(), e.message()));
    }

private:
    QString name_;
    PortTarget target_;
    std::unique_ptr<PrinterPort> port_;
};

} // namespace

std::unique_ptr<PrinterPort> openPrinterPort(const PrinterPortMap& map, const PortTarget& target,
                                             const QString& jobTitle)
{
    // Device is handled after the switch, so any kind value not matched above also opens as a
    // device path.
    switch (target.kind) {
    case PortTarget::Kind::CupsJob:
        return std::make_unique<CupsJobPort>(map.cupsServer(), target.path, jobTitle);
    case PortTarget::Kind::Network:
        return std::make_unique<NetworkPort>(target.host, target.port, map.networkTimeoutMs());
    case PortTarget::Kind::Device:
        break;
    }
    return std::make_unique<DevicePort>(target.path, map.deviceTimeoutMs());
}

std::unique_ptr<PrinterPort> openNamedPrinterPort(const PrinterPortMap& map, const QString& name,
                                                  const PortTarget& target, const QString& jobTitle)
{
    try {
        return std::make_unique<NamedPrinterPort>(name, target, openPrinterPort(map, target, jobTitle));
    } catch (const PrinterPortError& e) {
        throw NamedPrinterPort::namedError(name, target, e);
    }
}

} // namespace mirvo::labels
