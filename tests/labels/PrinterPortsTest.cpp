/*
 * Tests how text reaches printer ports: EnviaParaImpressora for labels, ExportLayoutWriter for
 * layout lines and GrfWriter for graphics, each resolving its port name through a PrinterPortMap.
 * The fixture maps LPT1, PRN and TSPRN to files in a temporary folder. Single tests remap ports to
 * devices, pseudo-terminals, loopback network printers or unreachable targets to check encodings,
 * line ends, truncation, error messages and time limits. The remaining tests cover PrinterPortMap
 * itself (default targets, how target texts are parsed, which settings-file entries are refused,
 * where the settings file is looked for) and trimBlanksAndControls.
 */
#include "LoopbackPrinter.h"
#include "labels/PortWriters.h"
#include "labels/PrinterPortMap.h"
#include "labels/TextRules.h"

#include "LabelPlant.h"
#include "support/PseudoTerminal.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mirvo::labels;
using mirvo::test::LoopbackPrinter;
using mirvo::test::readAll;

namespace {

// "ÇÃO": C-cedilla, A-tilde and O.
const QString kLetters = QStringLiteral("\u00C7\u00C3O");

class PrinterPorts : public testing::Test
{
protected:
    // dir is built before the constructor body runs, so path() already points into the temporary
    // folder here.
    PrinterPorts()
    {
        ports.setPort(QStringLiteral("LPT1"), path(QStringLiteral("lpt1.prn")));
        ports.setPort(QStringLiteral("PRN"), path(QStringLiteral("prn.prn")));
        ports.setPort(QStringLiteral("TSPRN"), path(QStringLiteral("tsprn.prn")));
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // A port that was never opened reads as an empty array, because readAll returns that for a
    // missing file.
    QByteArray lpt1() const { return readAll(path(QStringLiteral("lpt1.prn"))); }

    QTemporaryDir dir;
    PrinterPortMap ports;
};

TEST_F(PrinterPorts, LabelTextGoesOutInUtf8WithCrLfAndLayoutLinesInTheAnsiCodePage)
{
    // A label is encoded as UTF-8 and gets CR LF added. A layout line uses the map's ANSI code
    // page, by default windows-1252, where each accented letter takes one byte.
    EnviaParaImpressora(ports, kLetters, QStringLiteral("LPT1"));
    EXPECT_EQ(lpt1(), QByteArray("\xC3\x87\xC3\x83O\r\n"));

    {
        // close() ends the output before the block ends; reading the file at once relies on that.
        ExportLayoutWriter writer(ports, QStringLiteral("LPT1"));
        writer.writeLine(kLetters);
        writer.close();
    }
    EXPECT_EQ(lpt1(), QByteArray("\xC7\xC3O\r\n"));
}

TEST_F(PrinterPorts, TheCodePageComesFromTheSettings)
{
    // The writers below are destroyed at the end of the block, and the file is read only after
    // that.
    ports.setAnsiCodePage(QStringLiteral("IBM850"));
    {
        ExportLayoutWriter writer(ports, QStringLiteral("LPT1"));
        writer.writeLine(kLetters);
        // Neither the euro sign nor a CJK letter (outside the basic plane) is in code page 850.
        writer.writeLine(QStringLiteral("A\u20ACB\U00020000C"));
    }
    // A character the code page lacks becomes one '?', even the character outside the basic plane
    // that takes two UTF-16 units.
    EXPECT_EQ(lpt1(), QByteArray("\x80\xC7O\r\nA?B?C\r\n"));

    // An unknown code page is refused when the writer is built, before anything is written, and
    // the message names it.
    ports.setAnsiCodePage(QStringLiteral("no-such-code-page"));
    try {
        ExportLayoutWriter writer(ports, QStringLiteral("LPT1"));
        FAIL() << "an unknown code page was accepted";
    } catch (const mirvo::Error& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral(
                      "Página de código desconhecida nas configurações das impressoras: no-such-code-page"));
    }
}

TEST_F(PrinterPorts, BlankLabelOpensNothingAndLeadingBlanksAreSent)
{
    // Opening a port truncates its file, so surviving content shows that the port was never
    // opened.
    mirvo::test::writeAll(path(QStringLiteral("lpt1.prn")), "previous");
    // Made only of blanks and control characters, so nothing is sent.
    EnviaParaImpressora(ports, QStringLiteral(" \r\n\t\x01  \r\n"), QStringLiteral("LPT1"));
    EXPECT_EQ(lpt1(), QByteArray("previous")) << "the port was opened (and truncated)";

    // A label that is not blank goes out whole, with its leading and trailing blanks, and still
    // gets CR LF added after its own CR LF.
    EnviaParaImpressora(ports, QStringLiteral("  ^XA^XZ \r\n"), QStringLiteral("LPT1"));
    EXPECT_EQ(lpt1(), QByteArray("  ^XA^XZ \r\n\r\n"));
}

TEST_F(PrinterPorts, EachSendOpensAndTruncatesTheFile)
{
    // The second send truncates the file, so only its own text remains.
    EnviaParaImpressora(ports, QStringLiteral("FIRST LABEL"), QStringLiteral("LPT1"));
    EnviaParaImpressora(ports, QStringLiteral("SECOND"), QStringLiteral("LPT1"));
    EXPECT_EQ(lpt1(), QByteArray("SECOND\r\n"));
}

TEST_F(PrinterPorts, UnmappedNamesAreFilesUnchanged)
{
    const QString file = path(QStringLiteral("etiqueta.txt"));
    // A name that is not in the map is used as a file path.
    EnviaParaImpressora(ports, QStringLiteral("X"), file);
    EXPECT_EQ(readAll(file), QByteArray("X\r\n"));
}

TEST_F(PrinterPorts, EveryFailureOfALabelSendIsOneMessage)
{
    // Three ways to fail: the open fails (missing folder), the write fails (/dev/full), or the
    // connection is refused (nothing listens). Each gives the same message, naming the port and
    // not its target.
    ports.setPort(QStringLiteral("LPT2"), path(QStringLiteral("missing-folder/lpt2.prn")));
    ports.setPort(QStringLiteral("LPT3"), QStringLiteral("/dev/full")); // opens, then fails to write
    ports.setPort(QStringLiteral("COM1"),
                  QStringLiteral("127.0.0.1:%1").arg(mirvo::test::closedLoopbackPort()));
    for (const char* port : {"LPT2", "LPT3", "COM1"}) {
        try {
            EnviaParaImpressora(ports, QStringLiteral("^XA^XZ"), QString::fromLatin1(port));
            ADD_FAILURE() << port << ": no error";
        } catch (const mirvo::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Problemas ao abrir conexão com a porta %1 da impressora !")
                                       .arg(QString::fromLatin1(port)));
        }
    }
}

