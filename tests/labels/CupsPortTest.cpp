/*
 * Runs the label port writers against a real CUPS scheduler started once for the whole suite, and
 * checks the bytes that reach a raw printer listening on loopback. The suite fixture creates the
 * printer first, because its port becomes the queue's device. Each test then either skips, when
 * the scheduler could not start, or points its own port map at that scheduler. All tests share the
 * one printer and the one scheduler, so a job from an earlier test can still be active when a
 * later one runs.
 */
#include "CupsTestServer.h"
#include "LoopbackPrinter.h"
#include "labels/PortWriters.h"

#include "support/QtPrinters.h"

#include <QThread>
#include <cups/cups.h>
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
        // The printer must exist before start(), which takes its port as the address of the
        // queue's socket device.
        printer = new LoopbackPrinter;
        server = new CupsTestServer;
        ready = server->start(printer->port());
    }

    static void TearDownTestSuite()
    {
        // The scheduler is stopped before the printer its queue sends to is freed.
        delete server;
        delete printer;
        server = nullptr;
        printer = nullptr;
    }

    void SetUp() override
    {
        // A failed start skips each test instead of failing it, and the skip message carries the
        // scheduler's reason.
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
    // The text reaches the printer as one job, encoded as UTF-8 and followed by CRLF; the wait
    // lasts up to 20000 ms.
    EXPECT_EQ(printer->receiveJob(20000), QByteArray("\xC3\x87\xC3\x83O\r\n"));

    {
        ExportLayoutWriter writer(ports, QStringLiteral("TSPRN"));
        writer.writeLine(QStringLiteral("LINHA 1 \u00C7"));
        writer.writeLine(QStringLiteral("LINHA 2"));
        writer.close();
    }
    // The export writer gives one byte per character, unlike EnviaParaImpressora. It ends each
    // line with CRLF, and both lines arrive as a single job at close().
    EXPECT_EQ(printer->receiveJob(20000), QByteArray("LINHA 1 \xC7\r\nLINHA 2\r\n"));

    {
        GrfWriter writer(ports, QStringLiteral("PRN"));
        writer.write(QStringLiteral("~DGR:LOGO.GRF,2,1,FFFF"));
        writer.close();
    }
    // GrfWriter passes the text through unchanged and adds no line ending.
    EXPECT_EQ(printer->receiveJob(20000), QByteArray("~DGR:LOGO.GRF,2,1,FFFF"));
}

// Jobs of the scheduler not yet printed or ended.
int activeJobs(const QString& server)
{
    // cupsSetServer changes the process-wide default server, so the query goes to the private
    // scheduler and not to the system one.
    cupsSetServer(server.toUtf8().constData());
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    // Only the count is needed, so the list is freed at once.
    cupsFreeJobs(count, jobs);
    return count;
}

TEST_F(CupsJobs, APortClosedWithNothingWrittenLeavesNoJobAndNoError)
{
    // Jobs of the tests before may still be finishing.
    for (int i = 0; i < 100 && activeJobs(server->server()) > 0; ++i)
        QThread::msleep(100);
    // The polling above lasts about 10 s at most. A job still active after that fails the test
    // here, so it is never mistaken for a job made by the empty writer.
    ASSERT_EQ(activeJobs(server->server()), 0);

    // A destination whose rows are all filtered out opens its port and writes nothing.
    {
        ExportLayoutWriter empty(ports, QStringLiteral("TSPRN"));
        EXPECT_NO_THROW(empty.close());
    }
    EXPECT_EQ(activeJobs(server->server()), 0);
    // No connection within 300 ms shows that nothing reached the printer either.
    EXPECT_FALSE(printer->hasPendingConnection(300));

    // The next destination still prints.
    {
        ExportLayoutWriter writer(ports, QStringLiteral("TSPRN"));
        writer.writeLine(QStringLiteral("DEPOIS"));
        writer.close();
    }
    EXPECT_EQ(printer->receiveJob(20000), QByteArray("DEPOIS\r\n"));
}

TEST_F(CupsJobs, AQueueThatDoesNotExistFailsToOpen)
{
    // ports is a member of the fixture and is rebuilt for each test, so this mapping only affects
    // this test.
    ports.setPort(QStringLiteral("TSPRN"), QStringLiteral("cups:NAO_EXISTE"));
    try {
        ExportLayoutWriter writer(ports, QStringLiteral("TSPRN"));
        FAIL() << "opened a queue that does not exist";
    } catch (const PrinterPortError& e) {
        EXPECT_EQ(e.stage(), PrinterPortError::Stage::Open);
        // The CUPS reason follows the port name and its target.
        EXPECT_EQ(e.message(),
                  QStringLiteral(
                      "Falha na porta de impressora TSPRN (cups:NAO_EXISTE): Unknown printer NAO_EXISTE"));
    }
    try {
        EnviaParaImpressora(ports, QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN"));
        FAIL() << "sent to a queue that does not exist";
    } catch (const mirvo::Error& e) {
        // EnviaParaImpressora reports the same failure with its own fixed message, and the CUPS
        // reason is dropped.
        EXPECT_EQ(e.message(),
                  QStringLiteral("Problemas ao abrir conexão com a porta TSPRN da impressora !"));
    }
    EXPECT_FALSE(printer->hasPendingConnection(300));
}

} // namespace
