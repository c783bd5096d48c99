#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace mirvo::labels {

// Where a printer port name leads.
struct PortTarget
{
    enum class Kind
    {
        Device,  // a device or plain file, opened for writing (always truncated)
        CupsJob, // a raw job on a CUPS queue (empty queue name: the default printer)
        Network, // a raw network printer reached over TCP (Zebra printers listen on 9100)
    };

    Kind kind = Kind::Device;
    QString path; // Device: the path; CupsJob: the queue name, empty for the default printer
    QString host; // Network
    quint16 port = 0;

    bool operator==(const PortTarget&) const = default;

    // The target as an administrator writes it in the map ("/dev/lp0", "10.0.0.7:9100", "cups:Zebra").
    QString text() const;
};

// The printer ports of this workstation: each port name the station offers ("PRN", "TSPRN", "LPT1" ...
// "COM4") resolves to a device path, a CUPS job or a network printer; any other name is taken as a target
// itself ("host:9100", "cups:QUEUE", or a file or device path, unchanged). The map lives in an INI file:
//
//   [Ports]        LPT1=/dev/lp0   COM1=/dev/ttyS0   PRN=/dev/usb/lp0   TSPRN=cups:   ZEBRA1=10.0.0.7:9100
//   [Encoding]     AnsiCodePage=windows-1252
//   [Network]      TimeoutMs=5000
//   [Device]       TimeoutMs=5000     (a device that takes no data for this long fails the print)
//   [Cups]         Server=           (empty: the system's CUPS server, CUPS_SERVER or client.conf)
//
// Entries of [Ports] must be absolute paths, "host:port" with a port from 1 to 65535, or "cups:[QUEUE]";
// anything else would print into a stray file, so it is refused when the file is read.
class PrinterPortMap
{
public:
    // The Linux defaults, without any file.
    PrinterPortMap();

    // The defaults overridden by the entries of an INI file; a missing file leaves the defaults. Refused
    // entries raise one Error naming the file, each entry's line and the reason.
    static PrinterPortMap fromSettingsFile(const QString& path);
    // As fromSettingsFile, but refused entries are left out (their ports keep the defaults) and their
    // descriptions are added to problems.
    static PrinterPortMap fromSettingsFile(const QString& path, QStringList& problems);
    // The operator's text for the refused entries of a file.
    static QString refusalMessage(const QString& path, const QStringList& problems);
    // MIRVO_PRINTER_PORTS when set; else mirvo/portas-impressora.ini of the user's configuration folder,
    // or of the system's (/etc/xdg) when the user has none.
    static QString defaultSettingsPath();

    // Writes the map to an INI file (used by tests and by an administrator's first set-up).
    void saveTo(const QString& path) const;

    // Maps one port name (exact, upper case as the station lists it) to a target text, without the blanks
    // around it, as the file it is saved to gives it back.
    void setPort(const QString& name, const QString& target) { ports_.insert(name, target.trimmed()); }
    QString portTargetText(const QString& name) const { return ports_.value(name, name); }

    // Resolves a port name for labels. Graphics (GRF) send "PRN" to the default-printer job as well.
    PortTarget resolve(const QString& name) const;
    PortTarget resolveForGraphics(const QString& name) const;

    // Parses a target text: "cups:" / "cups:QUEUE", "host:port", or a path.
    static PortTarget parseTarget(const QString& text);
    // Why a target text cannot stand in the map; empty when it can.
    static QString refusalOfMapEntry(const QString& text);

    // Code page of the export-layout lines: the workstation's ANSI code page (Windows-1252 by default).
    const QString& ansiCodePage() const { return ansiCodePage_; }
    void setAnsiCodePage(const QString& name) { ansiCodePage_ = name; }

    int networkTimeoutMs() const { return networkTimeoutMs_; }
    void setNetworkTimeoutMs(int ms) { networkTimeoutMs_ = ms; }

    // How long a device may go without taking any data before the print fails.
    int deviceTimeoutMs() const { return deviceTimeoutMs_; }
    void setDeviceTimeoutMs(int ms) { deviceTimeoutMs_ = ms; }

    // "host:port" of the CUPS server; empty for the system's own.
    const QString& cupsServer() const { return cupsServer_; }
    void setCupsServer(const QString& server) { cupsServer_ = server; }

private:
    QHash<QString, QString> ports_;
    QString ansiCodePage_;
    int networkTimeoutMs_;
    int deviceTimeoutMs_;
    QString cupsServer_;
};

} // namespace mirvo::labels
