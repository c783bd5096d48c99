/*
 * Runs one SQL text with named parameters on a Connection and reads its result as rows of
 * QVariants typed by FieldType. setSql has the connection's dialect turn the text into engine SQL,
 * a list of distinct names and a list of occurrences, and setParameter/setParameterType fill a
 * per-name table. execute binds one value per occurrence, reuses a query from prepared::take or
 * prepares a new one, and lets describeColumns name and type the result columns. next and value
 * then walk the rows, each value converted to its column's type, and close hands a query that
 * succeeded back to prepared::give and clears all row state.
 */
#include "database/SqlStatement.h"

#include "database/EngineErrors.h"
#include "database/Errors.h"
#include "database/OracleFormat.h"
#include "database/PreparedQueries.h"
#include "database/SqliteColumnTypes.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace mirvo::db {

namespace {

// Prefers the database's own message and falls back to the driver's; both are trimmed first, so a
// message of only blanks counts as empty.
QString errorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

FieldType fromPostgresField(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return FieldType::Integer;
    case QMetaType::Double:
        // A double with precision 0 and a positive length is a number without decimals: precision
        // 0 and length 10 gives Integer, while precision 2, or an unknown length of 0 or -1, gives
        // Float.
        return field.precision() == 0 && field.length() > 0 ? FieldType::Integer : FieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QString:
        return FieldType::String;
    default:
        return FieldType::Other;
    }
}

} // namespace

// The tests run in order and the first match wins, so "INT" anywhere decides before the others:
// "BIGINT" is Integer, "VARCHAR(30)" is String, "TIMESTAMP(0)" is DateTime, and any word no test
// knows is String. An empty or blank text is Unknown.
FieldType declaredFieldType(const QString& declared)
{
    const QString d = declared.trimmed().toUpper();
    if (d.isEmpty())
        return FieldType::Unknown;
    if (d.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (d.startsWith(QLatin1String("NUMERIC")) || d.startsWith(QLatin1String("NUMBER")) ||
        d.startsWith(QLatin1String("DECIMAL"))) {
        // Matches a parenthesised precision with an optional scale, capturing the scale:
        // "NUMERIC(12,3)" gives 3, so Float; "NUMBER(10)" captures nothing, toInt() gives 0, so
        // Integer; a bare "NUMBER" does not match and is Float.
        static const QRegularExpression scale(QStringLiteral("\\(\\s*\\d+\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
        const auto m = scale.match(d);
        if (!m.hasMatch())
            return FieldType::Float;
        return m.captured(1).toInt() > 0 ? FieldType::Float : FieldType::Integer;
    }
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
        d.contains(QLatin1String("CLOB")))
        return FieldType::String;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return FieldType::DateTime;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("DOUB")) ||
        d.contains(QLatin1String("FLOA")))
        return FieldType::Float;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BOOL")))
        return FieldType::Other;
    return FieldType::String;
}

QMetaType metaTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QMetaType::fromType<qlonglong>();
    case FieldType::Float:
        return QMetaType::fromType<double>();
    case FieldType::DateTime:
        return QMetaType::fromType<QDateTime>();
    case FieldType::String:
    case FieldType::Unknown:
        return QMetaType::fromType<QString>();
    case FieldType::Other:
        return QMetaType::fromType<QByteArray>();
    }
    // Reached only when the enum holds a value outside its named members.
    return QMetaType::fromType<QString>();
}

QVariant typedNull(FieldType type)
{
    // A QVariant built from a QMetaType alone is null but keeps its type, so a null still shows
    // which field type it belongs to.
    return QVariant(metaTypeOf(type));
}

QVariant convertTo(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return typedNull(type);
    switch (type) {
    case FieldType::Integer: {
        // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (value.typeId() == QMetaType::Double)
            return QVariant::fromValue<qlonglong>(std::llround(value.toDouble()));
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (ok)
            return n;
        // Text with a decimal comma is retried as a double and rounded: "3,7" becomes 3.7 and then
        // 4. Text that still fails gives a typed null, not an error.
        const double d = value.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? QVariant::fromValue<qlonglong>(std::llround(d)) : typedNull(type);
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok)
            return d;
        // Same retry for floats: "1,5" reads as 1.5.
        const double e = value.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? QVariant(e) : typedNull(type);
    }
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        // A bare date becomes midnight of that day.
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        // Other values are read as text with oracle::parseCanonicalDateTime; text it cannot parse
        // yields a null.
        if (const auto parsed = oracle::parseCanonicalDateTime(value.toString()))
            return *parsed;
        return typedNull(type);
    case FieldType::String:
    case FieldType::Unknown:
        if (value.typeId() == QMetaType::Double) {
            const double d = value.toDouble();
            // Whole doubles under 9e15 in magnitude, within the range where doubles hold integers
            // exactly, are written without a decimal part: 42.0 becomes "42".
            if (std::trunc(d) == d && std::fabs(d) < 9e15)
                return QString::number(static_cast<qlonglong>(d));
        }
        if (value.typeId() == QMetaType::QDateTime)
            return oracle::canonicalDateTime(value.toDateTime());
        return value.toString();
    case FieldType::Other:
        // Values of the Other type pass through unchanged.
        return value;
    }
    return value;
}

