// The station's serial barcode reader on a pseudo-terminal standing in for the device.
#include "StationFixture.h"

#include "host/ComDataPacket.h"
#include "host/ComPort.h"
#include "host/HostTestSupport.h"
#include "support/PseudoTerminal.h"
#include "support/QtPrinters.h"
#include "ui/ComLed.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using mirvo::host::ScriptedOperatorInteraction;
using mirvo::test::el;
using mirvo::test::EnvironmentGuard;
using mirvo::test::PseudoTerminal;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;

namespace {

// The plant's reader is "COM7"; this workstation's map sends COM7 to the pseudo-terminal.
class StationReader : public testing::Test
{
protected:
    // Writes a serial map that sends COM7 to the pseudo-terminal's slave path and publishes it
    // through MIRVO_SERIAL_PORTS. Only then does it build the fixture and rewrite the reader's
    // line settings, so the window each test opens finds both in place.
    StationReader()
    {
        const QString map = dir_.filePath(QStringLiteral("portas-seriais.ini"));
        {
            // The inner scope destroys this QSettings before the path is published. QSettings
            // writes its changes to disk at the latest when it is destroyed, so the map file
            // exists once the environment points at it.
            QSettings settings(map, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Ports/COM7"), device_.slavePath());
        }
        // ports_ is optional so that the guard can be emplaced here, after the map file is
        // written. Because it is declared before f_, it outlives the fixture.
        ports_.emplace("MIRVO_SERIAL_PORTS", map);
        f_.options.readerType = QStringLiteral("S");
        f_.options.readerPort = QStringLiteral("COM7");
        f_.build();
        // Runs after build() so that it changes the fixture's parameter row. These values are what
        // the first test reads back from the port and from the device: 19200 baud, 7 data bits, 2
        // stop bits (CSTOPB) and odd parity (PARODD). STRING_FIM_LEITOR is set to '#', and the
        // first test checks which end string the packet reader actually uses.
        f_.run(QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET BITS_SEGUNDOS_LEITOR = 19200, "
                              "BITS_DADOS_LEITOR = 7, BITS_PARADA_LEITOR = 2, PARIDADE_LEITOR = 'ÍMPAR', "
                              "CONTROLE_FLUXO_LEITOR = 'NENHUM', STRING_INICIO_LEITOR = NULL, "
                              "STRING_FIM_LEITOR = '#'"));
    }

    // Members are destroyed in reverse order of declaration. The fixture and its window therefore
    // go first, then the environment guard, then the pseudo-terminal, and last the directory
    // holding the map.
    QTemporaryDir dir_;
    PseudoTerminal device_;
    std::optional<EnvironmentGuard> ports_;
    StationFixture f_{TestEngine::SQLite};
};

TEST_F(StationReader, OpensTheReaderWithTheWorkstationsSettingsAndCutsPacketsAtCarriageReturns)
{
    auto& w = f_.open();
    // On a clean start the operator is shown nothing; on failure the texts that were shown are
    // printed, joined by '|'.
    EXPECT_TRUE(f_.operador().shown().empty()) << f_.operador().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(el<mirvo::host::TComPort>(w, "ComPortLeitor")->isOpen());
    EXPECT_TRUE(el<mirvo::ui::TComLed>(w, "ComLed1")->lit());
    EXPECT_EQ(el<mirvo::ui::TComLed>(w, "ComLed1")->toolTip(), QStringLiteral("Leitor Ativado"));
    EXPECT_TRUE(el<QPushButton>(w, "B_Porta")->isEnabled());
    EXPECT_TRUE(el<QLineEdit>(w, "EditCracha")->isReadOnly());
    EXPECT_EQ(el<mirvo::host::TComPort>(w, "ComPortLeitor")->baudRate(), 19200);
    EXPECT_EQ(el<mirvo::host::TComPort>(w, "ComPortLeitor")->dataBits(), QSerialPort::Data7);
    // device_ reads the line attributes from the device side, so these checks see what the station
    // set on the terminal itself, not only what the port object reports.
    EXPECT_EQ(device_.baudRate(), 19200u);
    const termios line = device_.attributes();
    EXPECT_TRUE(line.c_cflag & CSTOPB);
    EXPECT_TRUE(line.c_cflag & PARODD);
    // Whatever the row says, a packet ends with a carriage return.
    EXPECT_EQ(el<mirvo::host::TComDataPacket>(w, "DataPacketLeitor")->stopString(), QStringLiteral("\r"));

    QSignalSpy packets(el<mirvo::host::TComDataPacket>(w, "DataPacketLeitor"),
                       &mirvo::host::TComDataPacket::packet);
    // The bytes after the carriage return have no terminator, so only "1234.05.12.2025.A" comes
    // out as a packet. wait() runs the event loop for up to two seconds for the signal to arrive.
    device_.send(QByteArray("1234.05.12.2025.A\r0042"));
    ASSERT_TRUE(packets.wait(2000));
    EXPECT_EQ(packets.at(0).at(0).toString(), QStringLiteral("1234.05.12.2025.A"));

    // Closing turns the LED off and stores the reader's port settings in PORT.INI under the
    // fixture's temporary folder.
    f_.close();
    EXPECT_FALSE(el<mirvo::host::TComPort>(w, "ComPortLeitor")->isOpen());
    EXPECT_FALSE(el<mirvo::ui::TComLed>(w, "ComLed1")->lit());
    EXPECT_EQ(el<mirvo::ui::TComLed>(w, "ComLed1")->toolTip(), QStringLiteral("Leitor Desativado"));
    // The next start without device parameters reopens the same port with the same settings.
    QSettings saved(f_.tempFolder() + QStringLiteral("/DROSSVIK/PORT.INI"), QSettings::IniFormat);
    QStringList values;
    // Keeps only the last part of each key, so a key such as "G/Port" becomes "Port=COM7" whatever
    // group it is stored under.
    for (const QString& key : saved.allKeys())
        values << key.section(QLatin1Char('/'), -1) + QLatin1Char('=') + saved.value(key).toString();
    EXPECT_TRUE(values.contains(QStringLiteral("Port=COM7"))) << values.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral("BaudRate=19200")))
        << values.join(QLatin1Char(' ')).toStdString();
}

