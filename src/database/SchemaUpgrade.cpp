/*
 * Creates a plant database's schema, brings it up to a version, and guards stations against a
 * mismatched version. initialize accepts only an empty database and then migrates it. migrateTo
 * applies a range of versions in one transaction. upgrade commits each pending version separately,
 * so versions already applied stay in place if a later one fails. Both then call
 * installSessionTriggers outside their transactions. requireCurrentVersion and the refusals raise
 * DatabaseError naming the tool command that resolves the case.
 */
#include "database/SchemaUpgrade.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/TransactionGuard.h"

#include <QSqlQuery>

namespace mirvo::db::schema {

namespace {

const QString kTool = QStringLiteral("mirvo-db");

// Throws when the query fails or returns no row; the message shows only the first 60 characters of
// the SQL.
int count(Connection& c, const QString& sql)
{
    QSqlQuery q(c.database());
    if (!q.exec(sql) || !q.next())
        throw DatabaseError(QStringLiteral("Leitura do catálogo: %1").arg(sql.left(60)));
    return q.value(0).toInt();
}

// If work throws, commit is skipped and the exception propagates to the caller.
void inOneTransaction(Connection& c, const std::function<void()>& work)
{
    TransactionGuard transaction(c);
    work();
    transaction.commit();
}

DatabaseError newerThanBuild(int installed, const QString& serverName)
{
    return DatabaseError(
        QStringLiteral("O banco de dados está na versão %1 do esquema da Classificação Final, mais "
                       "nova que a versão %2 desta estação. Atualize o módulo da estação; \"%3\" "
                       "não volta um banco para uma versão anterior.")
            .arg(installed)
            .arg(latestVersion())
            .arg(upgradeCommand(serverName)));
}

} // namespace

QString initCommand(const QString& serverName)
{
    return kTool + QStringLiteral(" init ") + serverName;
}

QString upgradeCommand(const QString& serverName)
{
    return kTool + QStringLiteral(" upgrade ") + serverName;
}

// On SQLite, objects named "sqlite_…" are ignored. On PostgreSQL, relkinds r, p, v, m, S and f are
// counted outside pg_catalog, information_schema and pg_* schemas. Relations with an extension
// dependency (deptype 'e') are skipped.
bool isEmptyDatabase(Connection& connection)
{
    switch (connection.engine()) {
    case Engine::SQLite:
        return count(connection,
                     QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'")) ==
               0;
    case Engine::PostgreSQL:
        // Objects of extensions (orafce's DUAL, installed beforehand by the administrator) do not count.
        return count(
                   connection,
                   QStringLiteral(
                       "SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f') "
                       "AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                       "AND n.nspname NOT LIKE 'pg\\_%' AND NOT EXISTS (SELECT 1 FROM pg_depend d "
                       "WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid AND d.deptype = 'e')")) ==
               0;
    // Oracle falls through to the throw, so it is never reported as empty.
    case Engine::Oracle:
        break;
    }
    throw DatabaseError(QStringLiteral("O esquema do Oracle é o da própria suíte."));
}

void initialize(Connection& connection)
{
    if (!isEmptyDatabase(connection))
        throw DatabaseError(
            QStringLiteral("O banco de dados não está vazio: o esquema só é criado num banco novo. "
                           "Para trazer um banco existente à versão %1 use \"%2\".")
                .arg(latestVersion())
                .arg(upgradeCommand(connection.settings().serverName)));
    migrate(connection);
}

// The version must lie between the installed one and the latest. Asking for the installed version
// applies nothing but still installs the session triggers. For example, installed 2 with a target
// of 4 applies 3 and 4 together.
void migrateTo(Connection& connection, int version)
{
    const int installed = installedVersion(connection);
    if (version > latestVersion() || version < installed)
        throw DatabaseError(
            QStringLiteral("Versão %1 do esquema fora do alcance (banco na versão %2, última %3).")
                .arg(version)
                .arg(installed)
                .arg(latestVersion()));
    inOneTransaction(connection, [&] {
        for (int v = installed + 1; v <= version; ++v)
            applyMigration(connection, v);
    });
    installSessionTriggers(connection);
}

// For example, installed 3 with a latest of 5 returns {4, 5}. If version 5 throws, 4 stays
// committed, `applied` is not called for 5, and the exception propagates.
QList<int> upgrade(Connection& connection, const std::function<void(int version)>& applied)
{
    const QString serverName = connection.settings().serverName;
    const int installed = installedVersion(connection);
    if (installed == 0)
        throw DatabaseError(
            QStringLiteral("O banco de dados não tem o esquema da Classificação Final. Crie-o com \"%1\".")
                .arg(initCommand(serverName)));
    if (installed > latestVersion())
        throw newerThanBuild(installed, serverName);
    QList<int> done;
    for (int version = installed + 1; version <= latestVersion(); ++version) {
        inOneTransaction(connection, [&] { applyMigration(connection, version); });
        done << version;
        if (applied)
            applied(version);
    }
    installSessionTriggers(connection);
    return done;
}

// Checks run in order: current returns, 0 points to init, newer than this build points to updating
// the station, and anything else points to upgrade.
void requireCurrentVersion(Connection& connection)
{
    const QString serverName = connection.settings().serverName;
    const int installed = installedVersion(connection);
    const int latest = latestVersion();
    if (installed == latest)
        return;
    if (installed == 0)
        throw DatabaseError(
            QStringLiteral("O banco de dados não tem o esquema da Classificação Final (versão 0; esta "
                           "estação precisa da versão %1). Crie-o com \"%2\".")
                .arg(latest)
                .arg(initCommand(serverName)));
    if (installed > latest)
        throw newerThanBuild(installed, serverName);
    throw DatabaseError(
        QStringLiteral("O banco de dados está na versão %1 do esquema da Classificação Final e esta "
                       "estação precisa da versão %2. Atualize o banco com \"%3\".")
            .arg(installed)
            .arg(latest)
            .arg(upgradeCommand(serverName)));
}

} // namespace mirvo::db::schema
