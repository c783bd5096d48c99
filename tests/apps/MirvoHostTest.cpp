// The stand-in host run as a program, the way a demo or an operator starts the station.
#include "host/HostTestSupport.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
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

// Without `display` the program runs as on a server: no window system at all.
HostRun runHost(const QStringList& arguments, const QString& program = QStringLiteral(MIRVO_HOST_FILE),
                bool display = true)
{
    // Starts the program, waits up to 60 s for it, and reports a hang or a crash as a non-fatal
    // expectation. The test therefore goes on and still gets the exit code and whatever output the
    // program wrote.
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display) {
        // With the offscreen platform plugin, the host can create and capture its window without a
        // real display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        // Removing these three variables leaves the program with no platform choice and no display
        // to connect to. The usage test relies on this to show that help and argument errors need
        // no window system.
        for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(variable));
    }
    host.setProcessEnvironment(environment);
    host.start(program, arguments);
    // The output is read only after the process finishes, so both streams hold everything the
    // program wrote during the whole run.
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
        // No password is passed on the command line. When the settings hold one, only the name
        // MIRVO_TEST_PG_PASSWORD is passed. runHost copies the system environment unchanged, so
        // that variable must already be set in the test's own environment. With an empty password,
        // no password option is sent at all.
        const mirvo::db::ConnectionSettings s = database_->settings();
        QStringList arguments{QStringLiteral("--server"), s.serverName, QStringLiteral("--user"), s.userName};
        if (!s.password.isEmpty())
            arguments << QStringLiteral("--password-env") << QStringLiteral("MIRVO_TEST_PG_PASSWORD");
        return arguments;
    }

    // It is optional because SetUp builds it from the test's engine only after the engine
    // requirement on the line before.
    std::optional<MigratedDatabase> database_;
    // The directory is removed with the fixture, so the screenshots, logs and connection files of
    // each test never reach the next one.
    QTemporaryDir dir_;
};

