/*
 * Checks, once per test engine, that a TransactionGuard keeps its writes only after commit() and
 * undoes them when its scope ends by an exception or without commit. It also checks that the
 * connection is still usable after a failing statement, and that a SavepointGuard undoes only the
 * rows written inside it. Each test gets a fresh migrated scratch database. The helpers insert()
 * and rows() touch only the rows of MIRVO.CLAUSULA_IN whose CHAVE is 77.
 */
#include "database/TransactionGuard.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

class TransactionGuards : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        c_ = database_->connect();
    }

    void insert(int key)
    {
        c_->execute(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (77, %1)").arg(key));
    }

    int rows()
    {
        db::SqlStatement q(*c_, QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 77"));
        // A missing scalar becomes -1, so an absent result is never mistaken for a count of zero.
        return q.scalar().value_or(-1).toInt();
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> c_;
};

TEST_P(TransactionGuards, OnlyACommittedTransactionKeepsItsWrites)
{
    {
        db::TransactionGuard transaction(*c_);
        insert(1);
        transaction.commit();
    }
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(c_->inTransaction());

    // Leaving the scope by an error, or without a word, undoes the work.
    try {
        db::TransactionGuard transaction(*c_);
        insert(2);
        throw Error(QStringLiteral("falha no meio"));
    } catch (const Error&) {
    }
    {
        db::TransactionGuard transaction(*c_);
        insert(3);
    }
    // Rows 2 and 3 were both undone, so only row 1 from the committed block remains.
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(c_->inTransaction());

    // A statement that fails inside leaves the engine's error and a connection ready for the next work.
    try {
        db::TransactionGuard transaction(*c_);
        insert(4);
        c_->execute(QStringLiteral("INSERT INTO MIRVO.TABELA_QUE_NAO_EXISTE VALUES (1)"));
        FAIL() << "a missing table took a row";
    } catch (const db::DatabaseError&) {
    }
    // Row 4 went with the failed statement; the next guard on the same connection must still be
    // able to begin and commit.
    EXPECT_EQ(rows(), 1);
    db::TransactionGuard next(*c_);
    insert(5);
    next.commit();
    // Two rows: 1 and 5.
    EXPECT_EQ(rows(), 2);
}

TEST_P(TransactionGuards, ASavepointUndoesOnlyItsOwnPart)
{
    db::TransactionGuard transaction(*c_);
    insert(1);
    {
        // This savepoint leaves its scope without release(), so row 2 is undone while row 1 stays
        // in the outer transaction.
        db::SavepointGuard refused(*c_);
        insert(2);
        // PostgreSQL would abort the whole transaction here without the savepoint.
        EXPECT_THROW(c_->execute(QStringLiteral("INSERT INTO MIRVO.TABELA_QUE_NAO_EXISTE VALUES (1)")),
                     db::DatabaseError);
    }
    {
        db::SavepointGuard kept(*c_);
        insert(3);
        kept.release();
    }
    transaction.commit();
    // Two rows: 1 and 3; the commit keeps the released savepoint's row.
    EXPECT_EQ(rows(), 2);
}

MIRVO_INSTANTIATE_FOR_ENGINES(TransactionGuards);

} // namespace
