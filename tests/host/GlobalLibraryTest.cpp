/*
 * Tests TGlobal_Library, which opens the module's database connection from ConnectionParameters
 * and prepares each session it opens. A SessionPreparation given to the constructor runs the steps
 * (role, NLS parameters, company), and RecordingPreparation logs them in a StepLog or throws at a
 * chosen step. This lets the tests see the order of the steps, what a failure leaves behind and
 * that reopening the same connection repeats them. Tests built without a preparation read the
 * session company back through RetornaEmpresa, and every fixture test runs once per engine on a
 * freshly migrated database.
 */
#include "host/GlobalLibrary.h"

#include "database/Errors.h"
#include "database/Migrations.h"
#include "host/RolePassword.h"
#include "host/SharedRoutines.h"

#include "HostTestSupport.h"
#include "support/QtPrinters.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using mirvo::db::Connection;
using mirvo::db::DatabaseError;
using mirvo::host::ConnectionParameters;
using mirvo::host::SessionPreparation;
using mirvo::host::TGlobal_Library;
using mirvo::test::EnvironmentGuard;
using mirvo::test::MigratedDatabase;
using mirvo::test::TestEngine;

namespace {

// Records the session steps; the step numbered `failAt` raises instead.
struct StepLog
{
    // Texts of the steps that completed, in order.
    QStringList steps;
    // Position in steps at which the next step throws; -1 never equals a size, so no step fails.
    int failAt = -1;
};

class RecordingPreparation final : public SessionPreparation
{
public:
    explicit RecordingPreparation(StepLog& log) : log_(log) {}

    // The password the library passes in is logged after "papel ", so a test sees which password
    // was used.
    void enableRole(Connection&, const QString& rolePassword) override
    {
        step(QStringLiteral("papel ") + rolePassword);
    }
    void setNlsParameters(Connection&) override { step(QStringLiteral("nls")); }
    void setEmpresa(Connection&, double company) override { step(QStringLiteral("empresa %1").arg(company)); }

private:
    // Throws before appending, so a failing step is not logged: with failAt 1 the log holds only
    // the first step.
    void step(const QString& text)
    {
        if (log_.steps.size() == log_.failAt)
            throw DatabaseError(QStringLiteral("ORA-01924: falhou em ") + text);
        log_.steps << text;
    }

    StepLog& log_;
};

// database_ is optional so it is built only after MIRVO_REQUIRE_ENGINE has run for this test's
// engine.
class GlobalLibrary : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_.emplace(GetParam());
    }

    std::optional<MigratedDatabase> database_;
};

TEST_P(GlobalLibrary, StartsClosedAndPreparesEverySessionInOrder)
{
    EnvironmentGuard password("MIRVO_ROLE_PASSWORD", QStringLiteral("ROLEPWD0123456789ABCDEFGHIJKL"));
    StepLog log;
    TGlobal_Library global(std::make_unique<RecordingPreparation>(log));
    EXPECT_FALSE(global.isConnected());
    // Before open there is no connection to hand out, and asking for one throws DatabaseError.
    EXPECT_THROW(global.DBXConnection(), DatabaseError);

    // The default company text "12" reaches the company step as the number 12.
    global.open(database_->parameters(QStringLiteral("12")));
    EXPECT_TRUE(global.isConnected());
    const QStringList once{QStringLiteral("papel ROLEPWD0123456789ABCDEFGHIJKL"), QStringLiteral("nls"),
                           QStringLiteral("empresa 12")};
    EXPECT_EQ(log.steps, once);

    // A reconnect prepares the new session again, with the default company.
    global.setEmpresa(30);
    global.DBXConnection().close();
    global.DBXConnection().open();
    EXPECT_EQ(log.steps, once + QStringList{QStringLiteral("empresa 30")} + once);
}

