/*
 * Checks, on each test engine, that classifying a REGISTRO_ABATE row makes the database itself
 * fill DATA_CLASSIFICACAO and USUARIO_CLASSIFICACAO, whichever client writes the flag. The
 * ClassificationStamp fixture builds a migrated scratch database, loads the small plant, fixes the
 * session clock and reads the session user. Every assertion reads the row back through column, so
 * it sees what the engine stored. The tests cover updates, inserts, rollback, a client without the
 * station's session functions, and user column widths. A separate SQLite test checks that a
 * station transaction takes the write lock as soon as it begins.
 */
#include "SmallPlant.h"

#include "database/Engine.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

// Fixed session clock: stamps written through c_ must equal it exactly, which shows they come from
// the session clock and not from the wall clock.
const QDateTime kClock(QDate(2025, 12, 5), QTime(7, 8, 9));

class ClassificationStamp : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        c_ = database_->connect();
        test::buildSmallPlant(*c_);
        c_->setFixedClock(kClock);
        // Read once here so that each test compares the stamped user with what the engine reports
        // for this session.
        sessionUser_ = test::scalar(*c_, QStringLiteral("select user \"USER\" from dual")).toString();
    }

    // Fetches the whole row on every call, so each check sees the state after any trigger ran
    // rather than an earlier value.
    QVariant column(qint64 id, const char* name) const
    {
        return test::registroAbate(*c_, id).value(QString::fromUtf8(name));
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> c_;
    QString sessionUser_;
};

TEST_P(ClassificationStamp, FillsDateAndUserWhenSideAOrTheWholeCarcassBecomesClassified)
{
    // An empty session user would let the later equality with the posted empty user pass even when
    // no stamp was written.
    ASSERT_FALSE(sessionUser_.isEmpty());
    // What the station writes: the flag and an empty user; never the date.
    db::SqlStatement post(*c_, QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = :C, "
                                              "USUARIO_CLASSIFICACAO = :U, ULTIMA_BANDA_CLASSIFICADA = :B "
                                              "WHERE ID_REGISTRO_ABATE = :ID"));
    post.setParameter(QStringLiteral("C"), 1);
    post.setParameter(QStringLiteral("U"), QString());
    post.setParameter(QStringLiteral("B"), QStringLiteral("AB"));
    post.setParameter(QStringLiteral("ID"), 1);
    post.execute();
    EXPECT_EQ(column(1, "DATA_CLASSIFICACAO").toDateTime(), kClock);
    EXPECT_EQ(column(1, "USUARIO_CLASSIFICACAO").toString(), sessionUser_);
    // Row 2 is outside the WHERE clause, so its date must stay null: only the updated row is
    // stamped.
    EXPECT_TRUE(column(2, "DATA_CLASSIFICACAO").isNull());

    // Already classified: a later write of the flag keeps the first stamp.
    c_->setFixedClock(kClock.addSecs(60));
    // The bound statement runs again with the clock one minute later; the date still equal to
    // kClock shows the stamp is not refreshed.
    post.execute();
    EXPECT_EQ(column(1, "DATA_CLASSIFICACAO").toDateTime(), kClock);
}

TEST_P(ClassificationStamp, LeavesSideBToTheStation)
{
    test::run(*c_,
              QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO_BANDA_B = 1, "
                             "USUARIO_CLASS_BANDA_B = 'OPERADOR2', "
                             "DATA_CLASS_BANDA_B = TO_DATE('05/12/2025 06:00:00', 'DD/MM/YYYY HH24:MI:SS') "
                             "WHERE ID_REGISTRO_ABATE = 1"));
    // Setting only the side B flag leaves both main stamp columns null, and the side B values the
    // client wrote are kept as given.
    EXPECT_TRUE(column(1, "DATA_CLASSIFICACAO").isNull());
    EXPECT_TRUE(column(1, "USUARIO_CLASSIFICACAO").isNull());
    EXPECT_EQ(column(1, "USUARIO_CLASS_BANDA_B").toString(), QStringLiteral("OPERADOR2"));
    EXPECT_EQ(column(1, "DATA_CLASS_BANDA_B").toDateTime(), QDateTime(QDate(2025, 12, 5), QTime(6, 0)));
}

