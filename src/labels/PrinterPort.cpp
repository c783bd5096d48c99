#include "labels/PrinterPort.h"

#include "labels/CupsJobPort.h"
#include "labels/DevicePort.h"
#include "labels/NetworkPort.h"

namespace mirvo::labels {

std::unique_ptr<PrinterPort> openPrinterPort(const PrinterPortMap& map, const PortTarget& target,
                                             const QString& jobTitle)
{
    switch (target.kind) {
    case PortTarget::Kind::CupsJob:
        return std::make_unique<CupsJobPort>(map.cupsServer(), target.path, jobTitle);
    case PortTarget::Kind::Network:
        return std::make_unique<NetworkPort>(target.host, target.port, map.networkTimeoutMs());
    case PortTarget::Kind::Device:
        break;
    }
    return std::make_unique<DevicePort>(target.path);
}

} // namespace mirvo::labels