TEST_P(GlobalLibrary, AFailingStepStopsTheRestReachesTheCallerAndLeavesTheConnectionClosed)
{
    // failAt 0, 1 and 2 make each of the three steps fail in turn.
    for (int failAt = 0; failAt < 3; ++failAt) {
        SCOPED_TRACE(failAt);
        StepLog log;
        log.failAt = failAt;
        TGlobal_Library global(std::make_unique<RecordingPreparation>(log));
        const QStringList all{QStringLiteral("papel "), QStringLiteral("nls"), QStringLiteral("empresa 4")};
        // With no role password in the environment and a settings file that does not exist, the
        // role step gets an empty password, which is why the expected text is "papel " alone.
        EnvironmentGuard password("MIRVO_ROLE_PASSWORD", std::nullopt);
        EnvironmentGuard file("MIRVO_SETTINGS_FILE", QStringLiteral("/nonexistent/mirvo.ini"));
        try {
            global.open(database_->parameters(QStringLiteral("4")));
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            // The step's DatabaseError reaches the caller of open with its message unchanged.
            EXPECT_EQ(e.message(), QStringLiteral("ORA-01924: falhou em ") + all[failAt]);
        }
        // The steps before the failing one ran and none after it: failAt 2 leaves "papel " and
        // "nls".
        EXPECT_EQ(log.steps, all.mid(0, failAt));
        EXPECT_FALSE(global.isConnected());

        // Nothing was left half done: the next connect works.
        log.failAt = -1;
        log.steps.clear();
        global.open(database_->parameters(QStringLiteral("4")));
        EXPECT_TRUE(global.isConnected());
        EXPECT_EQ(log.steps, all);
    }
}

TEST_P(GlobalLibrary, AFailedConnectRunsNoStepAndASecondConnectWorks)
{
    StepLog log;
    TGlobal_Library global(std::make_unique<RecordingPreparation>(log));
    ConnectionParameters wrong = database_->parameters();
    // A sqlite server name without a file path is refused with a message quoting the name; a path
    // to a file that does not exist is refused too, and no preparation step runs in either case.
    wrong.serverName = QStringLiteral("sqlite:");
    try {
        global.open(wrong);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Banco de dados SQLite sem caminho de arquivo: \"sqlite:\""));
    }
    EXPECT_FALSE(global.isConnected());
    const QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nao-existe.db"));
    wrong.serverName = QStringLiteral("sqlite:") + missing;
    try {
        global.open(wrong);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Banco de dados não encontrado: ") + missing);
    }
    EXPECT_TRUE(log.steps.isEmpty());
    EXPECT_FALSE(global.isConnected());
    // The same library connects after two failed opens, so a failure leaves nothing that blocks
    // the next attempt.
    global.open(database_->parameters());
    EXPECT_TRUE(global.isConnected());
}

// With the suite's server routines: the company a session starts with.
TEST_P(GlobalLibrary, TheSessionStartsWithTheDefaultCompanyOrZero)
{
    // A default company text and the company number the session is expected to start with.
    struct Case
    {
        QString defaultCompany;
        int expected;
    };
    // "12" gives 12, while an empty text, letters and "1.000" all give 0, matching
    // companyFromText.
    for (const Case& c : {Case{QStringLiteral("12"), 12}, Case{QString(), 0}, Case{QStringLiteral("abc"), 0},
                          Case{QStringLiteral("1.000"), 0}}) {
        SCOPED_TRACE(c.defaultCompany.toStdString());
        TGlobal_Library global;
        global.open(database_->parameters(c.defaultCompany));
        // The company is read back from the server session and must come back as an Int.
        const QVariant company = mirvo::host::RetornaEmpresa(global.DBXConnection());
        EXPECT_EQ(company.typeId(), QMetaType::Int);
        EXPECT_EQ(company.toInt(), c.expected);
    }
}

TEST_P(GlobalLibrary, SetEmpresaLastsUntilTheNextReconnect)
{
    TGlobal_Library global;
    global.open(database_->parameters(QStringLiteral("12")));
    // setEmpresa changes the session's company at once but leaves defaultCompany() as it was, so
    // the next reconnect returns to 12.
    global.setEmpresa(5);
    EXPECT_EQ(mirvo::host::RetornaEmpresa(global.DBXConnection()).toInt(), 5);
    EXPECT_EQ(global.defaultCompany(), QStringLiteral("12"));

    global.DBXConnection().close();
    global.DBXConnection().open();
    EXPECT_EQ(mirvo::host::RetornaEmpresa(global.DBXConnection()).toInt(), 12);
}

