// Creating and upgrading a plant's database: init on an empty database only, upgrade from every earlier
// version to the same schema init makes, and a failed migration leaving the previous version.
#include "database/SchemaUpgrade.h"
#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/SchemaCatalogue.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"
#include "support/VersionStampTrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace mirvo;
using db::schema::Catalogue;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;
using testing::HasSubstr;

namespace {

// Parameterised by TestEngine, so each test runs once per engine the suite is instantiated with,
// and GetParam() picks the engine for every ScratchDatabase it makes.
class SchemaUpgrade : public testing::TestWithParam<TestEngine>
{
protected:
    // Runs before each test body, so no test creates a ScratchDatabase before the engine
    // requirement has been checked.
    void SetUp() override { MIRVO_REQUIRE_ENGINE(GetParam()); }

    // The schema as init leaves it on this engine.
    Catalogue initCatalogue()
    {
        // Builds its own scratch database, so the reference catalogue shares no state with the
        // database a test upgrades; the catalogue is read before that database goes out of scope.
        ScratchDatabase database(GetParam());
        auto c = database.connect();
        db::schema::initialize(*c);
        return db::schema::readCatalogue(*c);
    }
};

TEST_P(SchemaUpgrade, InitCreatesTheLatestVersionOnAnEmptyDatabaseOnly)
{
    ScratchDatabase database(GetParam());
    auto c = database.connect();
    // A fresh ScratchDatabase without contents must count as empty, or the init below would be
    // refused instead of tested.
    ASSERT_TRUE(db::schema::isEmptyDatabase(*c));
    db::schema::initialize(*c);
    EXPECT_EQ(db::schema::installedVersion(*c), db::schema::latestVersion());
    EXPECT_FALSE(db::schema::isEmptyDatabase(*c));
    const Catalogue made = db::schema::readCatalogue(*c);
    // Catalogue keys are a lowercase kind word, a space and schema.table; finding one table of the
    // plant schema shows init created it.
    EXPECT_TRUE(made.objects.contains(QStringLiteral("tabela mirvo_pec.registro_abate")));

    // The refusal text is compared exactly, with %1 filled by latestVersion() and %2 by the
    // scratch database's server name.
    const QString refusal =
        QStringLiteral(
            "O banco de dados não está vazio: o esquema só é criado num banco novo. Para trazer um banco "
            "existente à versão %1 use \"mirvo-db upgrade %2\".")
            .arg(db::schema::latestVersion())
            .arg(database.settings().serverName);
    // A second init on the now non-empty database must throw; ADD_FAILURE is reached only if it
    // returned.
    try {
        db::schema::initialize(*c);
        ADD_FAILURE() << "init ran twice";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), refusal);
    }
    // The refused init must leave the schema as the first init made it: no missing, extra or
    // changed objects.
    EXPECT_TRUE(db::schema::compareCatalogues(made, db::schema::readCatalogue(*c), true).empty());

    // Someone else's table is enough to refuse: nothing of the schema is created next to it.
    ScratchDatabase other(GetParam());
    auto o = other.connect();
    // SQLite takes the table name unqualified and the other engines get it in the public schema.
    // Either way the database is no longer empty when init runs.
    o->execute(GetParam() == TestEngine::SQLite
                   ? QStringLiteral("CREATE TABLE PLANILHA (ID INTEGER)")
                   : QStringLiteral("CREATE TABLE public.planilha (ID INTEGER)"));
    EXPECT_THROW(db::schema::initialize(*o), db::DatabaseError);
    // installedVersion reports 0 for a database that holds no schema version, and the refusal must
    // not have created the plant tables either.
    EXPECT_EQ(db::schema::installedVersion(*o), 0);
    EXPECT_FALSE(
        db::schema::readCatalogue(*o).objects.contains(QStringLiteral("tabela mirvo_pec.registro_abate")));
}

TEST_P(SchemaUpgrade, FromEveryEarlierVersionGivesTheSchemaInitMakes)
{
    const Catalogue reference = initCatalogue();
    // k runs up to latestVersion inclusive. At k equal to latest the upgrade has nothing to apply
    // and expected stays empty; with latest 5 and k 3, expected would be {4, 5}.
    for (int k = 1; k <= db::schema::latestVersion(); ++k) {
        SCOPED_TRACE(k);
        ScratchDatabase database(GetParam());
        auto c = database.connect();
        // migrateTo stops at exactly version k, which the ASSERT checks so the upgrade is measured
        // from there.
        db::schema::migrateTo(*c, k);
        ASSERT_EQ(db::schema::installedVersion(*c), k);
        QList<int> reported;
        // upgrade returns the versions it applied and calls the callback once per version. Both
        // lists must be the consecutive versions above k, in ascending order.
        const QList<int> applied = db::schema::upgrade(*c, [&](int version) {
            // Each migration is committed before it is reported.
            auto other = database.connect();
            EXPECT_EQ(db::schema::installedVersion(*other), version);
            reported << version;
        });
        QList<int> expected;
        for (int v = k + 1; v <= db::schema::latestVersion(); ++v)
            expected << v;
        EXPECT_EQ(applied, expected);
        EXPECT_EQ(reported, expected);
        const db::schema::CatalogueDifference difference =
            db::schema::compareCatalogues(reference, db::schema::readCatalogue(*c), true);
        // On a mismatch every missing, extra and changed entry is printed, one per line.
        EXPECT_TRUE(difference.empty()) << (difference.missing + difference.extra + difference.changed)
                                               .join(QLatin1Char('\n'))
                                               .toStdString();
        // Idempotent.
        EXPECT_TRUE(db::schema::upgrade(*c).isEmpty());
    }
}