TEST_P(MirvoHost, OpensTheStationModallyAndWritesAScreenshot)
{
    // The host must announce the capture on stdout as "screenshot: " followed by the same path,
    // and must leave a readable image at least 200 pixels wide.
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

TEST_P(MirvoHost, PhotographsTheWindowAsItQuits)
{
    const QString png = dir_.filePath(QStringLiteral("ao-sair.png"));
    // The options match the test before, plus --screenshot-at-quit. The checks are the same: an
    // announced path and an image that loads.
    const HostRun run = runHost(
        login() + QStringList{QStringLiteral("--company"), QStringLiteral("6"), QStringLiteral("--modal"),
                              QStringLiteral("--screenshot"), png, QStringLiteral("--screenshot-at-quit"),
                              QStringLiteral("--quit-after"), QStringLiteral("1500")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("screenshot: ") + png)) << run.out.toStdString();
    EXPECT_FALSE(QImage(png).isNull());
}

TEST_P(MirvoHost, OpensTheStationModelessAndSetsTheCompany)
{
    // Without --modal the station opens modeless, and the company comes from --set-empresa instead
    // of --company. Only a clean exit is checked.
    const HostRun run = runHost(login() + QStringList{QStringLiteral("--set-empresa"), QStringLiteral("9"),
                                                      QStringLiteral("--quit-after"), QStringLiteral("300")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST_P(MirvoHost, ReadsAConnectionFile)
{
    // The connection file replaces every login option: server, user, password and a default
    // company 2 are written as KEY=VALUE lines. Unlike login(), the password sits in the file
    // itself.
    const mirvo::db::ConnectionSettings s = database_->settings();
    const QString file = dir_.filePath(QStringLiteral("conexao.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\nDEFAULT COMPANY=2\n")
                .arg(s.serverName, s.userName, s.password)
                .toUtf8());
    // The file is closed before the host starts so that its contents are flushed to disk when the
    // host reads it.
    f.close();
    const HostRun run = runHost({QStringLiteral("--connection-file"), file, QStringLiteral("--modal"),
                                 QStringLiteral("--quit-after"), QStringLiteral("300")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST_P(MirvoHost, AConnectionErrorIsPrintedAndEndsNonZero)
{
    // The path lies in the fresh temporary directory and is never created. The host must stop with
    // exit code 1 and name that exact path on stderr.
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
    const HostRun run = runHost(
        login() + QStringList{QStringLiteral("--company"), QStringLiteral("6"),
                              QStringLiteral("--message-log"), registro, QStringLiteral("--dismiss-messages"),
                              QStringLiteral("--quit-after"), QStringLiteral("1500")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile arquivo(registro);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after the final newline, so one message yields exactly
    // one entry in the list.
    QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& linha : linhas)
        linha.remove(0, 9); // "HH:mm:ss "
    EXPECT_EQ(linhas,
              QStringList{QStringLiteral("Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas "
                                         "configurações globais do sistema")});

    // The second run gives a log path inside a folder that does not exist. It passes no
    // --quit-after, so the refusal itself must end the program with exit code 1 within runHost's
    // wait.
    const QString semPasta = dir_.filePath(QStringLiteral("nao-existe/mensagens.txt"));
    const HostRun recusada = runHost(login() + QStringList{QStringLiteral("--message-log"), semPasta});
    EXPECT_EQ(recusada.exitCode, 1);
    EXPECT_TRUE(
        recusada.err.contains(QStringLiteral("Não foi possível abrir o registro de mensagens ") + semPasta))
        << recusada.err.toStdString();
}

MIRVO_INSTANTIATE_FOR_ENGINES(MirvoHost);

// Two exit codes are told apart: 2 for a run with no arguments at all, and 1 for a module path
// that does not exist, with the load message on stderr.
TEST(MirvoHostUsage, RefusesAMissingServerAndAMissingModule)
{
    EXPECT_EQ(runHost({}).exitCode, 2);
    const HostRun run = runHost({QStringLiteral("--server"), QStringLiteral("sqlite:/tmp/x.db"),
                                 QStringLiteral("--library"), QStringLiteral("/nonexistent/modulo")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Não foi possível carregar o módulo")))
        << run.err.toStdString();
}

TEST(MirvoHostUsage, HelpVersionAndUsageErrorsNeedNoDisplay)
{
    const QString host = QStringLiteral(MIRVO_HOST_FILE);
    const QString db = QStringLiteral(MIRVO_DB_FILE);
    // Each case names the program, its arguments, the expected exit code and patterns for both
    // streams. "^$" demands an empty stream. Without the multiline option, ^ anchors to the start
    // of the whole stream. The help pattern uses (.|\n)* because . does not match a newline, so
    // "--server <TEXT>" may appear on any later line.
    const struct
    {
        QString program;
        QStringList arguments;
        int exitCode;
        QRegularExpression out;
        QRegularExpression err;
    } casos[] = {
        {host,
         {QStringLiteral("--help")},
         0,
         QRegularExpression(QStringLiteral("^Usage: \\S*mirvo-host \\[options\\]\n(.|\n)*--server <TEXT>")),
         QRegularExpression(QStringLiteral("^$"))},
        {host,
         {QStringLiteral("--version")},
         0,
         QRegularExpression(QStringLiteral("^mirvo-host [0-9]+\\.[0-9]+\\.[0-9]+\n$")),
         QRegularExpression(QStringLiteral("^$"))},
        {host,
         {QStringLiteral("--nao-existe")},
         2,
         QRegularExpression(QStringLiteral("^$")),
         QRegularExpression(QStringLiteral("^mirvo-host: Unknown option 'nao-existe'\\.\n\nUsage: "))},
        {host,
         {QStringLiteral("--server"), QStringLiteral("sqlite:x.db"), QStringLiteral("demais")},
         2,
         QRegularExpression(QStringLiteral("^$")),
         QRegularExpression(QStringLiteral("^mirvo-host: Argumento inesperado: demais\n\nUsage: "))},
        {db,
         {QStringLiteral("--help")},
         0,
         QRegularExpression(QStringLiteral("^Uso:\n  mirvo-db init ")),
         QRegularExpression(QStringLiteral("^$"))},
    };
    // Every case runs with display set to false. Help, version, unknown options and stray
    // arguments must therefore all be produced before the window system is touched.
    for (const auto& caso : casos) {
        // The trace labels any failure with the program and arguments of its case, since all cases
        // share these assertions.
        SCOPED_TRACE((caso.program + QLatin1Char(' ') + caso.arguments.join(QLatin1Char(' '))).toStdString());
        const HostRun run = runHost(caso.arguments, caso.program, false);
        EXPECT_EQ(run.exitCode, caso.exitCode);
        EXPECT_TRUE(caso.out.match(run.out).hasMatch()) << run.out.toStdString();
        EXPECT_TRUE(caso.err.match(run.err).hasMatch()) << run.err.toStdString();
    }
}

// Installed, the host sits in bin/ and the module in its library folder, which the host looks at before
// the module of the build tree.
TEST(MirvoHostUsage, FindsTheModuleInTheInstalledFolder)
{
    // A fake installation is built in a temporary root. The host binary is copied to bin/, and the
    // module folder is made at the installed relative location beside it.
    QTemporaryDir root;
    const QDir bin(root.filePath(QStringLiteral("bin")));
    const QString moduleDir = bin.filePath(QStringLiteral(MIRVO_INSTALLED_MODULE_DIR));
    ASSERT_TRUE(QDir().mkpath(moduleDir));
    const QString host = bin.filePath(QStringLiteral("mirvo-host"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRVO_HOST_FILE), host));
    // cleanPath normalises the joined path, so the expected error message can be compared with the
    // exact path the host is required to print.
    const QString module = QDir::cleanPath(moduleDir + QStringLiteral("/libmirvo_classificacao_final.so"));
    const QString missing = root.filePath(QStringLiteral("nao-existe.db"));
    const QStringList arguments{QStringLiteral("--server"), QStringLiteral("sqlite:") + missing,
                                QStringLiteral("--quit-after"), QStringLiteral("300")};

    // First pass: a file that is not a library sits where the installed module belongs. A load
    // failure naming exactly this path proves the host looked in the installed folder.
    QFile notALibrary(module);
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("não é uma biblioteca");
    notALibrary.close();
    HostRun run = runHost(arguments, host);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Não foi possível carregar o módulo ") + module))
        << run.err.toStdString();

    // QFile::copy does not overwrite an existing file, so the broken module is removed first. In
    // the second pass, exit 1 must come from the missing database instead, which shows the module
    // loaded and startup reached the connection.
    ASSERT_TRUE(QFile::remove(module));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRVO_MODULE_FILE), module));
    run = runHost(arguments, host);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Banco de dados não encontrado: ") + missing))
        << run.err.toStdString();
}

} // namespace
