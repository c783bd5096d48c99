/*
 * Maps port names such as "COM1" to device paths read from the "Ports" group of an INI file whose
 * path the environment can override. current() rebuilds the map from that file on every call;
 * devicePath tries an absolute path, then the map, then, off Windows, the COMn rule, then the
 * device folder.
 */
#include "host/SerialPortMap.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace mirvo::host {

namespace {

const QString kPortsGroup = QStringLiteral("Ports");

// A name relative to the device folder, as the serial port library would take it.
QString underDevices(const QString& name)
{
#ifdef Q_OS_WIN
    return name;
#else
    if (QDir::isAbsolutePath(name))
        return name;
    return QStringLiteral("/dev/") + name;
#endif
}

} // namespace

SerialPortMap SerialPortMap::fromSettingsFile(const QString& path)
{
    SerialPortMap map;
    // A missing or unnamed file gives an empty map, so devicePath falls back to its built-in
    // rules.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return map;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kPortsGroup);
    const QStringList names = settings.childKeys();
    for (const QString& name : names)
        map.setPort(name, settings.value(name).toString());
    settings.endGroup();
    return map;
}

QString SerialPortMap::defaultSettingsPath()
{
    const QString fromEnvironment = qEnvironmentVariable("MIRVO_SERIAL_PORTS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // This uses the writable user location, so the path is returned whether or not the file exists
    // yet.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("mirvo/portas-seriais.ini"));
}

SerialPortMap SerialPortMap::current()
{
    return fromSettingsFile(defaultSettingsPath());
}

void SerialPortMap::saveTo(const QString& path) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kPortsGroup);
    for (auto it = ports_.constBegin(); it != ports_.constEnd(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    settings.sync();
}

void SerialPortMap::setPort(const QString& name, const QString& device)
{
    // Keys are trimmed and upper-cased, so "com1 " and "COM1" are one entry and the later call
    // wins.
    ports_.insert(name.trimmed().toUpper(), device.trimmed());
}

QString SerialPortMap::devicePath(const QString& name) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (QDir::isAbsolutePath(trimmed))
        return trimmed;
    const auto mapped = ports_.constFind(trimmed.toUpper());
    // An entry with an empty device is ignored and the name goes on to the rules below.
    if (mapped != ports_.constEnd() && !mapped->isEmpty())
        return underDevices(*mapped);
#ifndef Q_OS_WIN
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto match = com.match(trimmed);
    if (match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
#endif
    return underDevices(trimmed);
}

} // namespace mirvo::host