SqlStatement::SqlStatement(Connection& connection, const QString& sql) : connection_(connection)
{
    setSql(sql);
}

SqlStatement::~SqlStatement()
{
    close();
}

void SqlStatement::setSql(const QString& sql)
{
    // Closing first hands any running query back under the old prepared_.sql before prepared_ is
    // replaced. Parameters and inferred types belong to the old text, so both are dropped.
    close();
    sql_ = sql;
    prepared_ = connection_.dialect().prepare(sql);
    parameters_.clear();
    inferredTypes_.reset();
}

const QStringList& SqlStatement::parameterNames() const
{
    return prepared_.names;
}

bool SqlStatement::hasParameter(const QString& name) const
{
    // Names are kept in upper case, so every lookup upper-cases its argument.
    return prepared_.names.contains(name.toUpper());
}

void SqlStatement::setParameter(const QString& name, const QVariant& value)
{
    const QString key = name.toUpper();
    if (!prepared_.names.contains(key))
        throw DatabaseError(QStringLiteral("Parâmetro %1 não encontrado").arg(name));
    // operator[] creates the entry on first use and keeps any type set earlier with
    // setParameterType.
    Parameter& p = parameters_[key];
    p.value = value;
    p.assigned = true;
}

void SqlStatement::setParameterType(const QString& name, FieldType type)
{
    const QString key = name.toUpper();
    if (!prepared_.names.contains(key))
        throw DatabaseError(QStringLiteral("Parâmetro %1 não encontrado").arg(name));
    // Sets the type without marking the parameter assigned, so until a value is set it binds as a
    // null of this type.
    parameters_[key].type = type;
}

QVariant SqlStatement::parameter(const QString& name) const
{
    const auto it = parameters_.constFind(name.toUpper());
    // An invalid QVariant when the parameter was never given a value or a type.
    return it == parameters_.constEnd() ? QVariant() : it->value;
}

FieldType SqlStatement::parameterType(const QString& name) const
{
    const auto it = parameters_.constFind(name.toUpper());
    return it == parameters_.constEnd() ? FieldType::Unknown : it->type;
}

QVariant SqlStatement::bindValue(const Parameter& p) const
{
    QVariant v = p.value;
    // Unassigned, invalid or null values bind as a null of the declared type.
    if (!p.assigned || !v.isValid() || v.isNull())
        return typedNull(p.type);
    if (p.type != FieldType::Unknown && p.type != FieldType::Other)
        v = convertTo(v, p.type);
    switch (v.typeId()) {
    case QMetaType::QString:
        // Oracle stores no empty texts: '' is null.
        if (v.toString().isEmpty())
            return typedNull(FieldType::String);
        return v;
    case QMetaType::QDateTime:
        // Dates and date-times are sent as canonical text, not as native date values.
        return oracle::canonicalDateTime(v.toDateTime());
    case QMetaType::QDate:
        return oracle::canonicalDateTime(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        // A null left after conversion (Integer declared, value "abc") becomes a null of the
        // declared type.
        return v.isNull() ? typedNull(p.type) : v;
    }
}

void SqlStatement::execute()
{
    close();
    // The session is restored before the open check, so a connection the server dropped can still
    // run the statement.
    connection_.restoreLostSession();
    if (!connection_.isOpen())
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados fechada."));
    // A fresh query is forward-only with LowPrecisionDouble, so numeric columns arrive as doubles
    // that convertTo then rounds or formats.
    query_ = prepared::take(connection_.database().connectionName(), prepared_.sql);
    if (!query_) {
        query_ = std::make_unique<QSqlQuery>(connection_.database());
        query_->setForwardOnly(true);
        query_->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!query_->prepare(prepared_.sql)) {
            const QSqlError error = query_->lastError();
            // Closing before raising discards the query: its lastError is set, so close does not
            // hand it back for reuse.
            close();
            raiseEngineError(connection_.engine(), error, errorText(error));
        }
    }
    int posicao = 0;
    // Binding is positional, once per occurrence: for ":A ... :B ... :A" the occurrences A, B, A
    // fill positions 0, 1 and 2. A name never set gets a default Parameter and binds as a null.
    for (const QString& name : prepared_.occurrences)
        query_->bindValue(posicao++, bindValue(parameters_.value(name)));
    if (!query_->exec()) {
        const QSqlError error = query_->lastError();
        close();
        raiseEngineError(connection_.engine(), error, errorText(error));
    }
    // Marked active only once exec succeeded; only a SELECT gets described columns.
    active_ = true;
    if (query_->isSelect())
        describeColumns();
}

