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

    // The offsets are remembered for whole stretches between the zone's transitions; dates that
    // jump between years and seasons, in any order, must still land on Qt's instants, the days
    // around each change of the clocks included.
    void scatteredDatesSameAsLocalTime()
    {
        LocalDateTimes dates;
        QDateTime reused;
        quint32 seed = 12345;
        const auto next = [&seed](quint32 range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % range;
        };
        const QDate first(1940, 1, 1);
        for (int i = 0; i < 4000; ++i) {
            QDate date = first.addDays(next(120 * 366));
            if (i % 4 == 0) // a day near the last Sunday of March or October
                date = QDate(1980 + int(next(60)), next(2) ? 3 : 10, 24 + int(next(8)));
            const QTime time = QTime::fromMSecsSinceStartOfDay(int(next(86400)) * 1000);
            // The hour the clocks go back has two moments; which one local time means depends
            // on the C library's last conversion. The rows above cover it.
            const bool changes = QDateTime(date, QTime(0, 0), Qt::LocalTime).offsetFromUtc() !=
                                 QDateTime(date, QTime(23, 59, 59), Qt::LocalTime).offsetFromUtc();
            if (changes && time >= QTime(1, 0) && time < QTime(4, 0))
                continue;
            const QDateTime expected(date, time, Qt::LocalTime);
            const QDateTime made = dates.make(date, time, i % 2 ? &reused : nullptr);
            QVERIFY2(made == expected && made.toMSecsSinceEpoch() == expected.toMSecsSinceEpoch(),
                     qPrintable(expected.toString(Qt::ISODate) + QLatin1String(" made as ") +
                                made.toString(Qt::ISODate)));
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
