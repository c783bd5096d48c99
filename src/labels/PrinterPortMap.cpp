#include "labels/PrinterPortMap.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace mirvo::labels {

namespace {

const QString kPortsGroup = QStringLiteral("Ports");
const QString kAnsiCodePageKey = QStringLiteral("Encoding/AnsiCodePage");
const QString kNetworkTimeoutKey = QStringLiteral("Network/TimeoutMs");
const QString kCupsServerKey = QStringLiteral("Cups/Server");
const QString kCupsPrefix = QStringLiteral("cups:");
constexpr int kDefaultNetworkTimeoutMs = 5000;

} // namespace

PrinterPortMap::PrinterPortMap()
    : ansiCodePage_(QStringLiteral("windows-1252")), networkTimeoutMs_(kDefaultNetworkTimeoutMs)
{
    for (int i = 1; i <= 4; ++i) {
        ports_.insert(QStringLiteral("LPT%1").arg(i), QStringLiteral("/dev/lp%1").arg(i - 1));
        ports_.insert(QStringLiteral("COM%1").arg(i), QStringLiteral("/dev/ttyS%1").arg(i - 1));
    }
    // Label printers are USB printers today; the kernel's USB printer class device.
    ports_.insert(QStringLiteral("PRN"), QStringLiteral("/dev/usb/lp0"));
    ports_.insert(QStringLiteral("TSPRN"), kCupsPrefix);
}

PrinterPortMap PrinterPortMap::fromSettingsFile(const QString& path)
{
    PrinterPortMap map;
    if (!QFileInfo::exists(path))
        return map;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kPortsGroup);
    const QStringList names = settings.childKeys();
    for (const QString& name : names)
        map.ports_.insert(name, settings.value(name).toString().trimmed());
    settings.endGroup();
    const QString codePage = settings.value(kAnsiCodePageKey).toString().trimmed();
    if (!codePage.isEmpty())
        map.ansiCodePage_ = codePage;
    bool ok = false;
    const int timeout = settings.value(kNetworkTimeoutKey).toInt(&ok);
    if (ok && timeout > 0)
        map.networkTimeoutMs_ = timeout;
    map.cupsServer_ = settings.value(kCupsServerKey).toString().trimmed();
    return map;
}

QString PrinterPortMap::defaultSettingsPath()
{
    const QString fromEnvironment = qEnvironmentVariable("MIRVO_PRINTER_PORTS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("mirvo/portas-impressora.ini"));
}

void PrinterPortMap::saveTo(const QString& path) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kPortsGroup);
    for (auto it = ports_.constBegin(); it != ports_.constEnd(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    settings.setValue(kAnsiCodePageKey, ansiCodePage_);
    settings.setValue(kNetworkTimeoutKey, networkTimeoutMs_);
    settings.setValue(kCupsServerKey, cupsServer_);
    settings.sync();
}

PortTarget PrinterPortMap::resolve(const QString& name) const
{
    return parseTarget(portTargetText(name));
}

PortTarget PrinterPortMap::resolveForGraphics(const QString& name) const
{
    if (name == QLatin1String("PRN"))
        return resolve(QStringLiteral("TSPRN"));
    return resolve(name);
}

PortTarget PrinterPortMap::parseTarget(const QString& text)
{
    PortTarget target;
    if (text.startsWith(kCupsPrefix, Qt::CaseInsensitive)) {
        target.kind = PortTarget::Kind::CupsJob;
        target.path = text.mid(kCupsPrefix.size()).trimmed();
        return target;
    }
    static const QRegularExpression network(
        QStringLiteral("^([A-Za-z0-9][A-Za-z0-9.\\-]*|\\[[0-9A-Fa-f:.]+\\]):([0-9]{1,5})$"));
    const auto match = network.match(text);
    if (match.hasMatch()) {
        const uint port = match.captured(2).toUInt();
        if (port > 0 && port <= 65535) {
            target.kind = PortTarget::Kind::Network;
            target.host = match.captured(1);
            if (target.host.startsWith(QLatin1Char('[')))
                target.host = target.host.mid(1, target.host.size() - 2);
            target.port = static_cast<quint16>(port);
            return target;
        }
    }
    target.kind = PortTarget::Kind::Device;
    target.path = text;
    return target;
}

} // namespace mirvo::labels
