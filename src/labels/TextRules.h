#pragma once

#include <QString>

namespace mirvo::labels {

// The suite's trim: removes blanks and control characters (every character up to U+0020) at both ends.
QString trimBlanksAndControls(const QString& text);

// A layout's number as it is typed: plain digits, 100000, never 1e+05.
QString numeroLayout(double layout);

} // namespace mirvo::labels
