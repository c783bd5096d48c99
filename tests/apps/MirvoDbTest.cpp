// The database tool run as a program, the way a plant's administrator runs it.
#include "database/Migrations.h"
#include "database/SchemaCatalogue.h"
#include "database/SchemaUpgrade.h"
#include "support/ScratchDatabase.h"
#include "support/ScratchRole.h"
#include "support/VersionStampTrap.h"

#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::ScratchRole;
using mirvo::test::TestEngine;

namespace {

// A distinctive station password, so any leak of it into the tool's output can be found with a
// plain substring search.
const QString kStationPassword = QStringLiteral("segredo-da-estacao-7Q");

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The tool runs with the test's own environment, plus the administrator password from
// MIRVO_TEST_PG_PASSWORD. The station password is either set or, with nullopt, removed, so a value
// inherited from the environment cannot satisfy the tool.
QProcessEnvironment toolEnvironment(const std::optional<QString>& stationPassword = kStationPassword)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIRVO_DB_SENHA"), qEnvironmentVariable("MIRVO_TEST_PG_PASSWORD"));
    if (stationPassword)
        environment.insert(QStringLiteral("MIRVO_DB_SENHA_ESTACAO"), *stationPassword);
    else
        environment.remove(QStringLiteral("MIRVO_DB_SENHA_ESTACAO"));
    return environment;
}

// Runs the tool built at MIRVO_DB_FILE to the end and records its results. The checks are EXPECTs,
// so a timeout or crash is reported but the output is still returned for the caller's own checks.
ToolRun runTool(const QStringList& arguments, const QProcessEnvironment& environment = toolEnvironment())
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(MIRVO_DB_FILE), arguments);
    // Each run is allowed up to two minutes.
    EXPECT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << "crashed";
    ToolRun run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    // Every run, whatever the command, is checked for the station password in either stream.
    EXPECT_FALSE(run.out.contains(kStationPassword) || run.err.contains(kStationPassword))
        << "password shown";
    return run;
}

class MirvoDb : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        // Only PostgreSQL gets a scratch role; on SQLite role() falls back to the fixed name
        // mirvo_estacao.
        if (GetParam() == TestEngine::PostgreSQL)
            role_.emplace(QStringLiteral("tool"));
        database_.emplace(GetParam());
        // server_ is the name the tool takes as its database argument.
        server_ = database_->settings().serverName;
    }

    bool postgres() const { return GetParam() == TestEngine::PostgreSQL; }
    QString role() const { return role_ ? role_->name() : QStringLiteral("mirvo_estacao"); }

    std::optional<ScratchRole> role_;
    std::optional<ScratchDatabase> database_;
    QString server_;
};

TEST_P(MirvoDb, InitGrantAndCheckOnANewDatabase)
{
    // init on the empty scratch database must create the latest schema and report it in exactly
    // one line.
    const ToolRun init = runTool({QStringLiteral("init"), server_});
    EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
    EXPECT_EQ(init.out, QStringLiteral("Esquema da Classificação Final criado na versão %1 em %2.\n")
                            .arg(db::schema::latestVersion())
                            .arg(server_));
    if (postgres()) {
        // grant-station runs only on PostgreSQL. Its output is checked for the opening line and
        // for one INSERT right in the list.
        const ToolRun grant = runTool({QStringLiteral("grant-station"), server_, role()});
        EXPECT_EQ(grant.exitCode, 0) << grant.err.toStdString();
        EXPECT_TRUE(grant.out.startsWith(
            QStringLiteral("Papel %1 pronto, com exatamente os direitos da estação:\n  CONNECT no banco ")
                .arg(role())));
        EXPECT_TRUE(grant.out.contains(QStringLiteral("\n  INSERT em mirvo_pec.historico_anomalia\n")));
    }
    const ToolRun check = runTool({QStringLiteral("check"), server_, QStringLiteral("--papel"), role()});
    // check reports failure through its exit code and writes its report to standard output, so the
    // report is what gets shown when the check fails.
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    // The header, the version line and the start of the objects line are matched; then the
    // compatibility line and the final verdict are checked.
    EXPECT_TRUE(check.out.startsWith(
        QStringLiteral("Banco de dados: %1 (%2)\n[ok]    Versão do esquema: %3 (a desta "
                       "versão: %3)\n[ok]    Objetos do esquema: tabelas ")
            .arg(server_, postgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"))
            .arg(db::schema::latestVersion())))
        << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(
        QStringLiteral("\n[ok]    Funções de compatibilidade: 10 de 10 respostas certas\n")));
    EXPECT_TRUE(check.out.endsWith(QStringLiteral("\nBanco apto para a Classificação Final.\n")));

    // A second init refuses and leaves the database as it was.
    const ToolRun again = runTool({QStringLiteral("init"), server_});
    // Exit code 1 marks a refused operation; usage errors give 2, as the last test checks.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err,
              QStringLiteral("O banco de dados não está vazio: o esquema só é criado num banco novo. Para "
                             "trazer um banco existente à versão %1 use \"mirvo-db upgrade %2\".\n")
                  .arg(db::schema::latestVersion())
                  .arg(server_));
    // The refused init must not have changed anything that check would notice.
    EXPECT_EQ(runTool({QStringLiteral("check"), server_, QStringLiteral("--papel"), role()}).exitCode, 0);
}

