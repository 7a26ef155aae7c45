#include "LocalDateTimes.h"

#include <QFile>
#include <QTest>
#include <ctime>

// Local dates made with the zone offset looked up once per day must be the instants Qt gives for
// local time, also on the days the clocks change, and a value the reader keeps must not change
// when the next one is made. The zone is one with summer time, whatever the machine's is.
class TestLocalDateTimes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without the zone data (package tzdata) every zone reads as UTC and nothing here can be checked.
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Madrid")))
            QSKIP("No time-zone data in /usr/share/zoneinfo (install tzdata: scripts/deps)");
        qputenv("TZ", "Europe/Madrid");
        tzset();
        QCOMPARE(QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::LocalTime).offsetFromUtc(), 7200);
    }

    void sameInstantsAsLocalTime_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("winter") << QDate(2024, 1, 15) << QTime(8, 30, 5, 250);
        QTest::newRow("summer") << QDate(2024, 7, 1) << QTime(23, 59, 59, 999);
        QTest::newRow("midnight") << QDate(2024, 7, 2) << QTime(0, 0);
        QTest::newRow("clocks forward, before") << QDate(2024, 3, 31) << QTime(1, 59);
        QTest::newRow("clocks forward, after") << QDate(2024, 3, 31) << QTime(3, 0);
        QTest::newRow("clocks back, twice") << QDate(2024, 10, 27) << QTime(2, 30);
        QTest::newRow("clocks back, after") << QDate(2024, 10, 27) << QTime(12, 0);
        QTest::newRow("before 1970") << QDate(1965, 6, 1) << QTime(12, 0);
    }
    void sameInstantsAsLocalTime()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const QDateTime expected(date, time, Qt::LocalTime);
        LocalDateTimes dates;
        QDateTime reused;
        // Twice: the day's offset is looked up, then taken from what was looked up.
        for (int i = 0; i < 2; ++i) {
            const QDateTime made = dates.make(date, time, &reused);
            QCOMPARE(made, expected);
            QCOMPARE(made.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
            QCOMPARE(made.date(), expected.date());
            QCOMPARE(made.time(), expected.time());
            QCOMPARE(dates.make(date, time), expected);
        }
    }

    void keptValueDoesNotChange()
    {
        LocalDateTimes dates;
        QDateTime reused;
        const QDateTime kept = dates.make(QDate(2024, 7, 1), QTime(10, 0), &reused);
        const QDateTime next = dates.make(QDate(2024, 7, 1), QTime(11, 15), &reused);
        QCOMPARE(kept, QDateTime(QDate(2024, 7, 1), QTime(10, 0), Qt::LocalTime));
        QCOMPARE(next, QDateTime(QDate(2024, 7, 1), QTime(11, 15), Qt::LocalTime));
        const QDateTime winter = dates.make(QDate(2024, 1, 1), QTime(11, 15), &reused);
        QCOMPARE(winter, QDateTime(QDate(2024, 1, 1), QTime(11, 15), Qt::LocalTime));
        QCOMPARE(next.time(), QTime(11, 15));
    }
};

QTEST_GUILESS_MAIN(TestLocalDateTimes)
#include "tst_localdatetimes.moc"
