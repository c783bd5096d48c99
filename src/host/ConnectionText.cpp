#include "host/ConnectionText.h"

#include <QRegularExpression>

namespace mirvo::host {

ConnectionText::ConnectionText(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak);
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        lines_.append({line.left(equals), line.mid(equals + 1)});
    }
}

QString ConnectionText::value(const QString& name) const
{
    for (const auto& [lineName, lineValue] : lines_)
        if (lineName.compare(name, Qt::CaseInsensitive) == 0)
            return lineValue;
    return {};
}

ConnectionParameters readConnectionParameters(const QString& text)
{
    const ConnectionText lines(text);
    return {lines.value(QStringLiteral("SERVER NAME")), lines.value(QStringLiteral("USER NAME")),
            lines.value(QStringLiteral("PASSWORD")), lines.value(QStringLiteral("DEFAULT COMPANY"))};
}

} // namespace mirvo::host
