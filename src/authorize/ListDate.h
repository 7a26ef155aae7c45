#pragma once

#include <QDate>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QTime>
#include <QVariant>

#include <limits>

// A date of the request list as the database gave it: its day and time as read (the list shows
// and sorts the local time, whatever zone the value carried), and how it came. Three machine
// words, and no allocation unless the database gave a text, so a list of hundreds of thousands of
// requests holds no QDateTime and no date text per row: the text is made when a row is shown.
class ListDate
{
public:
    ListDate() = default;
    // A date and time as a database's date-time value holds it.
    ListDate(const QDate &day, const QTime &time);

    // A database value: a date and time, a date alone, or anything else, shown as its text and
    // sorted by the moment it names in one of the patterns the suite writes (none if it names none).
    static ListDate fromValue(const QVariant &value);

    // A moment the list can sort by. The time alone of a date-time column is dated 30/12/1899.
    bool isValid() const { return m_day != NoDay && m_msecs >= 0; }
    QDate day() const { return m_day == NoDay ? QDate() : QDate::fromJulianDay(m_day); }
    QTime time() const { return m_msecs < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(m_msecs); }
    void setDay(const QDate &day) { m_day = dayNumber(day); }

    // As the list shows it: day/month/year, with the time ("dd/mm/yy hh:mm") when there is one,
    // a time alone as a time; a text as it came.
    QString text() const;

private:
    enum Form : quint8 { None, Moment, Day, Text };
    // Days as Julian day numbers in 32 bits: every date a database holds (years 1 to 9999) and far
    // more. A date beyond is kept as its text.
    static constexpr qint32 NoDay = std::numeric_limits<qint32>::min();
    static qint32 dayNumber(const QDate &day);
    struct Said : QSharedData
    {
        QString text;
    };
    static ListDate ofText(const QString &text);

    qint32 m_day = NoDay;
    qint32 m_msecs = -1; // since the start of the day
    Form m_form = None;
    QExplicitlySharedDataPointer<const Said> m_said; // only what a value that was no date said
};
Q_DECLARE_TYPEINFO(ListDate, Q_RELOCATABLE_TYPE);