void SqlStatement::describeColumns()
{
    const QSqlRecord record = query_->record();
    columns_.clear();
    columns_.reserve(static_cast<size_t>(record.count()));
    QHash<QString, int> seen;
    for (int i = 0; i < record.count(); ++i) {
        Column c;
        const QString base = presentedName(record.fieldName(i));
        c.name = base;
        c.engineName = record.fieldName(i);
        // Repeated names, compared without case, get a counter suffix: three columns ID become ID,
        // ID_1 and ID_2. engineName keeps the name the engine gave.
        int& count = seen[base.toUpper()];
        if (count > 0)
            c.name = base + QLatin1Char('_') + QString::number(count);
        ++count;
        columns_.push_back(c);
    }
    if (connection_.engine() == Engine::SQLite) {
        const QVariant handle = query_->result()->handle();
        sqlite3_stmt* stmt = nullptr;
        // The driver's handle is used only when its type name says it is a sqlite3_stmt*;
        // otherwise every column stays Unknown here.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt* const*>(handle.constData());
        for (int i = 0; i < record.count(); ++i) {
            const char* declared = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
            columns_[static_cast<size_t>(i)].type =
                declared ? declaredFieldType(QString::fromUtf8(declared)) : FieldType::Unknown;
        }
        const bool expressions = std::any_of(columns_.begin(), columns_.end(),
                                             [](const Column& c) { return c.type == FieldType::Unknown; });
        if (expressions && stmt) {
            // The reading depends only on the text and the parameter types: a reopened statement, or
            // another one of the same text on this connection, reuses it.
            const std::vector<FieldType> parameterTypes = placeholderTypes();
            // Types are inferred again only when the parameter types differ from those of the last
            // inference; prepared::resultTypes is tried before parsing the SQL anew.
            if (!inferredTypes_ || inferredFor_ != parameterTypes) {
                const QString conexao = connection_.database().connectionName();
                inferredTypes_ = prepared::resultTypes(conexao, prepared_.sql, parameterTypes);
                if (!inferredTypes_) {
                    inferredTypes_ =
                        sqliteExpressionTypes(sqlite3_db_handle(stmt), prepared_.sql, parameterTypes);
                    // An empty vector, which is what inference gives when the SQL is not
                    // understood, is kept too; its size then differs from the column count and
                    // nothing is overlaid.
                    prepared::keepResultTypes(conexao, prepared_.sql, parameterTypes, *inferredTypes_);
                }
                inferredFor_ = parameterTypes;
            }
            const std::vector<FieldType>& inferred = *inferredTypes_;
            // Inferred types are used only when their count matches the result's, and only for
            // columns the statement left untyped.
            if (inferred.size() == columns_.size())
                for (size_t i = 0; i < columns_.size(); ++i)
                    if (columns_[i].type == FieldType::Unknown)
                        columns_[i].type = inferred[i];
        }
        // What the statement does not type is text, as the engine keeps it.
        for (Column& c : columns_)
            if (c.type == FieldType::Unknown)
                c.type = FieldType::String;
        // The first row is fetched here so that an error computing it comes out of execute().
        peeked_ = true;
        // peeked_ is set first so that the next call to next() returns this row instead of
        // fetching another.
        peekedValid_ = query_->next();
        failOnFetchError();
    } else {
        // On other engines the type comes from the field's metatype.
        for (int i = 0; i < record.count(); ++i)
            columns_[static_cast<size_t>(i)].type = fromPostgresField(record.field(i));
    }
}

