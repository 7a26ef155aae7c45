#pragma once

#include <QDateTime>
#include <vector>

// Local dates and times made from their parts, for readers of many rows. A QDateTime built in
// local time asks the C library for the zone on every call, and the C library, with TZ unset,
// looks at the zone file again each time: that dominated reading large results. The zone's
// offset is looked up once for each stretch between two of its transitions (summer and winter
// time), so the cost does not depend on how the dates come: grouped by day or scattered over
// years. A day on which the offset changes is left to Qt value by value. The values are the same
// instants as local-time ones.
class LocalDateTimes
{
public:
    // `reuse`, when given, is the value handed out last for the same column: its storage is
    // refilled when the reader has let go of it (a value still held elsewhere is never touched).
    QDateTime make(const QDate &date, const QTime &time, QDateTime *reuse = nullptr);

private:
    // Local days [firstDay, endDay) (Julian day numbers) that lie wholly at one offset, or one
    // day on which the offset changes (changes true).
    struct Stretch
    {
        qint64 firstDay;
        qint64 endDay;
        int offset;
        bool changes;
    };
    const Stretch &stretchOf(qint64 day, const QDate &date);
    Stretch learn(qint64 day, const QDate &date) const;

    std::vector<Stretch> m_stretches; // ordered by firstDay, never overlapping
    size_t m_last = 0;                // the stretch found last: most reads stay in it
};
