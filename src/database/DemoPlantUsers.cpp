/*
 * Sets the two demo database users, SUPERVISOR and OPERADOR, each with a password chosen by
 * demoPassword.
 */
#include "database/DatabaseLogin.h"
#include "database/DemoPlantParts.h"

#include <QProcessEnvironment>

namespace mirvo::db::demo::detail {

namespace {

// Picks the password in order: the option when non-empty, then the environment variable when set
// and non-empty, then the fixed fallback; an empty variable counts as unset.
QString demoPassword(const QString& option, const char* variable, const char* fallback)
{
    if (!option.isEmpty())
        return option;
    const QString fromEnvironment =
        QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(variable));
    return fromEnvironment.isEmpty() ? QString::fromLatin1(fallback) : fromEnvironment;
}

} // namespace

void fillDatabaseUsers(Plant& plant)
{
    const DemoPlantOptions& o = plant.options;
    setDatabaseUser(plant.connection, QStringLiteral("SUPERVISOR"),
                    demoPassword(o.supervisorPassword, "MIRVO_DEMO_SENHA_SUPERVISOR", "supervisor"));
    setDatabaseUser(plant.connection, QStringLiteral("OPERADOR"),
                    demoPassword(o.operatorPassword, "MIRVO_DEMO_SENHA_OPERADOR", "operador"));
}

} // namespace mirvo::db::demo::detail
