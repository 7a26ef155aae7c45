/*
 * Checks TkSystem's host name, login name and default directory against the running system, with
 * QStandardPaths switched to test mode first.
 */
#include "TkSystem.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestTkSystem : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so any path taken from QStandardPaths during the run is a test
    // location and not the user's real folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void computerNameIsTheHostName()
    {
        QVERIFY(!TkSystem::ComputerName().isEmpty());
        QCOMPARE(TkSystem::ComputerName(), QSysInfo::machineHostName());
    }

    void loginNameComesFromTheEnvironmentFirst()
    {
        // A null result means USER was unset, and then it is left unset at the end.
        const QByteArray saved = qgetenv("USER");
        qputenv("USER", "operador");
        QCOMPARE(TkSystem::LoginName(), QStringLiteral("operador"));
        qunsetenv("USER");
        qunsetenv("LOGNAME");
        // With USER and LOGNAME both gone, a name must still be found.
        QVERIFY(!TkSystem::LoginName().isEmpty()); // from the password database
        if (!saved.isNull())
            qputenv("USER", saved);
    }

    void defaultDirectoryIsWritable()
    {
        const QString folder = TkSystem::DefaultDirectory();
        // The trailing slash lets callers append a file name directly.
        QVERIFY(folder.endsWith(QLatin1Char('/')));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFileInfo(folder).isWritable());
    }
};

QTEST_GUILESS_MAIN(TestTkSystem)
#include "tst_tksystem.moc"
