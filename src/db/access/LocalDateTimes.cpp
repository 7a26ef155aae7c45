/*
 * Builds local QDateTime values from a date and a time, caching the zone offset of the last day
 * seen. On a day with one offset it skips Qt's per-value zone lookup, and when the caller's
 * previous value has that offset it refills that value in place.
 */
#include "LocalDateTimes.h"

QDateTime LocalDateTimes::make(const QDate &date, const QTime &time, QDateTime *reuse)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime(date, time, Qt::LocalTime);
    const qint64 day = date.toJulianDay();
    if (day != m_day) {
        const QDateTime first(date, QTime(0, 0), Qt::LocalTime);
        const QDateTime last(date, QTime(23, 59), Qt::LocalTime);
        m_day = day;
        m_dayChanges = !first.isValid() || !last.isValid() || first.offsetFromUtc() != last.offsetFromUtc();
        m_offset = first.offsetFromUtc();
    }
    if (m_dayChanges)
        return QDateTime(date, time, Qt::LocalTime);
    if (!reuse)
        return QDateTime(date, time, Qt::OffsetFromUTC, m_offset);
    if (!reuse->isValid() || reuse->offsetFromUtc() != m_offset) {
        *reuse = QDateTime(date, time, Qt::OffsetFromUTC, m_offset);
        return *reuse;
    }
    constexpr qint64 EpochDay = 2440588; // 1970-01-01
    constexpr qint64 MsecsPerDay = 86400000;
    // Example: 1970-01-02 at 00:00 with an offset of 3600 gives 1 × 86400000 + 0 − 3600000 =
    // 82800000 ms since the epoch.
    reuse->setMSecsSinceEpoch((day - EpochDay) * MsecsPerDay + time.msecsSinceStartOfDay() - m_offset * 1000LL);
    return *reuse;
}
