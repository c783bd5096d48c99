/*
 * Exercises AbrePortaLeitor, FechaPortaLeitor, PortaComunicacaoExiste, PastaTemporariaModulo and
 * GravaConfiguracaoPorta against a real pseudo-terminal supplied by the fixture. Each test opens
 * port_ with the parameters from leitor(), a changed copy of them, or an empty set. It then checks
 * four things: the port's own settings, the termios flags the pty really received, the packets the
 * bound splitter emits, and the files left in the module folder. The scripted operator records
 * every message, so a test can demand one exact warning or none. The fixture redirects TMPDIR and
 * the port-map file, so mapPort and the module folder stay inside the test's temporary directory.
 */
#include "host/PortaLeitor.h"

#include "host/SerialPortMap.h"

#include "ReaderPortFixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QSettings>
#include <vector>

using namespace mirvo::host;
using Shown = mirvo::host::ScriptedOperatorInteraction::Shown;

namespace {

// Caption that every warning from the reader-port functions is expected to carry.
const QString kTitulo = QStringLiteral(".:: Advertência ::.");

// Expected text when a port is unavailable; the name is quoted exactly as passed, so an empty name
// yields empty quotes.
QString portaIndisponivel(const QString& porta)
{
    return QStringLiteral("Porta de Comunicação parametrizada \"") + porta +
           QStringLiteral("\" não existe ou está indisponível.");
}

class PortaLeitor : public mirvo::test::ReaderPortFixture
{
protected:
    // Fails unless exactly one message was shown, and it is a warning message box with the
    // standard caption and the given text. On a count mismatch the recorded texts are printed
    // joined by '|' to show what appeared instead.
    void expectOnlyWarning(const QString& text) const
    {
        ASSERT_EQ(operator_.shown().size(), 1u) << operator_.texts().join(QLatin1Char('|')).toStdString();
        const Shown& shown = operator_.shown().front();
        EXPECT_EQ(shown.form, ScriptedOperatorInteraction::Form::MessageBox);
        EXPECT_EQ(shown.kind, MessageKind::Warning);
        EXPECT_EQ(shown.caption, kTitulo);
        EXPECT_EQ(shown.text, text);
    }

    // Writes a one-entry map into the file the fixture names in MIRVO_SERIAL_PORTS, so the name
    // resolves to the given device for the rest of the test.
    void mapPort(const QString& name, const QString& device) const
    {
        SerialPortMap map;
        map.setPort(name, device);
        map.saveTo(temp_.filePath(QStringLiteral("portas-seriais.ini")));
    }