TEST_F(PrinterPorts, LayoutWriterRaisesThePlatformsErrorAndStillClosesThePort)
{
    ports.setPort(QStringLiteral("LPT2"), path(QStringLiteral("missing-folder/lpt2.prn")));
    try {
        // The layout writer raises PrinterPortError with its stage and the platform's text; an
        // open failure comes from the constructor.
        ExportLayoutWriter writer(ports, QStringLiteral("LPT2"));
        FAIL() << "opened a file in a missing folder";
    } catch (const PrinterPortError& e) {
        EXPECT_EQ(e.stage(), PrinterPortError::Stage::Open);
        EXPECT_FALSE(e.message().isEmpty());
    }

    ports.setPort(QStringLiteral("LPT3"), QStringLiteral("/dev/full"));
    // On /dev/full the line is accepted by writeLine and the failure shows up at close, with stage
    // Close and a message naming the port, the target and the system error.
    ExportLayoutWriter writer(ports, QStringLiteral("LPT3"));
    writer.writeLine(QStringLiteral("LINE"));
    try {
        writer.close();
        FAIL() << "a full device accepted the line";
    } catch (const PrinterPortError& e) {
        EXPECT_EQ(e.stage(), PrinterPortError::Stage::Close);
        EXPECT_EQ(e.message(),
                  QStringLiteral("Falha na porta de impressora LPT3 (/dev/full): No space left on device"));
    }
    // A second close after a failed one does not throw.
    EXPECT_NO_THROW(writer.close()) << "closing twice";
}

