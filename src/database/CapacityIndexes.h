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

// Statements in the suite's form.
QStringList capacityIndexStatements(Engine engine);
// Creates them and refreshes the planner's figures for the tables they cover.
void addCapacityIndexes(Connection& connection);

} // namespace mirvo::db::schema
