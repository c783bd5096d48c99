#pragma once

#include "database/Engine.h"

#include <QStringList>

namespace mirvo::db {
class Connection;
}

// Indexes behind the address capacity and product-mixing counts. The counts have no date bound of their
// own, so they walk every record an address ever held; these narrow them to the rows that can count:
// classified records and halves not yet weighed, and label positions still in stock.
namespace mirvo::db::schema {

enum class CapacityIndexForm
{
    // What version 7 of the schema made: partial on PostgreSQL, covering every row on SQLite.
    CoveringOnSqlite,
    // Partial on both engines, under the counts' own conditions.
    Partial,
};

// Statements in the suite's form.
QStringList capacityIndexStatements(Engine engine, CapacityIndexForm form = CapacityIndexForm::Partial);
// Creates them in version 7's form and refreshes the planner's figures for the tables they cover.
void addCapacityIndexes(Connection& connection);
// Rebuilds the SQLite ones as partial indexes (nothing to do on PostgreSQL).
void partialCapacityIndexesOnSqlite(Connection& connection);

} // namespace mirvo::db::schema
