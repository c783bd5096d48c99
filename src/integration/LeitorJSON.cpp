/*
 * Parses API answers with nlohmann's parser. Any parse failure, or nesting deeper than the limit,
 * becomes a mirvo Error with a readable message. objeto and lista add a type check, while
 * tentaObjeto swallows every error. procura and texto look up members and render them as text.
 */
#include "integration/LeitorJSON.h"

#include "database/Errors.h"

namespace mirvo::integration {

namespace {

// Answers nest a few levels; a deeper text is refused before anything walks it recursively.
constexpr int kProfundidadeMaxima = 64;

struct TooDeep
{
};

LeitorJSON::Json parseOrThrow(const QString& text)
{
    // The callback sees the depth of each parse event; throwing stops the parse before a deeper
    // structure is built, and returning true keeps every value.
    const auto limit = [](int depth, nlohmann::json::parse_event_t, LeitorJSON::Json&) {
        if (depth > kProfundidadeMaxima)
            throw TooDeep{};
        return true;
    };
    return LeitorJSON::Json::parse(text.toStdString(), limit);
}

LeitorJSON::Json parse(const QString& text)
{
    try {
        return parseOrThrow(text);
    } catch (const nlohmann::json::exception& e) {
        throw Error(QStringLiteral("JSON inválido: %1").arg(QString::fromUtf8(e.what())));
    } catch (const TooDeep&) {
        throw Error(QStringLiteral("JSON inválido: mais de %1 níveis").arg(kProfundidadeMaxima));
    }
}

} // namespace

LeitorJSON::Json LeitorJSON::objeto(const QString& text)
{
    Json value = parse(text);
    if (!value.is_object())
        throw Error(QStringLiteral("JSON inválido: objeto esperado"));
    return value;
}

LeitorJSON::Json LeitorJSON::lista(const QString& text)
{
    Json value = parse(text);
    if (!value.is_array())
        throw Error(QStringLiteral("JSON inválido: lista esperada"));
    return value;
}

bool LeitorJSON::tentaObjeto(const QString& text, Json& result)
{
    try {
        Json value = parseOrThrow(text);
        if (!value.is_object())
            return false;
        result = std::move(value);
        return true;
    } catch (...) {
        return false;
    }
}

const LeitorJSON::Json* LeitorJSON::procura(const Json& object, const QString& name)
{
    if (!object.is_object())
        return nullptr;
    const std::string key = name.toStdString();
    // The exact spelling wins even when another key differs only in case; otherwise the first
    // case-insensitive match in insertion order is taken.
    if (auto it = object.find(key); it != object.end())
        return &*it;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (QString::fromStdString(it.key()).compare(name, Qt::CaseInsensitive) == 0)
            return &it.value();
    return nullptr;
}

QString LeitorJSON::texto(const Json& object, const QString& name)
{
    const Json* member = procura(object, name);
    if (!member)
        throw Error(QStringLiteral("JSONObject[\"%1\"] não encontrado.").arg(name));
    return texto(*member);
}

QString LeitorJSON::texto(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    // Null gives an empty text; 12.5 gives "12.5", true gives "true", and objects give their
    // compact JSON.
    if (value.is_null())
        return QString();
    return QString::fromStdString(value.dump());
}

} // namespace mirvo::integration