TEST_F(PrinterPorts, DevicesOpenOnlyWhenTheyExist)
{
    // As root a missing device would otherwise become a regular file that "printed" and later shadows
    // the real device.
    const QString missing = QStringLiteral("/dev/mirvo-teste-lp9");
    // A /dev path that does not exist fails at open instead of being created as a file, for labels
    // as for layouts, and afterwards the path still does not exist.
    ports.setPort(QStringLiteral("LPT1"), missing);
    try {
        ExportLayoutWriter writer(ports, QStringLiteral("LPT1"));
        FAIL() << "opened a device that does not exist";
    } catch (const PrinterPortError& e) {
        EXPECT_EQ(e.stage(), PrinterPortError::Stage::Open);
        EXPECT_EQ(e.message(),
                  QStringLiteral("Falha na porta de impressora LPT1 (/dev/mirvo-teste-lp9): No such "
                                 "file or directory"));
    }
    EXPECT_THROW(EnviaParaImpressora(ports, QStringLiteral("^XA^XZ"), QStringLiteral("LPT1")), mirvo::Error);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(PrinterPorts, ASerialPrinterGetsTheBytesAsWritten)
{
    // A pseudo-terminal stands in for the serial device. Its settings are read before and after,
    // to show that the writers leave the line speed as it was.
    mirvo::test::PseudoTerminal printer;
    ports.setPort(QStringLiteral("COM1"), printer.slavePath());
    const termios before = printer.attributes();

    // The CR LF inside the label is kept, and one more is added at the end.
    EnviaParaImpressora(ports, QStringLiteral("^XA\r\n^XZ"), QStringLiteral("COM1"));
    EXPECT_EQ(printer.receive(), QByteArray("^XA\r\n^XZ\r\n"));
    {
        ExportLayoutWriter writer(ports, QStringLiteral("COM1"));
        writer.writeLine(QStringLiteral("L1"));
        writer.writeLine(QStringLiteral("L2"));
    }
    EXPECT_EQ(printer.receive(), QByteArray("L1\r\nL2\r\n"));
    const termios after = printer.attributes();
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before)) << "the line speed is the system's";
}