TEST_F(StationReader, AReaderHeldByAnotherProgramIsReportedAndTheStationStillStarts)
{
    // A second port object opens the slave path first and holds it for the whole test, so the
    // window's own open of COM7 fails.
    mirvo::host::TComPort other;
    other.setPort(device_.slavePath());
    ASSERT_TRUE(other.open());
    auto& w = f_.open();
    // Exactly one message is shown, a warning that names the port as configured (COM7) rather than
    // the slave path it maps to.
    ASSERT_EQ(f_.operador().shown().size(), 1u);
    const ScriptedOperatorInteraction::Shown& warning = f_.operador().shown()[0];
    EXPECT_EQ(warning.caption, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(warning.kind, mirvo::host::MessageKind::Warning);
    EXPECT_EQ(warning.text,
              QStringLiteral("Porta de Comunicação parametrizada \"COM7\" não existe ou está indisponível."));
    EXPECT_FALSE(el<mirvo::host::TComPort>(w, "ComPortLeitor")->isOpen());
    EXPECT_FALSE(el<mirvo::ui::TComLed>(w, "ComLed1")->lit());
    // The running timer and the active last-classification query show that the start went on past
    // the failed port.
    EXPECT_TRUE(el<QTimer>(w, "TimerClassificados")->isActive());
    EXPECT_TRUE(w.nucleo().dados.Q_UltimaClassificacao.isActive());
}

} // namespace

namespace {

TEST_F(StationReader, TheSetupButtonReopensTheReaderWithTheSettingsChosen)
{
    auto& w = f_.open();
    auto* porta = el<mirvo::host::TComPort>(w, "ComPortLeitor");
    ASSERT_TRUE(porta->isOpen());
    // Queues the answer the setup dialog returns on its next use: the same port, 4800 baud and one
    // stop bit.
    mirvo::station::ConfiguracaoPortaLeitor escolhida;
    escolhida.porta = porta->port();
    escolhida.velocidade = 4800;
    escolhida.bitsParada = QSerialPort::OneStop;
    f_.interacao().portas.push_back(escolhida);
    el<QPushButton>(w, "B_Porta")->click();
    // Each dialog shown is recorded as "porta:" followed by the port the reader holds, so a single
    // entry means a single dialog.
    EXPECT_EQ(f_.interacao().perguntas, QStringList{QStringLiteral("porta:") + porta->port()});
    EXPECT_TRUE(porta->isOpen());
    EXPECT_TRUE(el<mirvo::ui::TComLed>(w, "ComLed1")->lit());
    // The device now runs at 4800 baud with CSTOPB clear, which matches the one stop bit chosen in
    // place of the row's two.
    EXPECT_EQ(device_.baudRate(), 4800u);
    EXPECT_FALSE(device_.attributes().c_cflag & CSTOPB);

    // Cancelled: the port opens again as it was.
    el<QPushButton>(w, "B_Porta")->click();
    // The answer queue is empty on the second click. The port ends up open again, still at the
    // 4800 baud set by the first click.
    EXPECT_TRUE(porta->isOpen());
    EXPECT_EQ(porta->baudRate(), 4800);
}

} // namespace
