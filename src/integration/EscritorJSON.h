#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace mirvo::integration {

// The JSON text the service payloads are written in: no blanks between tokens, members in the order
// they were added, and strings escaped the way the service's peers have always received them (only
// letters, digits and ! $ ' ( ) * - . _ @ kept; everything else, the blank included, as \uXXXX).
QString EscreveJSON(const nlohmann::ordered_json& value);
QString EscreveTextoJSON(const QString& text);

// A string escaped only as JSON requires (quote, backslash, control characters), for the error objects
// the integration log reads back.
QString EscapaTextoJSON(const QString& text);

} // namespace mirvo::integration
