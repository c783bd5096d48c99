#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mirvo::db {
class Connection;
}

// Whether a database is fit for the station: schema version, objects against this build's schema, the
// compatibility functions' answers, the triggers, the station role's rights. Changes nothing (the trigger
// probe runs in a transaction that is rolled back).
namespace mirvo::db::schema {

struct CheckSection
{
    QString title;
    bool ok = false;
    QString summary;
    QStringList details;
};

struct CheckReport
{
    QList<CheckSection> sections;

    bool fit() const;
    // The report as the tool prints it.
    QString text() const;
};

// `stationRole`: the login role whose rights are checked (PostgreSQL only).
CheckReport checkDatabase(Connection& connection, const QString& stationRole);

} // namespace mirvo::db::schema
