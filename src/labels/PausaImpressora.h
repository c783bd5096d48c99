#pragma once

#include <chrono>

namespace mirvo::labels {

// The real wait a printer is given between prints; the printing classes take another one in tests.
void pausaReal(std::chrono::milliseconds duration);

} // namespace mirvo::labels
