/*
 * Converts between SQLite values and the Oracle-like meanings the registered functions expect. The
 * readers turn an argument into an optional text, number or date, giving nullopt for null, for an
 * empty text or when conversion fails. The writers put results back, with an empty text becoming
 * SQL NULL and a date becoming its canonical text. define registers a scalar function, and session
 * recovers the pointer passed as user data at registration.
 */
#include "database/SqliteFunctionValues.h"

#include "database/OracleDayTime.h"
#include "database/OracleFormat.h"
#include "database/SessionState.h"

#include <QByteArray>

namespace mirvo::db::sqlite_values {

bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool isNumeric(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

QString textOf(sqlite3_value* v)
{
    // The text is fetched before the byte count so that the count refers to the UTF-8 conversion.
    // Passing the length also keeps embedded NUL bytes.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

// A number as Oracle turns it into text without a mask.
QString numberText(sqlite3_value* v)
{
    // Integers print exactly through int64; only floating values go through the Oracle number
    // formatter with no mask.
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return QString::number(sqlite3_value_int64(v));
    return oracle::formatNumber(sqlite3_value_double(v), QString(), oracle::defaultNumericCharacters());
}

// Oracle's implicit conversion to text; an empty text is null.
std::optional<QString> stringArg(sqlite3_value* v)
{
    if (isNull(v))
        return std::nullopt;
    // Numbers become text as Oracle prints them, and an empty result reads as null, so '' behaves
    // like NULL in every caller.
    QString s = isNumeric(v) ? numberText(v) : textOf(v);
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

std::optional<double> numberArg(sqlite3_value* v)
{
    if (isNull(v))
        return std::nullopt;
    if (isNumeric(v))
        return sqlite3_value_double(v);
    // The text is trimmed and a decimal comma is accepted: " 3,5 " gives 3.5. Text with both
    // separators, such as "1.234,5", becomes "1.234.5" and fails, giving nullopt.
    QString s = textOf(v).trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<std::pair<QDate, QTime>> dayAndTimeArg(sqlite3_value* v)
{
    // Only text in the canonical date form can be a date; a number argument is never read as one.
    if (isNull(v) || isNumeric(v))
        return std::nullopt;
    return oracle::parseCanonicalDayAndTime(textOf(v));
}

std::optional<QDateTime> dateArg(sqlite3_value* v)
{
    const auto parts = dayAndTimeArg(v);
    if (!parts)
        return std::nullopt;
    return QDateTime(parts->first, parts->second);
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    // An empty result is returned as NULL, matching Oracle's treatment of empty strings.
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because utf8 is destroyed
    // when this function returns.
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultDate(sqlite3_context* ctx, const QDateTime& d)
{
    resultText(ctx, oracle::canonicalDateTime(d));
}

void resultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

SessionState* session(sqlite3_context* ctx)
{
    // This is meaningful only for functions registered with a SessionState as their data; for the
    // others the user data is null.
    return static_cast<SessionState*>(sqlite3_user_data(ctx));
}

void define(sqlite3* db, const char* name, int argc, Function f, void* data, bool deterministic)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    // Only the scalar callback is set (no step or final callbacks). Registering one name again
    // with another argc adds a separate overload, not a replacement.
    sqlite3_create_function_v2(db, name, argc, flags, data, f, nullptr, nullptr, nullptr);
}

} // namespace mirvo::db::sqlite_values