TEST_P(GlobalLibrary, SetEmpresaWithoutAConnectionRaises)
{
    TGlobal_Library global;
    // Without an open connection setEmpresa throws mirvo::Error.
    EXPECT_THROW(global.setEmpresa(5), mirvo::Error);
}

// Instantiates the GlobalLibrary tests once for each test engine.
MIRVO_INSTANTIATE_FOR_ENGINES(GlobalLibrary);

// The environment variable wins over the settings file's Banco/SenhaPapel key, the file is used
// when the variable is unset, and with neither the password is an empty text.
TEST(RolePassword, ComesFromTheEnvironmentThenFromTheSettingsFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("classificacao-final.ini"));
    {
        // The QSettings object is scoped so it writes the value to the file before the file is
        // read.
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Banco/SenhaPapel"), QStringLiteral("DOARQUIVO"));
    }
    EnvironmentGuard settingsFile("MIRVO_SETTINGS_FILE", file);
    {
        EnvironmentGuard password("MIRVO_ROLE_PASSWORD", QStringLiteral("DOAMBIENTE"));
        EXPECT_EQ(mirvo::host::rolePasswordSetting(), QStringLiteral("DOAMBIENTE"));
    }
    EnvironmentGuard password("MIRVO_ROLE_PASSWORD", std::nullopt);
    EXPECT_EQ(mirvo::host::rolePasswordSetting(), QStringLiteral("DOARQUIVO"));
    EnvironmentGuard none("MIRVO_SETTINGS_FILE", dir.filePath(QStringLiteral("nao-existe.ini")));
    EXPECT_EQ(mirvo::host::rolePasswordSetting(), QString());
}

} // namespace

// A database of another schema version fails at connect, naming both versions and the command that fixes
// it, instead of failing later on a missing column.
TEST_P(GlobalLibrary, RefusesADatabaseOfAnotherSchemaVersion)
{
    const int latest = mirvo::db::schema::latestVersion();
    // A statement that moves the database to another schema version and the message open must
    // raise; the message keeps %1 for the server name so the text suits each engine's database.
    struct Case
    {
        const char* name;
        QString sql;
        QString error; // %1: the server name
    };
    // "older" deletes the latest version row so the database reads as latest - 1; "newer" adds a
    // row five above latest; the last drops the table, which reads as version 0.
    const std::vector<Case> cases{
        {"older",
         QStringLiteral("DELETE FROM MIRVO.VERSAO_ESQUEMA_CLASSIF_FINAL WHERE VERSAO = %1").arg(latest),
         QStringLiteral(
             "O banco de dados está na versão %1 do esquema da Classificação Final e esta estação precisa "
             "da versão %2. Atualize o banco com \"mirvo-db upgrade ")
                 .arg(latest - 1)
                 .arg(latest) +
             QStringLiteral("%1\".")},
        {"newer",
         QStringLiteral("INSERT INTO MIRVO.VERSAO_ESQUEMA_CLASSIF_FINAL (VERSAO) VALUES (%1)")
             .arg(latest + 5),
         QStringLiteral(
             "O banco de dados está na versão %1 do esquema da Classificação Final, mais nova que a versão "
             "%2 desta estação. Atualize o módulo da estação; \"mirvo-db upgrade ")
                 .arg(latest + 5)
                 .arg(latest) +
             QStringLiteral("%1\" não volta um banco para uma versão anterior.")},
        {"without the schema", QStringLiteral("DROP TABLE MIRVO.VERSAO_ESQUEMA_CLASSIF_FINAL"),
         QStringLiteral(
             "O banco de dados não tem o esquema da Classificação Final (versão 0; esta estação precisa da "
             "versão %1). Crie-o com \"mirvo-db init ")
                 .arg(latest) +
             QStringLiteral("%1\".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, because each case changes its version table.
        MigratedDatabase database(GetParam());
        database.connect()->execute(c.sql);
        TGlobal_Library library;
        try {
            library.open(database.parameters(QStringLiteral("1")));
            ADD_FAILURE() << "connected";
        } catch (const DatabaseError& e) {
            // Each message names both versions and the mirvo-db command with this database's
            // server name; after the refusal the library must not be connected.
            EXPECT_EQ(e.message(), c.error.arg(database.settings().serverName));
        }
        EXPECT_FALSE(library.isConnected());
    }
}
