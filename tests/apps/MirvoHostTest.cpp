// The stand-in host run as a program, the way a demo or an operator starts the station.
#include "host/HostTestSupport.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using mirvo::test::MigratedDatabase;
using mirvo::test::TestEngine;

namespace {

struct HostRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

HostRun runHost(const QStringList& arguments)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(MIRVO_HOST_FILE), arguments);
    EXPECT_TRUE(host.waitForFinished(60000));
    HostRun run;
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << "crashed";
    run.exitCode = host.exitCode();
    run.out = QString::fromLocal8Bit(host.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(host.readAllStandardError());
    return run;
}

class MirvoHost : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_.emplace(GetParam());
    }

    // The login options; the password travels in an environment variable, never on the command line.
    QStringList login() const
    {
        const mirvo::db::ConnectionSettings s = database_->settings();
        QStringList arguments{QStringLiteral("--server"), s.serverName, QStringLiteral("--user"), s.userName};
        if (!s.password.isEmpty())
            arguments << QStringLiteral("--password-env") << QStringLiteral("MIRVO_TEST_PG_PASSWORD");
        return arguments;
    }

    std::optional<MigratedDatabase> database_;
    QTemporaryDir dir_;
};

TEST_P(MirvoHost, OpensTheStationModallyAndWritesAScreenshot)
{
    const QString png = dir_.filePath(QStringLiteral("estacao.png"));
    const HostRun run =
        runHost(login() + QStringList{QStringLiteral("--company"), QStringLiteral("6"),
                                      QStringLiteral("--modal"), QStringLiteral("--screenshot"), png,
                                      QStringLiteral("--quit-after"), QStringLiteral("1500")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("screenshot: ") + png)) << run.out.toStdString();
    const QImage image(png);
    EXPECT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 200);
}

TEST_P(MirvoHost, OpensTheStationModelessAndSetsTheCompany)
{
    const HostRun run = runHost(login() + QStringList{QStringLiteral("--set-empresa"), QStringLiteral("9"),
                                                      QStringLiteral("--quit-after"), QStringLiteral("300")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST_P(MirvoHost, ReadsAConnectionFile)
{
    const mirvo::db::ConnectionSettings s = database_->settings();
    const QString file = dir_.filePath(QStringLiteral("conexao.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\nDEFAULT COMPANY=2\n")
                .arg(s.serverName, s.userName, s.password)
                .toUtf8());
    f.close();
    const HostRun run = runHost({QStringLiteral("--connection-file"), file, QStringLiteral("--modal"),
                                 QStringLiteral("--quit-after"), QStringLiteral("300")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST_P(MirvoHost, AConnectionErrorIsPrintedAndEndsNonZero)
{
    const QString missing = dir_.filePath(QStringLiteral("nao-existe.db"));
    const HostRun run = runHost({QStringLiteral("--server"), QStringLiteral("sqlite:") + missing,
                                 QStringLiteral("--quit-after"), QStringLiteral("300")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Banco de dados não encontrado: ") + missing))
        << run.err.toStdString();
}

TEST_P(MirvoHost, WritesEveryMessageTheStationShowsAndDismissesIt)
{
    // An empty plant lacks a global setting: the station says so and goes on once the message is closed.
    const QString registro = dir_.filePath(QStringLiteral("mensagens.txt"));
    const HostRun run =
        runHost(login() + QStringList{QStringLiteral("--company"), QStringLiteral("6"),
                                      QStringLiteral("--registro-mensagens"), registro,
                                      QStringLiteral("--quit-after"), QStringLiteral("1500")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile arquivo(registro);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(linhas,
              QStringList{QStringLiteral("Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas "
                                         "configurações globais do sistema")});

    const QString semPasta = dir_.filePath(QStringLiteral("nao-existe/mensagens.txt"));
    const HostRun recusada = runHost(login() + QStringList{QStringLiteral("--registro-mensagens"), semPasta});
    EXPECT_EQ(recusada.exitCode, 1);
    EXPECT_TRUE(
        recusada.err.contains(QStringLiteral("Não foi possível abrir o registro de mensagens ") + semPasta))
        << recusada.err.toStdString();
}

MIRVO_INSTANTIATE_FOR_ENGINES(MirvoHost);

TEST(MirvoHostUsage, RefusesAMissingServerAndAMissingModule)
{
    EXPECT_EQ(runHost({}).exitCode, 2);
    const HostRun run = runHost({QStringLiteral("--server"), QStringLiteral("sqlite:/tmp/x.db"),
                                 QStringLiteral("--library"), QStringLiteral("/nonexistent/modulo")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Não foi possível carregar o módulo")))
        << run.err.toStdString();
}

} // namespace
