#pragma once

#include <QByteArray>
#include <QString>

#include <termios.h>

namespace mirvo::test {

// A pseudo-terminal pair standing in for a serial device: the port under test opens the slave side by its
// path (/dev/pts/N), the test plays the device on the master side. Line settings are read back from the
// slave; note that the kernel keeps a pseudo-terminal at 8 data bits without a parity bit (it clears
// CSIZE and PARENB), while speed, stop bits, PARODD, CMSPAR and flow control stay as set.
class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const QString& slavePath() const { return slavePath_; }
    termios attributes() const;
    // The output speed in baud, custom rates included.
    unsigned baudRate() const;
    // Sends bytes as the device would.
    void send(const QByteArray& data) const;
    // What the port under test wrote to the device, gathered until nothing more arrives for quietMs.
    QByteArray receive(int quietMs = 200) const;
    // The device goes away: the master side closes, and the slave's readers and writers get an I/O error.
    void hangUp();

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
};

// The output speed of a terminal in baud (read with the kernel's termios2, which knows custom rates).
unsigned terminalBaudRate(int descriptor);

} // namespace mirvo::test
