/*
 * Runs native-SQL queries that return every value as text, and quotes identifiers.
 */
#include "database/CatalogueQuery.h"

#include "database/Connection.h"
#include "database/Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace mirvo::db {

QList<QStringList> engineRows(Connection& connection, const QString& context, const QString& sql,
                              const QVariantList& values)
{
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    bool ok = false;
    // Without values the text runs directly. Otherwise it is prepared and bound by position, and a
    // failed prepare skips `exec` through `ok &&`.
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok)
        throw DatabaseError(QStringLiteral("%1: %2").arg(context, q.lastError().text()));
    QList<QStringList> result;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        result << row;
    }
    return result;
}

QString quotedIdentifier(const QString& name)
{
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace mirvo::db
