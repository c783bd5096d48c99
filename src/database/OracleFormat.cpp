/*
 * Implements Oracle's TO_CHAR number masks, TRUNC of numbers, the canonical date-time text, and
 * the MONTHS_BETWEEN and ADD_MONTHS arithmetic for engines that lack them. formatNumber first
 * hides quoted literal text behind private-use characters (withoutLiterals). formatWithoutLiterals
 * then lays out digits, separators, sign and fill mode, and withLiterals puts the literals back;
 * the literal list built by the first step is the only state these steps share.
 * parseCanonicalDayAndTime reads stored dates through a fixed-position fast path before a regular
 * expression, and parseCanonicalDateTime wraps its result in a QDateTime.
 */
#include "database/OracleFormat.h"
#include "database/OracleDayTime.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace mirvo::db::oracle {

NumericCharacters defaultNumericCharacters()
{
    // Both separators come from the member initialisers of NumericCharacters: decimal ',' and
    // group '.'.
    return {};
}

std::optional<NumericCharacters> parseNumericCharacters(const QString& nlsParameter)
{
    // The quotes must hold exactly two characters, the first the decimal and the second the group.
    // The keyword matches in any case, with blanks allowed around '=' and the whole setting, so
    // "nls_numeric_characters = ',.'" gives decimal ',' and group '.'.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*NLS_NUMERIC_CHARACTERS\\s*=\\s*'(.)(.)'\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(nlsParameter);
    // Equal characters would make the decimal and group marks indistinguishable, so ',,' is
    // rejected just like a malformed setting.
    if (!match.hasMatch() || match.captured(1) == match.captured(2))
        return std::nullopt;
    return NumericCharacters{match.captured(1)[0], match.captured(2)[0]};
}

namespace {

// Quoted literal text of a mask stands in it as one private-use character per literal while the mask is
// read, so that its letters and separators are not taken for elements.
constexpr char16_t kLiteralMark = 0xE000;

// Replaces each "..." run by the private-use character kLiteralMark + k, where k is the run's
// index in literals; runs are appended, so the caller starts with an empty list. An unterminated
// quote takes the rest of the mask as its literal. Example: 9"x"9 becomes 9, U+E000, 9 with
// literals [x].
QString withoutLiterals(const QString& mask, QStringList& literals)
{
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask[i] != QLatin1Char('"')) {
            out += mask[i];
            continue;
        }
        const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
        literals << mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
        out += QChar(static_cast<char16_t>(kLiteralMark + literals.size() - 1));
        // Jumps onto the closing quote, or past the end, so the loop's ++i resumes after it.
        i = end < 0 ? mask.size() : end;
    }
    return out;
}

// Reverses withoutLiterals: a character from kLiteralMark to kLiteralMark + size - 1 expands to
// its literal. Everything else passes through, including private-use characters beyond the list.
QString withLiterals(const QString& text, const QStringList& literals)
{
    QString out;
    for (QChar c : text) {
        const int index = c.unicode() - kLiteralMark;
        if (index >= 0 && index < literals.size())
            out += literals[index];
        else
            out += c;
    }
    return out;
}

QString formatWithoutLiterals(double value, QString mask, qsizetype overflowWidth,
                              NumericCharacters characters);

} // namespace

QString formatNumber(double value, const QString& rawMask, NumericCharacters characters)
{
    QString mask = rawMask;
    if (mask.startsWith(QLatin1String("FM"), Qt::CaseInsensitive) && mask.size() > 2)
        mask = mask.mid(2);
    // The '#' overflow text is one wider than the mask without its FM prefix, counting literal
    // quotes and text too: "9999" overflows to five '#'.
    const qsizetype overflowWidth = mask.size() + 1;
    QStringList literals;
    // The raw mask goes on with FM still in it; formatWithoutLiterals removes the prefix itself
    // and switches fill mode on.
    const QString text =
        formatWithoutLiterals(value, withoutLiterals(rawMask, literals), overflowWidth, characters);
    return withLiterals(text, literals);
}

double truncateDecimal(double value, int places)
{
    // Infinity and NaN have no decimal digits to cut and are returned as given.
    if (!std::isfinite(value))
        return value;
    // The shortest text that reads back as the same double is the decimal value meant.
    QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    // Truncation cuts characters of the absolute value's text instead of multiplying by powers of
    // ten; the sign is restored at the end.
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = text.size();
    if (places >= 0) {
        // Keeps the point and `places` digits after it, or drops the point for zero places: 2.675
        // with 2 becomes "2.67". A shorter fraction is kept whole.
        text.truncate(std::min(text.size(), point + (places > 0 ? places + 1 : 0)));
    } else {
        // Negative places zero the last -places integer digits: 123.4 with -1 gives "123", then
        // "120"; with -5 every digit becomes zero.
        text.truncate(point);
        for (qsizetype i = std::max<qsizetype>(0, point + places); i < point; ++i)
            text[i] = QLatin1Char('0');
    }
    const double truncated = text.toDouble();
    return value < 0 ? -truncated : truncated;
}

