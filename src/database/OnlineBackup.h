#pragma once

#include <QString>

namespace mirvo::db {

class Connection;

// A consistent copy of a SQLite database taken while stations keep writing (SQLite's backup API, one read
// snapshot). The copy is written beside the destination and renamed when complete and checked, so a
// failed backup never leaves a half file under the destination's name. Refuses an existing destination.
void backupSqlite(Connection& source, const QString& destinationPath);

// What a plant on PostgreSQL uses instead.
QString postgresBackupNote(const QString& serverName);

} // namespace mirvo::db
