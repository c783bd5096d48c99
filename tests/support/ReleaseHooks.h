#pragma once

#include <functional>

namespace mirvo::test {

// Runs `release` first when the test main releases the test databases: databases a program keeps in
// statics must go while the application object and the server connection still exist.
void onReleaseTestDatabases(std::function<void()> release);

} // namespace mirvo::test
