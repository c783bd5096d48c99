#pragma once

#include <QString>

namespace mirvo::labels {

// The suite's trim: removes blanks and control characters (every character up to U+0020) at both ends.
QString trimBlanksAndControls(const QString& text);

} // namespace mirvo::labels
