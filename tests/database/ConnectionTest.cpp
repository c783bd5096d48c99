#include "database/Connection.h"
#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/SqlStatement.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

std::string openError(const db::ConnectionSettings& settings)
{
    db::Connection c(settings);
    try {
        c.open();
    } catch (const db::DatabaseError& e) {
        EXPECT_FALSE(c.isOpen());
        return e.message().toStdString();
    }
    ADD_FAILURE() << "the connection opened";
    return {};
}

TEST(ConnectionErrors, MissingSqliteFileIsAClearError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nao-existe.db"));
    EXPECT_EQ(openError({QStringLiteral("sqlite:") + path, {}, {}}),
              (QStringLiteral("Banco de dados não encontrado: ") + path).toStdString());
}

TEST(ConnectionErrors, ServerNameIsParsedOrRefused)
{
    EXPECT_THROW(db::parseServerName(QStringLiteral("sqlite:")), db::DatabaseError);
    EXPECT_THROW(db::parseServerName(QStringLiteral("postgresql://semporta")), db::DatabaseError);
    const auto pg = db::parseServerName(QStringLiteral("postgresql://mirvo@10.1.2.3:5433/frigorifico"));
    EXPECT_EQ(pg.engine, db::Engine::PostgreSQL);
    EXPECT_EQ(pg.user, QStringLiteral("mirvo"));
    EXPECT_EQ(pg.host, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.database, QStringLiteral("frigorifico"));
    EXPECT_EQ(db::parseServerName(QStringLiteral("PRODUCAO")).engine, db::Engine::Oracle);
}

TEST(ConnectionErrors, APasswordInThePostgresAddressIsRefusedWithoutShowingIt)
{
    const struct
    {
        const char* address;
        const char* shown;
    } cases[] = {
        {"postgresql://mirvo:Segredo-9@10.1.2.3:5433/frigorifico",
         "postgresql://mirvo:***@10.1.2.3:5433/frigorifico"},
        {"postgres://mirvo:@servidor/frigorifico", "postgres://mirvo:***@servidor/frigorifico"},
        {"postgresql://mirvo:Segredo-9@semporta", "postgresql://mirvo:***@semporta"},
    };
    for (const auto& c : cases) {
        try {
            db::parseServerName(QString::fromLatin1(c.address));
            ADD_FAILURE() << c.address << " was accepted";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Endereço PostgreSQL com senha: \"%1\". Informe a senha em "
                                                  "\"PASSWORD\", nunca no endereço.")
                                       .arg(QString::fromLatin1(c.shown)));
            EXPECT_FALSE(e.message().contains(QStringLiteral("Segredo")));
        }
    }
}

TEST(ConnectionErrors, OracleWithoutItsDriverSaysSo)
{
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
        GTEST_SKIP() << "this machine has the Oracle driver";
    const std::string message =
        openError({QStringLiteral("PRODUCAO"), QStringLiteral("MIRVO"), QStringLiteral("x")});
    EXPECT_NE(message.find("O driver Oracle do Qt (QOCI) não está instalado"), std::string::npos) << message;
}

TEST(ConnectionErrorsPostgreSQL, WrongPasswordAndUnreachableServerCarryTheEnginesMessage)
{
    if (!test::postgresConfigured())
        GTEST_SKIP() << "MIRVO_TEST_PG_URL is not set";
    const QUrl url(qEnvironmentVariable("MIRVO_TEST_PG_URL"));
    const std::string wrong = openError({url.toString(), url.userName(), QStringLiteral("senha-errada")});
    EXPECT_NE(wrong.find("Não foi possível conectar ao PostgreSQL"), std::string::npos) << wrong;
    EXPECT_NE(wrong.find("password authentication failed"), std::string::npos) << wrong;

    const std::string unreachable = openError(
        {QStringLiteral("postgresql://postgres@127.0.0.1:1/postgres"), QStringLiteral("postgres"), {}});
    EXPECT_NE(unreachable.find("127.0.0.1:1/postgres"), std::string::npos) << unreachable;
}

class ConnectionOnEngine : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        connection_ = database_->connect();
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> connection_;
};

TEST_P(ConnectionOnEngine, AfterConnectRunsOnEveryOpenAndItsFailureClosesTheConnection)
{
    db::Connection c(database_->settings());
    int runs = 0;
    c.setAfterConnect([&](db::Connection&) { ++runs; });
    c.open();
    c.open();
    EXPECT_EQ(runs, 2);
    c.setAfterConnect([](db::Connection&) { throw db::DatabaseError(QStringLiteral("papel recusado")); });
    try {
        c.open();
        FAIL() << "the failing step did not reach the caller";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("papel recusado"));
    }
    EXPECT_FALSE(c.isOpen());
}

