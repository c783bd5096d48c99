#include "database/SqliteLockWait.h"

#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace mirvo::db {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kLimit = 10s;

int retry(void*, int tries)
{
    // A thread waits for one lock at a time, and SQLite numbers the tries of each wait from 0.
    thread_local Clock::time_point since;
    const auto now = Clock::now();
    if (tries == 0)
        since = now;
    const auto waited = now - since;
    if (waited >= kLimit)
        return 0;
    std::this_thread::sleep_for(waited < 20ms ? 100us : 1ms);
    return 1;
}

} // namespace

void waitForLocksInShortSteps(sqlite3* handle)
{
    sqlite3_busy_handler(handle, &retry, nullptr);
}

} // namespace mirvo::db
