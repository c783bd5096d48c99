/*
 * Installs a BEFORE INSERT trigger on the schema-version table that either raises an error or
 * stalls when the row for one chosen version is inserted, and drops it again through remove() or
 * the destructor. SQLite needs a single trigger with a WHEN clause. PostgreSQL needs a plpgsql
 * function plus a trigger that calls it, and they are dropped trigger first. Every statement goes
 * through raw(), which throws DatabaseError carrying the driver's text.
 */
#include "support/VersionStampTrap.h"

#include "database/Connection.h"
#include "database/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

namespace mirvo::test {

namespace {

// Runs on the connection's own database handle, so the trap is created inside whatever session or
// transaction that connection is in.
void raw(db::Connection& c, const QString& sql)
{
    QSqlQuery q(c.database());
    if (!q.exec(sql))
        throw db::DatabaseError(q.lastError().text());
}

} // namespace

VersionStampTrap::VersionStampTrap(db::Connection& connection, int version, Mode mode)
    : connection_(connection)
{
    // The version is formatted straight into the condition, e.g. version 7 gives "WHEN NEW.VERSAO
    // = 7".
    if (connection.engine() == db::Engine::SQLite) {
        // Stalling: a count over a five-fold cross join of the catalogue keeps the writer busy for minutes.
        const QString action =
            mode == Mode::Fail
                ? QStringLiteral("SELECT RAISE(ABORT, 'falha injetada')")
                : QStringLiteral("SELECT COUNT(*) FROM sqlite_master a, sqlite_master b, sqlite_master c, "
                                 "sqlite_master d, sqlite_master e");
        raw(connection,
            QStringLiteral("CREATE TRIGGER TG_ARMADILHA_VERSAO BEFORE INSERT ON "
                           "MIRVO__VERSAO_ESQUEMA_CLASSIF_FINAL WHEN NEW.VERSAO = %1 BEGIN %2; END")
                .arg(version)
                .arg(action));
    } else {
        const QString action = mode == Mode::Fail ? QStringLiteral("RAISE EXCEPTION 'falha injetada'")
                                                  : QStringLiteral("PERFORM pg_sleep(120)");
        raw(connection,
            QStringLiteral("CREATE FUNCTION mirvo.armadilha_versao() RETURNS trigger LANGUAGE plpgsql AS "
                           "$f$ BEGIN IF NEW.versao = %1 THEN %2; END IF; RETURN NEW; END $f$")
                .arg(version)
                .arg(action));
        // Created after the function it executes, because the trigger refers to it by name.
        raw(connection, QStringLiteral("CREATE TRIGGER tg_armadilha_versao BEFORE INSERT ON "
                                       "mirvo.versao_esquema_classif_final FOR EACH ROW EXECUTE FUNCTION "
                                       "mirvo.armadilha_versao()"));
    }
    // Set only once every statement has succeeded. If the constructor throws, the object never
    // exists and nothing is dropped.
    installed_ = true;
}

VersionStampTrap::~VersionStampTrap()
{
    // A failed drop during destruction is swallowed, so a destructor run while a test is already
    // unwinding does not throw again.
    try {
        remove();
    } catch (const db::DatabaseError&) {
    }
}

void VersionStampTrap::remove()
{
    if (!installed_)
        return;
    // Cleared before the drops, so a drop that throws is not tried again by the destructor.
    installed_ = false;
    if (connection_.engine() == db::Engine::SQLite) {
        raw(connection_, QStringLiteral("DROP TRIGGER TG_ARMADILHA_VERSAO"));
    } else {
        // The trigger goes before the function because it depends on it.
        raw(connection_,
            QStringLiteral("DROP TRIGGER tg_armadilha_versao ON mirvo.versao_esquema_classif_final"));
        raw(connection_, QStringLiteral("DROP FUNCTION mirvo.armadilha_versao()"));
    }
}

} // namespace mirvo::test
