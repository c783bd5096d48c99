#pragma once

#include "host/ComDataPacket.h"
#include "host/ComPort.h"
#include "host/ParametrizacaoPeriferico.h"
#include "host/ScriptedOperatorInteraction.h"

#include "HostTestSupport.h"
#include "support/PseudoTerminal.h"

#include <QDir>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace mirvo::test {

// A reader on a pseudo-terminal, with the module's temporary folder and the serial-port map of a
// temporary folder, and an operator that records the messages.
class ReaderPortFixture : public testing::Test
{
protected:
    ReaderPortFixture()
        : tmpdir_("TMPDIR", temp_.filePath(QStringLiteral("sistema/tmp"))),
          mapa_("MIRVO_SERIAL_PORTS", temp_.filePath(QStringLiteral("portas-seriais.ini"))),
          scoped_(operator_)
    {
        QObject::connect(&packet_, &host::TComDataPacket::packet,
                         [this](const QString& text) { packets_ << text; });
    }

    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        // The system's temporary folder exists; the module's folder inside it does not yet.
        ASSERT_TRUE(QDir().mkpath(temp_.filePath(QStringLiteral("sistema/tmp"))));
    }

    // Device parameters of a serial reader on the pseudo-terminal.
    host::TParametrizacaoPeriferico leitor() const
    {
        host::TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacaoLeitor = pty_.slavePath();
        p.TipoLeitor = QStringLiteral("S");
        p.BitsSegundosLeitor = 9600;
        p.BitsDadosLeitor = 8;
        p.BitsParadaLeitor = 1;
        p.StringFimLeitor = QStringLiteral("\r");
        return p;
    }

    QString moduleFolder() const { return temp_.filePath(QStringLiteral("sistema/tmp/DROSSVIK/")); }
    QString portIni() const { return moduleFolder() + QStringLiteral("PORT.INI"); }

    // Waits until the port has delivered this many reads (each one a separate read of the device).
    bool waitForReads(const QSignalSpy& reads, qsizetype count) const
    {
        return QTest::qWaitFor([&] { return reads.size() >= count; }, 3000);
    }
    bool waitForPackets(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return packets_.size() >= count; }, 3000);
    }

    QTemporaryDir temp_;
    EnvironmentGuard tmpdir_;
    EnvironmentGuard mapa_;
    host::ScriptedOperatorInteraction operator_;
    host::ScopedOperatorInteraction scoped_;
    PseudoTerminal pty_;
    host::TComPort port_;
    host::TComDataPacket packet_;
    QStringList packets_;
};

} // namespace mirvo::test
