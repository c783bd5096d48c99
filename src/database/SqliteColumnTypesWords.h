#pragma once

#include "database/SqlStatement.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

// The words the reading of expression types on the embedded engine knows: functions by the type they give,
// and the keywords that end a clause, start a join or make a truth value.
namespace mirvo::db {

// Oracle gives DECODE, NVL and CASE the type of their first result; numbers of both kinds make a
// floating-point column.
FieldType combinedType(const std::vector<FieldType>& types);

const QSet<QString>& textFunctions();
const QSet<QString>& dateFunctions();
const QSet<QString>& wholeNumberFunctions();
const QSet<QString>& numberFunctions();

// Functions whose type is that of some of their arguments (given by the first argument taken and the
// step between the arguments taken).
struct PassThrough
{
    size_t first;
    size_t step;
};
const QHash<QString, PassThrough>& passThroughFunctions();

const QSet<QString>& clauseKeywords();
const QSet<QString>& joinKeywords();
const QSet<QString>& predicateKeywords();

} // namespace mirvo::db
