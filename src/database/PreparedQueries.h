#pragma once

#include <QString>
#include <memory>

class QSqlQuery;

// Statements prepared once per PostgreSQL session and executed again with new values: the server plans a
// statement the first time and the station's hot statements cost one round trip each after that (a query
// prepared for every execution costs three and is planned every time). Each connection has its own; a
// connection's queries go before it closes.
namespace mirvo::db::prepared {

// A query prepared earlier on the connection for exactly this SQL and finished since; null when none.
std::unique_ptr<QSqlQuery> take(const QString& connectionName, const QString& sql);
// Keeps a finished query whose last execution succeeded for the next execution of the same SQL.
void give(const QString& connectionName, const QString& sql, std::unique_ptr<QSqlQuery> query);
// Releases every query of the connection (it is about to close).
void drop(const QString& connectionName);

} // namespace mirvo::db::prepared
