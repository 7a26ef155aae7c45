/*
 * Checks three shell helpers with data-driven cases. ExisteArchivo must accept a file path, with
 * or without quotes, and reject a folder, a missing file and empty text. esperaMilisegundos must
 * give the wait in milliseconds that ends on a whole second. Esperar must let queued events run
 * while it waits.
 */
#include "ShellHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestShellHelpers : public QObject
{
    Q_OBJECT

private slots:
    void existeArchivo_data();
    void existeArchivo();
    void esperaUntilTheWholeSecond_data();
    void esperaUntilTheWholeSecond();
    void esperarKeepsEventsFlowing();
};

void TestShellHelpers::existeArchivo_data()
{
    QTest::addColumn<QString>("path"); // "@" stands for the temporary folder
    QTest::addColumn<bool>("expected");

    QTest::newRow("file") << "@/a.txt" << true;
    QTest::newRow("quoted file") << "\"@/a.txt\"" << true;
    QTest::newRow("quotes inside") << "@/\"a.txt\"" << true;
    QTest::newRow("folder") << "@" << false;
    QTest::newRow("missing") << "@/b.txt" << false;
    QTest::newRow("empty") << "" << false;
}

void TestShellHelpers::existeArchivo()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    QFile a(dir.filePath("a.txt"));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.close();
    // Every '@' becomes the temporary folder's path. The folder and a.txt are made afresh for each
    // row, so the rows do not depend on each other.
    QCOMPARE(ExisteArchivo(path.replace(QLatin1Char('@'), dir.path())), expected);
}

void TestShellHelpers::esperaUntilTheWholeSecond_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("segundos");
    QTest::addColumn<qint64>("expected");

    // The wait is segundos × 1000 minus the milliseconds already past in the current second: 3000
    // − 300 = 2700, which ends at 10:01:01.000.
    QTest::newRow("at second 58.3, three seconds") << QTime(10, 0, 58, 300) << 3 << qint64(2700);
    QTest::newRow("on a whole second") << QTime(10, 0, 5) << 3 << qint64(3000);
    // 1000 − 999 = 1 ms, ending exactly at 11:00:00.000.
    QTest::newRow("across the hour") << QTime(10, 59, 59, 999) << 1 << qint64(1);
    QTest::newRow("zero") << QTime(10, 0, 5, 500) << 0 << qint64(0);
    QTest::newRow("negative") << QTime(10, 0, 5, 500) << -2 << qint64(0);
}

void TestShellHelpers::esperaUntilTheWholeSecond()
{
    QFETCH(QTime, now);
    QFETCH(int, segundos);
    QFETCH(qint64, expected);
    // The date is fixed, so only the time of day varies between rows.
    QCOMPARE(ShellHelpers::esperaMilisegundos(QDateTime(QDate(2024, 3, 5), now), qint16(segundos)), expected);
}

void TestShellHelpers::esperarKeepsEventsFlowing()
{
    bool delivered = false;
    // A zero-delay single shot runs only when the event loop is processed, so `delivered` being
    // true shows that Esperar pumps events during its one-second wait.
    QTimer::singleShot(0, this, [&] { delivered = true; });
    Esperar(1);
    QVERIFY(delivered);
}

QTEST_MAIN(TestShellHelpers)
#include "tst_shellhelpers.moc"
