/*
 * Builds parameterized UPDATE, INSERT and DELETE statements for one row from a field list and
 * value vectors that run parallel to it by index. Each value goes into the statement as a named
 * placeholder, and a matching entry is appended to the result's bindings in the same order the
 * placeholders appear in the text. The WHERE clause finds the row through old values of fields
 * flagged pfInKey or pfInWhere, depending on the update mode. The value vectors are read with
 * at(), so a vector shorter than the field list throws.
 */
#include "database/UpdateSql.h"

#include "database/Errors.h"

#include <QRegularExpression>
#include <QStringList>

namespace mirvo::db {

namespace {

// Names as Oracle reports them (unquoted upper case) are written bare; any other name is quoted.
QString columnName(const QString& name)
{
    // An unquoted upper-case identifier stays bare. Any other name is quoted with its inner quotes
    // doubled: CODIGO stays CODIGO, Codigo becomes "Codigo", and a"b becomes "a""b".
    static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_$#]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A null on only one side counts as a change, and two nulls count as unchanged; only two non-null
// values are compared with QVariant equality.
bool changed(const QVariant& before, const QVariant& after)
{
    if (before.isNull() || after.isNull())
        return before.isNull() != after.isNull();
    return before != after;
}

QString bind(UpdateSql& out, const QString& prefix, size_t index, const QVariant& value, FieldType type)
{
    // The number is the field's position plus one, so field 0 becomes :NEW_1 or :OLD_1; the two
    // prefixes keep one field's old and new values from sharing a name.
    const QString name = prefix + QString::number(index + 1);
    out.bindings.push_back({name, value, type});
    return QLatin1Char(':') + name;
}

QString whereClause(UpdateSql& out, const std::vector<FieldDef>& fields,
                    const std::vector<QVariant>& oldValues, UpdateMode mode)
{
    QStringList conditions;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        // WhereKeyOnly finds the row by key fields alone; any other mode uses every field flagged
        // for the WHERE clause.
        const ProviderFlag flag = mode == UpdateMode::WhereKeyOnly ? pfInKey : pfInWhere;
        // Large objects cannot be compared.
        if (!f.providerFlags.testFlag(flag) || f.type == FieldType::Other)
            continue;
        // A null old value becomes IS NULL with no binding, because "= NULL" never matches in SQL.
        const QVariant& old = oldValues.at(i);
        if (old.isNull())
            conditions << columnName(f.name) + QLatin1String(" IS NULL");
        else
            conditions << columnName(f.name) + QLatin1String(" = ") +
                              bind(out, QStringLiteral("OLD_"), i, old, f.type);
    }
    // Without any condition the statement would touch every row of the table, so an empty clause
    // throws instead.
    if (conditions.isEmpty())
        throw DatabaseError(
            QStringLiteral("Não foi possível localizar o registro. Nenhuma chave especificada"));
    return conditions.join(QLatin1String(" AND "));
}

} // namespace

// Only updatable fields whose value changed are written, in field order.
UpdateSql updateSql(const QString& table, const std::vector<FieldDef>& fields,
                    const std::vector<QVariant>& oldValues, const std::vector<QVariant>& newValues,
                    UpdateMode mode)
{
    UpdateSql out;
    QStringList assignments;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        if (!f.providerFlags.testFlag(pfInUpdate) || !changed(oldValues.at(i), newValues.at(i)))
            continue;
        assignments << columnName(f.name) + QLatin1String(" = ") +
                           bind(out, QStringLiteral("NEW_"), i, newValues.at(i), f.type);
    }
    // An unchanged row returns an empty statement before the WHERE clause is built, so a row
    // without key fields raises no error here.
    if (assignments.isEmpty())
        return {};
    // The WHERE clause is built after the assignments, so the OLD_ bindings follow the NEW_
    // bindings, matching the order of their placeholders in the text.
    const QString where = whereClause(out, fields, oldValues, mode);
    out.sql = QLatin1String("UPDATE ") + table + QLatin1String(" SET ") +
              assignments.join(QLatin1String(", ")) + QLatin1String(" WHERE ") + where;
    return out;
}

UpdateSql insertSql(const QString& table, const std::vector<FieldDef>& fields,
                    const std::vector<QVariant>& newValues)
{
    UpdateSql out;
    QStringList columns;
    QStringList values;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        // A null new value is left out, so the column gets whatever the database supplies for an
        // omitted column.
        if (!f.providerFlags.testFlag(pfInUpdate) || newValues.at(i).isNull())
            continue;
        columns << columnName(f.name);
        values << bind(out, QStringLiteral("NEW_"), i, newValues.at(i), f.type);
    }
    // An insert with no columns would be invalid SQL, so it throws.
    if (columns.isEmpty())
        throw DatabaseError(QStringLiteral("Nenhum campo a gravar na inclusão do registro"));
    out.sql = QLatin1String("INSERT INTO ") + table + QLatin1String(" (") +
              columns.join(QLatin1String(", ")) + QLatin1String(") VALUES (") +
              values.join(QLatin1String(", ")) + QLatin1Char(')');
    return out;
}

// The WHERE clause is built exactly as for an update, so its bindings are only OLD_ entries.
UpdateSql deleteSql(const QString& table, const std::vector<FieldDef>& fields,
                    const std::vector<QVariant>& oldValues, UpdateMode mode)
{
    UpdateSql out;
    const QString where = whereClause(out, fields, oldValues, mode);
    out.sql = QLatin1String("DELETE FROM ") + table + QLatin1String(" WHERE ") + where;
    return out;
}

} // namespace mirvo::db
