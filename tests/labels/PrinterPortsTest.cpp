#include "LoopbackPrinter.h"
#include "labels/PortWriters.h"
#include "labels/PrinterPortMap.h"
#include "labels/TextRules.h"

#include "support/QtPrinters.h"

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
    PrinterPorts()
    {
        ports.setPort(QStringLiteral("LPT1"), path(QStringLiteral("lpt1.prn")));
        ports.setPort(QStringLiteral("PRN"), path(QStringLiteral("prn.prn")));
        ports.setPort(QStringLiteral("TSPRN"), path(QStringLiteral("tsprn.prn")));
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QByteArray lpt1() const { return readAll(path(QStringLiteral("lpt1.prn"))); }

    QTemporaryDir dir;
    PrinterPortMap ports;
};

TEST_F(PrinterPorts, LabelTextGoesOutInUtf8WithCrLfAndLayoutLinesInTheAnsiCodePage)
{
    EnviaParaImpressora(ports, kLetters, QStringLiteral("LPT1"));
    EXPECT_EQ(lpt1(), QByteArray("\xC3\x87\xC3\x83O\r\n"));

    {
        ExportLayoutWriter writer(ports, QStringLiteral("LPT1"));
        writer.writeLine(kLetters);
        writer.close();
    }
    EXPECT_EQ(lpt1(), QByteArray("\xC7\xC3O\r\n"));
}

TEST_F(PrinterPorts, TheCodePageComesFromTheSettings)
{
    ports.setAnsiCodePage(QStringLiteral("IBM850"));
    {
        ExportLayoutWriter writer(ports, QStringLiteral("LPT1"));
        writer.writeLine(kLetters);
        // Neither the euro sign nor a CJK letter (outside the basic plane) is in code page 850.
        writer.writeLine(QStringLiteral("A\u20ACB\U00020000C"));
    }
    EXPECT_EQ(lpt1(), QByteArray("\x80\xC7O\r\nA?B?C\r\n"));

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
    mirvo::test::writeAll(path(QStringLiteral("lpt1.prn")), "previous");
    EnviaParaImpressora(ports, QStringLiteral(" \r\n\t\x01  \r\n"), QStringLiteral("LPT1"));
    EXPECT_EQ(lpt1(), QByteArray("previous")) << "the port was opened (and truncated)";

    EnviaParaImpressora(ports, QStringLiteral("  ^XA^XZ \r\n"), QStringLiteral("LPT1"));
    EXPECT_EQ(lpt1(), QByteArray("  ^XA^XZ \r\n\r\n"));
}

TEST_F(PrinterPorts, EachSendOpensAndTruncatesTheFile)
{
    EnviaParaImpressora(ports, QStringLiteral("FIRST LABEL"), QStringLiteral("LPT1"));
    EnviaParaImpressora(ports, QStringLiteral("SECOND"), QStringLiteral("LPT1"));
    EXPECT_EQ(lpt1(), QByteArray("SECOND\r\n"));
}

TEST_F(PrinterPorts, UnmappedNamesAreFilesUnchanged)
{
    const QString file = path(QStringLiteral("etiqueta.txt"));
    EnviaParaImpressora(ports, QStringLiteral("X"), file);
    EXPECT_EQ(readAll(file), QByteArray("X\r\n"));
}

TEST_F(PrinterPorts, EveryFailureOfALabelSendIsOneMessage)
{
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
        ExportLayoutWriter writer(ports, QStringLiteral("LPT2"));
        FAIL() << "opened a file in a missing folder";
    } catch (const PrinterPortError& e) {
        EXPECT_EQ(e.stage(), PrinterPortError::Stage::Open);
        EXPECT_FALSE(e.message().isEmpty());
    }

    ports.setPort(QStringLiteral("LPT3"), QStringLiteral("/dev/full"));
    ExportLayoutWriter writer(ports, QStringLiteral("LPT3"));
    writer.writeLine(QStringLiteral("LINE"));
    try {
        writer.close();
        FAIL() << "a full device accepted the line";
    } catch (const PrinterPortError& e) {
        EXPECT_EQ(e.stage(), PrinterPortError::Stage::Close);
        EXPECT_EQ(e.message(), QStringLiteral("No space left on device"));
    }
    EXPECT_NO_THROW(writer.close()) << "closing twice";
}

