#pragma once

#include "database/Connection.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace mirvo::db {

// Field types as the station's data sets see them (the suite's type mapping).
enum class FieldType
{
    Unknown,
    Integer,  // NUMBER without decimals
    Float,    // NUMBER with decimals
    DateTime, // DATE
    String,   // VARCHAR2 / CHAR
    Other,    // anything else (BLOB, booleans of other engines, ...)
};

struct Column
{
    QString name; // as Oracle reports it: unquoted names upper case, quoted aliases as written
    FieldType type = FieldType::Unknown;
    QString engineName; // as the engine itself reports it, for quoting the column back into SQL
};

// The field type of a column's declared type (NUMERIC(12,3), INTEGER, TIMESTAMP(0), VARCHAR(30), ...).
FieldType declaredFieldType(const QString& declared);
// A null of the given field type.
QVariant typedNull(FieldType type);
// The QVariant type a field type is delivered as.
QMetaType metaTypeOf(FieldType type);
// A value converted to a field type (null stays null).
QVariant convertTo(const QVariant& value, FieldType type);

// A statement in the suite's SQL with named parameters, run on one connection. Parameters are
// matched without case and may appear several times; an empty text binds as null (Oracle's rule).
class SqlStatement
{
public:
    explicit SqlStatement(Connection& connection, const QString& sql = QString());
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    Connection& connection() const { return connection_; }

    // A new text clears the parameters and closes the statement.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }

    // Distinct parameter names (upper case) in order of first appearance.
    const QStringList& parameterNames() const;
    bool hasParameter(const QString& name) const;
    // Raises "Parâmetro NOME não encontrado" when the statement has no such parameter.
    void setParameter(const QString& name, const QVariant& value);
    // Declares the type of a parameter (used for nulls and conversions of later values).
    void setParameterType(const QString& name, FieldType type);
    QVariant parameter(const QString& name) const;
    FieldType parameterType(const QString& name) const;

    // Runs the statement; a query is left positioned before its first row.
    void execute();
    // Moves to the next row; false after the last one.
    bool next();
    void close();
    bool isActive() const { return active_; }
    bool isSelect() const;
    int rowsAffected() const;

    int columnCount() const { return static_cast<int>(columns_.size()); }
    const std::vector<Column>& columns() const { return columns_; }
    const Column& column(int index) const { return columns_.at(static_cast<size_t>(index)); }
    // -1 when the result has no such column (names compared without case).
    int columnIndex(const QString& name) const;
    QVariant value(int index) const;
    // Raises "Campo NOME não encontrado" when the result has no such column.
    QVariant value(const QString& name) const;

    // Runs the query and returns the first column of its first row; nullopt without rows.
    std::optional<QVariant> scalar();

private:
    struct Parameter
    {
        QVariant value;
        FieldType type = FieldType::Unknown;
        bool assigned = false;
    };

    QVariant bindValue(const Parameter& parameter) const;
    void describeColumns();
    void failOnFetchError();
    void loadRow();
    QString presentedName(const QString& rawName) const;
    std::vector<FieldType> placeholderTypes() const; // per placeholder: declared, else the bound value's

    Connection& connection_;
    QString sql_;
    PreparedText prepared_;
    QHash<QString, Parameter> parameters_;
    std::unique_ptr<QSqlQuery> query_;
    std::vector<Column> columns_;
    std::vector<QVariant> row_;
    std::optional<std::vector<FieldType>> inferredTypes_; // expression columns on the embedded engine
    std::vector<FieldType> inferredFor_;                  // the parameter types they were read with
    bool active_ = false;
    bool peeked_ = false; // the first row has been fetched by execute()
    bool peekedValid_ = false;
    bool onRow_ = false;
};

} // namespace mirvo::db