TEST_P(MirvoDb, CheckOfAnUnfitDatabaseFailsAndSaysWhy)
{
    {
        // The schema is built directly through the library and then damaged by dropping one index,
        // whose name differs by engine.
        auto c = database_->connect();
        db::schema::initialize(*c);
        QSqlQuery q(c->database());
        ASSERT_TRUE(q.exec(postgres() ? QStringLiteral("DROP INDEX mirvo_pec.ix_registro_abate_lote")
                                      : QStringLiteral("DROP INDEX IX_REGISTRO_ABATE_LOTE")));
    }
    const ToolRun check = runTool({QStringLiteral("check"), server_, QStringLiteral("--papel"), role()});
    // One missing index is enough to fail the whole check.
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(QStringLiteral(
        "\n[FALHA] Objetos do esquema: 1 diferença(s) do esquema desta versão\n          falta: índice "
        "ix_registro_abate_lote em mirvo_pec.registro_abate (id_lote_abate)\n")))
        << check.out.toStdString();
    if (postgres()) {
        // The role here was never granted, so check reports that it does not exist and gives the
        // grant-station command that would set it up.
        EXPECT_TRUE(check.out.contains(
            QStringLiteral("\n[FALHA] Papel da estação: %1 não tem os direitos da estação; "
                           "ajuste com \"mirvo-db grant-station %2 %1\"\n          o papel %1 "
                           "não existe\n")
                .arg(role(), server_)))
            << check.out.toStdString();
    }
    EXPECT_TRUE(check.out.endsWith(QStringLiteral("\nBanco NÃO apto para a Classificação Final.\n")));
}

TEST_P(MirvoDb, UpgradePrintsWhatItDidAndIsIdempotent)
{
    const int latest = db::schema::latestVersion();
    {
        auto c = database_->connect();
        // The database is brought one version short of the latest, so upgrade has exactly one
        // migration to apply.
        db::schema::migrateTo(*c, latest - 1);
    }
    const ToolRun upgrade = runTool({QStringLiteral("upgrade"), server_});
    EXPECT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
    // For example, with a latest version of 5 the expected text names version 4, migration 5 and 4
    // -> 5.
    EXPECT_EQ(upgrade.out, QStringLiteral("Banco na versão %1 do esquema; esta versão do mirvo-db: %2.\n"
                                          "Migração %2 aplicada (versão %1 -> %2).\n"
                                          "Banco atualizado da versão %1 para a versão %2.\n")
                               .arg(latest - 1)
                               .arg(latest));
    const ToolRun again = runTool({QStringLiteral("upgrade"), server_});
    EXPECT_EQ(again.exitCode, 0);
    // A second upgrade does nothing, still exits with 0 and prints a different message.
    EXPECT_EQ(again.out, QStringLiteral("Banco na versão %1 do esquema; esta versão do mirvo-db: %1.\n"
                                        "Nada a fazer: o banco já está na versão %1.\n")
                             .arg(latest));
}

