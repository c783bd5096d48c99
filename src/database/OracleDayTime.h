#pragma once

#include "database/OracleFormat.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <utility>

// Dates as a day and a time of day, for the compatibility functions that only read or print their
// fields: placing a date in the local time zone asks the system for the zone's rules each time.
namespace mirvo::db::oracle {

// TO_CHAR(date, mask) of a day and a time of day.
QString formatDate(const QDate& day, const QTime& time, const QString& mask,
                   DateLanguage language = DateLanguage::BrazilianPortuguese);

// The day and time of day of a canonical text (the forms parseCanonicalDateTime reads).
std::optional<std::pair<QDate, QTime>> parseCanonicalDayAndTime(const QString& text);

} // namespace mirvo::db::oracle
