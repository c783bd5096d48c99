/*
 * Holds the station's table from port name to target, together with the encoding, timeouts and
 * CUPS server. The table starts from Linux defaults and is overridden from an INI file. Reading
 * checks each [Ports] entry with refusalOfMapEntry and collects the refusals sorted by their line
 * in the file. resolve looks a name up, falling back to the name itself, and parseTarget turns the
 * text into a PortTarget. saveTo writes the same keys that fromSettingsFile reads.
 */
#include "labels/PrinterPortMap.h"

#include "database/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace mirvo::labels {

namespace {

const QString kPortsGroup = QStringLiteral("Ports");
const QString kAnsiCodePageKey = QStringLiteral("Encoding/AnsiCodePage");
const QString kNetworkTimeoutKey = QStringLiteral("Network/TimeoutMs");
const QString kDeviceTimeoutKey = QStringLiteral("Device/TimeoutMs");
const QString kCupsServerKey = QStringLiteral("Cups/Server");
const QString kCupsPrefix = QStringLiteral("cups:");
const QString kSettingsName = QStringLiteral("mirvo/portas-impressora.ini");
constexpr int kDefaultNetworkTimeoutMs = 5000;
constexpr int kDefaultDeviceTimeoutMs = 5000;

// "host:port" where host is a name, an IPv4 address or a bracketed IPv6 address.
const QRegularExpression& networkPattern()
{
    // Here the port is only checked for one to five digits; parseTarget rejects 0 and values above
    // 65535, so "host:70000" becomes a device path.
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z0-9][A-Za-z0-9.\\-]*|\\[[0-9A-Fa-f:.]+\\]):([0-9]{1,5})$"));
    return pattern;
}

// The line of "key=" inside [group] of an INI file, for messages; 0 when it cannot be told.
int lineOfKey(const QString& path, const QString& group, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Every header line resets inGroup, so a key is found only under a header matching the
            // group case-insensitively; the key itself must match exactly.
            inGroup = line.compare(header, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key)
            return number;
    }
    return 0;
}

} // namespace

QString PortTarget::text() const
{
    switch (kind) {
    case Kind::CupsJob:
        return kCupsPrefix + path;
    case Kind::Network:
        // An IPv6 host is stored without brackets, so they are put back: host "fe80::1" with port
        // 9100 gives "[fe80::1]:9100", which parseTarget reads back to the same target.
        return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) +
               QLatin1Char(':') + QString::number(port);
    case Kind::Device:
        break;
    }
    return path;
}

PrinterPortMap::PrinterPortMap()
    : ansiCodePage_(QStringLiteral("windows-1252")), networkTimeoutMs_(kDefaultNetworkTimeoutMs),
      deviceTimeoutMs_(kDefaultDeviceTimeoutMs)
{
    for (int i = 1; i <= 4; ++i) {
        // Numbering is shifted by one: LPT1 to LPT4 map to /dev/lp0 to /dev/lp3, and COM1 to COM4
        // map to /dev/ttyS0 to /dev/ttyS3.
        ports_.insert(QStringLiteral("LPT%1").arg(i), QStringLiteral("/dev/lp%1").arg(i - 1));
        ports_.insert(QStringLiteral("COM%1").arg(i), QStringLiteral("/dev/ttyS%1").arg(i - 1));
    }
    // Label printers are USB printers today; the kernel's USB printer class device.
    ports_.insert(QStringLiteral("PRN"), QStringLiteral("/dev/usb/lp0"));
    // The bare prefix parses as a CUPS job with an empty queue, which means the default printer.
    ports_.insert(QStringLiteral("TSPRN"), kCupsPrefix);
}

PrinterPortMap PrinterPortMap::fromSettingsFile(const QString& path)
{
    QStringList problems;
    PrinterPortMap map = fromSettingsFile(path, problems);
    if (!problems.isEmpty())
        throw Error(refusalMessage(path, problems));
    return map;
}

QString PrinterPortMap::refusalMessage(const QString& path, const QStringList& problems)
{
    return QStringLiteral("Mapa de portas de impressora %1 recusado:\n%2")
        .arg(path, problems.join(QLatin1Char('\n')));
}

