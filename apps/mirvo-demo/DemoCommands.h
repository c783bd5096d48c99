#pragma once

#include <QStringList>

namespace mirvo::demo {

// Runs "build" or "explain" with the process's arguments; returns the exit code. Raises mirvo::Error with
// a text for the user on a bad command line or a failure.
int run(const QStringList& arguments);

} // namespace mirvo::demo
