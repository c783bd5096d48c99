#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace mirvo::db {

struct SessionState;

// Arguments and results of the functions registered on SQLite connections, read and written as Oracle
// would: numbers turned into text without a mask, an empty text as null, dates as canonical texts.
namespace sqlite_values {

bool isNull(sqlite3_value* v);
bool isNumeric(sqlite3_value* v);
QString textOf(sqlite3_value* v);
// A number as Oracle turns it into text without a mask.
QString numberText(sqlite3_value* v);
// Oracle's implicit conversion to text; an empty text is null.
std::optional<QString> stringArg(sqlite3_value* v);
std::optional<double> numberArg(sqlite3_value* v);
std::optional<QDateTime> dateArg(sqlite3_value* v);
// The same, as a day and a time of day: for functions that only read the date's fields.
std::optional<std::pair<QDate, QTime>> dayAndTimeArg(sqlite3_value* v);
void resultText(sqlite3_context* ctx, const QString& s);
void resultDate(sqlite3_context* ctx, const QDateTime& d);
void resultError(sqlite3_context* ctx, const QString& message);
SessionState* session(sqlite3_context* ctx);

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
void define(sqlite3* db, const char* name, int argc, Function f, void* data = nullptr,
            bool deterministic = true);

} // namespace sqlite_values

// The session functions (clock, user, company), the sequences and the suite's server functions used
// inside SQL text.
void registerSqliteSessionFunctions(sqlite3* db, SessionState* state);

} // namespace mirvo::db
