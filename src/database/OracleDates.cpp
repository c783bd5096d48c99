/*
 * Gives Oracle-style date masks. formatDate writes a date and time by scanning the mask for
 * elements, longest code first. parseDate reads text back under a mask and accepts only numeric
 * and meridian elements. truncateDate rounds a timestamp down to a named unit. Month and day names
 * come from a Portuguese or an English table chosen by DateLanguage, which parseDateLanguage
 * derives from a language setting.
 */
#include "database/OracleDayTime.h"
#include "database/OracleFormat.h"

#include <QStringList>
#include <array>

namespace mirvo::db::oracle {

namespace {

// Name tables in uppercase, indexed by month - 1 and by the day of week with Sunday as 0.
struct Names
{
    std::array<const char*, 12> months;
    std::array<const char*, 12> shortMonths;
    std::array<const char*, 7> days; // Sunday first
    std::array<const char*, 7> shortDays;
};

// Any language other than American gets the Portuguese names.
const Names& namesOf(DateLanguage language)
{
    static const Names portuguese{
        {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO", "SETEMBRO", "OUTUBRO",
         "NOVEMBRO", "DEZEMBRO"},
        {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"},
        {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"},
        {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"}};
    static const Names english{
        {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER", "OCTOBER",
         "NOVEMBER", "DECEMBER"},
        {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
        {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"},
        {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}};
    return language == DateLanguage::American ? english : portuguese;
}

// Counts characters after UTF-8 decoding, so accented names measure their letters and not their
// bytes. FEVEREIRO gives 9 for Portuguese months and SEGUNDA-FEIRA gives 13 for days.
template <size_t N> qsizetype longest(const std::array<const char*, N>& names)
{
    qsizetype width = 0;
    for (const char* n : names)
        width = std::max(width, QString::fromUtf8(n).size());
    return width;
}

// Longest codes first, so that HH24 wins over HH, MONTH over MON and DDD over DD.
const QStringList& elements()
{
    static const QStringList list{
        QStringLiteral("SSSSS"), QStringLiteral("HH24"), QStringLiteral("HH12"), QStringLiteral("MONTH"),
        QStringLiteral("YYYY"),  QStringLiteral("RRRR"), QStringLiteral("IYYY"), QStringLiteral("A.M."),
        QStringLiteral("P.M."),  QStringLiteral("DDD"),  QStringLiteral("DAY"),  QStringLiteral("YYY"),
        QStringLiteral("MON"),   QStringLiteral("HH"),   QStringLiteral("MI"),   QStringLiteral("SS"),
        QStringLiteral("MM"),    QStringLiteral("DD"),   QStringLiteral("DY"),   QStringLiteral("YY"),
        QStringLiteral("RR"),    QStringLiteral("AM"),   QStringLiteral("PM"),   QStringLiteral("IW"),
        QStringLiteral("WW"),    QStringLiteral("FM"),   QStringLiteral("FX"),   QStringLiteral("Q"),
        QStringLiteral("W"),     QStringLiteral("J"),    QStringLiteral("D"),    QStringLiteral("Y")};
    return list;
}

// The element at position i of the mask, as written there (its letter case matters), or empty.
QString elementAt(const QString& mask, qsizetype i)
{
    const QStringView rest = QStringView(mask).mid(i);
    for (const QString& e : elements())
        if (rest.startsWith(e, Qt::CaseInsensitive))
            return mask.mid(i, e.size());
    return {};
}

// A word starts after any character that is neither letter nor digit, so "SEGUNDA-FEIRA" becomes
// "Segunda-Feira".
QString initCap(const QString& upper)
{
    QString out = upper.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = !c.isLetterOrNumber();
    }
    return out;
}

// Spelled words follow the element's case: MONTH, Month, month.
QString cased(const QString& upper, const QString& element)
{
    // Lowercase first letter gives all lowercase. Otherwise a lowercase second letter gives
    // initial capitals, and anything else stays uppercase; "MOnth" stays uppercase.
    if (element[0].isLower())
        return upper.toLower();
    if (element.size() > 1 && element[1].isLower())
        return initCap(upper);
    return upper;
}

// With fill mode on there is no padding. Otherwise the value is zero-padded to width, so number(7,
// 2, false) gives "07". Wider values are never cut.
QString number(qint64 value, int width, bool fill)
{
    return fill ? QString::number(value) : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

DateLanguage defaultDateLanguage()
{
    return DateLanguage::BrazilianPortuguese;
}

// Accepts a bare language name or the NLS_DATE_LANGUAGE = 'name' form, with or without quotes,
// ignoring case and extra inner spaces. A key not followed by '=' or an unknown name gives
// nullopt.
std::optional<DateLanguage> parseDateLanguage(const QString& setting)
{
    QString name = setting.trimmed().toUpper();
    static const QString key = QStringLiteral("NLS_DATE_LANGUAGE");
    if (name.startsWith(key)) {
        name = name.mid(key.size()).trimmed();
        if (!name.startsWith(QLatin1Char('=')))
            return std::nullopt;
        name = name.mid(1).trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('\'')) && name.endsWith(QLatin1Char('\'')))
            name = name.mid(1, name.size() - 2).trimmed();
    }
    name = name.simplified();
    if (name == QLatin1String("BRAZILIAN PORTUGUESE") || name == QLatin1String("PORTUGUESE"))
        return DateLanguage::BrazilianPortuguese;
    if (name == QLatin1String("AMERICAN") || name == QLatin1String("ENGLISH"))
        return DateLanguage::American;
    return std::nullopt;
}

QString formatDate(const QDateTime& value, const QString& mask, DateLanguage language)
{
    return formatDate(value.date(), value.time(), mask, language);
}

// Text in double quotes is copied without its quotes, and an unclosed quote copies the rest of the
// mask. Any other character that starts no element is copied as it is. FX is accepted but changes
// nothing.
QString formatDate(const QDate& d, const QTime& t, const QString& mask, DateLanguage language)
{
    const Names& names = namesOf(language);
    const int dayOfWeek = d.dayOfWeek() % 7; // Sunday 0, as the Brazilian territory counts
    bool fill = false;
    QString out;
    for (qsizetype i = 0; i < mask.size();) {
        const QString e = elementAt(mask, i);
        if (e.isEmpty()) {
            if (mask[i] == QLatin1Char('"')) {
                const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
                out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
                i = end < 0 ? mask.size() : end + 1;
            } else {
                out += mask[i++];
            }
            continue;
        }
        i += e.size();
        const QString code = e.toUpper();
        if (code == QLatin1String("FM")) {
            fill = !fill; // FM switches fill mode for the rest of the mask
        } else if (code == QLatin1String("FX")) {
        } else if (code == QLatin1String("YYYY") || code == QLatin1String("RRRR")) {
            out += number(d.year(), 4, fill);
        } else if (code == QLatin1String("IYYY")) {
            int isoYear = 0;
            d.weekNumber(&isoYear);
            out += number(isoYear, 4, fill);
        } else if (code == QLatin1String("YYY")) {
            out += number(d.year() % 1000, 3, fill);
        } else if (code == QLatin1String("YY") || code == QLatin1String("RR")) {
            out += number(d.year() % 100, 2, fill);
        } else if (code == QLatin1String("Y")) {
            out += number(d.year() % 10, 1, fill);
        } else if (code == QLatin1String("MM")) {
            out += number(d.month(), 2, fill);
        } else if (code == QLatin1String("MONTH") || code == QLatin1String("DAY")) {
            const bool month = code == QLatin1String("MONTH");
            // In Portuguese, Monday under "Day" becomes "Segunda-Feira", cased by the mask's
            // spelling.
            QString name = cased(QString::fromUtf8(month ? names.months[static_cast<size_t>(d.month() - 1)]
                                                         : names.days[static_cast<size_t>(dayOfWeek)]),
                                 e);
            // Without FM, full names are padded with spaces to the longest name in the table.
            // Portuguese "DOMINGO" is padded to 13 characters so columns line up.
            if (!fill)
                name = name.leftJustified(month ? longest(names.months) : longest(names.days));
            out += name;
        } else if (code == QLatin1String("MON")) {
            out += cased(QString::fromUtf8(names.shortMonths[static_cast<size_t>(d.month() - 1)]), e);
        } else if (code == QLatin1String("DY")) {
            out += cased(QString::fromUtf8(names.shortDays[static_cast<size_t>(dayOfWeek)]), e);
        } else if (code == QLatin1String("DDD")) {
            out += number(d.dayOfYear(), 3, fill);
        } else if (code == QLatin1String("DD")) {
            out += number(d.day(), 2, fill);
        } else if (code == QLatin1String("D")) {
            // Gives 1 to 7 with Sunday as 1, and is never padded, whatever the fill mode.
            out += QString::number(dayOfWeek + 1);
        } else if (code == QLatin1String("HH24")) {
            out += number(t.hour(), 2, fill);
        } else if (code == QLatin1String("HH") || code == QLatin1String("HH12")) {
            // Hour 0 shows as 12 and hour 13 as 01.
            out += number(t.hour() % 12 == 0 ? 12 : t.hour() % 12, 2, fill);
        } else if (code == QLatin1String("MI")) {
            out += number(t.minute(), 2, fill);
        } else if (code == QLatin1String("SS")) {
            out += number(t.second(), 2, fill);
        } else if (code == QLatin1String("SSSSS")) {
            // Seconds since midnight, so 01:00:00 gives 03600.
            out += number(t.msecsSinceStartOfDay() / 1000, 5, fill);
        } else if (code == QLatin1String("AM") || code == QLatin1String("PM") ||
                   code == QLatin1String("A.M.") || code == QLatin1String("P.M.")) {
            QString meridian = t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            if (code.contains(QLatin1Char('.')))
                meridian = meridian.left(1) + QLatin1Char('.') + meridian.right(1) + QLatin1Char('.');
            // The meridian follows the case of the element's first letter, with dots kept when the
            // element has them.
            out += e[0].isLower() ? meridian.toLower() : meridian;
        } else if (code == QLatin1String("Q")) {
            // Quarter of the year: May gives (5 - 1) / 3 + 1 = 2.
            out += QString::number((d.month() - 1) / 3 + 1);
        } else if (code == QLatin1String("WW")) {
            // Weeks counted in 7-day blocks from 1 January, so day 8 is week 02. IW uses ISO weeks
            // instead.
            out += number((d.dayOfYear() - 1) / 7 + 1, 2, fill);
        } else if (code == QLatin1String("IW")) {
            out += number(d.weekNumber(), 2, fill);
        } else if (code == QLatin1String("W")) {
            // Week of the month in 7-day blocks from its first day: the 15th gives 3.
            out += QString::number((d.day() - 1) / 7 + 1);
        } else if (code == QLatin1String("J")) {
            out += number(d.toJulianDay(), 7, fill);
        }
    }
    return out;
}

// Fields the mask leaves out take defaults: the current year and month, day 1, and midnight.
// Scanning stops when the text runs out, so remaining mask elements are ignored, but text left
// over after the mask gives nullopt.
std::optional<QDateTime> parseDate(const QString& text, const QString& mask, const QDate& today)
{
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    bool twelveHour = false;
    std::optional<bool> afternoon;
    qsizetype pos = 0;
    const QString s = text.trimmed();
    for (qsizetype i = 0; i < mask.size() && pos < s.size();) {
        const QString e = elementAt(mask, i);
        if (e.isEmpty()) {
            if (mask[i] == QLatin1Char('"')) {
                const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
                // A quoted literal advances the text by its length without comparing the
                // characters.
                pos += (end < 0 ? mask.size() : end) - i - 1;
                i = end < 0 ? mask.size() : end + 1;
                continue;
            }
            // A separator in the mask skips one non-digit character of the text. If the text has a
            // digit there, nothing is skipped.
            if (!s[pos].isDigit())
                ++pos;
            ++i;
            continue;
        }
        i += e.size();
        const QString code = e.toUpper();
        if (code == QLatin1String("FM") || code == QLatin1String("FX"))
            continue;
        if (code == QLatin1String("AM") || code == QLatin1String("PM") || code == QLatin1String("A.M.") ||
            code == QLatin1String("P.M.")) {
            const QString dotted = s.mid(pos, 4).toUpper();
            const bool withDots = dotted == QLatin1String("A.M.") || dotted == QLatin1String("P.M.");
            const QString word = withDots ? dotted.left(1) + dotted.mid(2, 1) : s.mid(pos, 2).toUpper();
            if (word != QLatin1String("AM") && word != QLatin1String("PM"))
                return std::nullopt;
            afternoon = word == QLatin1String("PM");
            pos += withDots ? 4 : 2;
            continue;
        }
        static const QStringList numeric{
            QStringLiteral("YYYY"), QStringLiteral("RRRR"), QStringLiteral("YYY"), QStringLiteral("YY"),
            QStringLiteral("RR"),   QStringLiteral("Y"),    QStringLiteral("MM"),  QStringLiteral("DD"),
            QStringLiteral("HH24"), QStringLiteral("HH12"), QStringLiteral("HH"),  QStringLiteral("MI"),
            QStringLiteral("SS")};
        if (!numeric.contains(code))
            return std::nullopt; // names and week elements are not read back
        // Year codes read up to their own length in digits, and every other numeric code reads up
        // to 2. With "DD/MM/YYYY", the text "5/3/2024" gives DD 5, MM 3, YYYY 2024.
        const int width = code.startsWith(QLatin1Char('Y')) || code.startsWith(QLatin1Char('R'))
                              ? static_cast<int>(code.size())
                              : 2;
        qsizetype len = 0;
        while (len < width && pos + len < s.size() && s[pos + len].isDigit())
            ++len;
        if (len == 0)
            return std::nullopt;
        const int n = s.mid(pos, len).toInt();
        pos += len;
        const int century = today.year() / 100 * 100;
        if (code == QLatin1String("YYYY") || code == QLatin1String("RRRR"))
            year = len <= 2 && code == QLatin1String("RRRR") ? century + n : n;
        else if (code == QLatin1String("YYY"))
            year = today.year() / 1000 * 1000 + n;
        else if (code == QLatin1String("Y"))
            year = today.year() / 10 * 10 + n;
        else if (code == QLatin1String("YY"))
            year = century + n;
        else if (code == QLatin1String("RR")) {
            // RR: the year nearest the current one's half century
            const int current = today.year() % 100;
            // With today in 2024, n = 95 gives 2000 + 95 - 100 = 1995 and n = 10 gives 2010. With
            // today in 2060, n = 10 gives 2110.
            year = century + n + (n < 50 && current >= 50 ? 100 : 0) - (n >= 50 && current < 50 ? 100 : 0);
        } else if (code == QLatin1String("MM"))
            month = n;
        else if (code == QLatin1String("DD"))
            day = n;
        else if (code == QLatin1String("HH24"))
            hour = n;
        else if (code == QLatin1String("HH") || code == QLatin1String("HH12")) {
            // Twelve-hour values outside 1 to 12 give nullopt before any meridian is applied.
            if (n < 1 || n > 12)
                return std::nullopt;
            hour = n;
            twelveHour = true;
        } else if (code == QLatin1String("MI"))
            minute = n;
        else if (code == QLatin1String("SS"))
            second = n;
    }
    if (pos != s.size())
        return std::nullopt;
    if (twelveHour)
        hour = hour % 12 + (afternoon.value_or(false) ? 12 : 0);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // QDate and QTime reject impossible values, such as day 31 of February or HH24 25, so those
    // give nullopt.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// Returns midnight of the unit's start, or the start of the hour or minute. Any unit not listed
// gives nullopt.
std::optional<QDateTime> truncateDate(const QDateTime& value, const QString& unit)
{
    const QDate d = value.date();
    const QTime t = value.time();
    const QString u = unit.trimmed().toUpper();
    auto day = [](const QDate& date) { return QDateTime(date, QTime(0, 0)); };
    if (u == QLatin1String("DD") || u == QLatin1String("DDD") || u == QLatin1String("J"))
        return day(d);
    if (u == QLatin1String("HH") || u == QLatin1String("HH12") || u == QLatin1String("HH24"))
        return QDateTime(d, QTime(t.hour(), 0));
    if (u == QLatin1String("MI"))
        return QDateTime(d, QTime(t.hour(), t.minute()));
    if (u == QLatin1String("MM") || u == QLatin1String("MON") || u == QLatin1String("MONTH") ||
        u == QLatin1String("RM"))
        return day(QDate(d.year(), d.month(), 1));
    if (u == QLatin1String("Q"))
        return day(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1));
    static const QStringList years{QStringLiteral("Y"),    QStringLiteral("YY"),   QStringLiteral("YYY"),
                                   QStringLiteral("YYYY"), QStringLiteral("YEAR"), QStringLiteral("SYYYY"),
                                   QStringLiteral("SYEAR")};
    if (years.contains(u))
        return day(QDate(d.year(), 1, 1));
    // Qt numbers Monday as 1, so this goes back to the Monday of the same week.
    if (u == QLatin1String("IW"))
        return day(d.addDays(1 - d.dayOfWeek()));
    if (u == QLatin1String("D") || u == QLatin1String("DY") || u == QLatin1String("DAY"))
        return day(d.addDays(-(d.dayOfWeek() % 7))); // weeks start on Sunday
    // Returns the start of the 7-day block counted from 1 January: 10 January, day 10, goes back
    // to 8 January.
    if (u == QLatin1String("WW"))
        return day(QDate(d.year(), 1, 1).addDays((d.dayOfYear() - 1) / 7 * 7));
    // The same 7-day blocks, counted from the first of the month.
    if (u == QLatin1String("W"))
        return day(QDate(d.year(), d.month(), 1).addDays((d.day() - 1) / 7 * 7));
    static const QStringList isoYears{QStringLiteral("I"), QStringLiteral("IY"), QStringLiteral("IYY"),
                                      QStringLiteral("IYYY")};
    // The ISO year starts on the Monday of the week that contains 4 January of that ISO year,
    // found through weekNumber.
    if (isoYears.contains(u)) {
        int isoYear = 0;
        d.weekNumber(&isoYear);
        const QDate jan4(isoYear, 1, 4);
        return day(jan4.addDays(1 - jan4.dayOfWeek()));
    }
    return std::nullopt;
}

} // namespace mirvo::db::oracle