// One entry per occurrence, not per name, so it lines up with the engine's '?' placeholders. A
// declared type wins, an unset parameter gives its declared type (Unknown if none), and otherwise
// the value's runtime type decides; a bool counts as Integer, as bindValue sends it as 1 or 0.
std::vector<FieldType> SqlStatement::placeholderTypes() const
{
    std::vector<FieldType> types;
    for (const QString& name : prepared_.occurrences) {
        const Parameter p = parameters_.value(name);
        if (p.type != FieldType::Unknown || !p.value.isValid()) {
            types.push_back(p.type);
            continue;
        }
        switch (p.value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            types.push_back(FieldType::Integer);
            break;
        case QMetaType::Double:
            types.push_back(FieldType::Float);
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            types.push_back(FieldType::DateTime);
            break;
        case QMetaType::QString:
            types.push_back(FieldType::String);
            break;
        default:
            types.push_back(FieldType::Unknown);
        }
    }
    return types;
}

QString SqlStatement::presentedName(const QString& rawName) const
{
    // Oracle reports unquoted names in upper case and quoted aliases as written.
    if (sql_.contains(QLatin1Char('"') + rawName + QLatin1Char('"')))
        return rawName;
    return rawName.toUpper();
}

void SqlStatement::loadRow()
{
    row_.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
        row_[i] = convertTo(query_->value(static_cast<int>(i)), columns_[i].type);
        // Oracle keeps no empty texts: one written by another client (or a '' of the engine's own
        // functions) reads as null, as it would there.
        if (row_[i].typeId() == QMetaType::QString && !row_[i].isNull() && row_[i].toString().isEmpty())
            row_[i] = typedNull(FieldType::String);
    }
}

// QSqlQuery::next returns false both at the end and on an error; lastError tells the two apart.
void SqlStatement::failOnFetchError()
{
    // A row that fails to compute (a function error at the second row, say) must not look like the end.
    if (query_->lastError().type() == QSqlError::NoError)
        return;
    const QSqlError error = query_->lastError();
    close();
    raiseEngineError(connection_.engine(), error, errorText(error));
}

bool SqlStatement::next()
{
    if (!active_ || !query_ || !query_->isSelect())
        return false;
    // On SQLite the first call after execute returns the row describeColumns already fetched.
    if (peeked_) {
        peeked_ = false;
        onRow_ = peekedValid_;
    } else {
        onRow_ = query_->next();
        if (!onRow_)
            failOnFetchError();
    }
    if (onRow_)
        loadRow();
    else
        row_.clear();
    return onRow_;
}

void SqlStatement::close()
{
    if (query_) {
        query_->finish();
        // A query whose last execution succeeded is prepared for the next run of the same SQL.
        // Not a query of a session the server ended and the connection opened again since.
        if (query_->lastError().type() == QSqlError::NoError && connection_.isOpen() &&
            query_->driver() == connection_.database().driver())
            prepared::give(connection_.database().connectionName(), prepared_.sql, std::move(query_));
        query_.reset();
    }
    // Parameters and inferred types survive, so executing again reuses them.
    columns_.clear();
    row_.clear();
    active_ = false;
    peeked_ = false;
    peekedValid_ = false;
    onRow_ = false;
}

bool SqlStatement::isSelect() const
{
    return query_ && query_->isSelect();
}

int SqlStatement::rowsAffected() const
{
    // -1 when the statement has no query.
    return query_ ? query_->numRowsAffected() : -1;
}

int SqlStatement::columnIndex(const QString& name) const
{
    // The first match wins; describeColumns suffixes names that repeat without case.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QVariant SqlStatement::value(int index) const
{
    // Off a row or past its end: a null of the column's type when the index names a column, an
    // invalid QVariant otherwise.
    if (!onRow_ || index < 0 || static_cast<size_t>(index) >= row_.size())
        return index >= 0 && static_cast<size_t>(index) < columns_.size()
                   ? typedNull(columns_[static_cast<size_t>(index)].type)
                   : QVariant();
    return row_[static_cast<size_t>(index)];
}

QVariant SqlStatement::value(const QString& name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Campo %1 não encontrado").arg(name));
    return value(index);
}

std::optional<QVariant> SqlStatement::scalar()
{
    // The statement stays active after this, so next() can read further rows. A NULL in the first
    // column gives a typed null, not nullopt.
    execute();
    if (!next())
        return std::nullopt;
    return value(0);
}

} // namespace mirvo::db
