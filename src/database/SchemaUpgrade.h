#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace mirvo::db {
class Connection;
}

// Creating and upgrading a plant's database, and the version check every station makes at connect.
namespace mirvo::db::schema {

// The database tool's commands, as a plant types them.
QString initCommand(const QString& serverName);
QString upgradeCommand(const QString& serverName);

// True when the database holds no table, view or sequence outside the engine's own (and extensions').
bool isEmptyDatabase(Connection& connection);

// Creates the schema at the latest version in one transaction; refuses a database that is not empty.
void initialize(Connection& connection);

// Brings the database to `version` (at most the latest) in one transaction: an earlier version of the
// schema, as that version's build made it.
void migrateTo(Connection& connection, int version);

// Applies the pending migrations, each in its own transaction, calling `applied` after each commit.
// Refuses a database without the schema (that is init's work) and one newer than this build. Returns
// the versions applied (none when the database is already current).
QList<int> upgrade(Connection& connection, const std::function<void(int version)>& applied = {});

// Raises DatabaseError, naming both versions and the command that fixes it, unless the database is at
// this build's version.
void requireCurrentVersion(Connection& connection);

} // namespace mirvo::db::schema