TEST_P(SchemaUpgrade, RefusesADatabaseWithoutTheSchemaAndANewerOne)
{
    ScratchDatabase empty(GetParam());
    auto e = empty.connect();
    try {
        // Upgrade on a database without the schema must throw rather than create it; the message
        // names the init command for this server.
        db::schema::upgrade(*e);
        ADD_FAILURE() << "upgraded an empty database";
    } catch (const db::DatabaseError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("O banco de dados não tem o esquema da Classificação Final. Crie-o "
                                 "com \"mirvo-db init %1\".")
                      .arg(empty.settings().serverName));
    }
    // The refusal leaves nothing behind: the database still counts as empty.
    EXPECT_TRUE(db::schema::isEmptyDatabase(*e));

    // Migrated contents bring the schema to the latest version. The inserted row then records a
    // version one above latestVersion, which installedVersion reports.
    ScratchDatabase newer(GetParam(), ScratchDatabase::Contents::Migrated);
    auto n = newer.connect();
    const int future = db::schema::latestVersion() + 1;
    n->execute(
        QStringLiteral("INSERT INTO MIRVO.VERSAO_ESQUEMA_CLASSIF_FINAL (VERSAO) VALUES (%1)").arg(future));
    try {
        db::schema::upgrade(*n);
        ADD_FAILURE() << "upgraded a newer database";
    } catch (const db::DatabaseError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral(
                      "O banco de dados está na versão %1 do esquema da Classificação Final, mais nova que "
                      "a versão %2 desta estação. Atualize o módulo da estação; \"mirvo-db upgrade %3\" não "
                      "volta um banco para uma versão anterior.")
                      .arg(future)
                      .arg(db::schema::latestVersion())
                      .arg(newer.settings().serverName));
    }
    // Refusing a newer database leaves its recorded version untouched, so upgrade never steps it
    // down.
    EXPECT_EQ(db::schema::installedVersion(*n), future);
}

// A failure inside a migration's transaction (here raised by the database itself when the new version is
// recorded, after the migration's own statements ran) leaves the database exactly at the previous version.
TEST_P(SchemaUpgrade, AFailedMigrationLeavesThePreviousVersion)
{
    const int latest = db::schema::latestVersion();
    // The expected catalogue comes from a separate database at latest - 1. It is read inside its
    // own scope, so that database is destroyed before the one under test is created.
    Catalogue previous;
    {
        ScratchDatabase database(GetParam());
        auto c = database.connect();
        db::schema::migrateTo(*c, latest - 1);
        previous = db::schema::readCatalogue(*c);
    }
    ScratchDatabase database(GetParam());
    auto c = database.connect();
    db::schema::migrateTo(*c, latest - 1);
    // Arms a failure for the stamp of version latest only, which is the single migration this
    // upgrade has to run.
    test::VersionStampTrap failure(*c, latest, test::VersionStampTrap::Mode::Fail);
    try {
        db::schema::upgrade(*c);
        ADD_FAILURE() << "the injected failure did not stop the upgrade";
    } catch (const db::DatabaseError& e) {
        // Only the injected marker text is checked; the rest of the message is not pinned.
        EXPECT_THAT(e.message().toStdString(), HasSubstr("falha injetada"));
    }
    // Removed before the checks, so the retried upgrade below is not stopped again.
    failure.remove();
    // Comparing the whole catalogue, not just the version, shows that the statements the migration
    // ran before the stamp failed were undone too.
    EXPECT_EQ(db::schema::installedVersion(*c), latest - 1);
    const db::schema::CatalogueDifference difference =
        db::schema::compareCatalogues(previous, db::schema::readCatalogue(*c), true);
    EXPECT_TRUE(difference.empty())
        << (difference.missing + difference.extra + difference.changed).join(QLatin1Char('\n')).toStdString();
    // Once the cause is gone the same upgrade goes through.
    EXPECT_EQ(db::schema::upgrade(*c), QList<int>{latest});
}

MIRVO_INSTANTIATE_FOR_ENGINES(SchemaUpgrade);

} // namespace
