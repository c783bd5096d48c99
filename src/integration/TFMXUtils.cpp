#include "integration/TFMXUtils.h"

#include "database/Errors.h"

namespace mirvo::integration {

QString TFMXUtils::StringToHex(const QString& s)
{
    QString out;
    for (const QChar c : s)
        out += QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return out;
}

QString TFMXUtils::HexToString(const QString& H)
{
    QString out;
    for (qsizetype i = 0; i + 1 < H.size(); i += 2) {
        const QString pair = H.mid(i, 2);
        bool ok = false;
        const uint code = pair.toUInt(&ok, 16);
        // toUInt accepts a sign or blanks; only two hexadecimal digits are a code
        if (!ok || !pair.at(0).isLetterOrNumber() || !pair.at(1).isLetterOrNumber())
            throw Error(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(pair));
        out += QChar(static_cast<char16_t>(code));
    }
    return out.mid(1, 100);
}

QString TFMXUtils::ReplaceHexToString(const QString& H)
{
    // Each round replaces an escape of two to six characters by at most one, so the loop ends.
    QString text = H;
    for (qsizetype at = text.indexOf(QStringLiteral("\\u")); at >= 0;
         at = text.indexOf(QStringLiteral("\\u"))) {
        const QString escape = text.mid(at, 6);
        text.replace(escape, HexToString(escape.mid(2, 4)));
    }
    return text;
}

QString TFMXUtils::ReplaceCommaText(const QString& ALista)
{
    QString text = ALista;
    return text.remove(QLatin1Char('"'));
}

QString TFMXUtils::RemoveAcento(const QString& AInputString)
{
    const QString decomposed = AInputString.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // a character outside the basic plane is one "?", not one per half
        if (c.category() == QChar::Mark_NonSpacing || c.isLowSurrogate())
            continue;
        out += c.unicode() < 0x80 ? c : QLatin1Char('?');
    }
    return out;
}

} // namespace mirvo::integration
