#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace mirvo::integration {

// Reading answers of the web APIs: members are found without regard to letter case, and whatever cannot
// be read fails with the reader's error (a mirvo::Error), never with a crash.
class LeitorJSON
{
public:
    using Json = nlohmann::ordered_json;

    // Fails with the reader's error when the text is not a JSON object.
    static Json objeto(const QString& text);
    // Fails when the text is not a JSON array.
    static Json lista(const QString& text);
    // The object when the text is one, otherwise nothing (no error).
    static bool tentaObjeto(const QString& text, Json& result);

    // The member with that name (exact spelling first, then any letter case); null when missing.
    static const Json* procura(const Json& object, const QString& name);
    // The member's text: strings as they are, other values in their JSON form. Fails when missing.
    static QString texto(const Json& object, const QString& name);
    static QString texto(const Json& value);
};

} // namespace mirvo::integration
