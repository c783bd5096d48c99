// The labels of a save on a CUPS queue that stops taking jobs or is paused: a queue that refuses jobs is a
// port failure (the save stays, nothing marked printed, the second copy prints once it accepts again); a
// paused queue keeps the job and prints it when it starts again.
#include "CupsTestServer.h"
#include "EstacaoEmFalha.h"
#include "LoopbackPrinter.h"

#include <QProcess>
#include <QStandardPaths>
#include <memory>

using mirvo::station::DesfechoGravacao;
using mirvo::test::CupsTestServer;
using mirvo::test::LoopbackPrinter;
using mirvo::test::TestEngine;
using mirvo::test::falhas::EstacaoEmFalha;

namespace {

class FilaCups : public EstacaoEmFalha
{
protected:
    static void SetUpTestSuite()
    {
        impressora = std::make_unique<LoopbackPrinter>();
        servidor = std::make_unique<CupsTestServer>();
        pronto = servidor->start(impressora->port());
    }
    static void TearDownTestSuite()
    {
        servidor.reset();
        impressora.reset();
    }
    void SetUp() override
    {
        if (!pronto)
            GTEST_SKIP() << "no private CUPS scheduler: " << servidor->error().toStdString();
        EstacaoEmFalha::SetUp();
        portas().setCupsServer(servidor->server());
        apontaLpt1(QStringLiteral("cups:") + CupsTestServer::queueName());
    }
    // cupsreject, cupsaccept, cupsdisable or cupsenable on the queue.
    static void fila(const char* comando)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStandardPaths::findExecutable(QLatin1String(comando),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")}),
                {QStringLiteral("-h"), servidor->server(), CupsTestServer::queueName()});
        ASSERT_TRUE(p.waitForFinished(15000));
        ASSERT_EQ(p.exitCode(), 0) << comando << ": " << p.readAll().toStdString();
    }

    static inline std::unique_ptr<LoopbackPrinter> impressora;
    static inline std::unique_ptr<CupsTestServer> servidor;
    static inline bool pronto = false;
};

TEST_P(FilaCups, AQueueThatRefusesJobsFailsThePortAndTheSecondCopyPrintsWhenItAccepts)
{
    fila("cupsreject");

    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);

    EXPECT_EQ(textos(), QStringList{QStringLiteral("Falha na porta de impressora LPT1 (cups:etiquetas): "
                                                   "Destination \"etiquetas\" is not accepting jobs.")});
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    EXPECT_EQ(impressao(15), QStringLiteral("IMPRIMIU=0;SEGUNDA_VIA=0"));
    EXPECT_TRUE(impressora->receiveJob(300).isEmpty());

    fila("cupsaccept");
    operador().clear();
    const QString cracha = coluna(15, QStringLiteral("CRACHA")).toString();
    EXPECT_TRUE(etiquetas().SegundaVia(cracha, QString(), QStringLiteral("A")));
    EXPECT_TRUE(impressora->receiveJob(20000).contains("CRACHA: " + cracha.toUtf8()));
    EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(impressao(15), QStringLiteral("IMPRIMIU=1;SEGUNDA_VIA=0"));
}

TEST_P(FilaCups, APausedQueueKeepsTheJobAndPrintsItWhenStartedAgain)
{
    fila("cupsdisable");

    EXPECT_EQ(grava(QStringLiteral("001605122025A")), DesfechoGravacao::Gravado);

    EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(coluna(16, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    // The scheduler holds the job: the station handed the labels over, as to any spooler.
    EXPECT_EQ(impressao(16), QStringLiteral("IMPRIMIU=1;SEGUNDA_VIA=0"));
    EXPECT_TRUE(impressora->receiveJob(500).isEmpty());

    fila("cupsenable");
    const QString cracha = coluna(16, QStringLiteral("CRACHA")).toString();
    EXPECT_TRUE(impressora->receiveJob(20000).contains("CRACHA: " + cracha.toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(SQLite, FilaCups, testing::Values(TestEngine::SQLite), mirvo::test::engineName);

} // namespace