PrinterPortMap PrinterPortMap::fromSettingsFile(const QString& path, QStringList& problems)
{
    PrinterPortMap map;
    if (!QFileInfo::exists(path))
        return map;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kPortsGroup);
    const QStringList names = settings.childKeys();
    std::vector<std::pair<int, QString>> refused;
    for (const QString& name : names) {
        const QString target = settings.value(name).toString().trimmed();
        const QString refusal = refusalOfMapEntry(target);
        // An accepted entry replaces a default of the same name or adds a new port. A refused
        // entry is skipped, so that name keeps its default, or stays unmapped and resolves to
        // itself.
        if (refusal.isEmpty()) {
            map.ports_.insert(name, target);
            continue;
        }
        const int line = lineOfKey(path, kPortsGroup, name);
        refused.emplace_back(line,
                             QStringLiteral("linha %1: %2=%3: %4").arg(line).arg(name, target, refusal));
    }
    settings.endGroup();
    // Pairs sort by line first, so the messages follow the file's order; entries whose line could
    // not be found carry 0 and come first.
    std::sort(refused.begin(), refused.end());
    for (const auto& [line, text] : refused)
        problems << text;
    const QString codePage = settings.value(kAnsiCodePageKey).toString().trimmed();
    if (!codePage.isEmpty())
        map.ansiCodePage_ = codePage;
    bool ok = false;
    const int timeout = settings.value(kNetworkTimeoutKey).toInt(&ok);
    // A missing, non-numeric, zero or negative timeout keeps the 5000 ms default.
    if (ok && timeout > 0)
        map.networkTimeoutMs_ = timeout;
    const int deviceTimeout = settings.value(kDeviceTimeoutKey).toInt(&ok);
    if (ok && deviceTimeout > 0)
        map.deviceTimeoutMs_ = deviceTimeout;
    // Unlike the other settings, this one is always taken from an existing file, so a missing key
    // gives an empty server, meaning the system's own.
    map.cupsServer_ = settings.value(kCupsServerKey).toString().trimmed();
    return map;
}

QString PrinterPortMap::defaultSettingsPath()
{
    const QString fromEnvironment = qEnvironmentVariable("MIRVO_PRINTER_PORTS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // The user's file first, then the system-wide one an administrator installs for every user.
    const QString found = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, kSettingsName);
    if (!found.isEmpty())
        return found;
    // With no file anywhere, the user's writable path is returned, so a later saveTo creates the
    // file there.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(kSettingsName);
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
    settings.setValue(kDeviceTimeoutKey, deviceTimeoutMs_);
    settings.setValue(kCupsServerKey, cupsServer_);
    settings.sync();
}

PortTarget PrinterPortMap::resolve(const QString& name) const
{
    return parseTarget(portTargetText(name));
}

PortTarget PrinterPortMap::resolveForGraphics(const QString& name) const
{
    // Goes through the map, so an administrator who remaps TSPRN also moves GRF output for PRN.
    if (name == QLatin1String("PRN"))
        return resolve(QStringLiteral("TSPRN"));
    return resolve(name);
}

PortTarget PrinterPortMap::parseTarget(const QString& text)
{
    PortTarget target;
    // The prefix is case-insensitive and the queue is trimmed: "CUPS: Zebra" gives the queue
    // "Zebra".
    if (text.startsWith(kCupsPrefix, Qt::CaseInsensitive)) {
        target.kind = PortTarget::Kind::CupsJob;
        target.path = text.mid(kCupsPrefix.size()).trimmed();
        return target;
    }
    const auto match = networkPattern().match(text);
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

QString PrinterPortMap::refusalOfMapEntry(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("destino vazio");
    // A line end or other control character cannot be written back to the file as it was read.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("caractere de controle no destino");
    // Network texts, CUPS texts and absolute paths pass; only a relative device path reaches the
    // checks below.
    if (parseTarget(text).kind != PortTarget::Kind::Device || text.startsWith(QLatin1Char('/')))
        return {};
    // A colon here means the text looked like host:port but failed the pattern or the port range,
    // as "printer:0" does.
    if (text.contains(QLatin1Char(':')))
        return QStringLiteral("endereço de rede inválido (use HOST:PORTA, com porta de 1 a 65535)");
    return QStringLiteral("caminho relativo (use um caminho absoluto, HOST:PORTA ou cups:FILA)");
}

} // namespace mirvo::labels