TEST_P(ClassificationStamp, StampsARecordInsertedClassifiedUnlessItBringsItsOwnStamp)
{
    // QString::arg fills the lowest placeholder first: arg(3) fills both %1 (the id and
    // SEQUENCIA_ABATE), arg(1) fills %2 for CLASSIFICADO, and the two-argument arg fills %3 and
    // %4.
    const QString insert = QStringLiteral(
        "INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, "
        "SEQUENCIA_ABATE, CLASSIFICADO, DATA_CLASSIFICACAO, USUARIO_CLASSIFICACAO) VALUES (%1, 1, 50, "
        "SYSDATE, "
        "%1, %2, %3, %4)");
    test::run(*c_, insert.arg(3).arg(1).arg(QStringLiteral("NULL"), QStringLiteral("NULL")));
    test::run(*c_, insert.arg(4).arg(1).arg(
                       QStringLiteral("TO_DATE('04/12/2025 23:59:00', 'DD/MM/YYYY HH24:MI:SS')"),
                       QStringLiteral("'HISTORICO'")));
    test::run(*c_, insert.arg(5).arg(0).arg(QStringLiteral("NULL"), QStringLiteral("NULL")));

    // Row 3 came in classified with null stamps and gets the session clock and user; row 4 keeps
    // the stamp it brought; row 5 came in unclassified and gets none.
    EXPECT_EQ(column(3, "DATA_CLASSIFICACAO").toDateTime(), kClock);
    EXPECT_EQ(column(3, "USUARIO_CLASSIFICACAO").toString(), sessionUser_);
    EXPECT_EQ(column(4, "DATA_CLASSIFICACAO").toDateTime(), QDateTime(QDate(2025, 12, 4), QTime(23, 59)));
    EXPECT_EQ(column(4, "USUARIO_CLASSIFICACAO").toString(), QStringLiteral("HISTORICO"));
    EXPECT_TRUE(column(5, "DATA_CLASSIFICACAO").isNull());
    EXPECT_TRUE(column(5, "USUARIO_CLASSIFICACAO").isNull());
}

TEST_P(ClassificationStamp, IsRolledBackWithTheClassification)
{
    c_->beginTransaction();
    test::run(*c_, QStringLiteral(
                       "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = 2"));
    // The stamp is already visible inside the open transaction, and the rollback then removes it
    // together with the flag, so both belong to the same unit of work.
    EXPECT_EQ(column(2, "DATA_CLASSIFICACAO").toDateTime(), kClock);
    c_->rollback();
    EXPECT_TRUE(column(2, "DATA_CLASSIFICACAO").isNull());
    EXPECT_EQ(column(2, "CLASSIFICADO").toInt(), 0);
}

