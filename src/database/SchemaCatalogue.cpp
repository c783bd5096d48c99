/*
 * Reads a database's schema into a Catalogue, a sorted map from readable keys such as "tabela
 * mirvo_pec.registro_abate" to a detail text, and compares two catalogues. SQLite and PostgreSQL
 * are read from their own system catalogues into the same key shapes: lower case, schema-qualified
 * names and comma-separated column lists, so one key names the same object on both. The expected
 * catalogue comes from migrating an in-memory SQLite database. For another engine it keeps only
 * keys, with triggers taken from that engine's own statements. The actual catalogue is then
 * checked against it for missing, extra and changed entries.
 */
#include "database/SchemaCatalogue.h"

#include "database/CatalogueQuery.h"
#include "database/Connection.h"
#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/PostgresCompatibility.h"
#include "database/SuiteSchema.h"

#include <QRegularExpression>

namespace mirvo::db::schema {

namespace {

using Rows = QList<QStringList>;

// Every catalogue read goes through engineRows under the same label.
Rows rows(Connection& c, const QString& sql)
{
    return engineRows(c, QStringLiteral("Leitura do catálogo"), sql);
}

// "MIRVO_PEC__REGISTRO_ABATE" -> "mirvo_pec.registro_abate"; names outside the suite's schemas stay as
// they are, lower case.
QString sqliteName(const QString& name)
{
    // split > 0 keeps a name that starts with "__" whole; a prefix that is not a suite schema, as
    // in "OUTRO__X", leaves "outro__x".
    const qsizetype split = name.indexOf(QLatin1String("__"));
    if (split > 0 && Dialect::isSuiteSchema(name.left(split)))
        return (name.left(split) + QLatin1Char('.') + name.mid(split + 2)).toLower();
    return name.toLower();
}

// Engine tables that stand in for Oracle's sequences and DUAL: not part of the suite's schema.
bool sqliteInfrastructure(const QString& name)
{
    // The first two compare in any case, while the sqlite_ prefix must be lower case.
    return name.compare(QLatin1String("MIRVO_SEQUENCIAS"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("DUAL"), Qt::CaseInsensitive) == 0 ||
           name.startsWith(QLatin1String("sqlite_"));
}

void readSqlite(Connection& c, Catalogue& out)
{
    const Rows objects =
        rows(c, QStringLiteral("SELECT type, name, tbl_name, COALESCE(sql, '') FROM sqlite_master "
                               "ORDER BY type, name"));
    for (const QStringList& o : objects) {
        const QString& type = o.at(0);
        const QString name = sqliteName(o.at(1));
        const QString table = sqliteName(o.at(2));
        // Tested on the table name, so the indexes and triggers of these tables are skipped along
        // with them.
        if (sqliteInfrastructure(o.at(2)))
            continue;
        if (type == QLatin1String("view")) {
            out.objects[QStringLiteral("visão ") + name] = QString();
        } else if (type == QLatin1String("trigger")) {
            // Trigger text is kept with its whitespace collapsed, so reformatting alone does not
            // count as a change.
            out.objects[QStringLiteral("gatilho %1 em %2").arg(name, table)] = o.at(3).simplified();
        } else if (type == QLatin1String("index") && !o.at(3).isEmpty()) {
            // Indexes with no SQL are the ones SQLite creates itself for PRIMARY KEY and UNIQUE;
            // they are skipped, as PostgreSQL's constraint-backed indexes are below. The third
            // field of each index_info row is the column name.
            QStringList columns;
            for (const QStringList& col :
                 rows(c, QStringLiteral("PRAGMA index_info(%1)").arg(quotedIdentifier(o.at(1)))))
                columns << col.at(2).toLower();
            // Read from the statement's text, since the object row does not carry uniqueness.
            const bool unique = o.at(3).startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive);
            out.objects[QStringLiteral("%1 %2 em %3 (%4)")
                            .arg(unique ? QStringLiteral("índice único") : QStringLiteral("índice"), name,
                                 table, columns.join(QStringLiteral(", ")))] = QString();
        } else if (type == QLatin1String("table")) {
            out.objects[QStringLiteral("tabela ") + name] = QString();
            std::map<int, QString> key; // position in the key -> column
            for (const QStringList& col :
                 rows(c, QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(o.at(1))))) {
                // table_info gives cid, name, type, notnull, default and pk; the detail reads like
                // "INTEGER NOT NULL DEFAULT 0".
                out.objects[QStringLiteral("coluna %1.%2").arg(name, col.at(1).toLower())] =
                    QStringLiteral("%1%2%3").arg(
                        col.at(2).toUpper(),
                        col.at(3) == QLatin1String("1") ? QStringLiteral(" NOT NULL") : QString(),
                        col.at(4).isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + col.at(4));
                // pk is the column's 1-based place in the primary key, 0 when it is outside the
                // key; the map orders a composite key by it.
                if (col.at(5).toInt() > 0)
                    key[col.at(5).toInt()] = col.at(1).toLower();
            }
            QStringList keyColumns;
            for (const auto& [position, column] : key)
                keyColumns << column;
            if (!keyColumns.isEmpty())
                out.objects[QStringLiteral("chave primária de %1 (%2)")
                                .arg(name, keyColumns.join(QStringLiteral(", ")))] = QString();
            // id, seq, table, from, to: one row per column of each foreign key.
            std::map<QString, std::pair<QStringList, QStringList>> foreign;
            QString target;
            for (const QStringList& fk :
                 rows(c, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quotedIdentifier(o.at(1))))) {
                // Grouping by id and target keeps the columns of a multi-column key together;
                // section(' ', 1) later recovers the target for the key text.
                auto& [from, to] = foreign[fk.at(0) + QLatin1Char(' ') + sqliteName(fk.at(2))];
                from << fk.at(3).toLower();
                to << fk.at(4).toLower();
            }
            for (const auto& [id, columns] : foreign)
                out.objects[QStringLiteral("chave estrangeira de %1 (%2) para %3 (%4)")
                                .arg(name, columns.first.join(QStringLiteral(", ")),
                                     id.section(QLatin1Char(' '), 1),
                                     columns.second.join(QStringLiteral(", ")))] = QString();
        }
    }
    // Checked first so that a database without that table yields no sequences rather than an
    // error.
    if (!rows(c, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'MIRVO_SEQUENCIAS'")).isEmpty()) {
        for (const QStringList& s : rows(c, QStringLiteral("SELECT NOME FROM MIRVO_SEQUENCIAS")))
            out.objects[QStringLiteral("sequência ") + sqliteName(s.at(0))] = QString();
    }
}

// Quoted, lower-case schema names for the IN lists below: a schema MIRVO_PEC becomes 'mirvo_pec',
// matching PostgreSQL's folding of unquoted names.
QString suiteSchemaList()
{
    QStringList names;
    for (const QString& schema : Dialect::suiteSchemas())
        names << QLatin1Char('\'') + schema.toLower() + QLatin1Char('\'');
    return names.join(QStringLiteral(", "));
}

void readPostgres(Connection& c, Catalogue& out)
{
    const QString schemas = suiteSchemaList();
    for (const QStringList& r :
         rows(c, QStringLiteral(
                     "SELECT n.nspname || '.' || c.relname, c.relkind FROM pg_class c JOIN pg_namespace n "
                     "ON n.oid = c.relnamespace WHERE n.nspname IN (%1) AND c.relkind IN ('r', 'p', "
                     "'v', 'm', 'S')")
                     .arg(schemas))) {
        // relkind 'S' is a sequence and 'v' a view; ordinary, partitioned and materialised
        // relations ('r', 'p', 'm') all count as tables.
        const QString kind = r.at(1) == QLatin1String("S")   ? QStringLiteral("sequência ")
                             : r.at(1) == QLatin1String("v") ? QStringLiteral("visão ")
                                                             : QStringLiteral("tabela ");
        out.objects[kind + r.at(0)] = QString();
    }
    for (const QStringList& r :
         rows(c, QStringLiteral(
                     "SELECT n.nspname || '.' || c.relname || '.' || a.attname, "
                     "format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                     "COALESCE(pg_get_expr(d.adbin, d.adrelid), '') FROM pg_attribute a "
                     "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                     "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                     "WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'p') "
                     "AND n.nspname IN (%1)")
                     .arg(schemas))) {
        // Same detail shape as the SQLite side; attnotnull counts as set only when its text is
        // "true".
        out.objects[QStringLiteral("coluna ") + r.at(0)] = QStringLiteral("%1%2%3").arg(
            r.at(1).toUpper(), r.at(2) == QLatin1String("true") ? QStringLiteral(" NOT NULL") : QString(),
            r.at(3).isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + r.at(3));
    }
    // Keys: columns in key order; the referenced side for foreign keys.
    const QString keyColumns = QStringLiteral(
        "(SELECT string_agg(a.attname, ', ' ORDER BY u.o) FROM unnest(%1) WITH ORDINALITY u(n, o) "
        "JOIN pg_attribute a ON a.attrelid = %2 AND a.attnum = u.n)");
    // keyColumns is filled twice, once for the constrained and once for the referenced columns.
    // unnest WITH ORDINALITY keeps the key's column order, and string_agg joins with ", " as the
    // SQLite side does. For a primary key, confrelid matches no class, so COALESCE leaves the
    // referenced side empty.
    for (const QStringList& r :
         rows(c, QStringLiteral("SELECT k.contype, n.nspname || '.' || t.relname, %1, "
                                "COALESCE(fn.nspname || '.' || f.relname, ''), COALESCE(%2, '') "
                                "FROM pg_constraint k JOIN pg_class t ON t.oid = k.conrelid "
                                "JOIN pg_namespace n ON n.oid = t.relnamespace "
                                "LEFT JOIN pg_class f ON f.oid = k.confrelid "
                                "LEFT JOIN pg_namespace fn ON fn.oid = f.relnamespace "
                                "WHERE k.contype IN ('p', 'f') AND n.nspname IN (%3)")
                     .arg(keyColumns.arg(QStringLiteral("k.conkey"), QStringLiteral("k.conrelid")),
                          keyColumns.arg(QStringLiteral("k.confkey"), QStringLiteral("k.confrelid")),
                          schemas))) {
        if (r.at(0) == QLatin1String("p"))
            out.objects[QStringLiteral("chave primária de %1 (%2)").arg(r.at(1), r.at(2))] = QString();
        else
            out.objects[QStringLiteral("chave estrangeira de %1 (%2) para %3 (%4)")
                            .arg(r.at(1), r.at(2), r.at(3), r.at(4))] = QString();
    }
    // Indexes of their own (those that back a primary key or a unique constraint come with it).
    for (const QStringList& r :
         rows(c,
              QStringLiteral(
                  "SELECT i.relname, n.nspname || '.' || t.relname, ix.indisunique, %1 "
                  "FROM pg_index ix JOIN pg_class i ON i.oid = ix.indexrelid "
                  "JOIN pg_class t ON t.oid = ix.indrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
                  "WHERE n.nspname IN (%2) AND NOT EXISTS (SELECT 1 FROM pg_constraint k "
                  "WHERE k.conindid = ix.indexrelid AND k.conrelid = t.oid AND k.contype IN ('p', 'u', 'x'))")
                  .arg(keyColumns.arg(QStringLiteral("ix.indkey::int2[]"), QStringLiteral("t.oid")),
                       schemas))) {
        // indkey is cast to int2[] so unnest can read it; an expression column has number 0, joins
        // no attribute and drops out of the list.
        out.objects[QStringLiteral("%1 %2 em %3 (%4)")
                        .arg(r.at(2) == QLatin1String("true") ? QStringLiteral("índice único")
                                                              : QStringLiteral("índice"),
                             r.at(0), r.at(1), r.at(3))] = QString();
    }
    // tgisinternal excludes the triggers PostgreSQL makes for foreign keys; the detail is the full
    // definition.
    for (const QStringList& r :
         rows(c, QStringLiteral("SELECT tg.tgname, n.nspname || '.' || t.relname, pg_get_triggerdef(tg.oid) "
                                "FROM pg_trigger tg JOIN pg_class t ON t.oid = tg.tgrelid "
                                "JOIN pg_namespace n ON n.oid = t.relnamespace "
                                "WHERE NOT tg.tgisinternal AND n.nspname IN (%1)")
                     .arg(schemas)))
        out.objects[QStringLiteral("gatilho %1 em %2").arg(r.at(0), r.at(1))] = r.at(2);
    // Functions include mirvo_compat's and are keyed with their argument types, so each overload
    // is its own entry. The detail is an md5 of the definition, so any change to a body shows as a
    // changed entry in a detailed comparison.
    for (const QStringList& r :
         rows(c, QStringLiteral(
                     "SELECT n.nspname || '.' || p.proname || '(' || "
                     "pg_get_function_identity_arguments(p.oid) || ')', md5(pg_get_functiondef(p.oid)) "
                     "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                     "WHERE n.nspname IN (%1, 'mirvo_compat') AND p.prokind = 'f'")
                     .arg(schemas)))
        out.objects[QStringLiteral("função ") + r.at(0)] = r.at(1);
}

// "CREATE TRIGGER name ... ON table" of the engine's statements.
void addExpectedTriggers(Engine engine, Catalogue& out)
{
    // The lazy .*? with dot matching newlines finds the first ON after the name across lines. The
    // table must be schema-qualified, and only the first trigger of a statement is taken.
    static const QRegularExpression trigger(
        QStringLiteral(R"(CREATE\s+TRIGGER\s+(\w+)\s.*?\sON\s+(\w+)\.(\w+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QString& sql : suiteEngineStatements(engine)) {
        const QRegularExpressionMatch m = trigger.match(sql);
        if (m.hasMatch())
            out.objects[QStringLiteral("gatilho %1 em %2.%3")
                            .arg(m.captured(1).toLower(), m.captured(2).toLower(), m.captured(3).toLower())] =
                QString();
    }
}

} // namespace

// Keys come out in the map's sorted order.
QStringList Catalogue::keys() const
{
    QStringList list;
    for (const auto& [key, detail] : objects)
        list << key;
    return list;
}

Catalogue readCatalogue(Connection& connection)
{
    Catalogue catalogue;
    switch (connection.engine()) {
    case Engine::SQLite:
        readSqlite(connection, catalogue);
        break;
    case Engine::PostgreSQL:
        readPostgres(connection, catalogue);
        break;
    case Engine::Oracle:
        throw DatabaseError(QStringLiteral("O catálogo do Oracle é o da própria suíte."));
    }
    return catalogue;
}

// Missing and changed entries come from the expected side, extra ones from the actual side. A
// changed entry reads like "coluna a.b: TEXT (esperado: INTEGER)". Without withDetails only
// presence counts.
CatalogueDifference compareCatalogues(const Catalogue& expected, const Catalogue& actual, bool withDetails)
{
    CatalogueDifference difference;
    for (const auto& [key, detail] : expected.objects) {
        const auto found = actual.objects.find(key);
        if (found == actual.objects.end())
            difference.missing << key;
        else if (withDetails && found->second != detail)
            difference.changed << QStringLiteral("%1: %2 (esperado: %3)").arg(key, found->second, detail);
    }
    for (const auto& [key, detail] : actual.objects) {
        if (!expected.objects.contains(key))
            difference.extra << key;
    }
    return difference;
}

Catalogue expectedCatalogue(Engine engine)
{
    // Each call opens and migrates a fresh in-memory database.
    Connection model({QStringLiteral("sqlite::memory:"), QStringLiteral("MIRVO"), {}});
    model.open(OpenMode::CreateIfMissing);
    migrate(model);
    Catalogue catalogue = readCatalogue(model);
    if (engine == Engine::SQLite)
        return catalogue;
    Catalogue keysOnly;
    // Only keys are kept, so a detailed comparison against this catalogue reports every actual
    // entry that has a detail. SQLite's triggers give way to those parsed from the engine's
    // statements.
    for (const auto& [key, detail] : catalogue.objects) {
        if (!key.startsWith(QLatin1String("gatilho ")))
            keysOnly.objects[key] = QString();
    }
    addExpectedTriggers(engine, keysOnly);
    return keysOnly;
}

QStringList expectedFunctionNames(Engine engine)
{
    if (engine != Engine::PostgreSQL)
        return {};
    // Only the first CREATE FUNCTION of each statement counts. Names are lower-cased, listed once
    // and carry no arguments, so overloads collapse into one name, unlike the catalogue's function
    // keys.
    static const QRegularExpression function(
        QStringLiteral(R"(CREATE\s+(?:OR\s+REPLACE\s+)?FUNCTION\s+([\w.]+)\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    QStringList statements = postgresCompatibilityStatements();
    statements << suiteEngineStatements(engine);
    for (const QString& sql : statements) {
        const QRegularExpressionMatch m = function.match(sql);
        if (m.hasMatch() && !names.contains(m.captured(1).toLower()))
            names << m.captured(1).toLower();
    }
    return names;
}

} // namespace mirvo::db::schema
