#pragma once

#include <QString>

namespace mirvo::db {

class Connection;

// A transaction that is rolled back unless committed: begun by the constructor, ended by commit() or
// rollback(), or rolled back by the destructor on every other path (an error of that rollback is dropped:
// the error that left the scope is the one worth reporting).
class TransactionGuard
{
public:
    explicit TransactionGuard(Connection& connection);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();
    void rollback();
    bool active() const { return active_; }

private:
    Connection& connection_;
    bool active_ = true;
};

// A savepoint inside the caller's transaction, undone unless released. A refused statement rolls back to
// its savepoint and the rest of the transaction stays usable on every engine (PostgreSQL aborts a whole
// transaction after a failed statement otherwise).
class SavepointGuard
{
public:
    explicit SavepointGuard(Connection& connection);
    ~SavepointGuard();
    SavepointGuard(const SavepointGuard&) = delete;
    SavepointGuard& operator=(const SavepointGuard&) = delete;

    void release();
    void rollback();

private:
    Connection& connection_;
    QString name_;
    bool open_ = true;
};

} // namespace mirvo::db
