/*
 * Gives the session's database clock: a fixed time if tests set one, otherwise the current time
 * shifted by an offset.
 */
#include "database/SessionState.h"

namespace mirvo::db {

QDateTime SessionState::now() const
{
    // A fixed clock ignores clockOffsetSeconds.
    QDateTime value = fixedClock ? *fixedClock : QDateTime::currentDateTime().addSecs(clockOffsetSeconds);
    const QTime t = value.time();
    // Drops milliseconds, so 10:15:30.750 becomes 10:15:30.
    value.setTime(QTime(t.hour(), t.minute(), t.second()));
    return value;
}

} // namespace mirvo::db
