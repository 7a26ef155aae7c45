#pragma once

#include <QDateTime>
#include <limits>

// Local dates and times made from their parts, for readers of many rows. A QDateTime built in
// local time asks the C library for the zone on every call, and the C library, with TZ unset,
// looks at the zone file again each time: that dominated reading large results. The zone's offset
// is looked up once per day, at the day's first and last minute; a day on which the offset
// changes is left to Qt value by value. The values are the same instants as local-time ones.
class LocalDateTimes
{
public:
    // `reuse`, when given, is the value handed out last for the same column: its storage is
    // refilled when the reader has let go of it (a value still held elsewhere is never touched).
    QDateTime make(const QDate &date, const QTime &time, QDateTime *reuse = nullptr);

private:
    qint64 m_day = std::numeric_limits<qint64>::min();
    int m_offset = 0;
    bool m_dayChanges = false;
};
