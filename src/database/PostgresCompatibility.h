#pragma once

#include <QStringList>

namespace mirvo::db {

// Statements that give a PostgreSQL database the Oracle functions the suite's statements use: the
// orafce extension plus the few it lacks (TO_CHAR with NLS_NUMERIC_CHARACTERS and Brazilian separators,
// TO_DATE of a date, the session clock, user and company).
QStringList postgresCompatibilityStatements();

// TO_CHAR of dates with Oracle's date masks, as the embedded engine's TO_CHAR reads them.
QStringList postgresDateFormatStatements();

} // namespace mirvo::db
