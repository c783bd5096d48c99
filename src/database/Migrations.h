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
// Runs one migration (version - 1 to version) and records it, inside the caller's transaction.
void applyMigration(Connection& connection, int version);

} // namespace mirvo::db::schema
