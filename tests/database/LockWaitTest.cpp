// A refused COMMIT leaves no transaction behind, and a wait for another session's lock ends after the
// connection's lock wait with the operator's message, on both engines with two connections.
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;
using namespace std::chrono_literals;

namespace {

const QString kOutraEstacao =
    QStringLiteral("Outra estação está gravando neste momento; tente novamente (F9).");

class LockWaits : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        a_ = database_->connect();
        a_->execute(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (88, 1)"));
    }

    std::unique_ptr<db::Connection> connect(std::chrono::milliseconds lockWait) const
    {
        db::ConnectionSettings settings = database_->settings();
        settings.lockWait = lockWait;
        auto connection = std::make_unique<db::Connection>(settings);
        connection->open();
        return connection;
    }

    static void update(db::Connection& c, int number)
    {
        c.execute(QStringLiteral("UPDATE MIRVO.CLAUSULA_IN SET NUMERO = %1 WHERE CHAVE = 88").arg(number));
    }

    int number()
    {
        db::SqlStatement q(*a_, QStringLiteral("SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 88"));
        return q.scalar().value_or(-1).toInt();
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> a_;
};

TEST_P(LockWaits, AWaitPastTheSettingEndsWithTheOperatorsMessageAndLeavesNoTransaction)
{
    std::unique_ptr<db::Connection> b = connect(300ms);
    // A holds the row (and on SQLite the file's write lock) in an open transaction.
    db::TransactionGuard holder(*a_);
    update(*a_, 2);

    // In a transaction of its own, and as a single statement outside one.
    for (const bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "single statement");
        const auto start = std::chrono::steady_clock::now();
        try {
            if (inTransaction) {
                db::TransactionGuard transaction(*b);
                update(*b, 3);
                transaction.commit();
            } else {
                update(*b, 3);
            }
            ADD_FAILURE() << "B wrote past A's lock";
        } catch (const db::LockTimeout& e) {
            EXPECT_EQ(e.message(), kOutraEstacao);
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, 250ms);
        EXPECT_LT(waited, 1500ms);
        EXPECT_FALSE(b->inTransaction());
    }

    // A ends: B's next transaction really begins, writes and commits.
    holder.rollback();
    {
        db::TransactionGuard transaction(*b);
        EXPECT_TRUE(b->inTransaction());
        update(*b, 4);
        transaction.commit();
    }
    EXPECT_EQ(number(), 4);
}

TEST_P(LockWaits, ALockReleasedWithinTheSettingLetsTheWaiterGoOn)
{
    std::unique_ptr<db::Connection> b = connect(2000ms);
    // A lives on a thread of its own (a connection is used by the thread that opened it): it takes the
    // lock, says so, and commits 200 ms later.
    std::promise<void> locked;
    std::thread holder([&] {
        std::unique_ptr<db::Connection> a = database_->connect();
        db::TransactionGuard transaction(*a);
        update(*a, 5);
        locked.set_value();
        std::this_thread::sleep_for(200ms);
        transaction.commit();
    });
    locked.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    try {
        db::TransactionGuard transaction(*b);
        update(*b, 6);
        transaction.commit();
    } catch (const Error& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    holder.join();
    EXPECT_GE(waited, 100ms);
    EXPECT_LT(waited, 1500ms);
    EXPECT_FALSE(b->inTransaction());
    EXPECT_EQ(number(), 6);
}

TEST_P(LockWaits, ARefusedCommitRollsBackAndTheNextTransactionBegins)
{
    // A deferred foreign key (SQLite sessions run with foreign_keys on): the insert passes, the COMMIT is
    // refused.
    a_->execute(QStringLiteral("CREATE TABLE MIRVO.TESTE_PAI (ID INTEGER PRIMARY KEY)"));
    a_->execute(QStringLiteral("CREATE TABLE MIRVO.TESTE_FILHO (ID INTEGER PRIMARY KEY, ID_PAI INTEGER "
                               "REFERENCES MIRVO.TESTE_PAI (ID) DEFERRABLE INITIALLY DEFERRED)"));
    const auto count = [this](const QString& table) {
        db::SqlStatement q(*a_, QStringLiteral("SELECT COUNT(*) FROM MIRVO.%1").arg(table));
        return q.scalar().value_or(-1).toInt();
    };

    try {
        db::TransactionGuard transaction(*a_);
        a_->execute(QStringLiteral("INSERT INTO MIRVO.TESTE_PAI (ID) VALUES (1)"));
        a_->execute(QStringLiteral("INSERT INTO MIRVO.TESTE_FILHO (ID, ID_PAI) VALUES (1, 99)"));
        transaction.commit();
        ADD_FAILURE() << "the COMMIT passed a missing parent";
    } catch (const db::LockTimeout&) {
        ADD_FAILURE() << "a constraint is no lock wait";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível confirmar a transação")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(a_->inTransaction());
    EXPECT_EQ(count(QStringLiteral("TESTE_PAI")), 0);
    EXPECT_EQ(count(QStringLiteral("TESTE_FILHO")), 0);

    // The next guard begins a transaction of its own: what it writes goes with its rollback, and the
    // other connection never sees it.
    std::unique_ptr<db::Connection> b = connect(300ms);
    {
        db::TransactionGuard transaction(*a_);
        EXPECT_TRUE(a_->inTransaction());
        a_->execute(QStringLiteral("INSERT INTO MIRVO.TESTE_PAI (ID) VALUES (2)"));
        EXPECT_EQ(count(QStringLiteral("TESTE_PAI")), 1);
        db::SqlStatement q(*b, QStringLiteral("SELECT COUNT(*) FROM MIRVO.TESTE_PAI"));
        EXPECT_EQ(q.scalar().value_or(-1).toInt(), 0);
        transaction.rollback();
    }
    EXPECT_EQ(count(QStringLiteral("TESTE_PAI")), 0);
    // And one that commits keeps its rows.
    {
        db::TransactionGuard transaction(*a_);
        a_->execute(QStringLiteral("INSERT INTO MIRVO.TESTE_PAI (ID) VALUES (3)"));
        a_->execute(QStringLiteral("INSERT INTO MIRVO.TESTE_FILHO (ID, ID_PAI) VALUES (3, 3)"));
        transaction.commit();
    }
    EXPECT_FALSE(a_->inTransaction());
    EXPECT_EQ(count(QStringLiteral("TESTE_FILHO")), 1);
}

} // namespace

MIRVO_INSTANTIATE_FOR_ENGINES(LockWaits);