TEST_P(ConnectionOnEngine, ReconnectStartsWithTheDefaultSessionCompany)
{
    connection_->setSessionCompany(5);
    connection_->open();
    db::SqlStatement q(*connection_, QStringLiteral("select MIRVO.PKG_MIRVO.Get_Empresa EMPRESA from dual"));
    EXPECT_EQ(q.scalar().value().toInt(), 0);
}

TEST_P(ConnectionOnEngine, CommitsWaitForTheDiskAndPreparedPlansAreKept)
{
    const bool sqlite = GetParam() == TestEngine::SQLite;
    db::SqlStatement q(*connection_, sqlite ? QStringLiteral("PRAGMA synchronous")
                                            : QStringLiteral("SELECT current_setting('plan_cache_mode')"));
    if (sqlite)
        EXPECT_EQ(q.scalar().value().toInt(), 2) << "FULL";
    else
        EXPECT_EQ(q.scalar().value().toString(), QStringLiteral("force_generic_plan"));
}

TEST_P(ConnectionOnEngine, RollbackUndoesWritesAndCommitKeepsThem)
{
    auto count = [&] {
        db::SqlStatement q(*connection_,
                           QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 42"));
        return q.scalar().value().toInt();
    };
    db::SqlStatement insert(*connection_,
                            QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (42, :N)"));
    connection_->beginTransaction();
    insert.setParameter(QStringLiteral("N"), 1);
    insert.execute();
    EXPECT_TRUE(connection_->inTransaction());
    connection_->rollback();
    EXPECT_FALSE(connection_->inTransaction());
    EXPECT_EQ(count(), 0);
    connection_->beginTransaction();
    insert.execute();
    connection_->commit();
    EXPECT_EQ(count(), 1);
}

// Another program holds the file's write lock for a while (the report sender, a second station): the
// station's transaction starts as soon as the lock is free, not at SQLite's next coarse retry (which
// after 130 ms of waiting comes 48 ms late).
TEST(ConnectionSqliteLock, ATransactionStartsRightAfterAnotherWriterReleasesTheLock)
{
    using Clock = std::chrono::steady_clock;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("travado.db"));
    db::Connection station({QStringLiteral("sqlite:") + path, {}, {}});
    station.open(db::OpenMode::CreateIfMissing);
    station.execute(QStringLiteral("CREATE TABLE T (N INTEGER)"));

    std::promise<void> locked;
    std::promise<Clock::time_point> released;
    std::thread writer([&] {
        sqlite3* other = nullptr;
        sqlite3_open(path.toUtf8().constData(), &other);
        const bool held = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(130));
        released.set_value(Clock::now());
        if (held)
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    locked.get_future().wait();
    station.beginTransaction();
    const Clock::time_point started = Clock::now();
    writer.join();
    station.execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    station.commit();

    const auto late = started - released.get_future().get();
    EXPECT_GT(late.count(), 0) << "the transaction started while the other writer held the lock";
    EXPECT_LT(late, std::chrono::milliseconds(25));
}

MIRVO_INSTANTIATE_FOR_ENGINES(ConnectionOnEngine);

} // namespace

namespace {

// The server ends the station's session: outside a transaction the next statement runs on a new session
// with the company it had; inside one the statement fails, and the statement after the rollback runs.
TEST(ConnectionLostPostgreSQL, TheNextStatementOutsideATransactionRunsOnANewSessionWithItsCompany)
{
    MIRVO_REQUIRE_ENGINE(TestEngine::PostgreSQL);
    ScratchDatabase database(TestEngine::PostgreSQL, ScratchDatabase::Contents::Migrated);
    const std::unique_ptr<db::Connection> station = database.connect();
    const std::unique_ptr<db::Connection> admin = database.connect();
    station->setSessionCompany(7);
    auto backend = [&] {
        db::SqlStatement q(*station, QStringLiteral("SELECT pg_backend_pid()"));
        return q.scalar().value().toLongLong();
    };
    auto company = [&] {
        db::SqlStatement q(*station, QStringLiteral("select MIRVO.PKG_MIRVO.Get_Empresa EMPRESA from dual"));
        return q.scalar().value().toInt();
    };
    // Ends the backend and waits until the server has let it go.
    auto end = [&](qint64 pid) {
        admin->execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        for (int i = 0; i < 200; ++i) {
            db::SqlStatement q(
                *admin, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid));
            if (q.scalar().value().toInt() == 0)
                return;
            QThread::msleep(10);
        }
        FAIL() << "the backend did not end";
    };

    const qint64 first = backend();
    end(first);
    EXPECT_EQ(company(), 7);
    const qint64 second = backend();
    EXPECT_NE(second, first);

    station->beginTransaction();
    end(second);
    EXPECT_THROW(backend(), db::DatabaseError);
    EXPECT_THROW(station->rollback(), db::DatabaseError);
    EXPECT_FALSE(station->inTransaction());
    EXPECT_NE(backend(), second);
    EXPECT_EQ(company(), 7);
}

} // namespace
