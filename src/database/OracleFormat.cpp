#include "database/OracleFormat.h"

#include <QRegularExpression>
#include <cmath>

namespace mirvo::db::oracle {

NumericCharacters defaultNumericCharacters()
{
    return {};
}

std::optional<NumericCharacters> parseNumericCharacters(const QString& nlsParameter)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*NLS_NUMERIC_CHARACTERS\\s*=\\s*'(.)(.)'\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(nlsParameter);
    if (!match.hasMatch() || match.captured(1) == match.captured(2))
        return std::nullopt;
    return NumericCharacters{match.captured(1)[0], match.captured(2)[0]};
}

QString formatNumber(double value, const QString& rawMask, NumericCharacters characters)
{
    QString mask = rawMask;
    bool fillMode = false;
    if (mask.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        fillMode = true;
        mask = mask.mid(2);
    }
    if (mask.isEmpty()) {
        QString plain = QString::number(value, 'f', 10);
        if (plain.contains(QLatin1Char('.'))) {
            while (plain.endsWith(QLatin1Char('0')))
                plain.chop(1);
            if (plain.endsWith(QLatin1Char('.')))
                plain.chop(1);
        }
        if (plain.startsWith(QLatin1String("0.")))
            plain.remove(0, 1);
        else if (plain.startsWith(QLatin1String("-0.")))
            plain.remove(1, 1);
        return plain.replace(QLatin1Char('.'), characters.decimal);
    }

    // Split the mask at its decimal marker.
    qsizetype decimalAt = -1;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i].toUpper();
        if (c == QLatin1Char('D') || c == QLatin1Char('.')) {
            decimalAt = i;
            break;
        }
    }
    const QString integerMask = decimalAt < 0 ? mask : mask.left(decimalAt);
    const QString fractionMask = decimalAt < 0 ? QString() : mask.mid(decimalAt + 1);
    int fractionDigits = 0;
    for (QChar c : fractionMask)
        if (c == QLatin1Char('9') || c == QLatin1Char('0'))
            ++fractionDigits;
    int integerSlots = 0;
    for (QChar c : integerMask)
        if (c == QLatin1Char('9') || c == QLatin1Char('0'))
            ++integerSlots;

    const bool negative = value < 0;
    const double scale = std::pow(10.0, fractionDigits);
    // Round half away from zero on the decimal value, not on its binary neighbour.
    const double scaled = std::round(std::fabs(value) * scale * (1.0 + 1e-15));
    const QString digits = QString::number(scaled, 'f', 0);
    QString integerDigits =
        digits.size() > fractionDigits ? digits.left(digits.size() - fractionDigits) : QString();
    QString fractionText = digits.right(std::min<qsizetype>(fractionDigits, digits.size()));
    while (fractionText.size() < fractionDigits)
        fractionText.prepend(QLatin1Char('0'));
    if (integerDigits == QLatin1String("0") || integerDigits.isEmpty())
        integerDigits.clear();

    const int outputWidth = static_cast<int>(mask.size()) + 1;
    if (integerDigits.size() > integerSlots)
        return QString(outputWidth, QLatin1Char('#'));

    // Integer part, right to left.
    QString integerOut;
    qsizetype digitIndex = integerDigits.size() - 1;
    int firstZeroSlot = -1; // slots counted from the right; a '0' forces zeros from there leftwards to it
    {
        int slot = 0;
        for (qsizetype i = integerMask.size() - 1; i >= 0; --i) {
            const QChar c = integerMask[i];
            if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
                ++slot;
                if (c == QLatin1Char('0'))
                    firstZeroSlot = slot;
            }
        }
    }
    int slot = 0;
    bool printed = false;
    for (qsizetype i = integerMask.size() - 1; i >= 0; --i) {
        const QChar c = integerMask[i].toUpper();
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            ++slot;
            if (digitIndex >= 0) {
                integerOut.prepend(integerDigits[digitIndex--]);
                printed = true;
            } else if (slot <= firstZeroSlot) {
                integerOut.prepend(QLatin1Char('0'));
                printed = true;
            } else {
                integerOut.prepend(QLatin1Char(' '));
            }
        } else if (c == QLatin1Char('G') || c == QLatin1Char(',')) {
            const bool moreDigits = digitIndex >= 0 || slot < firstZeroSlot;
            const QChar separator = c == QLatin1Char('G') ? characters.group : QLatin1Char(',');
            integerOut.prepend(moreDigits ? separator : QLatin1Char(' '));
        } else {
            integerOut.prepend(integerMask[i]);
        }
    }
    Q_UNUSED(printed)

    QString out = integerOut;
    if (decimalAt >= 0) {
        const QChar marker =
            mask[decimalAt].toUpper() == QLatin1Char('D') ? characters.decimal : QLatin1Char('.');
        out += marker;
        int fractionIndex = 0;
        for (QChar c : fractionMask) {
            if (c == QLatin1Char('9') || c == QLatin1Char('0'))
                out += fractionText[fractionIndex++];
            else
                out += c;
        }
        if (fillMode) {
            // FM drops the trailing zeros that '9' positions would show.
            qsizetype keep = out.size();
            qsizetype maskIndex = fractionMask.size() - 1;
            while (maskIndex >= 0 && fractionMask[maskIndex] == QLatin1Char('9') &&
                   out[keep - 1] == QLatin1Char('0')) {
                --keep;
                --maskIndex;
            }
            out.truncate(keep);
        }
    }
    // The sign goes right before the first character printed; positive numbers keep a blank there.
    qsizetype firstNonBlank = 0;
    while (firstNonBlank < out.size() && out[firstNonBlank] == QLatin1Char(' '))
        ++firstNonBlank;
    out.insert(firstNonBlank, negative && scaled != 0 ? QLatin1Char('-') : QLatin1Char(' '));
    if (fillMode)
        out = out.trimmed();
    return out;
}

