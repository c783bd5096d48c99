/*
 * Writes JSON text by hand. write walks an ordered_json recursively, putting out objects and
 * arrays with no blanks and in member order. Every key and string goes through EscreveTextoJSON,
 * which escapes everything outside a small kept set. Numbers and booleans take the library's own
 * dump. EscapaTextoJSON is the lighter escape: it returns only the string's content, without
 * quotes, and escapes just what JSON requires.
 */
#include "integration/EscritorJSON.h"

namespace mirvo::integration {

namespace {

using Json = nlohmann::ordered_json;

void appendUnicodeEscape(QString& out, char16_t code)
{
    out += QStringLiteral("\\u");
    out += QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Quote, backslash and the five control characters with a short escape.
bool appendShortEscape(QString& out, char16_t c)
{
    const char* escape = nullptr;
    switch (c) {
    case u'"':
        escape = "\\\"";
        break;
    case u'\\':
        escape = "\\\\";
        break;
    case u'\b':
        escape = "\\b";
        break;
    case u'\t':
        escape = "\\t";
        break;
    case u'\n':
        escape = "\\n";
        break;
    case u'\f':
        escape = "\\f";
        break;
    case u'\r':
        escape = "\\r";
        break;
    default:
        return false;
    }
    out += QLatin1String(escape);
    return true;
}

// Any character outside this set, the blank included, is escaped by the caller.
bool keptAsIs(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    switch (c) {
    case u'!':
    case u'$':
    case u'\'':
    case u'(':
    case u')':
    case u'*':
    case u'-':
    case u'.':
    case u'_':
    case u'@':
        return true;
    default:
        return false;
    }
}

void write(QString& out, const nlohmann::ordered_json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out += QLatin1Char('{');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            // Keys are escaped exactly like string values.
            out += EscreveTextoJSON(QString::fromStdString(it.key()));
            out += QLatin1Char(':');
            write(out, it.value());
        }
        out += QLatin1Char('}');
        break;
    }
    case Json::value_t::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const auto& item : value) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            write(out, item);
        }
        out += QLatin1Char(']');
        break;
    }
    case Json::value_t::string:
        out += EscreveTextoJSON(QString::fromStdString(value.get_ref<const std::string&>()));
        break;
    case Json::value_t::null:
    // A discarded value is written as null, like a real null.
    case Json::value_t::discarded:
        out += QStringLiteral("null");
        break;
    default: // numbers and booleans: the library's own form is the plain decimal one
        out += QString::fromStdString(value.dump());
        break;
    }
}

} // namespace

QString EscreveTextoJSON(const QString& text)
{
    QString out;
    // Only a lower bound: each escaped character takes up to six units.
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    // previous starts at 0, so a leading / is written plain.
    char16_t previous = 0;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (keptAsIs(c))
            out += qc;
        else if (c == u'/')
            // "</" would close a script element of a page that embeds the text
            out += previous == u'<' ? QStringLiteral("\\/") : QStringLiteral("/");
        else if (!appendShortEscape(out, c))
            appendUnicodeEscape(out, c);
        previous = c;
    }
    out += QLatin1Char('"');
    return out;
}

QString EscreveJSON(const nlohmann::ordered_json& value)
{
    QString out;
    write(out, value);
    return out;
}

QString EscapaTextoJSON(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (appendShortEscape(out, c))
            continue;
        if (c < 0x20)
            appendUnicodeEscape(out, c);
        else
            out += qc;
    }
    return out;
}

} // namespace mirvo::integration
