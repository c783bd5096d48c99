#pragma once

#include <QString>
#include <QVariantMap>
#include <vector>

namespace mirvo::db {
class Connection;
}

namespace mirvo::demo {

// One of the station's hottest statements, in the suite's portable form, with the parameter values
// of a real situation of the database it is explained on.
struct HotStatement
{
    QString name;        // the station's name of the statement
    QString description; // what the station asks with it
    QString sql;
    QVariantMap parameters; // upper-case names
};

// The station's own statements that run for every carcass or on the lists' refresh (the record query, the
// address list, the chamber summary, the classified lists and summaries, the production line) and the
// weighing link, with parameters taken from today's slaughter of the company at the workstation.
std::vector<HotStatement> hotStatements(db::Connection& connection, qint64 company,
                                        const QString& workstation);

} // namespace mirvo::demo