namespace {

struct DateElement
{
    const char* code;
    int width;
};

// Longest codes first so that HH24 wins over HH and YYYY over YY.
constexpr DateElement kDateElements[] = {{"YYYY", 4}, {"HH24", 2}, {"HH12", 2}, {"YY", 2}, {"MM", 2},
                                         {"DD", 2},   {"HH", 2},   {"MI", 2},   {"SS", 2}};

const DateElement* elementAt(const QString& mask, qsizetype i)
{
    for (const DateElement& e : kDateElements) {
        const QLatin1String code(e.code);
        if (mask.mid(i, code.size()).compare(code, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

} // namespace

QString formatDate(const QDateTime& value, const QString& rawMask)
{
    QString mask = rawMask;
    if (mask.startsWith(QLatin1String("FM"), Qt::CaseInsensitive))
        mask = mask.mid(2);
    QString out;
    const QDate d = value.date();
    const QTime t = value.time();
    for (qsizetype i = 0; i < mask.size();) {
        if (const DateElement* e = elementAt(mask, i)) {
            const QString code = QString::fromLatin1(e->code);
            if (code == QLatin1String("YYYY"))
                out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            else if (code == QLatin1String("YY"))
                out += QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
            else if (code == QLatin1String("MM"))
                out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            else if (code == QLatin1String("DD"))
                out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (code == QLatin1String("HH24"))
                out += QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0'));
            else if (code == QLatin1String("HH") || code == QLatin1String("HH12")) {
                const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
                out += QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
            } else if (code == QLatin1String("MI"))
                out += QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            else if (code == QLatin1String("SS"))
                out += QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
            i += code.size();
        } else if (mask[i] == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
            out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
            i = end < 0 ? mask.size() : end + 1;
        } else {
            out += mask[i++];
        }
    }
    return out;
}

std::optional<QDateTime> parseDate(const QString& text, const QString& rawMask)
{
    QString mask = rawMask;
    if (mask.startsWith(QLatin1String("FM"), Qt::CaseInsensitive))
        mask = mask.mid(2);
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    qsizetype pos = 0;
    const QString s = text.trimmed();
    for (qsizetype i = 0; i < mask.size();) {
        if (const DateElement* e = elementAt(mask, i)) {
            const QString code = QString::fromLatin1(e->code);
            qsizetype len = 0;
            while (len < e->width && pos + len < s.size() && s[pos + len].isDigit())
                ++len;
            if (len == 0)
                return std::nullopt;
            const int number = s.mid(pos, len).toInt();
            pos += len;
            if (code == QLatin1String("YYYY"))
                year = number;
            else if (code == QLatin1String("YY"))
                year = 2000 + number;
            else if (code == QLatin1String("MM"))
                month = number;
            else if (code == QLatin1String("DD"))
                day = number;
            else if (code.startsWith(QLatin1String("HH")))
                hour = number;
            else if (code == QLatin1String("MI"))
                minute = number;
            else if (code == QLatin1String("SS"))
                second = number;
            i += code.size();
        } else {
            if (pos < s.size() && !s[pos].isDigit())
                ++pos;
            ++i;
        }
    }
    if (pos != s.size())
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString canonicalDateTime(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> parseCanonicalDateTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

double monthsBetween(const QDateTime& first, const QDateTime& second)
{
    const QDate a = first.date();
    const QDate b = second.date();
    const int months = (a.year() - b.year()) * 12 + (a.month() - b.month());
    const bool bothMonthEnds = a.day() == a.daysInMonth() && b.day() == b.daysInMonth();
    if (a.day() == b.day() || bothMonthEnds)
        return months;
    const double secondsA = first.time().msecsSinceStartOfDay() / 1000.0;
    const double secondsB = second.time().msecsSinceStartOfDay() / 1000.0;
    return months + (a.day() - b.day()) / 31.0 + (secondsA - secondsB) / (86400.0 * 31.0);
}

QDateTime addMonths(const QDateTime& value, int months)
{
    const QDate d = value.date();
    QDate shifted = QDate(d.year(), d.month(), 1).addMonths(months);
    const int day =
        d.day() == d.daysInMonth() ? shifted.daysInMonth() : std::min(d.day(), shifted.daysInMonth());
    shifted.setDate(shifted.year(), shifted.month(), day);
    return QDateTime(shifted, value.time());
}

} // namespace mirvo::db::oracle
