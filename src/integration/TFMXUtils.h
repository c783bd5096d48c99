#pragma once

#include <QString>

namespace mirvo::integration {

// Text utilities of the service client.
class TFMXUtils
{
public:
    // Each character's code in upper-case hexadecimal, at least two digits each.
    static QString StringToHex(const QString& s);
    // Pairs of hexadecimal digits to characters; the first character decoded is dropped and at most 100
    // are returned, so the four digits of a \u escape give the character of the last two digits.
    // Digits that are not hexadecimal fail with a conversion error.
    static QString HexToString(const QString& H);
    // Every \u escape of the text replaced by HexToString of its digits.
    static QString ReplaceHexToString(const QString& H);
    // The text without double quotes.
    static QString ReplaceCommaText(const QString& ALista);
    // The text folded to 7-bit ASCII: accents dropped, anything else without an ASCII form becomes "?".
    static QString RemoveAcento(const QString& AInputString);
};

} // namespace mirvo::integration