// A client that is not the station (the sqlite3 shell, psql, a maintenance tool) has none of the
// station's session functions and no compatibility schema on its search path.
void classifyFromAnotherClient(const db::ConnectionSettings& settings, qint64 id)
{
    // The server name picks the route: an SQLite file opened through the raw library, or else a
    // separate Qt PostgreSQL connection.
    const db::ServerAddress address = db::parseServerName(settings.serverName);
    const QString update = QStringLiteral(
        "UPDATE %1 SET CLASSIFICADO = 1, CLASSIFICADO_BANDA_B = 1 WHERE ID_REGISTRO_ABATE = %2");
    if (address.engine == db::Engine::SQLite) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(address.path.toUtf8().constData(), &raw), SQLITE_OK);
        char* error = nullptr;
        // The raw SQLite handle is given the flattened table name, with schema and table joined by
        // a double underscore, because it has no compatibility schema.
        const QByteArray sql = update.arg(QStringLiteral("MIRVO_PEC__REGISTRO_ABATE")).arg(id).toUtf8();
        const int rc = sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
        return;
    }
    // A named connection leaves Qt's default connection alone; the inner block destroys the
    // QSqlDatabase and QSqlQuery handles before removeDatabase, which requires that none remain.
    const QString name = QStringLiteral("outro-cliente");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        other.setHostName(address.host);
        other.setPort(address.port);
        other.setDatabaseName(address.database);
        // A user given in the server name takes precedence over the user in the settings.
        other.setUserName(address.user.isEmpty() ? settings.userName : address.user);
        other.setPassword(settings.password);
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(update.arg(QStringLiteral("mirvo_pec.registro_abate")).arg(id)))
            << q.lastError().text().toStdString();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST_P(ClassificationStamp, AnyOtherClientOfTheDatabaseCanClassify)
{
    // Five seconds of slack on each side, because the stamp comes from the engine's own clock,
    // which this test cannot fix.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    classifyFromAnotherClient(database_->settings(), 2);
    EXPECT_EQ(column(2, "CLASSIFICADO").toInt(), 1);
    // The engine's own clock, not the session's fixed one.
    const QDateTime stamped = column(2, "DATA_CLASSIFICACAO").toDateTime();
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, QDateTime::currentDateTime().addSecs(5));
    // Both the main flag and CLASSIFICADO_BANDA_B were set, so two saved states are expected for
    // row 2.
    EXPECT_EQ(
        test::scalar(*c_, QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR "
                                         "WHERE ID_REGISTRO_ABATE = 2"))
            .toInt(),
        2)
        << "the state before each side was classified is kept for a reversal";
    // And the sides' final destinations: the one they were classified for, the lot's for side B.
    EXPECT_EQ(column(2, "PROCEDENCIA_FINAL").toInt(), 1);
    EXPECT_EQ(column(2, "PROCEDENCIA_CLASSFINAL_B").toInt(), 1);
    EXPECT_EQ(column(2, "PROCEDENCIA_FINAL_B").toInt(), 1);

    // The station's own connection still stamps with its clock and user, once.
    test::run(*c_, QStringLiteral(
                       "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = 1"));
    // Row 1 still gets kClock and the session user, and only one saved state, because only its
    // main flag changed.
    EXPECT_EQ(column(1, "DATA_CLASSIFICACAO").toDateTime(), kClock);
    EXPECT_EQ(column(1, "USUARIO_CLASSIFICACAO").toString(), sessionUser_);
    EXPECT_EQ(
        test::scalar(*c_, QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR "
                                         "WHERE ID_REGISTRO_ABATE = 1"))
            .toInt(),
        1);
}

TEST_P(ClassificationStamp, UserColumnsHoldTheEnginesLongestLogin)
{
    // The three REGISTRO_ABATE user columns and USUARIO_PESAGEM must each accept 63 characters;
    // the last update has no check beyond running.
    const QString login(63, QLatin1Char('U')); // PostgreSQL's longest role name
    test::run(*c_, QStringLiteral(
                       "UPDATE MIRVO_PEC.REGISTRO_ABATE SET USUARIO_CLASSIFICACAO = '%1', "
                       "USUARIO_CLASS_BANDA_B = '%1', USUARIO_SEGUNDA_VIA = '%1' WHERE ID_REGISTRO_ABATE = 1")
                       .arg(login));
    EXPECT_EQ(column(1, "USUARIO_CLASS_BANDA_B").toString(), login);
    test::run(*c_, QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET USUARIO_PESAGEM = '%1'").arg(login));
}

MIRVO_INSTANTIATE_FOR_ENGINES(ClassificationStamp);

TEST(SqliteTransactions, AWriteTransactionHoldsTheWriteLockFromItsStart)
{
    ScratchDatabase database(TestEngine::SQLite, ScratchDatabase::Contents::Migrated);
    const auto station = database.connect();
    sqlite3* other = nullptr;
    ASSERT_EQ(
        sqlite3_open(db::parseServerName(database.settings().serverName).path.toUtf8().constData(), &other),
        SQLITE_OK);
    // A zero busy timeout makes a locked database answer SQLITE_BUSY at once instead of waiting.
    sqlite3_busy_timeout(other, 0);
    // Tries to take the write lock from the second handle and releases it at once when granted, so
    // each call starts from the same state.
    auto beginWrite = [other] {
        const int rc = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    };

    // Only the transaction is opened and nothing is written, so SQLITE_BUSY here shows the lock is
    // held from the start.
    station->beginTransaction();
    // Deferred, two stations that both read and then write would deadlock and one would fail at once.
    EXPECT_EQ(beginWrite(), SQLITE_BUSY);
    station->rollback();
    EXPECT_EQ(beginWrite(), SQLITE_OK);
    sqlite3_close(other);
}

} // namespace
