#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace mirvo::db {

class Connection;

// Runs a query in the engine's own SQL (catalogue and privilege queries, which bypass the suite dialect),
// with positional binds; every value as text. Raises DatabaseError prefixed with `context`.
QList<QStringList> engineRows(Connection& connection, const QString& context, const QString& sql,
                              const QVariantList& values = {});

// An identifier quoted for SQLite and PostgreSQL.
QString quotedIdentifier(const QString& name);

} // namespace mirvo::db
