/*
 * Tests TComPort, a serial port wrapper whose six line settings can be set, saved to and loaded
 * from an INI file, and applied to an open device. Each test compares settings through the
 * Settings snapshot, so one EXPECT_EQ checks all six at once and PrintTo makes a mismatch
 * readable. Tests that open a line point the port at the fixture's pseudo terminal, whose termios
 * attributes show what reached the line. The last test drives a TComDataPacket over the same port
 * to check delivery order when a packet handler runs a nested event loop.
 */
#include "host/ComPort.h"

#include "ReaderPortFixture.h"
#include "support/QtPrinters.h"

#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <memory>

using mirvo::host::TComPort;

namespace {

struct Settings
{
    QString port;
    qint32 baudRate;
    QSerialPort::DataBits dataBits;
    QSerialPort::StopBits stopBits;
    QSerialPort::Parity parity;
    QSerialPort::FlowControl flowControl;

    // Reads the six getters in field order, so a new setting needs a field, a place in these
    // braces and a place in PrintTo.
    static Settings of(const TComPort& p)
    {
        return {p.port(), p.baudRate(), p.dataBits(), p.stopBits(), p.parity(), p.flowControl()};
    }
    bool operator==(const Settings&) const = default;
};

// gtest finds this overload by argument-dependent lookup and uses it to print both sides of a
// failed Settings comparison.
void PrintTo(const Settings& s, std::ostream* os)
{
    *os << s.port.toStdString() << ' ' << s.baudRate << ' ' << s.dataBits << ' ' << s.stopBits << ' '
        << s.parity << ' ' << s.flowControl;
}

using ComPort = mirvo::test::ReaderPortFixture;

TEST_F(ComPort, StartsWithItsOwnDefaults)
{
    EXPECT_EQ(Settings::of(TComPort()),
              (Settings{QStringLiteral("COM1"), 9600, QSerialPort::Data8, QSerialPort::OneStop,
                        QSerialPort::NoParity, QSerialPort::NoFlowControl}));
    EXPECT_FALSE(TComPort().isOpen());
}

TEST_F(ComPort, SettingsGoToAnIniFileAndComeBack)
{
    const QString ini = temp_.filePath(QStringLiteral("PORT.INI"));
    // Between them the four cases use each data-bits value from five to eight, three stop-bit
    // values, four parities and all three flow controls, plus a device path in place of a COM
    // name.
    const std::vector<Settings> cases{
        {QStringLiteral("COM2"), 2400, QSerialPort::Data5, QSerialPort::OneStop, QSerialPort::EvenParity,
         QSerialPort::HardwareControl},
        {QStringLiteral("/dev/ttyUSB0"), 14400, QSerialPort::Data6, QSerialPort::OneAndHalfStop,
         QSerialPort::OddParity, QSerialPort::SoftwareControl},
        {QStringLiteral("COM4"), 38400, QSerialPort::Data7, QSerialPort::TwoStop, QSerialPort::MarkParity,
         QSerialPort::NoFlowControl},
        {QStringLiteral("COM1"), 9600, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::SpaceParity,
         QSerialPort::NoFlowControl},
    };
    for (const Settings& s : cases) {
        SCOPED_TRACE(s.port.toStdString());
        // A fresh port for saving and another for loading make the loaded values come from the
        // file alone; the same file is overwritten on each pass.
        TComPort saved;
        saved.setPort(s.port);
        saved.setBaudRate(s.baudRate);
        saved.setDataBits(s.dataBits);
        saved.setStopBits(s.stopBits);
        saved.setParity(s.parity);
        saved.setFlowControl(s.flowControl);
        ASSERT_TRUE(saved.storeSettings(ini));
        TComPort loaded;
        loaded.loadSettings(ini);
        EXPECT_EQ(Settings::of(loaded), s);
    }
}

TEST_F(ComPort, UnreadableValuesKeepTheCurrentSettings)
{
    const QString ini = temp_.filePath(QStringLiteral("PORT.INI"));
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Every key holds an empty or unreadable value: an empty port, a non-numeric baud rate,
        // stop and data bit counts that name no QSerialPort value, an unknown parity name and an
        // empty flow control.
        file.write("[ComPort]\nPort=\nBaudRate=rápido\nStopBits=3\nDataBits=9\nParity=Qualquer\n"
                   "FlowControl=\n");
    }
    // Non-default values set before loading show that a bad key leaves the current value in place
    // rather than resetting it to the constructor's default.
    port_.setBaudRate(4800);
    port_.setParity(QSerialPort::OddParity);
    const Settings before = Settings::of(port_);
    port_.loadSettings(ini);
    EXPECT_EQ(Settings::of(port_), before);

