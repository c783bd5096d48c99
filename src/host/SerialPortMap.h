#pragma once

#include <QHash>
#include <QString>

namespace mirvo::host {

// Where the workstation's serial port names lead. The device rows and "PORT.INI" keep the names the
// plant knows ("COM1"); only opening a port resolves them. Linux defaults: "COMn" is /dev/ttyS(n-1); a
// name that is an absolute path is the device itself; any other name is a device under /dev. The defaults
// are overridden by the [Ports] section of an INI file (names matched without case):
//
//   [Ports]   COM1=/dev/ttyUSB0   LEITOR=/dev/serial/by-id/usb-Leitor-if00
class SerialPortMap
{
public:
    // The defaults, without any file.
    SerialPortMap() = default;

    // The defaults overridden by the entries of an INI file; a missing file leaves the defaults.
    static SerialPortMap fromSettingsFile(const QString& path);
    // MIRVO_SERIAL_PORTS when set, else portas-seriais.ini in the user's "mirvo" configuration folder.
    static QString defaultSettingsPath();
    // The map of this workstation, read from its file now.
    static SerialPortMap current();

    void saveTo(const QString& path) const;
    void setPort(const QString& name, const QString& device);

    // The device a port name opens; empty for an empty name.
    QString devicePath(const QString& name) const;

private:
    QHash<QString, QString> ports_; // upper-case name -> device
};

} // namespace mirvo::host
