#pragma once

struct sqlite3;

namespace mirvo::db {

struct SessionState;

// Registers on one SQLite connection the Oracle functions the suite's statements use (NVL, DECODE, TRUNC,
// TO_CHAR, TO_DATE, LPAD, RPAD, SUBSTR, LENGTH, UPPER, LOWER, MONTHS_BETWEEN, ADD_MONTHS, REPLACE, INSTR),
// the session functions (MIRVO_SYSDATE, MIRVO_USER, the session company) and sequences (NEXTVAL).
// The session must outlive the connection.
void registerSqliteFunctions(sqlite3* db, SessionState* session);

} // namespace mirvo::db
