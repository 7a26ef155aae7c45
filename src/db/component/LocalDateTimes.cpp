#include "LocalDateTimes.h"

#include <QTimeZone>
#include <algorithm>
#include <limits>

namespace {

constexpr qint64 EpochDay = 2440588; // 1970-01-01
constexpr qint64 MsecsPerDay = 86400000;
// A bound on what is remembered: a reader of dates spread over centuries still uses little memory.
constexpr size_t MaxStretches = 4096;

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

QDateTime LocalDateTimes::make(const QDate &date, const QTime &time, QDateTime *reuse)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime(date, time, Qt::LocalTime);
    const qint64 day = date.toJulianDay();
    const Stretch &s = stretchOf(day, date);
    if (s.changes)
        return QDateTime(date, time, Qt::LocalTime);
    const int offset = s.offset;
    if (!reuse)
        return QDateTime(date, time, Qt::OffsetFromUTC, offset);
    if (!reuse->isValid() || reuse->timeSpec() != Qt::OffsetFromUTC) {
        *reuse = QDateTime(date, time, Qt::OffsetFromUTC, offset);
        return *reuse;
    }
    // Summer and winter dates in turn change the offset of the same storage.
    if (reuse->offsetFromUtc() != offset)
        reuse->setOffsetFromUtc(offset);
    reuse->setMSecsSinceEpoch((day - EpochDay) * MsecsPerDay + time.msecsSinceStartOfDay() - offset * 1000LL);
    return *reuse;
}

const LocalDateTimes::Stretch &LocalDateTimes::stretchOf(qint64 day, const QDate &date)
{
    if (m_last < m_stretches.size()) {
        const Stretch &s = m_stretches[m_last];
        if (day >= s.firstDay && day < s.endDay)
            return s;
    }
    auto it = std::upper_bound(m_stretches.begin(), m_stretches.end(), day,
                               [](qint64 d, const Stretch &s) { return d < s.firstDay; });
    if (it != m_stretches.begin() && day < std::prev(it)->endDay) {
        m_last = size_t(std::prev(it) - m_stretches.begin());
        return *std::prev(it);
    }
    if (m_stretches.size() >= MaxStretches) {
        m_stretches.clear();
        it = m_stretches.end();
    }
    Stretch s = learn(day, date);
    // What was learnt never overlaps a stretch already known, but is cut to the gap it falls in.
    if (it != m_stretches.begin())
        s.firstDay = std::max(s.firstDay, std::prev(it)->endDay);
    if (it != m_stretches.end())
        s.endDay = std::min(s.endDay, it->firstDay);
    it = m_stretches.insert(it, s);
    m_last = size_t(it - m_stretches.begin());
    return *it;
}

LocalDateTimes::Stretch LocalDateTimes::learn(qint64 day, const QDate &date) const
{
    // The C library decides what local time is; the zone's transitions only say how far its
    // answer holds, and they are checked against it at both ends of the stretch.
    const auto offsetAt = [](const QDate &d, QTime t, bool &valid) {
        const QDateTime local(d, t, Qt::LocalTime);
        valid = valid && local.isValid();
        return local.offsetFromUtc();
    };
    bool valid = true;
    const int offset = offsetAt(date, QTime(0, 0), valid);
    const int dayEnd = offsetAt(date, QTime(23, 59, 59), valid);
    // The C library settles an ambiguous local time (the hour the clocks go back) by its last
    // conversion, so every lookup here ends on the day's start, as Qt's own conversion of that
    // day's values did before: the earlier of the two moments.
    const auto endOnDayStart = [&] {
        bool ignored = true;
        offsetAt(date, QTime(0, 0), ignored);
    };
    if (!valid || offset != dayEnd) {
        endOnDayStart();
        return {day, day + 1, 0, true};
    }
    Stretch one{day, day + 1, offset, false};

    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime noon(date, QTime(12, 0), Qt::OffsetFromUTC, offset);
    if (!zone.isValid() || zone.offsetFromUtc(noon) != offset) {
        endOnDayStart();
        return one;
    }
    const QTimeZone::OffsetData before = zone.previousTransition(noon);
    const QTimeZone::OffsetData after = zone.nextTransition(noon);
    constexpr qint64 Min = std::numeric_limits<qint64>::min() / 4,
                     Max = std::numeric_limits<qint64>::max() / 4;
    const qint64 fromUtc = before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch() : Min;
    const qint64 toUtc = after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch() : Max;
    // Days whose local midnight comes at or after the last transition, and whose end comes
    // before the next one.
    const qint64 local = offset * 1000LL;
    Stretch s{EpochDay - floorDiv(-(fromUtc + local), MsecsPerDay),
              EpochDay + floorDiv(toUtc + local, MsecsPerDay), offset, false};
    s.firstDay = std::max(s.firstDay, day - 200 * 366);
    s.endDay = std::min(s.endDay, day + 200 * 366);
    if (day < s.firstDay || day >= s.endDay) {
        endOnDayStart();
        return one;
    }
    bool agree = true;
    for (qint64 end : {s.firstDay, s.endDay - 1}) {
        const QDate d = QDate::fromJulianDay(end);
        agree = agree && offsetAt(d, QTime(0, 0), agree) == offset &&
                offsetAt(d, QTime(23, 59, 59), agree) == offset;
    }
    endOnDayStart();
    return agree ? s : one;
}
