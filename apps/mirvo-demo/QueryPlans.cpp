/*
 * Reports how the engine runs a hot statement and how long it takes. explain picks the engine:
 * SQLite gets EXPLAIN QUERY PLAN, and PostgreSQL gets a named PREPARE followed by EXPLAIN EXECUTE,
 * once for the values and once with a forced generic plan. Both paths flag plan lines that read a
 * table from historyTables in full. measure times repeated runs through the statement layer. On
 * PostgreSQL the prepared statement is deallocated and plan_cache_mode is reset on both the normal
 * and the exception path.
 */
#include "QueryPlans.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace mirvo::demo {

namespace {

// Alias (upper case) -> table, for the history tables a statement names.
QHash<QString, QString> historyAliases(const QString& sql)
{
    QHash<QString, QString> aliases;
    // Matches MIRVO_schema.TABLE and an optional following word as its alias, unless that word is
    // ON, WHERE, INNER, LEFT or JOIN. Example: "MIRVO_PEC.REGISTRO_ABATE R WHERE" maps both "R"
    // and "MIRVO_PEC__REGISTRO_ABATE" to REGISTRO_ABATE.
    static const QRegularExpression reference(
        QStringLiteral(
            R"(\b(MIRVO_[A-Z]+)\.([A-Z_0-9]+)(?:\s+(?!ON\b|WHERE\b|INNER\b|LEFT\b|JOIN\b)([A-Z_0-9]+))?)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = reference.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        const QString table = m.captured(2).toUpper();
        if (!historyTables().contains(table))
            continue;
        aliases.insert(m.captured(1).toUpper() + QLatin1String("__") + table, table);
        if (!m.captured(3).isEmpty())
            aliases.insert(m.captured(3).toUpper(), table);
    }
    return aliases;
}

QueryPlan explainSqlite(db::Connection& connection, const HotStatement& statement)
{
    db::SqlStatement q(connection, QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql);
    // The parameter map may hold names this statement does not use; hasParameter skips them.
    for (auto it = statement.parameters.begin(); it != statement.parameters.end(); ++it)
        if (q.hasParameter(it.key()))
            q.setParameter(it.key(), it.value());
    q.execute();
    QHash<qlonglong, int> depth;
    QueryPlan result;
    const QHash<QString, QString> aliases = historyAliases(statement.sql);
    static const QRegularExpression scan(QStringLiteral(R"(^SCAN (\S+))"));
    while (q.next()) {
        // Each EXPLAIN QUERY PLAN row carries id, parent, an unused column and the detail text. A
        // row whose parent is 0 is at level 0, and any other row is one level deeper than its
        // parent. Example: id 2 with parent 0 is level 0, and id 5 with parent 2 is level 1,
        // indented two spaces.
        const qlonglong id = q.value(0).toLongLong();
        const qlonglong parent = q.value(1).toLongLong();
        const QString detail = q.value(3).toString();
        const int level = parent == 0 ? 0 : depth.value(parent, 0) + 1;
        depth.insert(id, level);
        result.plan << QString(level * 2, QLatin1Char(' ')) + detail;
        const auto m = scan.match(detail);
        // Only "SCAN name" lines whose name is an alias or key of a history table count; SEARCH
        // lines do not match the pattern.
        if (m.hasMatch() && aliases.contains(m.captured(1).toUpper()))
            result.fullScans << aliases.value(m.captured(1).toUpper()) + QLatin1String(": ") + detail;
    }
    return result;
}

// The translated statement with PostgreSQL's numbered placeholders instead of the driver's "?".
QString numberedPlaceholders(const QString& sql)
{
    // Walks the text while tracking an open quote. A "?" inside quotes or comments is copied as it
    // is, and every other "?" becomes $1, $2 and so on in order. Example: "A = ? AND B = '?' AND C
    // = ?" gives "A = $1 AND B = '?' AND C = $2".
    QString out;
    int n = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('-') && sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            out += sql.mid(i, end < 0 ? -1 : end - i);
            // Setting i to the character before the newline lets the loop's ++i land on the
            // newline, which is then copied as a plain character; a comment with no newline takes
            // the rest of the text.
            i = end < 0 ? sql.size() : end - 1;
            continue;
        } else if (c == QLatin1Char('/') && sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            out += sql.mid(i, end < 0 ? -1 : end + 2 - i);
            // An unterminated block comment copies the rest of the text and ends the walk.
            i = end < 0 ? sql.size() : end + 1;
            continue;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

QStringList runPlan(QSqlQuery& q, const QString& sql)
{
    // Each row's first column is one plan line; a failure raises the server's own message.
    if (!q.exec(sql))
        throw db::DatabaseError(q.lastError().databaseText());
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines;
}

void findPostgresFullScans(const QStringList& plan, QueryPlan& result)
{
    // A sequential scan of a history table is always flagged, with any schema prefix stripped from
    // the table name. An index scan is flagged only when none of its detail lines, up to the next
    // node's "->", holds an "Index Cond:".
    static const QRegularExpression seqScan(QStringLiteral(R"(Seq Scan on (?:\w+\.)?(\w+))"));
    static const QRegularExpression indexScan(
        QStringLiteral(R"((?:Index Scan|Index Only Scan)(?: Backward)? using \w+ on (?:\w+\.)?(\w+))"));
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const QString& line = plan[i];
        if (const auto m = seqScan.match(line); m.hasMatch()) {
            if (historyTables().contains(m.captured(1).toUpper()))
                result.fullScans << m.captured(1).toUpper() + QLatin1String(": ") + line.trimmed();
            continue;
        }
        const auto m = indexScan.match(line);
        if (!m.hasMatch() || !historyTables().contains(m.captured(1).toUpper()))
            continue;
        // An index scan without a condition reads the whole index.
        bool bounded = false;
        for (qsizetype j = i + 1; j < plan.size() && !plan[j].contains(QLatin1String("->")); ++j)
            bounded = bounded || plan[j].contains(QLatin1String("Index Cond:"));
        if (!bounded)
            result.fullScans << m.captured(1).toUpper() + QLatin1String(": ") + line.trimmed();
    }
}

QueryPlan explainPostgres(db::Connection& connection, const HotStatement& statement)
{
    // prepare gives the translated SQL and the parameter name of each placeholder occurrence in
    // order, so values gets one entry per numbered placeholder.
    const db::PreparedText text = connection.dialect().prepare(statement.sql);
    QSqlDatabase database = connection.database();
    QStringList values;
    for (const QString& name : text.occurrences) {
        const QVariant value = statement.parameters.value(name);
        // EXECUTE takes literals, so each value is rendered by the driver as SQL text; a date
        // becomes text at midnight first.
        QSqlField field(name, value.metaType());
        field.setValue(value.typeId() == QMetaType::QDate
                           ? QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")))
                           : value);
        values << database.driver()->formatValue(field);
    }
    QSqlQuery q(database);
    const QString name = QStringLiteral("mirvo_demo_explain");
    // Any failure here is ignored, because normally no statement by this name exists yet.
    q.exec(QStringLiteral("DEALLOCATE ") + name); // a leftover of an interrupted run
    if (!q.exec(QStringLiteral("PREPARE %1 AS %2").arg(name, numberedPlaceholders(text.sql))))
        throw db::DatabaseError(q.lastError().databaseText());
    QueryPlan result;
    const QString execute =
        QStringLiteral("EXPLAIN EXECUTE %1(%2)").arg(name, values.join(QLatin1String(", ")));
    try {
        // The same prepared statement is explained twice: first planned for the values, then with
        // the generic plan forced.
        result.plan = runPlan(q, execute);
        runPlan(q, QStringLiteral("SET plan_cache_mode = force_generic_plan"));
        result.genericPlan = runPlan(q, execute);
    } catch (...) {
        q.exec(QStringLiteral("RESET plan_cache_mode"));
        q.exec(QStringLiteral("DEALLOCATE ") + name);
        throw;
    }
    q.exec(QStringLiteral("RESET plan_cache_mode"));
    q.exec(QStringLiteral("DEALLOCATE ") + name);
    findPostgresFullScans(result.plan, result);
    findPostgresFullScans(result.genericPlan, result);
    // Both plans may flag the same scan; removeDuplicates keeps the first.
    result.fullScans.removeDuplicates();
    return result;
}

} // namespace

const QStringList& historyTables()
{
    static const QStringList tables{QStringLiteral("REGISTRO_ABATE"), QStringLiteral("CARCACA_PESAGEM"),
                                    QStringLiteral("LOTE_ABATE"), QStringLiteral("ORDEM_COMPRA_GADO"),
                                    QStringLiteral("ITEM_ORDEM_COMPRA_GADO")};
    return tables;
}

Timing measure(db::Connection& connection, const HotStatement& statement, int runs)
{
    Timing timing;
    QElapsedTimer clock;
    clock.start();
    // Each run builds its own SqlStatement, so preparing the statement counts in the time. rows
    // keeps the count of the last run.
    for (int run = 0; run < runs; ++run) {
        db::SqlStatement q(connection, statement.sql);
        for (auto it = statement.parameters.begin(); it != statement.parameters.end(); ++it)
            if (q.hasParameter(it.key()))
                q.setParameter(it.key(), it.value());
        q.execute();
        int rows = 0;
        while (q.next())
            ++rows;
        timing.rows = rows;
        ++timing.runs;
    }
    // Example: three runs taking 45,000,000 ns in all average 15 ms; zero or negative runs give 0
    // with no run made.
    timing.averageMs = runs > 0 ? static_cast<double>(clock.nsecsElapsed()) / 1e6 / runs : 0;
    return timing;
}

QueryPlan explain(db::Connection& connection, const HotStatement& statement)
{
    switch (connection.engine()) {
    case db::Engine::SQLite:
        return explainSqlite(connection, statement);
    case db::Engine::PostgreSQL:
        return explainPostgres(connection, statement);
    case db::Engine::Oracle:
        // Oracle, like any engine value not listed, ends in the Error below.
        break;
    }
    throw Error(QStringLiteral("Planos de execução só no SQLite e no PostgreSQL."));
}

} // namespace mirvo::demo