    // Returns PORT.INI as sorted "group/key=value" lines, so comparisons ignore the order in which
    // QSettings lists the keys.
    QStringList portIniEntries() const
    {
        QSettings ini(portIni(), QSettings::IniFormat);
        QStringList entries;
        for (const QString& key : ini.allKeys())
            entries << key + QLatin1Char('=') + ini.value(key).toString();
        entries.sort();
        return entries;
    }
};

TEST_F(PortaLeitor, OpensThePortWithTheDeviceParameters)
{
    // One row per combination: the input values, the QSerialPort settings they should map to, and
    // whether each termios flag is expected to be set on the pty.
    struct Case
    {
        qint32 baud;
        qint32 dataBits;
        double stopBits;
        TParidadePeriferico parity;
        TControleFluxo flow;
        QSerialPort::DataBits expectedDataBits;
        QSerialPort::StopBits expectedStopBits;
        QSerialPort::Parity expectedParity;
        QSerialPort::FlowControl expectedFlow;
        bool cstopb, parodd, cmspar, crtscts, xonxoff;
    };
    // Stop bits 0 and 3 are expected to fall back to two stop bits like 2, so only 1 and 1.5
    // select anything else.
    const std::vector<Case> cases{
        {9600, 8, 1, ppNenhum, cfNenhum, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::NoParity,
         QSerialPort::NoFlowControl, false, false, false, false, false},
        {2400, 7, 0, ppPar, cfHardware, QSerialPort::Data7, QSerialPort::TwoStop, QSerialPort::EvenParity,
         QSerialPort::HardwareControl, true, false, false, true, false},
        {4800, 6, 2, ppImpar, cfSoftware, QSerialPort::Data6, QSerialPort::TwoStop, QSerialPort::OddParity,
         QSerialPort::SoftwareControl, true, true, false, false, true},
        // Linux knows no one and a half stop bits: the line keeps one.
        {14400, 5, 1.5, ppMarca, cfNenhum, QSerialPort::Data5, QSerialPort::OneAndHalfStop,
         QSerialPort::MarkParity, QSerialPort::NoFlowControl, false, true, true, false, false},
        {19200, 8, 3, ppEspaco, cfNenhum, QSerialPort::Data8, QSerialPort::TwoStop, QSerialPort::SpaceParity,
         QSerialPort::NoFlowControl, true, false, true, false, false},
        {38400, 8, 1, ppNenhum, cfNenhum, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::NoParity,
         QSerialPort::NoFlowControl, false, false, false, false, false},
    };
    // The spy lives across iterations and is cleared before each open. Every row must emit opened
    // exactly once, even though each open after the first also closes the port.
    QSignalSpy opened(&port_, &TComPort::opened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        // Each row starts from the fixture's 9600-8-1 reader and overrides only the line settings,
        // so the port name always points at the pty.
        TParametrizacaoPeriferico p = leitor();
        p.BitsSegundosLeitor = c.baud;
        p.BitsDadosLeitor = c.dataBits;
        p.BitsParadaLeitor = c.stopBits;
        p.ParidadeLeitor = c.parity;
        p.ControleFluxoLeitor = c.flow;
        opened.clear();
        ASSERT_TRUE(AbrePortaLeitor(&port_, packet_, p));
        EXPECT_TRUE(port_.isOpen());
        EXPECT_EQ(opened.size(), 1);
        EXPECT_EQ(port_.port(), pty_.slavePath());
        EXPECT_EQ(port_.baudRate(), c.baud);
        EXPECT_EQ(port_.dataBits(), c.expectedDataBits);
        EXPECT_EQ(port_.stopBits(), c.expectedStopBits);
        EXPECT_EQ(port_.parity(), c.expectedParity);
        EXPECT_EQ(port_.flowControl(), c.expectedFlow);

        // Read back from the pty's slave side, so these checks see what the driver applied rather
        // than what TComPort remembers.
        const termios t = pty_.attributes();
        EXPECT_EQ(pty_.baudRate(), static_cast<unsigned>(c.baud));
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.cstopb);
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.parodd);
        EXPECT_EQ((t.c_cflag & CMSPAR) != 0, c.cmspar);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.crtscts);
        // Software flow control is expected to set IXON and IXOFF together, and neither one
        // otherwise.
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonxoff);
        EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.xonxoff);
    }
    // None of the six opens may raise a message.
    EXPECT_TRUE(operator_.shown().empty());
}

TEST_F(PortaLeitor, RatesAndDataBitsOutsideTheListKeepThePreviousOnes)
{
    // Known starting values: a rejected rate or data-bit count must leave exactly these in place,
    // both in the port object and on the line.
    port_.setBaudRate(19200);
    port_.setDataBits(QSerialPort::Data7);
    // Rates 115200, 0 and 1200 are all rejected here, as are data-bit counts 9, 0 and 4.
    for (const auto& [baud, dataBits] :
         std::vector<std::pair<qint32, qint32>>{{115200, 9}, {0, 0}, {1200, 4}}) {
        SCOPED_TRACE(baud);
        TParametrizacaoPeriferico p = leitor();
        p.BitsSegundosLeitor = baud;
        p.BitsDadosLeitor = dataBits;
        ASSERT_TRUE(AbrePortaLeitor(&port_, packet_, p));
        EXPECT_EQ(port_.baudRate(), 19200);
        EXPECT_EQ(port_.dataBits(), QSerialPort::Data7);
        EXPECT_EQ(pty_.baudRate(), 19200u);
    }
}