TEST_F(PrinterPorts, NetworkPrinterReceivesTheExactBytes)
{
    LoopbackPrinter printer;
    ports.setPort(QStringLiteral("LPT1"), printer.target());

    EnviaParaImpressora(ports, kLetters, QStringLiteral("LPT1"));
    EXPECT_EQ(printer.receiveJob(), QByteArray("\xC3\x87\xC3\x83O\r\n"));

    {
        ExportLayoutWriter writer(ports, QStringLiteral("LPT1"));
        writer.writeLine(kLetters);
        writer.writeLine(QString());
        writer.close();
    }
    EXPECT_EQ(printer.receiveJob(), QByteArray("\xC7\xC3O\r\n\r\n"));

    EnviaParaImpressora(ports, QStringLiteral("   "), QStringLiteral("LPT1"));
    EXPECT_FALSE(printer.hasPendingConnection(200)) << "a blank label connected to the printer";
}

TEST_F(PrinterPorts, GraphicsAreUtf8WithoutLineEndAndPrnGoesToTheDefaultPrinterJob)
{
    {
        GrfWriter writer(ports, QStringLiteral("PRN"));
        writer.write(QStringLiteral("~DGR:LOGO.GRF,4,1,\u00C7"));
        writer.close();
    }
    EXPECT_EQ(readAll(path(QStringLiteral("tsprn.prn"))), QByteArray("~DGR:LOGO.GRF,4,1,\xC3\x87"));
    EXPECT_TRUE(readAll(path(QStringLiteral("prn.prn"))).isEmpty());

    EnviaParaImpressora(ports, QStringLiteral("^XA^XZ"), QStringLiteral("PRN"));
    EXPECT_EQ(readAll(path(QStringLiteral("prn.prn"))), QByteArray("^XA^XZ\r\n"));

    try {
        GrfWriter writer(ports, QStringLiteral("GENERIC"));
        FAIL() << "GENERIC was accepted";
    } catch (const mirvo::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Porta inválida! (GENERIC)"));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("GENERIC"))));
}

TEST(PrinterPortMapTest, LinuxDefaultsAndSettingsFile)
{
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
    EXPECT_EQ(defaults.resolve(QStringLiteral("lpt1")),
              (PortTarget{Kind::Device, QStringLiteral("lpt1"), {}, 0}))
        << "names are compared exactly";
    EXPECT_EQ(defaults.ansiCodePage(), QStringLiteral("windows-1252"));

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("portas.ini"));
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

    const PrinterPortMap missing = PrinterPortMap::fromSettingsFile(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(missing.resolve(QStringLiteral("LPT1")), defaults.resolve(QStringLiteral("LPT1")));

    const QString saved = dir.filePath(QStringLiteral("saved.ini"));
    fromFile.saveTo(saved);
    const PrinterPortMap reread = PrinterPortMap::fromSettingsFile(saved);
    EXPECT_EQ(reread.resolve(QStringLiteral("LPT1")), fromFile.resolve(QStringLiteral("LPT1")));
    EXPECT_EQ(reread.ansiCodePage(), QStringLiteral("IBM850"));
}

TEST(PrinterPortMapTest, TargetTexts)
{
    using Kind = PortTarget::Kind;
    struct Case
    {
        const char* text;
        PortTarget expected;
    };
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

TEST(TextRulesTest, TrimRemovesBlanksAndControlCharactersOnly)
{
    EXPECT_EQ(trimBlanksAndControls(QStringLiteral("\x01\x1b \t A B \r\n\x7f")),
              QStringLiteral("A B \r\n\x7f"));
    EXPECT_EQ(trimBlanksAndControls(QStringLiteral("\u00A0X\u00A0")), QStringLiteral("\u00A0X\u00A0"));
    EXPECT_EQ(trimBlanksAndControls(QStringLiteral(" \r\n ")), QString());
}

} // namespace
