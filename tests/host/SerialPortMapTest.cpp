/*
 * Tests how SerialPortMap turns COM-style port names into device paths, and which settings file
 * current() reads. The map has built-in defaults, and an INI file can override single names. The
 * defaults still cover any name the file leaves out or maps to an empty value, so a missing or
 * partial file still resolves every COMn name.
 */
#include "host/SerialPortMap.h"

#include "HostTestSupport.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using mirvo::host::SerialPortMap;
using mirvo::test::EnvironmentGuard;

namespace {

TEST(SerialPortMap, LinuxDefaultsResolveComNamesToTheSerialDevices)
{
    const SerialPortMap map;
    // COMn maps to /dev/ttyS(n-1), so COM12 gives /dev/ttyS11, and names are trimmed and matched
    // without case. COM0 has no ttyS slot and falls to the bare-name rule, which prefixes /dev/.
    // Absolute paths pass unchanged, and an empty or blank name yields an empty path.
    const std::vector<std::pair<QString, QString>> casos{
        {QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0")},
        {QStringLiteral("COM2"), QStringLiteral("/dev/ttyS1")},
        {QStringLiteral("COM3"), QStringLiteral("/dev/ttyS2")},
        {QStringLiteral("COM4"), QStringLiteral("/dev/ttyS3")},
        {QStringLiteral("COM12"), QStringLiteral("/dev/ttyS11")},
        {QStringLiteral("com2"), QStringLiteral("/dev/ttyS1")},
        {QStringLiteral(" COM1 "), QStringLiteral("/dev/ttyS0")},
        {QStringLiteral("COM0"), QStringLiteral("/dev/COM0")},
        {QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0")},
        {QStringLiteral("/dev/pts/7"), QStringLiteral("/dev/pts/7")},
        {QStringLiteral("/tmp/leitor"), QStringLiteral("/tmp/leitor")},
        {QString(), QString()},
        {QStringLiteral("  "), QString()},
    };
    for (const auto& [nome, dispositivo] : casos)
        EXPECT_EQ(map.devicePath(nome), dispositivo) << nome.toStdString();
}

TEST(SerialPortMap, TheSettingsFileOverridesNamesWithoutCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("portas-seriais.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Keys sit under the Ports section. The lower-case com1 still overrides COM1, a value
        // without a leading slash gains /dev/, and the empty COM3 entry is ignored.
        file.write("[Ports]\ncom1=/dev/ttyUSB0\nLeitor=ttyACM0\nCOM3=\n");
    }
    const SerialPortMap map = SerialPortMap::fromSettingsFile(path);
    EXPECT_EQ(map.devicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(map.devicePath(QStringLiteral("LEITOR")), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(map.devicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyS1")); // default kept
    EXPECT_EQ(map.devicePath(QStringLiteral("COM3")), QStringLiteral("/dev/ttyS2")); // empty entry: default

    // A file that does not exist gives the plain defaults rather than an error.
    const SerialPortMap semArquivo = SerialPortMap::fromSettingsFile(dir.filePath(QStringLiteral("nao.ini")));
    EXPECT_EQ(semArquivo.devicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
}

TEST(SerialPortMap, CurrentReadsTheFileTheEnvironmentNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mapa.ini"));
    EnvironmentGuard mapa("MIRVO_SERIAL_PORTS", path);
    EXPECT_EQ(SerialPortMap::defaultSettingsPath(), path);
    // current() rereads the file the variable names on each call, so the second check sees the map
    // saved later. Before the save the file does not exist and the defaults apply.
    EXPECT_EQ(SerialPortMap::current().devicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyS1"));

    SerialPortMap map;
    map.setPort(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB3"));
    map.saveTo(path);
    EXPECT_EQ(SerialPortMap::current().devicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB3"));
}

TEST(SerialPortMap, WithoutTheEnvironmentTheFileIsInTheUsersConfiguration)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EnvironmentGuard mapa("MIRVO_SERIAL_PORTS", std::nullopt);
    // With the variable unset, the path is built under XDG_CONFIG_HOME as
    // mirvo/portas-seriais.ini.
    EnvironmentGuard config("XDG_CONFIG_HOME", dir.path());
    EXPECT_EQ(SerialPortMap::defaultSettingsPath(), dir.filePath(QStringLiteral("mirvo/portas-seriais.ini")));
}

// The map the package ships as an example is read as its comments say.
TEST(SerialPortMap, TheExampleMapIsReadAsDocumented)
{
    const SerialPortMap map = SerialPortMap::fromSettingsFile(
        QStringLiteral(MIRVO_SOURCE_DIR "/packaging/examples/portas-seriais.ini"));
    EXPECT_EQ(map.devicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(map.devicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(map.devicePath(QStringLiteral("leitor")),
              QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"));
    EXPECT_EQ(map.devicePath(QStringLiteral("COM3")), QStringLiteral("/dev/ttyS2"));
}

} // namespace
