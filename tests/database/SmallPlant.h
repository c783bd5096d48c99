#pragma once

#include "database/Connection.h"

#include <QVariantMap>

namespace mirvo::test {

// A slaughter plant just big enough for the schema's own rules: company 1 with one lot of
// 05/12/2025, two records (ids 1 and 2, both unclassified, with values from the earlier points of the
// line), one weighing, two chambers with addresses, destinations of priority 1 ("UE"), 2 ("CN") and
// 3 ("MI"), disqualification reasons and two quality occurrences.
void buildSmallPlant(db::Connection& connection);

// Every column of one slaughter record, by name.
QVariantMap registroAbate(db::Connection& connection, qint64 id);

// Runs one statement without parameters.
void run(db::Connection& connection, const QString& sql);
// The first column of the first row (null when none).
QVariant scalar(db::Connection& connection, const QString& sql);

} // namespace mirvo::test
