#pragma once

#include "database/Engine.h"

#include <QString>

class QSqlError;

namespace mirvo::db {

// Whether an engine's error is a lock wait that ran out: PostgreSQL lock_not_available (55P03), SQLite
// busy (the busy wait gave up).
bool lockWaitExpired(Engine engine, const QSqlError& error);

// Raises LockTimeout for a lock wait that ran out, DatabaseError with the message for any other error.
[[noreturn]] void raiseEngineError(Engine engine, const QSqlError& error, const QString& message);

} // namespace mirvo::db
