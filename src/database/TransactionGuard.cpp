/*
 * Scope guards over a Connection: TransactionGuard begins a transaction when built and
 * SavepointGuard sets a uniquely named savepoint; each undoes its work in the destructor unless
 * commit() or release() ran first.
 */
#include "database/TransactionGuard.h"

#include "database/Connection.h"

#include <atomic>

namespace mirvo::db {

TransactionGuard::TransactionGuard(Connection& connection) : connection_(connection)
{
    connection_.beginTransaction();
}

TransactionGuard::~TransactionGuard()
{
    if (!active_)
        return;
    try {
        rollback();
    } catch (...) {
        // Leaving on an error already: that error says what went wrong.
    }
}

void TransactionGuard::commit()
{
    // Cleared before the call so that a commit that throws is not followed by a rollback from the
    // destructor.
    active_ = false;
    connection_.commit();
}

void TransactionGuard::rollback()
{
    active_ = false;
    connection_.rollback();
}

SavepointGuard::SavepointGuard(Connection& connection) : connection_(connection)
{
    static std::atomic<int> counter{0};
    // A process-wide atomic counter gives names MIRVO_SP_1, MIRVO_SP_2 and so on, so guards alive
    // at the same time get different names.
    name_ = QStringLiteral("MIRVO_SP_%1").arg(++counter);
    connection_.execute(QLatin1String("SAVEPOINT ") + name_);
}

SavepointGuard::~SavepointGuard()
{
    if (!open_)
        return;
    try {
        rollback();
    } catch (...) {
        // The transaction is already lost; the caller's error says why.
    }
}

void SavepointGuard::release()
{
    open_ = false;
    if (connection_.engine() != Engine::Oracle)
        connection_.execute(QLatin1String("RELEASE SAVEPOINT ") + name_);
}

void SavepointGuard::rollback()
{
    open_ = false;
    connection_.execute(QLatin1String("ROLLBACK TO SAVEPOINT ") + name_);
    if (connection_.engine() != Engine::Oracle)
        connection_.execute(QLatin1String("RELEASE SAVEPOINT ") + name_);
}

} // namespace mirvo::db
