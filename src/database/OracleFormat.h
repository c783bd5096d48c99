#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Oracle's number and date masks, for engines that do not speak them natively.
namespace mirvo::db::oracle {

// Decimal and group characters of 'NLS_NUMERIC_CHARACTERS=''xy''' (x decimal, y group).
struct NumericCharacters
{
    QChar decimal = QLatin1Char(',');
    QChar group = QLatin1Char('.');
};

// The suite's session default: Brazilian separators.
NumericCharacters defaultNumericCharacters();

// Parses the third argument of TO_CHAR; nullopt when it is not a valid NLS_NUMERIC_CHARACTERS setting.
std::optional<NumericCharacters> parseNumericCharacters(const QString& nlsParameter);

// TO_CHAR(number, mask): masks of 9 0 G D , . with an optional FM prefix and quoted literal text. A
// number that does not fit gives '#' characters, as Oracle does. An empty mask gives the plain number.
QString formatNumber(double value, const QString& mask, NumericCharacters characters);

// The language of month and day names (NLS_DATE_LANGUAGE). The suite's sessions are Brazilian.
enum class DateLanguage
{
    BrazilianPortuguese,
    American,
};
DateLanguage defaultDateLanguage();
// "NLS_DATE_LANGUAGE = X" or the plain name X (BRAZILIAN PORTUGUESE, PORTUGUESE, AMERICAN, ENGLISH).
std::optional<DateLanguage> parseDateLanguage(const QString& setting);

// TO_CHAR(date, mask): the year, month, day, week, hour, minute and second elements, spelled month and
// day names, AM/PM, FM (which switches fill mode on and off), quoted literal text. Weeks begin on Sunday
// (the Brazilian territory).
QString formatDate(const QDateTime& value, const QString& mask,
                   DateLanguage language = DateLanguage::BrazilianPortuguese);

// TO_DATE(text, mask) with the numeric elements and AM/PM; a text shorter than its mask leaves the rest at
// its defaults: the current year and month, the first day, midnight. nullopt when the text does not match.
std::optional<QDateTime> parseDate(const QString& text, const QString& mask,
                                   const QDate& today = QDate::currentDate());

// TRUNC(date, unit); nullopt for a unit Oracle does not know.
std::optional<QDateTime> truncateDate(const QDateTime& value, const QString& unit);

// TRUNC(number, places) on the decimal value, not on its binary neighbour.
double truncateDecimal(double value, int places);

// The canonical text of a date-time stored by the embedded engine: "yyyy-MM-dd HH:mm:ss".
QString canonicalDateTime(const QDateTime& value);
// Reads the canonical text back; also accepts "yyyy-MM-dd" and ISO forms with 'T' and milliseconds.
std::optional<QDateTime> parseCanonicalDateTime(const QString& text);

// MONTHS_BETWEEN: whole months when the days match or both are month ends, else 31-day fractions.
double monthsBetween(const QDateTime& first, const QDateTime& second);

// ADD_MONTHS: a month end stays a month end.
QDateTime addMonths(const QDateTime& value, int months);

} // namespace mirvo::db::oracle
