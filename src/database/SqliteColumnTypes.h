#pragma once

#include "database/SqlStatement.h"

#include <QString>
#include <vector>

struct sqlite3;

namespace mirvo::db {

// The embedded engine gives a declared type only to result columns that name a table column. For the
// others the type comes from the statement itself: the expression's functions and operators, the
// declared types of the columns it reads (through derived tables, views and scalar subqueries) and the
// types of the bound parameters. Never from a fetched value.
//
// Returns one type per result column, Unknown where the expression says nothing (a lone NULL, a function
// of another program); an empty list when the text is not a SELECT this reading understands.
std::vector<FieldType> sqliteExpressionTypes(sqlite3* db, const QString& engineSql,
                                             const std::vector<FieldType>& placeholderTypes);

} // namespace mirvo::db