    // A missing file changes nothing, and the next check shows that loading does not create it.
    port_.loadSettings(temp_.filePath(QStringLiteral("nao-existe.ini")));
    EXPECT_EQ(Settings::of(port_), before);
    EXPECT_FALSE(QFile::exists(temp_.filePath(QStringLiteral("nao-existe.ini"))));
}

TEST_F(ComPort, SignalsOpeningAndClosing)
{
    QSignalSpy opened(&port_, &TComPort::opened);
    QSignalSpy closed(&port_, &TComPort::closed);
    port_.setPort(pty_.slavePath());
    ASSERT_TRUE(port_.open()) << port_.errorString().toStdString();
    EXPECT_TRUE(port_.isOpen());
    EXPECT_TRUE(port_.open()); // already open: nothing new
    // Two open calls yield one opened signal and two close calls one closed signal, so the signals
    // mark changes of state only.
    EXPECT_EQ(opened.size(), 1);
    port_.close();
    port_.close();
    EXPECT_FALSE(port_.isOpen());
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(ComPort, AFailedOpenSaysWhy)
{
    QSignalSpy opened(&port_, &TComPort::opened);
    port_.setPort(temp_.filePath(QStringLiteral("nao-existe")));
    EXPECT_FALSE(port_.open());
    EXPECT_FALSE(port_.isOpen());
    // The message starts with the device path and a colon, so it names which port failed; the
    // message is printed if the check fails.
    EXPECT_TRUE(port_.errorString().startsWith(temp_.filePath(QStringLiteral("nao-existe: "))))
        << port_.errorString().toStdString();
    // An empty port name is refused with its own message, and neither failure emits opened.
    port_.setPort(QString());
    EXPECT_FALSE(port_.open());
    EXPECT_EQ(port_.errorString(), QStringLiteral("Porta de comunicação não informada."));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ComPort, SettingsChangedWhileOpenReachTheLine)
{
    port_.setPort(pty_.slavePath());
    ASSERT_TRUE(port_.open());
    // These setters run after open, so the values are read back from the terminal: CSTOPB set
    // means two stop bits and CRTSCTS set means hardware flow control.
    port_.setBaudRate(38400);
    port_.setStopBits(QSerialPort::TwoStop);
    port_.setFlowControl(QSerialPort::HardwareControl);
    const termios t = pty_.attributes();
    EXPECT_EQ(pty_.baudRate(), 38400u);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
}

TEST_F(ComPort, ADeviceThatGoesAwayClosesThePort)
{
    auto device = std::make_unique<mirvo::test::PseudoTerminal>();
    port_.setPort(device->slavePath());
    ASSERT_TRUE(port_.open());
    QSignalSpy closed(&port_, &TComPort::closed);
    // Destroying the pseudo terminal removes the device under the open port; the port must notice
    // this by itself, emit closed and report closed within three seconds.
    device.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !closed.isEmpty(); }, 3000));
    EXPECT_FALSE(port_.isOpen());
}

TEST_F(ComPort, BytesThatArriveWhileAPacketHandlerWaitsAreDeliveredAfterIt)
{
    port_.setPort(pty_.slavePath());
    ASSERT_TRUE(port_.open());
    packet_.setComPort(&port_);
    packet_.setStopString(QStringLiteral("\r"));
    bool messageShown = false;
    // Only the first packet blocks in a nested event loop; the flag keeps the second packet from
    // starting another wait.
    QObject::connect(&packet_, &mirvo::host::TComDataPacket::packet, [&](const QString&) {
        if (messageShown)
            return;
        messageShown = true;
        // The operator reads a message while the next carcass is scanned.
        QEventLoop message;
        // At 50 ms into the 400 ms wait the second badge is sent, so its bytes arrive while the
        // first packet's handler is still running.
        QTimer::singleShot(50, [&] { pty_.send("5678051225A\r"); });
        QTimer::singleShot(400, &message, &QEventLoop::quit);
        message.exec();
    });

    pty_.send("1234051225A\r");
    // No further byte arrives: the second badge must not wait for a third scan.
    EXPECT_TRUE(waitForPackets(2)) << packets_.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(packets_, (QStringList{QStringLiteral("1234051225A"), QStringLiteral("5678051225A")}));
}

} // namespace