TEST_F(PrinterPorts, ADeviceThatStopsTakingDataFailsWithinTheTimeLimit)
{
    mirvo::test::PseudoTerminal printer; // nobody reads what reaches the device
    ports.setPort(QStringLiteral("LPT1"), printer.slavePath());
    // With a 300 ms limit, 10000 lines of 200 characters plus CR LF (2,020,000 bytes) are more
    // than the unread device takes, so a write blocks and must fail with the time-out message
    // rather than hang.
    ports.setDeviceTimeoutMs(300);
    const QString line(200, QLatin1Char('Z'));
    const QString expected =
        QStringLiteral("Falha na porta de impressora LPT1 (%1): tempo esgotado, a impressora "
                       "não recebeu dados em 300 ms")
            .arg(printer.slavePath());

    QElapsedTimer clock;
    clock.start();
    try {
        ExportLayoutWriter writer(ports, QStringLiteral("LPT1"));
        for (int i = 0; i < 10000; ++i)
            writer.writeLine(line);
        writer.close();
        FAIL() << "two megabytes went into a device that reads nothing";
    } catch (const PrinterPortError& e) {
        EXPECT_EQ(e.message(), expected);
    }
    // Failing within the limit must also end the whole attempt well within 5 s.
    EXPECT_LT(clock.elapsed(), 5000);

    // Reads what is waiting on the device before the label send. The label has 1 << 21 = 2,097,152
    // characters, again more than the device takes, so the send must fail in time as well.
    printer.receive(50);
    clock.restart();
    EXPECT_THROW(EnviaParaImpressora(ports, QString(1 << 21, QLatin1Char('Z')), QStringLiteral("LPT1")),
                 mirvo::Error);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(PrinterPorts, NetworkPrinterReceivesTheExactBytes)
{
    // A network target follows the same encoding rules as a file: UTF-8 for labels, the code page
    // for layout lines.
    LoopbackPrinter printer;
    ports.setPort(QStringLiteral("LPT1"), printer.target());

    EnviaParaImpressora(ports, kLetters, QStringLiteral("LPT1"));
    EXPECT_EQ(printer.receiveJob(), QByteArray("\xC3\x87\xC3\x83O\r\n"));

    {
        ExportLayoutWriter writer(ports, QStringLiteral("LPT1"));
        writer.writeLine(kLetters);
        // An empty layout line still sends CR LF.
        writer.writeLine(QString());
        writer.close();
    }
    EXPECT_EQ(printer.receiveJob(), QByteArray("\xC7\xC3O\r\n\r\n"));

    // A blank label opens no connection at all, checked with a 200 ms wait.
    EnviaParaImpressora(ports, QStringLiteral("   "), QStringLiteral("LPT1"));
    EXPECT_FALSE(printer.hasPendingConnection(200)) << "a blank label connected to the printer";
}

TEST_F(PrinterPorts, GraphicsAreUtf8WithoutLineEndAndPrnGoesToTheDefaultPrinterJob)
{
    {
        // For graphics, PRN resolves to TSPRN's target: the data lands in tsprn.prn, encoded as
        // UTF-8 and with no line end added.
        GrfWriter writer(ports, QStringLiteral("PRN"));
        writer.write(QStringLiteral("~DGR:LOGO.GRF,4,1,\u00C7"));
        writer.close();
    }
    EXPECT_EQ(readAll(path(QStringLiteral("tsprn.prn"))), QByteArray("~DGR:LOGO.GRF,4,1,\xC3\x87"));
    EXPECT_TRUE(readAll(path(QStringLiteral("prn.prn"))).isEmpty());

    // A label sent to PRN uses PRN's own entry.
    EnviaParaImpressora(ports, QStringLiteral("^XA^XZ"), QStringLiteral("PRN"));
    EXPECT_EQ(readAll(path(QStringLiteral("prn.prn"))), QByteArray("^XA^XZ\r\n"));

    try {
        // GENERIC is refused before any file named after it is created.
        GrfWriter writer(ports, QStringLiteral("GENERIC"));
        FAIL() << "GENERIC was accepted";
    } catch (const mirvo::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Porta inválida! (GENERIC)"));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("GENERIC"))));
}

TEST(PrinterPortMapTest, LinuxDefaultsAndSettingsFile)
{
    // With no settings, LPTn maps to /dev/lp(n-1) and COMn to /dev/ttyS(n-1), so LPT4 gives
    // /dev/lp3. PRN maps to /dev/usb/lp0, and TSPRN, like PRN used for graphics, becomes a print
    // job with no named queue.
    const PrinterPortMap defaults;
    using Kind = PortTarget::Kind;
    EXPECT_EQ(defaults.resolve(QStringLiteral("LPT1")),
              (PortTarget{Kind::Device, QStringLiteral("/dev/lp0"), {}, 0}));
    EXPECT_EQ(defaults.resolve(QStringLiteral("LPT4")),
              (PortTarget{Kind::Device, QStringLiteral("/dev/lp3"), {}, 0}));
    EXPECT_EQ(defaults.resolve(QStringLiteral("COM1")),
              (PortTarget{Kind::Device, QStringLiteral("/dev/ttyS0"), {}, 0}));
    EXPECT_EQ(defaults.resolve(QStringLiteral("COM4")),
              (PortTarget{Kind::Device, QStringLiteral("/dev/ttyS3"), {}, 0}));
    EXPECT_EQ(defaults.resolve(QStringLiteral("PRN")),
              (PortTarget{Kind::Device, QStringLiteral("/dev/usb/lp0"), {}, 0}));
    EXPECT_EQ(defaults.resolve(QStringLiteral("TSPRN")), (PortTarget{Kind::CupsJob, QString(), {}, 0}));
    EXPECT_EQ(defaults.resolveForGraphics(QStringLiteral("PRN")),
              (PortTarget{Kind::CupsJob, QString(), {}, 0}));
    // A lower-case name matches no entry, so it is used as a path.
    EXPECT_EQ(defaults.resolve(QStringLiteral("lpt1")),
              (PortTarget{Kind::Device, QStringLiteral("lpt1"), {}, 0}))
        << "names are compared exactly";
    EXPECT_EQ(defaults.ansiCodePage(), QStringLiteral("windows-1252"));

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("portas.ini"));
    // The file has Ports, Encoding, Network and Cups sections. A host:port value becomes a network
    // target and a "cups:" value a queue; ports missing from the file keep their defaults, as LPT2
    // shows.
    mirvo::test::writeAll(ini, "[Ports]\nLPT1=zebra-expedicao:9100\nTSPRN=cups:Zebra_Sala\n"
                               "[Encoding]\nAnsiCodePage=IBM850\n[Network]\nTimeoutMs=1500\n"
                               "[Cups]\nServer=127.0.0.1:8631\n");
    const PrinterPortMap fromFile = PrinterPortMap::fromSettingsFile(ini);
    EXPECT_EQ(fromFile.resolve(QStringLiteral("LPT1")),
              (PortTarget{Kind::Network, {}, QStringLiteral("zebra-expedicao"), 9100}));
    EXPECT_EQ(fromFile.resolve(QStringLiteral("TSPRN")),
              (PortTarget{Kind::CupsJob, QStringLiteral("Zebra_Sala"), {}, 0}));
    EXPECT_EQ(fromFile.resolve(QStringLiteral("LPT2")),
              (PortTarget{Kind::Device, QStringLiteral("/dev/lp1"), {}, 0}));
    EXPECT_EQ(fromFile.ansiCodePage(), QStringLiteral("IBM850"));
    EXPECT_EQ(fromFile.networkTimeoutMs(), 1500);
    EXPECT_EQ(fromFile.cupsServer(), QStringLiteral("127.0.0.1:8631"));

    // A missing settings file gives the defaults without raising an error.
    const PrinterPortMap missing = PrinterPortMap::fromSettingsFile(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(missing.resolve(QStringLiteral("LPT1")), defaults.resolve(QStringLiteral("LPT1")));

    const QString saved = dir.filePath(QStringLiteral("saved.ini"));
    // saveTo writes a file that fromSettingsFile reads back into the same targets and code page.
    fromFile.saveTo(saved);
    const PrinterPortMap reread = PrinterPortMap::fromSettingsFile(saved);
    EXPECT_EQ(reread.resolve(QStringLiteral("LPT1")), fromFile.resolve(QStringLiteral("LPT1")));
    EXPECT_EQ(reread.ansiCodePage(), QStringLiteral("IBM850"));

    // A target set with blanks around it is kept as the file gives it back.
    PrinterPortMap typed;
    // setPort trims the blanks, and the saved and reread entry matches the trimmed one.
    typed.setPort(QStringLiteral("LPT3"), QStringLiteral("  /dev/usb/lp0 "));
    EXPECT_EQ(typed.resolve(QStringLiteral("LPT3")),
              (PortTarget{Kind::Device, QStringLiteral("/dev/usb/lp0"), {}, 0}));
    typed.saveTo(saved);
    EXPECT_EQ(PrinterPortMap::fromSettingsFile(saved).resolve(QStringLiteral("LPT3")),
              typed.resolve(QStringLiteral("LPT3")));
}

TEST(PrinterPortMapTest, TargetTexts)
{
    using Kind = PortTarget::Kind;
    struct Case
    {
        const char* text;
        PortTarget expected;
    };
    // A host:port with the port in range becomes a network target, and brackets around an IPv6
    // host are dropped. A port above 65535, or a Windows drive colon, leaves the whole text as a
    // device path. The "cups:" prefix matches in any case, and its queue may be empty.
    const Case cases[] = {
        {"10.1.2.3:9100", {Kind::Network, {}, QStringLiteral("10.1.2.3"), 9100}},
        {"[::1]:9100", {Kind::Network, {}, QStringLiteral("::1"), 9100}},
        {"zebra:70000", {Kind::Device, QStringLiteral("zebra:70000"), {}, 0}},
        {"C:\\etiquetas\\saida.txt", {Kind::Device, QStringLiteral("C:\\etiquetas\\saida.txt"), {}, 0}},
        {"cups:", {Kind::CupsJob, QString(), {}, 0}},
        {"CUPS:Zebra", {Kind::CupsJob, QStringLiteral("Zebra"), {}, 0}},
        {"/dev/usb/lp1", {Kind::Device, QStringLiteral("/dev/usb/lp1"), {}, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrinterPortMap::parseTarget(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(PrinterPortMapTest, OnlyAbsolutePathsNetworkAddressesAndCupsQueuesStandInTheMap)
{
    // parseTarget sorts any text into a kind, while refusalOfMapEntry decides what a settings file
    // may hold; it returns an empty string for an accepted entry.
    const QString network =
        QStringLiteral("endereço de rede inválido (use HOST:PORTA, com porta de 1 a 65535)");
    const QString relative =
        QStringLiteral("caminho relativo (use um caminho absoluto, HOST:PORTA ou cups:FILA)");
    const struct
    {
        const char* text;
        QString refusal;
    } cases[] = {
        {"/dev/usb/lp0", {}},
        {"/var/spool/etiquetas/lpt1.prn", {}},
        {"10.0.0.7:9100", {}},
        {"zebra-expedicao:9100", {}},
        {"[fe80::1]:9100", {}},
        {"cups:", {}},
        {"cups:Zebra_Sala", {}},
        {"/var/spool/lpt1\r.prn", QStringLiteral("caractere de controle no destino")},
        {"cups:Zebra\tSala", QStringLiteral("caractere de controle no destino")},
        {"zebra_1:9100", network},
        {"10.0.0.7:91000", network},
        {"10.0.0.7:0", network},
        {"10.0.0.7 :9100", network},
        {"10.0.0.7:", network},
        {"lpt1.prn", relative},
        {"etiquetas/lpt1.prn", relative},
        {"", QStringLiteral("destino vazio")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrinterPortMap::refusalOfMapEntry(QString::fromUtf8(c.text)), c.refusal) << c.text;
}

TEST(PrinterPortMapTest, AMistypedEntryIsRefusedWithItsLineAndTheRestStillLoads)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("portas.ini"));
    mirvo::test::writeAll(ini, "[Network]\nTimeoutMs=1500\n\n[Ports]\nLPT1=zebra_1:9100\nCOM2=10.0.0.7:9100\n"
                               "LPT2 = 10.0.0.7:91000\nLPT3=10.0.0.7 :9100\nCOM1=etiquetas.txt\n");
    try {
        PrinterPortMap::fromSettingsFile(ini);
        FAIL() << "a mistyped map was taken";
    } catch (const mirvo::Error& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Mapa de portas de impressora %1 recusado:\n"
                           "linha 5: LPT1=zebra_1:9100: endereço de rede inválido (use HOST:PORTA, com porta "
                           "de 1 a 65535)\n"
                           "linha 7: LPT2=10.0.0.7:91000: endereço de rede inválido (use HOST:PORTA, com "
                           "porta de 1 a 65535)\n"
                           "linha 8: LPT3=10.0.0.7 :9100: endereço de rede inválido (use HOST:PORTA, com "
                           "porta de 1 a 65535)\n"
                           "linha 9: COM1=etiquetas.txt: caminho relativo (use um caminho absoluto, "
                           "HOST:PORTA ou cups:FILA)")
                .arg(ini));
    }

    // With a problems list, the refusals are collected instead of raised. Accepted entries and
    // other sections still load, and a refused port keeps its default.
    QStringList problems;
    const PrinterPortMap map = PrinterPortMap::fromSettingsFile(ini, problems);
    EXPECT_EQ(problems.size(), 4);
    using Kind = PortTarget::Kind;
    EXPECT_EQ(map.resolve(QStringLiteral("COM2")),
              (PortTarget{Kind::Network, {}, QStringLiteral("10.0.0.7"), 9100}));
    EXPECT_EQ(map.resolve(QStringLiteral("LPT1")),
              (PortTarget{Kind::Device, QStringLiteral("/dev/lp0"), {}, 0}))
        << "a refused entry leaves the port at its default";
    EXPECT_EQ(map.networkTimeoutMs(), 1500);
}

TEST(PrinterPortMapTest, TheUsersMapComesBeforeTheSystemWideOne)
{
    QTemporaryDir user;
    QTemporaryDir system;
    // The override variable is removed, and the configuration folders point at empty temporary
    // folders. With no file anywhere the user path is returned, with only the system file that
    // file, and once the user file exists it comes first.
    mirvo::test::ScopedEnvironment noOverride("MIRVO_PRINTER_PORTS", std::nullopt);
    mirvo::test::ScopedEnvironment userConfig("XDG_CONFIG_HOME", user.path());
    mirvo::test::ScopedEnvironment systemConfig("XDG_CONFIG_DIRS", system.path());
    const QString userFile = user.filePath(QStringLiteral("mirvo/portas-impressora.ini"));
    const QString systemFile = system.filePath(QStringLiteral("mirvo/portas-impressora.ini"));

    EXPECT_EQ(PrinterPortMap::defaultSettingsPath(), userFile) << "where a new map is written";
    QDir().mkpath(system.filePath(QStringLiteral("mirvo")));
    mirvo::test::writeAll(systemFile, "[Ports]\nLPT1=10.0.0.7:9100\n");
    EXPECT_EQ(PrinterPortMap::defaultSettingsPath(), systemFile);
    QDir().mkpath(user.filePath(QStringLiteral("mirvo")));
    mirvo::test::writeAll(userFile, "[Ports]\nLPT1=10.0.0.8:9100\n");
    EXPECT_EQ(PrinterPortMap::defaultSettingsPath(), userFile);
}

TEST(TextRulesTest, TrimRemovesBlanksAndControlCharactersOnly)
{
    // Spaces and control characters go from both ends, but DEL and the non-breaking space are
    // kept. Because DEL is last, the CR LF before it also stays. A text made only of blanks
    // becomes empty.
    EXPECT_EQ(trimBlanksAndControls(QStringLiteral("\x01\x1b \t A B \r\n\x7f")),
              QStringLiteral("A B \r\n\x7f"));
    EXPECT_EQ(trimBlanksAndControls(QStringLiteral("\u00A0X\u00A0")), QStringLiteral("\u00A0X\u00A0"));
    EXPECT_EQ(trimBlanksAndControls(QStringLiteral(" \r\n ")), QString());
}

// The map the package ships as an example is one the station takes as it is.
TEST(PrinterPortMapTest, TheExampleMapIsAccepted)
{
    using Kind = PortTarget::Kind;
    // Read from the source tree's packaging folder. Ports the example leaves out keep their
    // defaults, as LPT3 shows, and it sets no print server.
    const PrinterPortMap map = PrinterPortMap::fromSettingsFile(
        QStringLiteral(MIRVO_SOURCE_DIR "/packaging/examples/portas-impressora.ini"));
    EXPECT_EQ(map.resolve(QStringLiteral("LPT1")),
              (PortTarget{Kind::Network, {}, QStringLiteral("10.0.0.7"), 9100}));
    EXPECT_EQ(map.resolve(QStringLiteral("LPT2")),
              (PortTarget{Kind::Network, {}, QStringLiteral("zebra-expedicao"), 9100}));
    EXPECT_EQ(map.resolve(QStringLiteral("PRN")),
              (PortTarget{Kind::Device, QStringLiteral("/dev/usb/lp0"), {}, 0}));
    EXPECT_EQ(map.resolve(QStringLiteral("TSPRN")),
              (PortTarget{Kind::CupsJob, QStringLiteral("Zebra_Sala"), {}, 0}));
    EXPECT_EQ(map.resolve(QStringLiteral("LPT3")),
              (PortTarget{Kind::Device, QStringLiteral("/dev/lp2"), {}, 0}));
    EXPECT_EQ(map.ansiCodePage(), QStringLiteral("windows-1252"));
    EXPECT_EQ(map.networkTimeoutMs(), 5000);
    EXPECT_EQ(map.cupsServer(), QString());
}

} // namespace
