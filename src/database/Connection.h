#pragma once

#include "database/Dialect.h"
#include "database/Engine.h"
#include "database/SessionState.h"

#include <QSqlDatabase>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mirvo::db {

inline constexpr std::chrono::milliseconds kDefaultLockWait{5000};

struct ConnectionSettings
{
    QString serverName; // "SERVER NAME": sqlite:PATH, postgresql://USER@HOST:PORT/DB or an Oracle descriptor
    QString userName;   // "USER NAME"
    QString password;   // "PASSWORD"; never logged
    // The longest wait for another session's lock (PostgreSQL lock_timeout, the SQLite busy wait); then
    // the statement fails with LockTimeout.
    std::chrono::milliseconds lockWait = kDefaultLockWait;
};

enum class OpenMode
{
    ExistingDatabase,
    CreateIfMissing, // the embedded engine may create its file (demo builder, tests)
};

// One connection to the suite's database: engine, dialect, session state and transactions.
class Connection
{
public:
    explicit Connection(ConnectionSettings settings);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection and prepares the engine session; then runs the after-connect step.
    // Raises DatabaseError with the engine's message; a failed open leaves the connection closed.
    void open(OpenMode mode = OpenMode::ExistingDatabase);
    void close();
    bool isOpen() const;

    const ConnectionSettings& settings() const { return settings_; }
    void setSettings(ConnectionSettings settings);
    Engine engine() const { return address_.engine; }
    const ServerAddress& address() const { return address_; }
    const Dialect& dialect() const { return *dialect_; }
    QSqlDatabase database() const;

    // Runs after every successful connect (the host prepares the session there).
    void setAfterConnect(std::function<void(Connection&)> step) { afterConnect_ = std::move(step); }

    // A failed COMMIT rolls back (best effort) and leaves no transaction before it raises.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // The session company that MIRVO.PKG_MIRVO.Get_Empresa returns.
    void setSessionCompany(qint64 company);
    qint64 sessionCompany() const { return session_->company; }

    // The database clock ("SYSDATE"): fixed, or the real clock moved by an offset. Also read at open
    // from the environment variable MIRVO_DB_CLOCK ("yyyy-MM-dd HH:mm:ss", or "+SECONDS"/"-SECONDS").
    void setFixedClock(const QDateTime& value);
    void setClockOffset(qint64 seconds);
    void resetClock();
    const SessionState& session() const { return *session_; }

    // NLS_DATE_LANGUAGE of our engines' sessions (Oracle takes it from the suite's NLS routine).
    void setDateLanguage(oracle::DateLanguage language);

    // Runs one statement without parameters (schema work, session settings).
    void execute(const QString& suiteSql);

    // A PostgreSQL session the server has ended (a restart, a terminated backend) is opened again here,
    // outside a transaction, with the session company it had; statements and transactions call it first.
    // Raises DatabaseError while the server cannot be reached, and tries again at the next call. Inside a
    // transaction nothing is reopened: the statement fails and the transaction with it.
    void restoreLostSession();

private:
    void openOrRaise(QSqlDatabase& db, const QString& context);
    void prepareSqliteSession();
    void preparePostgresSession();
    void applyPostgresClock();
    void applyPostgresCompany();
    void applyPostgresDateLanguage();
    void applyPostgresLockWait();
    [[noreturn]] void raise(const QString& context) const;

    ConnectionSettings settings_;
    ServerAddress address_;
    std::unique_ptr<Dialect> dialect_;
    std::unique_ptr<SessionState> session_;
    QString name_;
    std::function<void(Connection&)> afterConnect_;
    bool inTransaction_ = false;
    // The session company of a session the server ended and that is not open again yet (a failed open
    // clears the connection's own).
    std::optional<qint64> lostSessionCompany_;
};

} // namespace mirvo::db
