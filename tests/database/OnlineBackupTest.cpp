// A backup of a SQLite database taken while another connection keeps writing: consistent, restorable, fit.
#include "database/OnlineBackup.h"
#include "database/Errors.h"
#include "database/SchemaCheck.h"
#include "database/SqlStatement.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

// Rows per writer transaction. It is also the divisor that shows whether the copy holds only whole
// transactions.
constexpr int kRowsPerTransaction = 10;

// Row count of CLAUSULA_IN on the given connection, or -1 when the query gives no value.
int rows(db::Connection& c)
{
    db::SqlStatement q(c, QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN"));
    return q.scalar().value_or(-1).toInt();
}

TEST(OnlineBackup, TakenWhileAnotherConnectionWritesIsConsistentAndRestores)
{
    ScratchDatabase database(TestEngine::SQLite, ScratchDatabase::Contents::Migrated);
    auto source = database.connect();

    // The writer commits batches of ten rows, as fast as it can, until told to stop.
    std::atomic<bool> stop = false;
    // Shared with the writer thread. It counts rows whose transaction has already committed, so it
    // never runs ahead of the data.
    std::atomic<int> committed = 0;
    std::thread writer([&] {
        // The writer opens its own connection on its own thread, separate from source, which the
        // backup reads.
        db::Connection c(database.settings());
        c.open();
        for (int batch = 1; !stop; ++batch) {
            c.beginTransaction();
            for (int i = 0; i < kRowsPerTransaction; ++i)
                c.execute(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (%1, %2)")
                              .arg(batch)
                              .arg(i));
            c.commit();
            // Raised only after commit returns, so a waiting loop below sees only committed
            // batches.
            committed += kRowsPerTransaction;
        }
    });
    // Waits for five committed batches, so the copy must contain at least 50 rows.
    while (committed < 5 * kRowsPerTransaction)
        std::this_thread::yield();

    const QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copia.db"));
    db::backupSqlite(*source, copy);
    const int writtenDuringBackup = committed;
    // Lets three more batches commit after the backup returns. That guarantees the source outgrows
    // the copy, so the EXPECT_LT below has a margin.
    while (committed < writtenDuringBackup + 3 * kRowsPerTransaction)
        std::this_thread::yield();
    stop = true;
    writer.join();

    // No ".parcial" file is left next to the finished copy.
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".parcial")));
    // Restored as a plant would: the copy becomes the database file the stations point at.
    const QString restored = dir.filePath(QStringLiteral("restaurado.db"));
    ASSERT_TRUE(QFile::copy(copy, restored));
    db::Connection c({QStringLiteral("sqlite:") + restored, QStringLiteral("OPERADOR"), {}});
    c.open();
    const int copied = rows(c);
    // The copy holds at least the five batches committed before backupSqlite started.
    EXPECT_GE(copied, 5 * kRowsPerTransaction);
    EXPECT_LT(copied, rows(*source)); // the writer went on after the copy
    // Each batch adds exactly ten rows in one transaction, so a count that is not a multiple of
    // ten would mean a batch was caught half written.
    EXPECT_EQ(copied % kRowsPerTransaction, 0) << "a transaction was copied half way";
    // Checked with an empty role name; the schema check must find the restored copy fit.
    const db::schema::CheckReport report = db::schema::checkDatabase(c, QString());
    EXPECT_TRUE(report.fit()) << report.text().toStdString();
}

// The target file already exists with other bytes, so backupSqlite must throw and leave those
// bytes as they were.
TEST(OnlineBackup, NeverOverwritesAndPointsPostgresToItsOwnTools)
{
    ScratchDatabase database(TestEngine::SQLite, ScratchDatabase::Contents::Migrated);
    auto source = database.connect();
    const QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("existente.db"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("dados de outra coisa");
    }
    try {
        db::backupSqlite(*source, existing);
        ADD_FAILURE() << "overwrote";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O destino da cópia já existe: ") + existing);
    }
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("dados de outra coisa"));

    // The note for PostgreSQL takes the user, host, port and database from the URL and places them
    // in a pg_dump example.
    EXPECT_EQ(db::postgresBackupNote(QStringLiteral("postgresql://dono@servidor:5433/planta")),
              QStringLiteral(
                  "No PostgreSQL a cópia de segurança é a do próprio servidor: use pg_dump (por exemplo "
                  "\"pg_dump -Fc -h servidor -p 5433 -U dono -f mirvo.dump planta\", restaurada com "
                  "pg_restore) ou a cópia contínua do servidor (pg_basebackup com arquivamento do WAL)."));
}

} // namespace
