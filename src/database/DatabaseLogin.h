#pragma once

#include "database/Connection.h"

#include <QString>
#include <memory>

namespace mirvo::db {

// Opens a second connection to the database `base` points at, as `user` with `password`. PostgreSQL and
// Oracle check the login themselves; SQLite has no logins, so the user must be an active row of
// MIRVO.USUARIO_BANCO whose salted hash matches the password. Null for every failure (wrong user or
// password, unknown user, unreachable database), so the caller cannot tell them apart either.
std::unique_ptr<Connection> loginAs(const ConnectionSettings& base, const QString& user,
                                    const QString& password);

// Creates or replaces a database user of MIRVO.USUARIO_BANCO with a salted hash of the password; the
// password itself is never stored. No commit.
void setDatabaseUser(Connection& connection, const QString& user, const QString& password,
                     bool active = true);

// Whether the password matches an active user of MIRVO.USUARIO_BANCO.
bool verifyDatabaseUser(Connection& connection, const QString& user, const QString& password);

} // namespace mirvo::db
