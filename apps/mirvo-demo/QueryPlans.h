#pragma once

#include "HotStatements.h"

#include <QStringList>

namespace mirvo::demo {

struct QueryPlan
{
    // SQLite: the one plan. PostgreSQL: the plan of the first executions of the prepared statement
    // (built for the values) and the generic plan the server switches to after a few executions.
    QStringList plan;
    QStringList genericPlan;
    // Tables that grow with the slaughter history and that a plan reads from end to end.
    QStringList fullScans;
};

struct Timing
{
    int runs = 0;
    int rows = 0;         // rows of one run
    double averageMs = 0; // prepare, execute and read every row, as the station does
};

// Tables that grow with every slaughter day by the carcass or by the lot; a hot statement must never read one
// of them whole. (The chambers' opening history grows by a few rows a day and may be read whole.)
const QStringList& historyTables();

// Asks the engine how it runs the statement: EXPLAIN QUERY PLAN on SQLite; PREPARE and EXPLAIN EXECUTE on
// PostgreSQL, so the plan is that of the station's own prepared statement.
QueryPlan explain(db::Connection& connection, const HotStatement& statement);

// Runs the statement a number of times through the statement layer and reads all its rows.
Timing measure(db::Connection& connection, const HotStatement& statement, int runs);

} // namespace mirvo::demo