namespace {

QString formatWithoutLiterals(double value, QString mask, qsizetype overflowWidth,
                              NumericCharacters characters)
{
    bool fillMode = false;
    if (mask.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        fillMode = true;
        mask = mask.mid(2);
    }
    // An empty mask, including a bare FM, prints up to ten decimals. Trailing zeros, a bare point
    // and the zero before the point are dropped, and the configured decimal character is used: 0.5
    // gives ",5", -0.25 gives "-,25", 3.0 gives "3".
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
    // Only the first 'D' or '.' counts as the marker, in either case; any later one stays in
    // fractionMask as an ordinary character.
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
    // Counts the digit positions before the marker; more integer digits than this is an overflow.
    int integerSlots = 0;
    for (QChar c : integerMask)
        if (c == QLatin1Char('9') || c == QLatin1Char('0'))
            ++integerSlots;

    const bool negative = value < 0;
    const double scale = std::pow(10.0, fractionDigits);
    // Round half away from zero on the decimal value, not on its binary neighbour.
    const double scaled = std::round(std::fabs(value) * scale * (1.0 + 1e-15));
    // The value becomes one integer holding every kept digit: 12.5 with "999.99" scales to 1250,
    // which is split below into "12" and "50".
    const QString digits = QString::number(scaled, 'f', 0);
    QString integerDigits =
        digits.size() > fractionDigits ? digits.left(digits.size() - fractionDigits) : QString();
    // A value below one has fewer digits than places, so the fraction is left-padded: 0.05 at two
    // places scales to 5 and becomes "05", with an empty integer part.
    QString fractionText = digits.right(std::min<qsizetype>(fractionDigits, digits.size()));
    while (fractionText.size() < fractionDigits)
        fractionText.prepend(QLatin1Char('0'));
    // A zero integer part prints nothing, so 0.5 with "99.9" shows only ".5" after blanks unless
    // the mask has a '0'.
    if (integerDigits == QLatin1String("0") || integerDigits.isEmpty())
        integerDigits.clear();
    // Without decimal places a zero integer part still shows its units digit.
    if (integerDigits.isEmpty() && fractionDigits == 0 && integerSlots > 0)
        integerDigits = QStringLiteral("0");

    // Overflow replaces the whole result, literals included: 1234 with "999" has four digits for
    // three slots.
    if (integerDigits.size() > integerSlots)
        return QString(overflowWidth, QLatin1Char('#'));

    // Integer part, right to left.
    QString integerOut;
    qsizetype digitIndex = integerDigits.size() - 1;
    int firstZeroSlot = -1; // slots counted from the right; a '0' forces zeros from there leftwards to it
    {
        // Scanning leftwards, the last '0' found is the leftmost one, so firstZeroSlot ends as the
        // highest slot to zero-fill. "0999" gives 4 and prints 5 as "0005"; "9099" gives 3 and
        // prints " 005".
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
    // Fills the integer mask from its right end: digits while they last, then '0' up to
    // firstZeroSlot, then blanks, so the output keeps the mask's width.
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
            // A separator shows only when a digit or forced zero is still to its left; otherwise
            // it becomes a blank. With "9G999", 12 gives "   12" and 1234 gives "1.234" with group
            // '.'.
            const bool moreDigits = digitIndex >= 0 || slot < firstZeroSlot;
            // Only G follows the NumericCharacters setting; a ',' written in the mask is always a
            // comma.
            const QChar separator = c == QLatin1Char('G') ? characters.group : QLatin1Char(',');
            integerOut.prepend(moreDigits ? separator : QLatin1Char(' '));
        } else {
            // Other characters, literal marks among them, are copied as they stand.
            integerOut.prepend(integerMask[i]);
        }
    }
    Q_UNUSED(printed)

