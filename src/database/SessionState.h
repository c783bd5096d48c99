#pragma once

#include "database/OracleFormat.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace mirvo::db {

// What the suite's database keeps per session: the user, the company set by SET_EMPRESA, and the
// clock that "SYSDATE" reads, and the language of spelled dates. Tests may fix the clock or shift it.
struct SessionState
{
    QString user;
    qint64 company = 0;
    std::optional<QDateTime> fixedClock;
    qint64 clockOffsetSeconds = 0;
    // NLS_DATE_LANGUAGE of the session: month and day names of TO_CHAR.
    oracle::DateLanguage dateLanguage = oracle::defaultDateLanguage();

    // The database clock, whole seconds like Oracle's DATE.
    QDateTime now() const;
};

} // namespace mirvo::db
