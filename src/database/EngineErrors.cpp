/*
 * Sorts engine errors into a lock wait that ran out, raised as LockTimeout, and any other failure,
 * raised as DatabaseError with the caller's message.
 */
#include "database/EngineErrors.h"

#include "database/Errors.h"

#include <QSqlError>
#include <sqlite3.h>

namespace mirvo::db {

bool lockWaitExpired(Engine engine, const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    switch (engine) {
    case Engine::PostgreSQL:
        return code == QLatin1String("55P03");
    case Engine::SQLite: {
        bool ok = false;
        // A code that is not a number fails the conversion and counts as no timeout;
        // SQLITE_BUSY_SNAPSHOT, 517, has low byte 5, SQLITE_BUSY.
        const int value = code.toInt(&ok);
        // Extended codes (SQLITE_BUSY_SNAPSHOT…) keep the primary code in their low byte.
        return ok && (value & 0xff) == SQLITE_BUSY;
    }
    case Engine::Oracle:
        // Oracle errors are never taken for a lock timeout, so they always become DatabaseError.
        return false;
    }
    return false;
}

void raiseEngineError(Engine engine, const QSqlError& error, const QString& message)
{
    if (lockWaitExpired(engine, error))
        throw LockTimeout();
    throw DatabaseError(message);
}

} // namespace mirvo::db
