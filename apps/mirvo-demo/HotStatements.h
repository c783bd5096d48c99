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

// The statements of the record query, the address list, the chamber summary, the classified-but-unweighed
// list and the weighing link, with parameters taken from today's slaughter of the company at the workstation.
std::vector<HotStatement> hotStatements(db::Connection& connection, qint64 company,
                                        const QString& workstation);

} // namespace mirvo::demo
