#pragma once

#include <chrono>

struct sqlite3;

namespace mirvo::db {

// How a connection waits for another connection's write lock on an SQLite file, at most `limit` (the
// connection's lock wait; then the statement fails with SQLITE_BUSY).
// SQLite's own time-out sleeps 1, 2, 5, 10… ms between tries, so a save that meets the report sender's
// sub-millisecond write waits several milliseconds for nothing. This one tries again every 100 µs for the
// first 20 ms, then every millisecond. Replaces the handle's busy handler.
void waitForLocksInShortSteps(sqlite3* handle, const std::chrono::milliseconds* limit);

} // namespace mirvo::db
