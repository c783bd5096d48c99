/*
 * Parses name=value lines into an ordered list and looks values up by a linear, case-insensitive
 * search in which the first match wins. readConnectionParameters reads five names from that list
 * and turns the lock timeout into milliseconds.
 */
#include "host/ConnectionText.h"

#include <QRegularExpression>
#include <algorithm>

namespace mirvo::host {

ConnectionText::ConnectionText(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak);
    for (const QString& line : lines) {
        // The split is at the first "=", so PASSWORD=a=b gives the value "a=b". Lines without "=",
        // empty lines included, are dropped.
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

namespace {

std::chrono::milliseconds lockWaitFromText(const QString& text)
{
    bool ok = false;
    // A decimal comma is accepted: "2,5" reads as 2.5 seconds, which becomes 2500 ms.
    const double seconds = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    // The negated comparison also rejects NaN; zero, negative values and anything above an hour
    // fall back to the default.
    if (!ok || !(seconds > 0) || seconds > 3600)
        return db::kDefaultLockWait;
    // A tiny positive value such as 0.0001 rounds to 0 ms and is raised to 1 ms, so it never means
    // no wait at all.
    return std::chrono::milliseconds(std::max<qint64>(1, qRound64(seconds * 1000)));
}

} // namespace

ConnectionParameters readConnectionParameters(const QString& text)
{
    const ConnectionText lines(text);
    return {lines.value(QStringLiteral("SERVER NAME")), lines.value(QStringLiteral("USER NAME")),
            lines.value(QStringLiteral("PASSWORD")), lines.value(QStringLiteral("DEFAULT COMPANY")),
            lockWaitFromText(lines.value(QStringLiteral("LOCK TIMEOUT")))};
}

} // namespace mirvo::host
