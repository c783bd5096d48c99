#pragma once

namespace mirvo::db {
class Connection;
}

namespace mirvo::db::schema {

// Newest schema version this module knows.
int latestVersion();
// Version recorded in the database; 0 for a database without the module's schema.
int installedVersion(Connection& connection);
// Brings the database to the latest version in one transaction. A database already at the latest version
// is left untouched; one of a newer version is refused with a clear message.
void migrate(Connection& connection);
// SQLite: creates this connection's copies of the slaughter record's triggers, which stamp with the
// session's clock and user (the stored ones, for any other client, use the engine's clock and no user).
// Nothing before the schema exists, nor on other engines.
void installSessionTriggers(Connection& connection);
// Runs one migration (version - 1 to version) and records it, inside the caller's transaction.
void applyMigration(Connection& connection, int version);

} // namespace mirvo::db::schema
