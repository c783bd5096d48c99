#include "CupsTestServer.h"
#include "LoopbackPrinter.h"
#include "labels/PortWriters.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mirvo::labels;
using mirvo::test::CupsTestServer;
using mirvo::test::LoopbackPrinter;

namespace {

// Jobs through a private CUPS scheduler whose default queue is a raw socket printer on loopback.
class CupsJobs : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        printer = new LoopbackPrinter;
        server = new CupsTestServer;
        ready = server->start(printer->port());
    }

    static void TearDownTestSuite()
    {
        delete server;
        delete printer;
        server = nullptr;
        printer = nullptr;
    }

    void SetUp() override
    {
        if (!ready)
            GTEST_SKIP() << "no private CUPS scheduler: " << server->error().toStdString();
        ports.setCupsServer(server->server());
    }

    static inline LoopbackPrinter* printer = nullptr;
    static inline CupsTestServer* server = nullptr;
    static inline bool ready = false;
    PrinterPortMap ports;
};

TEST_F(CupsJobs, TsprnSendsEachOpenCloseAsOneRawJobToTheDefaultPrinter)
{
    EnviaParaImpressora(ports, QStringLiteral("\u00C7\u00C3O"), QStringLiteral("TSPRN"));
    EXPECT_EQ(printer->receiveJob(20000), QByteArray("\xC3\x87\xC3\x83O\r\n"));

    {
        ExportLayoutWriter writer(ports, QStringLiteral("TSPRN"));
        writer.writeLine(QStringLiteral("LINHA 1 \u00C7"));
        writer.writeLine(QStringLiteral("LINHA 2"));
        writer.close();
    }
    EXPECT_EQ(printer->receiveJob(20000), QByteArray("LINHA 1 \xC7\r\nLINHA 2\r\n"));

    {
        GrfWriter writer(ports, QStringLiteral("PRN"));
        writer.write(QStringLiteral("~DGR:LOGO.GRF,2,1,FFFF"));
        writer.close();
    }
    EXPECT_EQ(printer->receiveJob(20000), QByteArray("~DGR:LOGO.GRF,2,1,FFFF"));
}

TEST_F(CupsJobs, AQueueThatDoesNotExistFailsToOpen)
{
    ports.setPort(QStringLiteral("TSPRN"), QStringLiteral("cups:NAO_EXISTE"));
    try {
        ExportLayoutWriter writer(ports, QStringLiteral("TSPRN"));
        FAIL() << "opened a queue that does not exist";
    } catch (const PrinterPortError& e) {
        EXPECT_EQ(e.stage(), PrinterPortError::Stage::Open);
        EXPECT_EQ(e.message(), QStringLiteral("Unknown printer NAO_EXISTE"));
    }
    try {
        EnviaParaImpressora(ports, QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN"));
        FAIL() << "sent to a queue that does not exist";
    } catch (const mirvo::Error& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Problemas ao abrir conexão com a porta TSPRN da impressora !"));
    }
    EXPECT_FALSE(printer->hasPendingConnection(300));
}

} // namespace