// Opening binds packet_ to port_ and copies the reader's start and end strings into it.
TEST_F(PortaLeitor, BindsThePacketSplitterWithTheReadersStrings)
{
    TParametrizacaoPeriferico p = leitor();
    p.StringInicioLeitor = QStringLiteral("#");
    p.StringFimLeitor = QStringLiteral("\r");
    ASSERT_TRUE(AbrePortaLeitor(&port_, packet_, p));
    EXPECT_EQ(packet_.comPort(), &port_);
    EXPECT_EQ(packet_.startString(), QStringLiteral("#"));
    EXPECT_EQ(packet_.stopString(), QStringLiteral("\r"));

    // Bytes before the start string are dropped, and a packet may span two writes. "x" is
    // discarded, "001216062024A" ends at the first "\r", and "#0013" waits until "16062024B\r"
    // completes "001316062024B".
    pty_.send("x#001216062024A\r#0013");
    ASSERT_TRUE(waitForPackets(1));
    pty_.send("16062024B\r");
    ASSERT_TRUE(waitForPackets(2));
    EXPECT_EQ(packets_, (QStringList{QStringLiteral("001216062024A"), QStringLiteral("001316062024B")}));
}

TEST_F(PortaLeitor, WhatWaitedOnTheLineBeforeOpeningIsDiscarded)
{
    // Sent while the port is still closed; it sits in the pty and must not reach the splitter once
    // the port opens.
    pty_.send("lixo\r");
    ASSERT_TRUE(AbrePortaLeitor(&port_, packet_, leitor()));
    pty_.send("123\r");
    ASSERT_TRUE(waitForPackets(1));
    // Gives a stray packet from the earlier bytes time to arrive, so the exact-list check below
    // would catch it.
    QTest::qWait(20);
    EXPECT_EQ(packets_, QStringList{QStringLiteral("123")});
}

