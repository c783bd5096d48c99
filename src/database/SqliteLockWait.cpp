#include "database/SqliteLockWait.h"

#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace mirvo::db {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int retry(void* limit, int tries)
{
    // A thread waits for one lock at a time, and SQLite numbers the tries of each wait from 0.
    thread_local Clock::time_point since;
    const auto now = Clock::now();
    if (tries == 0)
        since = now;
    const auto waited = now - since;
    if (waited >= *static_cast<const std::chrono::milliseconds*>(limit))
        return 0;
    std::this_thread::sleep_for(waited < 20ms ? 100us : 1ms);
    return 1;
}

} // namespace

void waitForLocksInShortSteps(sqlite3* handle, const std::chrono::milliseconds* limit)
{
    // The handler reads the limit at each wait; it belongs to the connection, which outlives the handle.
    sqlite3_busy_handler(handle, &retry, const_cast<std::chrono::milliseconds*>(limit));
}

} // namespace mirvo::db