// The upgrading process is killed while its migration's transaction is open: the database stays at the
// previous version, never in between.
TEST_P(MirvoDb, AnUpgradeKilledHalfWayLeavesThePreviousVersion)
{
    const int latest = db::schema::latestVersion();
    db::schema::Catalogue previous;
    auto c = database_->connect();
    db::schema::migrateTo(*c, latest - 1);
    // The catalogue at the previous version is saved to compare against after the kill.
    previous = db::schema::readCatalogue(*c);
    // The trap makes the migration stall when it stamps the latest version, keeping its
    // transaction open.
    test::VersionStampTrap trap(*c, latest, test::VersionStampTrap::Mode::Stall);

    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment());
    tool.start(QStringLiteral(MIRVO_DB_FILE), {QStringLiteral("upgrade"), server_});
    ASSERT_TRUE(tool.waitForStarted());
    // Wait until the tool is inside the migration's transaction (its writes hold the lock / it sleeps in the
    // trap).
    QElapsedTimer waited;
    waited.start();
    bool inside = false;
    // The probe uses a separate connection name, so it leaves the test's own connection c alone.
    const QString probe = QStringLiteral("mirvo-test-probe");
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(c->database(), probe);
        // A zero busy timeout makes a blocked BEGIN IMMEDIATE fail at once instead of waiting for
        // the lock.
        if (!postgres())
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(db.open());
        // Polls every 20 ms for up to 30 seconds.
        while (!inside && waited.elapsed() < 30000) {
            QSqlQuery q(db);
            if (postgres()) {
                // On PostgreSQL the stalled session shows up in pg_stat_activity as waiting on
                // PgSleep.
                inside =
                    q.exec(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND wait_event = 'PgSleep'")) &&
                    q.next();
            } else {
                // On SQLite, failing to take the write lock means the tool holds it. A lock that
                // was taken is rolled back at once, so the tool is not blocked.
                inside = !q.exec(QStringLiteral("BEGIN IMMEDIATE"));
                if (!inside)
                    q.exec(QStringLiteral("ROLLBACK"));
            }
            if (!inside)
                QThread::msleep(20);
        }
        db.close();
    }
    // The connection is removed only after the scoped QSqlDatabase is gone, since Qt warns when a
    // connection still in use is removed.
    QSqlDatabase::removeDatabase(probe);
    ASSERT_TRUE(inside) << "the upgrade never reached the migration";
    tool.kill();
    ASSERT_TRUE(tool.waitForFinished());
    // kill() ends the process abnormally, so the exit status must be CrashExit.
    EXPECT_EQ(tool.exitStatus(), QProcess::CrashExit);
    if (postgres()) {
        // The server ends the orphaned session (as its keep-alive would), which rolls it back.
        QSqlQuery q(c->database());
        // Ending the sleeping backend rolls back its open transaction now, instead of whenever the
        // server notices the client is gone.
        ASSERT_TRUE(
            q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                  "current_database() AND wait_event = 'PgSleep'")));
    }

    // The trap is removed before the checks, so the later upgrade can run through.
    trap.remove();
    EXPECT_EQ(db::schema::installedVersion(*c), latest - 1);
    const db::schema::CatalogueDifference difference =
        db::schema::compareCatalogues(previous, db::schema::readCatalogue(*c), true);
    // Any missing or extra object is listed, one per line, in the failure message.
    EXPECT_TRUE(difference.empty())
        << (difference.missing + difference.extra).join(QLatin1Char('\n')).toStdString();
    // After the interrupted attempt, an ordinary upgrade still reaches the latest version.
    const ToolRun upgrade = runTool({QStringLiteral("upgrade"), server_});
    EXPECT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
    EXPECT_EQ(db::schema::installedVersion(*c), latest);
}

TEST_P(MirvoDb, BackupCopiesSQLiteAndNamesTheServersToolOnPostgreSQL)
{
    {
        auto c = database_->connect();
        db::schema::initialize(*c);
    }
    // The copy goes into a temporary directory that is removed with dir at the end of the test.
    const QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copia.db"));
    const ToolRun backup = runTool({QStringLiteral("backup"), server_, copy});
    if (postgres()) {
        // On PostgreSQL, backup refuses with exit code 1 and points to the server's own dump tool.
        EXPECT_EQ(backup.exitCode, 1);
        EXPECT_TRUE(backup.out.startsWith(
            QStringLiteral("No PostgreSQL a cópia de segurança é a do próprio servidor: "
                           "use pg_dump")));
        return;
    }
    EXPECT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    EXPECT_EQ(backup.out,
              QStringLiteral("Cópia de segurança gravada em %1 (integridade verificada).\n").arg(copy));
    // The copy must itself pass check when addressed with the sqlite: prefix.
    EXPECT_EQ(runTool({QStringLiteral("check"), QStringLiteral("sqlite:") + copy}).exitCode, 0);
}

TEST_P(MirvoDb, RefusesBadRolesMissingPasswordsAndWrongUsage)
{
    const QString nameError =
        QStringLiteral("Nome de papel inválido: use letras minúsculas, dígitos e \"_\", começando "
                       "por letra (até 63), sem o prefixo \"pg_\".\n");
    // Each name breaks the stated rule: punctuation and spaces, capital letters, and a quote.
    for (const QString& bad :
         {QStringLiteral("x;DROP ROLE postgres"), QStringLiteral("Estacao"), QStringLiteral("a'b")}) {
        const ToolRun run = runTool({QStringLiteral("grant-station"), server_, bad});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, nameError);
    }
    const ToolRun noPassword =
        runTool({QStringLiteral("grant-station"), server_, role()}, toolEnvironment(std::nullopt));
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_EQ(noPassword.err,
              QStringLiteral("Informe a senha do papel na variável de ambiente MIRVO_DB_SENHA_ESTACAO.\n"));
    // No arguments, init without a server, an unknown command, and grant-station with one argument
    // missing are all usage errors.
    for (const QStringList& usage :
         {QStringList{}, QStringList{QStringLiteral("init")}, QStringList{QStringLiteral("apagar"), server_},
          QStringList{QStringLiteral("grant-station"), role()}}) {
        const ToolRun run = runTool(usage);
        // Usage errors exit with 2 and print the usage text on standard error; the joined
        // arguments name the failing case.
        EXPECT_EQ(run.exitCode, 2) << usage.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Uso:\n")));
    }
}

MIRVO_INSTANTIATE_FOR_ENGINES(MirvoDb);

} // namespace