    QString out = integerOut;
    if (decimalAt >= 0) {
        // Likewise 'D' uses the configured decimal character, while '.' stays a point.
        const QChar marker =
            mask[decimalAt].toUpper() == QLatin1Char('D') ? characters.decimal : QLatin1Char('.');
        out += marker;
        int fractionIndex = 0;
        // fractionText has exactly fractionDigits characters, one per '9' or '0' here, so the
        // index stays in range.
        for (QChar c : fractionMask) {
            if (c == QLatin1Char('9') || c == QLatin1Char('0'))
                out += fractionText[fractionIndex++];
            else
                out += c;
        }
        if (fillMode) {
            // FM drops the trailing zeros that '9' positions would show.
            qsizetype keep = out.size();
            // Scans back only over trailing '9' positions that hold zeros, stopping at a '0'
            // position or a nonzero digit. For 1.5, "FM9.990" keeps "1.500" and "FM9.999" gives
            // "1.5".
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
    // A value that rounds to zero gets no minus: -0.001 with "9.99" prints "  .00".
    out.insert(firstNonBlank, negative && scaled != 0 ? QLatin1Char('-') : QLatin1Char(' '));
    // Fill mode then removes the padding blanks and the sign blank.
    if (fillMode)
        out = out.trimmed();
    return out;
}

} // namespace

// Keeps whole seconds only; milliseconds and the zone are not part of the text.
QString canonicalDateTime(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// The number of the digits at [from, from + count) of a text, or -1 where one of them is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

std::optional<std::pair<QDate, QTime>> parseCanonicalDayAndTime(const QString& text)
{
    // Nearly every value is the engine's own canonical text, read here for each row of a list.
    const QStringView v(text);
    // The exact 19-character form, or its 10-character date, is checked by separator positions and
    // digit fields without a regular expression. A field that is not all digits falls through to
    // the general pattern.
    const bool canonical =
        v.size() == 19 && v[4] == u'-' && v[7] == u'-' && v[10] == u' ' && v[13] == u':' && v[16] == u':';
    if (canonical || (v.size() == 10 && v[4] == u'-' && v[7] == u'-')) {
        // A date-only text gets zeros for hour, minute and second, which is midnight.
        const int fields[] = {digitsAt(v, 0, 4),
                              digitsAt(v, 5, 2),
                              digitsAt(v, 8, 2),
                              canonical ? digitsAt(v, 11, 2) : 0,
                              canonical ? digitsAt(v, 14, 2) : 0,
                              canonical ? digitsAt(v, 17, 2) : 0};
        if (std::none_of(std::begin(fields), std::end(fields), [](int f) { return f < 0; })) {
            const QDate date(fields[0], fields[1], fields[2]);
            const QTime time(fields[3], fields[4], fields[5]);
            // A well-formed but impossible value, such as month 13 or hour 24, is rejected here
            // without trying the pattern.
            if (!date.isValid() || !time.isValid())
                return std::nullopt;
            return std::make_pair(date, time);
        }
    }
    // The general form also allows surrounding blanks, 'T' as the separator, a time without
    // seconds, and a fraction of a second, which is matched and discarded.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Missing time groups capture empty strings whose toInt() is 0, so a bare date or a time
    // without seconds fills in zeros.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return std::make_pair(date, time);
}

std::optional<QDateTime> parseCanonicalDateTime(const QString& text)
{
    const auto parts = parseCanonicalDayAndTime(text);
    if (!parts)
        return std::nullopt;
    // QDateTime(date, time) places the result in local time.
    return QDateTime(parts->first, parts->second);
}

double monthsBetween(const QDateTime& first, const QDateTime& second)
{
    const QDate a = first.date();
    const QDate b = second.date();
    // Counts whole calendar months first; day and time differences then add a fraction of a fixed
    // 31-day month.
    const int months = (a.year() - b.year()) * 12 + (a.month() - b.month());
    // The last day of month 2 and the last day of month 1 are both month ends, so they are exactly
    // one month apart even though their day numbers differ.
    const bool bothMonthEnds = a.day() == a.daysInMonth() && b.day() == b.daysInMonth();
    if (a.day() == b.day() || bothMonthEnds)
        return months;
    const double secondsA = first.time().msecsSinceStartOfDay() / 1000.0;
    const double secondsB = second.time().msecsSinceStartOfDay() / 1000.0;
    // Example: day 15 against day 10 of the same month at equal times gives 5/31, about 0.161. The
    // time of day counts only in this branch.
    return months + (a.day() - b.day()) / 31.0 + (secondsA - secondsB) / (86400.0 * 31.0);
}

QDateTime addMonths(const QDateTime& value, int months)
{
    const QDate d = value.date();
    // Shifting from day 1 keeps QDate::addMonths from clamping the day; the real day is chosen
    // afterwards.
    QDate shifted = QDate(d.year(), d.month(), 1).addMonths(months);
    // A month end maps to the target's month end, so day 30 of a 30-day month becomes day 31 of a
    // 31-day one. Other days are clamped, so day 31 moved into a 30-day month becomes 30.
    const int day =
        d.day() == d.daysInMonth() ? shifted.daysInMonth() : std::min(d.day(), shifted.daysInMonth());
    shifted.setDate(shifted.year(), shifted.month(), day);
    return QDateTime(shifted, value.time());
}

} // namespace mirvo::db::oracle
