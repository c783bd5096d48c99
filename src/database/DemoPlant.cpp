/*
 * Builds the demo plant. It migrates the schema, refuses a database that already has companies
 * unless replacement is asked for, then fills every group of tables inside one transaction and
 * sets the session company. The fill steps share one Plant value holding the connection, the
 * options, the database time, the company, the workstation name and a seeded random generator.
 */
#include "database/DemoPlant.h"

#include "database/Connection.h"
#include "database/DemoPlantParts.h"
#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"

#include <QSysInfo>

namespace mirvo::db::demo {

qint64 sessionCompany(const DemoPlantOptions& options)
{
    return options.plant == PlantType::BandWise ? kBandWiseCompany : kWholeCarcassCompany;
}

QString workstationName(const DemoPlantOptions& options)
{
    const QString name =
        options.workstation.trimmed().isEmpty() ? QSysInfo::machineHostName() : options.workstation.trimmed();
    return name.toUpper();
}

bool holdsPlant(Connection& connection)
{
    // Version 0 means there is no schema, so MIRVO_FIS.EMPRESA may not exist yet and is not
    // queried.
    if (schema::installedVersion(connection) == 0)
        return false;
    SqlStatement q(connection, QStringLiteral("SELECT COUNT(*) FROM MIRVO_FIS.EMPRESA"));
    return q.scalar().value_or(0).toLongLong() > 0;
}

void buildDemoPlant(Connection& connection, const DemoPlantOptions& options)
{
    // Migrating first makes the tables exist for holdsPlant and for the fill steps.
    schema::migrate(connection);
    if (!options.replace && holdsPlant(connection))
        throw Error(
            QStringLiteral("O banco de dados já tem uma planta. Crie a planta de demonstração num banco "
                           "vazio ou peça a substituição."));
    const QDateTime now = [&] {
        // The time comes from the database clock, so a fixed or offset clock set on the connection
        // dates the whole plant.
        SqlStatement q(connection, QStringLiteral("SELECT SYSDATE FROM DUAL"));
        return q.scalar().value_or(QVariant()).toDateTime();
    }();
    detail::Plant plant{connection,
                        options,
                        now,
                        now.date(),
                        sessionCompany(options),
                        workstationName(options),
                        detail::Random(options.seed)};

    TransactionGuard transaction(connection);
    if (options.replace)
        detail::emptySuiteTables(connection);
    detail::fillCompanies(plant);
    detail::fillDatabaseUsers(plant);
    detail::fillCatalogues(plant);
    detail::fillStorage(plant);
    detail::fillIntegration(plant);
    detail::fillWorkstations(plant);
    detail::fillLabels(plant);
    detail::fillParameters(plant);
    detail::fillTodaysSlaughter(plant);
    transaction.commit();
    // This is set only after the commit, so a build that throws leaves the session company
    // unchanged.
    connection.setSessionCompany(plant.company);
}

} // namespace mirvo::db::demo
