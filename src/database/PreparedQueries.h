#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace mirvo::db {
enum class FieldType;
}

// Statements prepared once per session and executed again with new values. PostgreSQL plans a statement
// the first time and the station's hot statements cost one round trip each after that (a query prepared
// for every execution costs three and is planned every time); SQLite parses and compiles it once. Each
// connection has its own; a connection's queries go before it closes.
namespace mirvo::db::prepared {

// A query prepared earlier on the connection for exactly this SQL and finished since; null when none.
std::unique_ptr<QSqlQuery> take(const QString& connectionName, const QString& sql);
// Keeps a finished query whose last execution succeeded for the next execution of the same SQL.
void give(const QString& connectionName, const QString& sql, std::unique_ptr<QSqlQuery> query);
// Releases every query of the connection (it is about to close), and the result types read for it.
void drop(const QString& connectionName);

// The result types read from a statement's text on the embedded engine for these parameter types, if a
// statement of the connection read them before: reading them parses the text and asks for table columns.
std::optional<std::vector<FieldType>> resultTypes(const QString& connectionName, const QString& sql,
                                                  const std::vector<FieldType>& parameterTypes);
void keepResultTypes(const QString& connectionName, const QString& sql,
                     const std::vector<FieldType>& parameterTypes, const std::vector<FieldType>& types);

} // namespace mirvo::db::prepared