TEST_F(PortaLeitor, ClosingStoresTheSettingsInPortIni)
{
    // COM7 is mapped to the pty, so opening can resolve the name while the port object keeps COM7.
    mapPort(QStringLiteral("COM7"), pty_.slavePath());
    TParametrizacaoPeriferico p = leitor();
    p.PortaComunicacaoLeitor = QStringLiteral("COM7");
    p.BitsSegundosLeitor = 19200;
    p.BitsDadosLeitor = 7;
    p.BitsParadaLeitor = 1.5;
    p.ParidadeLeitor = ppImpar;
    p.ControleFluxoLeitor = cfSoftware;
    ASSERT_TRUE(AbrePortaLeitor(&port_, packet_, p));
    // Opening alone writes nothing to PORT.INI.
    EXPECT_FALSE(QFile::exists(portIni()));

    QSignalSpy closed(&port_, &TComPort::closed);
    // Closing an open port emits closed once and stores its settings. Enum values are written by
    // name and the stop bits as 1.5.
    FechaPortaLeitor(port_);
    EXPECT_FALSE(port_.isOpen());
    EXPECT_EQ(closed.size(), 1);
    // The port keeps the plant's name; only opening resolves it.
    EXPECT_EQ(portIniEntries(), (QStringList{
                                    QStringLiteral("ComPort/BaudRate=19200"),
                                    QStringLiteral("ComPort/DataBits=7"),
                                    QStringLiteral("ComPort/FlowControl=Software"),
                                    QStringLiteral("ComPort/Parity=Odd"),
                                    QStringLiteral("ComPort/Port=COM7"),
                                    QStringLiteral("ComPort/StopBits=1.5"),
                                }));

    // A closed port is left alone.
    QFile::remove(portIni());
    // The second close finds the port already closed: no file is written and no second closed
    // signal is emitted.
    FechaPortaLeitor(port_);
    EXPECT_FALSE(QFile::exists(portIni()));
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(PortaLeitor, OpeningAgainClosesFirstAndStoresTheSettingsInUse)
{
    TParametrizacaoPeriferico p = leitor();
    p.BitsSegundosLeitor = 38400;
    ASSERT_TRUE(AbrePortaLeitor(&port_, packet_, p));
    // The spies start after the first open, so they count only the reopen: one close and one open.
    QSignalSpy closed(&port_, &TComPort::closed);
    QSignalSpy opened(&port_, &TComPort::opened);
    p.BitsSegundosLeitor = 4800;
    ASSERT_TRUE(AbrePortaLeitor(&port_, packet_, p));
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(opened.size(), 1);
    // PORT.INI holds 38400, the rate in use before the reopen, while the line now runs at the new
    // 4800.
    EXPECT_TRUE(portIniEntries().contains(QStringLiteral("ComPort/BaudRate=38400")));
    EXPECT_EQ(pty_.baudRate(), 4800u);
}

TEST_F(PortaLeitor, WithoutDeviceParametersThePortSavedInPortIniOpens)
{
    // A separate port object writes a complete PORT.INI in the module folder. Its settings differ
    // from every default, so each one can be seen to come from the file.
    TComPort salva;
    salva.setPort(pty_.slavePath());
    salva.setBaudRate(4800);
    salva.setDataBits(QSerialPort::Data6);
    salva.setStopBits(QSerialPort::TwoStop);
    salva.setParity(QSerialPort::SpaceParity);
    salva.setFlowControl(QSerialPort::HardwareControl);
    ASSERT_TRUE(salva.storeSettings(PastaTemporariaModulo() + QStringLiteral("PORT.INI")));

    // A value-initialised parameter set carries no device settings, so the port takes everything
    // from PORT.INI.
    ASSERT_TRUE(AbrePortaLeitor(&port_, packet_, TParametrizacaoPeriferico{}));
    EXPECT_EQ(port_.port(), pty_.slavePath());
    EXPECT_EQ(port_.baudRate(), 4800);
    EXPECT_EQ(port_.dataBits(), QSerialPort::Data6);
    EXPECT_EQ(port_.stopBits(), QSerialPort::TwoStop);
    EXPECT_EQ(port_.parity(), QSerialPort::SpaceParity);
    EXPECT_EQ(port_.flowControl(), QSerialPort::HardwareControl);
    const termios t = pty_.attributes();
    EXPECT_EQ(pty_.baudRate(), 4800u);
    // Space parity is expected as CMSPAR with PARODD clear, and hardware flow control as CRTSCTS.
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_NE(t.c_cflag & CMSPAR, 0u);
    EXPECT_EQ(t.c_cflag & PARODD, 0u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    EXPECT_TRUE(operator_.shown().empty());
}

TEST_F(PortaLeitor, WithoutDeviceParametersNorPortIniThePortsOwnDefaultsOpen)
{
    // No PORT.INI exists here; the port's default name COM1 is mapped to the pty so the open can
    // succeed with the defaults checked below.
    mapPort(QStringLiteral("COM1"), pty_.slavePath());
    ASSERT_TRUE(AbrePortaLeitor(&port_, packet_, TParametrizacaoPeriferico{}));
    EXPECT_EQ(port_.port(), QStringLiteral("COM1"));
    EXPECT_EQ(port_.baudRate(), 9600);
    EXPECT_EQ(port_.dataBits(), QSerialPort::Data8);
    EXPECT_EQ(port_.stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(port_.parity(), QSerialPort::NoParity);
    EXPECT_EQ(port_.flowControl(), QSerialPort::NoFlowControl);
    const termios t = pty_.attributes();
    EXPECT_EQ(pty_.baudRate(), 9600u);
    // The defaults put 8N1 with no flow control on the line, so none of these flags may be set.
    EXPECT_EQ(t.c_cflag & (CSTOPB | PARODD | CMSPAR | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
}

TEST_F(PortaLeitor, AMissingDeviceIsReportedAndNotOpened)
{
    // Three opens must fail, each with one warning naming the port as given: a mapped name whose
    // device file is missing, a path that does not exist, and an empty name.
    mapPort(QStringLiteral("COM1"), temp_.filePath(QStringLiteral("nao-existe")));
    QSignalSpy opened(&port_, &TComPort::opened);

    EXPECT_FALSE(AbrePortaLeitor(&port_, packet_, TParametrizacaoPeriferico{}));
    expectOnlyWarning(portaIndisponivel(QStringLiteral("COM1")));
    // The port keeps its settings and the splitter stays unbound.
    EXPECT_EQ(port_.port(), QStringLiteral("COM1"));
    // A failed open must leave packet_ unbound.
    EXPECT_EQ(packet_.comPort(), nullptr);

    operator_.clear();
    TParametrizacaoPeriferico p = leitor();
    p.PortaComunicacaoLeitor = QStringLiteral("/dev/pts/nao-existe");
    EXPECT_FALSE(AbrePortaLeitor(&port_, packet_, p));
    expectOnlyWarning(portaIndisponivel(QStringLiteral("/dev/pts/nao-existe")));

    operator_.clear();
    p.PortaComunicacaoLeitor.clear();
    EXPECT_FALSE(AbrePortaLeitor(&port_, packet_, p));
    expectOnlyWarning(portaIndisponivel(QString()));
    EXPECT_FALSE(port_.isOpen());
    // None of the three attempts may emit opened.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PortaLeitor, APortHeldByAnotherComponentDoesNotExist)
{
    // While another QSerialPort in this process holds the pty, it counts as non-existent rather
    // than busy.
    QSerialPort outra(pty_.slavePath());
    ASSERT_TRUE(outra.open(QIODevice::ReadWrite)) << outra.errorString().toStdString();
    EXPECT_FALSE(PortaComunicacaoExiste(pty_.slavePath()));
    EXPECT_FALSE(AbrePortaLeitor(&port_, packet_, leitor()));
    expectOnlyWarning(portaIndisponivel(pty_.slavePath()));
    EXPECT_FALSE(port_.isOpen());

    outra.close();
    EXPECT_TRUE(PortaComunicacaoExiste(pty_.slavePath()));
    // The check leaves the port free.
    EXPECT_TRUE(PortaComunicacaoExiste(pty_.slavePath()));
    EXPECT_TRUE(AbrePortaLeitor(&port_, packet_, leitor()));
    // Our own open port is not free for anyone else.
    EXPECT_FALSE(PortaComunicacaoExiste(pty_.slavePath()));
}

TEST_F(PortaLeitor, APortHeldByAnotherProgramDoesNotExist)
{
    QProcess outroPrograma;
    // The helper, started with the pty's path, is expected to print "aberta" once it holds the
    // port; the checks wait for that line.
    outroPrograma.start(QStringLiteral(MIRVO_SERIAL_PORT_HOLDER), {pty_.slavePath()});
    ASSERT_TRUE(outroPrograma.waitForStarted(5000));
    ASSERT_TRUE(outroPrograma.waitForReadyRead(5000)) << outroPrograma.readAllStandardError().toStdString();
    ASSERT_EQ(outroPrograma.readLine().trimmed(), QByteArray("aberta"));

    EXPECT_FALSE(PortaComunicacaoExiste(pty_.slavePath()));
    EXPECT_FALSE(AbrePortaLeitor(&port_, packet_, leitor()));
    expectOnlyWarning(portaIndisponivel(pty_.slavePath()));

    // Closing the helper's standard input is expected to make it release the port and exit with
    // code 0, after which the port exists again.
    outroPrograma.closeWriteChannel();
    ASSERT_TRUE(outroPrograma.waitForFinished(5000));
    EXPECT_EQ(outroPrograma.exitCode(), 0);
    EXPECT_TRUE(PortaComunicacaoExiste(pty_.slavePath()));
}

TEST_F(PortaLeitor, TheMapResolvesTheStationsNames)
{
    // Before the map has an entry, LEITOR names no port.
    EXPECT_FALSE(PortaComunicacaoExiste(QStringLiteral("LEITOR")));
    mapPort(QStringLiteral("LEITOR"), pty_.slavePath());
    EXPECT_TRUE(PortaComunicacaoExiste(QStringLiteral("LEITOR")));
    // Lookup of mapped names ignores case, and an empty name never exists.
    EXPECT_TRUE(PortaComunicacaoExiste(QStringLiteral("leitor")));
    EXPECT_FALSE(PortaComunicacaoExiste(QString()));
}

TEST_F(PortaLeitor, AComponentThatIsNotASerialPortIsReported)
{
    // A plain QObject, the splitter itself and a null pointer are all rejected as not being a
    // serial port. Each gets the same unknown-device warning, and none binds the splitter.
    QObject outro;
    const QString texto =
        QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
    EXPECT_FALSE(AbrePortaLeitor(&outro, packet_, leitor()));
    expectOnlyWarning(texto);
    operator_.clear();
    EXPECT_FALSE(AbrePortaLeitor(&packet_, packet_, leitor()));
    expectOnlyWarning(texto);
    operator_.clear();
    EXPECT_FALSE(AbrePortaLeitor(nullptr, packet_, leitor()));
    expectOnlyWarning(texto);
    EXPECT_EQ(packet_.comPort(), nullptr);
}

TEST_F(PortaLeitor, TheModuleFolderIsCreatedEveryTime)
{
    // PastaTemporariaModulo returns the module folder with a trailing slash and recreates it on
    // every call, even after it was deleted.
    const QString esperado = moduleFolder();
    ASSERT_FALSE(QDir(esperado).exists());
    EXPECT_EQ(PastaTemporariaModulo(), esperado);
    EXPECT_TRUE(QDir(esperado).exists());
    ASSERT_TRUE(QDir(esperado).removeRecursively());
    EXPECT_EQ(PastaTemporariaModulo(), esperado);
    EXPECT_TRUE(QDir(esperado).exists());
}

TEST_F(PortaLeitor, WithoutASystemTemporaryFolderTheModuleHasAFixedOne)
{
    const QString fixa = QStringLiteral("/tmp/MIRVO");
    const bool existia = QDir(fixa).exists();
    // TMPDIR points at a folder that does not exist, which makes QDir::tempPath() empty, as
    // asserted below.
    mirvo::test::EnvironmentGuard semTemporaria("TMPDIR", temp_.filePath(QStringLiteral("nao/existe")));
    ASSERT_EQ(QDir::tempPath(), QString());
    // With no system temporary folder, the module uses /tmp/MIRVO/ and creates it, but does not
    // create the missing TMPDIR path.
    EXPECT_EQ(PastaTemporariaModulo(), fixa + QLatin1Char('/'));
    EXPECT_TRUE(QDir(fixa).exists());
    EXPECT_FALSE(QDir(temp_.filePath(QStringLiteral("nao/existe"))).exists());
    // The fixed folder is removed only if this test created it.
    if (!existia)
        QDir().rmdir(fixa);
}

TEST_F(PortaLeitor, GravaConfiguracaoPortaWritesWhereItIsTold)
{
    port_.setPort(QStringLiteral("COM3"));
    port_.setBaudRate(2400);

    // A blank folder argument selects the module folder, and the keys land under ComPort as in
    // PORT.INI.
    GravaConfiguracaoPorta(port_, QStringLiteral("  "), QStringLiteral("LEITOR.INI"));
    QSettings noModulo(moduleFolder() + QStringLiteral("LEITOR.INI"), QSettings::IniFormat);
    EXPECT_EQ(noModulo.value(QStringLiteral("ComPort/Port")).toString(), QStringLiteral("COM3"));
    EXPECT_EQ(noModulo.value(QStringLiteral("ComPort/BaudRate")).toString(), QStringLiteral("2400"));

    const QString pasta = temp_.filePath(QStringLiteral("outra"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    // The folder is accepted with or without a trailing slash.
    GravaConfiguracaoPorta(port_, pasta, QStringLiteral("PORT.INI"));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/PORT.INI")));
    GravaConfiguracaoPorta(port_, pasta + QLatin1Char('/'), QStringLiteral("B.INI"));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/B.INI")));

    // A folder that cannot hold the file: nothing written, nothing raised.
    QFile arquivo(temp_.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    EXPECT_NO_THROW(GravaConfiguracaoPorta(port_, arquivo.fileName(), QStringLiteral("PORT.INI")));
    EXPECT_FALSE(QFile::exists(arquivo.fileName() + QStringLiteral("/PORT.INI")));
}

TEST_F(PortaLeitor, ClosingAPortWhoseSettingsCannotBeStoredClosesItAllTheSame)
{
    ASSERT_TRUE(AbrePortaLeitor(&port_, packet_, leitor()));
    // The module folder becomes a file: PORT.INI cannot be written.
    ASSERT_TRUE(QDir(moduleFolder()).removeRecursively());
    // chopped(1) drops the trailing slash, so the file takes the exact path the folder had.
    QFile bloqueio(moduleFolder().chopped(1));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();

    // Closing must still succeed and release the pty even though storing PORT.INI fails.
    EXPECT_NO_THROW(FechaPortaLeitor(port_));
    EXPECT_FALSE(port_.isOpen());
    EXPECT_TRUE(PortaComunicacaoExiste(pty_.slavePath()));
}

} // namespace
