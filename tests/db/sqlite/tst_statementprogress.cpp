/*
 * Tests the progress handler that ProgressScope installs on a Connection, against a VENTAS
 * database whose table T holds the integers 1 to 50,000. Two statements load it: a descending sort
 * that must read every row before returning the first, and a search that returns its first row at
 * once and then scans the rest inside one fetch. The tests check when and how often the handler
 * runs, and that returning false stops the statement without a database error. They also check
 * that an exception from the handler reaches the caller and that any use of the connection from
 * inside the handler is refused. After each of these the connection must keep answering.
 */
#include "ProgressScope.h"
#include "SqliteProvider.h"
#include "SqliteTestDatabase.h"

#include <QElapsedTimer>
#include <stdexcept>

namespace {

// Rows whose key the engine only knows once it has read them all: ORDER BY over them sorts before
// the first row, as a large list does.
constexpr int Rows = 50000;
const QString Sorted = QStringLiteral("SELECT V FROM T ORDER BY V DESC");
// The first row at once, then a search over every other row that finds nothing: the engine works
// long inside one fetch.
const QString LongFetch = QStringLiteral("SELECT V FROM T WHERE V = 1 OR V * 2 < 0");

} // namespace

// The progress handler of a connection: called while the engine works on a statement, it may
// stop the statement (a distinct outcome, the connection usable afterwards), and nothing may use
// the connection from inside it.
class TestStatementProgress : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SqliteTestDatabase> m_data;
    std::unique_ptr<Connection> m_cn;

    // Shared after-check: the full table is still readable and a transaction opens and commits, so
    // a stop, a throw or a refused call left no statement or transaction hanging.
    void answersTheNextStatement()
    {
        Recordset rs = m_cn->execute(QStringLiteral("SELECT COUNT(*) FROM T"));
        QCOMPARE(rs.value(0).toInt(), Rows);
        m_cn->beginTrans();
        SqliteTestDatabase::run(*m_cn, QStringLiteral("UPDATE T SET V = V WHERE V = 1"));
        m_cn->commitTrans();
    }

private slots:
    void init()
    {
        m_data = std::make_unique<SqliteTestDatabase>();
        m_data->create(QStringLiteral("VENTAS"));
        m_cn = std::make_unique<Connection>();
        m_cn->open(SqliteTestDatabase::connectionString(QStringLiteral("VENTAS")));
        // T is filled through the provider's raw sqlite3 handle with a recursive CTE counting from
        // 1 up to Rows, all in one statement.
        sqlite3 *h = static_cast<SqliteProvider *>(m_cn->provider())->handle();
        QCOMPARE(sqlite3_exec(h,
                              QStringLiteral("CREATE TABLE T (V INTEGER); WITH RECURSIVE N(I) AS (SELECT 1 "
                                             "UNION ALL SELECT I + 1 FROM N WHERE I < %1) INSERT INTO T "
                                             "SELECT I FROM N")
                                  .arg(Rows)
                                  .toUtf8()
                                  .constData(),
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
    }

    void cleanup()
    {
        m_cn.reset();
        m_data.reset();
    }

    // beforeFirst tells whether the handler must already have run when open returns: true for the
    // sort, false for the search whose first row comes at once.
    void callsBackBeforeTheFirstRowAndBetweenRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("beforeFirst");
        QTest::newRow("sort before the first row") << Sorted << true;
        QTest::newRow("search inside a fetch") << LongFetch << false;
    }
    void callsBackBeforeTheFirstRowAndBetweenRows()
    {
        QFETCH(QString, sql);
        QFETCH(bool, beforeFirst);
        // shortest keeps the smallest gap between consecutive calls; the first call only starts
        // the timer, since there is no earlier call to measure from.
        int calls = 0;
        QElapsedTimer sinceLast;
        qint64 shortest = std::numeric_limits<qint64>::max();
        Recordset rs;
        {
            const ProgressScope scope(*m_cn, [&] {
                if (calls++ > 0)
                    shortest = qMin(shortest, sinceLast.nsecsElapsed());
                sinceLast.start();
                return true;
            });
            rs.open(sql, *m_cn);
            QCOMPARE(calls > 0, beforeFirst);
            // Sorted descending the first row is Rows, 50000; the search's first row is V = 1.
            QCOMPARE(rs.value(0).toInt(), beforeFirst ? Rows : 1);
            // The sort reads its second row, while the search scans the remaining rows and finds
            // nothing, so only the search reaches eof. By now the handler has run in either case.
            rs.moveNext();
            QVERIFY(calls > 0);
            QVERIFY(rs.eof() != beforeFirst);
        }
        // Every few milliseconds at most, whatever the engine's pace.
        if (calls > 1)
            QVERIFY(shortest >= qint64(SqliteProgress::IntervalMs) * 1000000);
        // Gone with its scope.
        const int before = calls;
        rs.close();
        // With a handler set the sort always calls back before its first row, so an unchanged
        // count shows none is set any longer.
        rs.open(Sorted, *m_cn);
        QCOMPARE(calls, before);
    }

    void stopsTheStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("before the first row") << Sorted;
        QTest::newRow("inside a fetch") << LongFetch;
    }
    // A handler returning false at once stops the statement whether it is still sorting in open or
    // scanning in moveNext; unlessStopped then returns false, hence the negation.
    void stopsTheStatement()
    {
        QFETCH(QString, sql);
        // Cleared first so the isEmpty check below sees only what the stop left.
        m_cn->errors().clear();
        Recordset rs;
        bool stopped = false;
        {
            const ProgressScope scope(*m_cn, [] { return false; });
            stopped = !ProgressScope::unlessStopped([&] {
                rs.open(sql, *m_cn);
                while (!rs.eof())
                    rs.moveNext();
            });
        }
        QVERIFY(stopped);
        QVERIFY(m_cn->errors().isEmpty()); // no database error to show anyone
        // A stop during open leaves rs closed, one during a fetch leaves it open.
        if (rs.isOpen())
            rs.close();
        answersTheNextStatement();
    }

    // The handler's exception comes out of execute with its own type, and the connection still
    // works after it.
    void handsOnWhatTheHandlerThrows()
    {
        {
            const ProgressScope scope(*m_cn, []() -> bool { throw std::runtime_error("handler"); });
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_cn->execute(Sorted));
        }
        answersTheNextStatement();
    }

    void refusesEveryUseFromInsideTheHandler_data()
    {
        QTest::addColumn<int>("use");
        QTest::newRow("a statement") << 0;
        QTest::newRow("a fetch of another set") << 1;
        QTest::newRow("a transaction") << 2;
        QTest::newRow("closing") << 3;
        QTest::newRow("another handler") << 4;
    }
    // Each row tries one kind of use from inside the handler, on its first call only; it must fail
    // with adErrStillExecuting and the fixed message, while the sort it interrupts finishes
    // normally.
    void refusesEveryUseFromInsideTheHandler()
    {
        QFETCH(int, use);
        // A second open set on the same connection, standing at V = 1; the refused moveNext must
        // leave it there.
        Recordset other = m_cn->execute(QStringLiteral("SELECT V FROM T"));
        QList<Failure> refused;
        bool done = false;
        bool callingBack = false;
        {
            const ProgressScope scope(*m_cn, [&] {
                if (done)
                    return true;
                done = true;
                // Read inside the handler, and read again after the scope, to show the flag is set
                // only while the handler runs.
                callingBack = m_cn->isCallingBack();
                try {
                    switch (use) {
                    case 0:
                        m_cn->execute(QStringLiteral("SELECT 1"));
                        break;
                    case 1:
                        other.moveNext();
                        break;
                    case 2:
                        m_cn->beginTrans();
                        break;
                    case 3:
                        m_cn->close();
                        break;
                    case 4:
                        m_cn->setProgressHandler([] { return true; });
                        break;
                    }
                } catch (const Failure &f) {
                    refused.append(f);
                }
                return true;
            });
            Recordset rs = m_cn->execute(Sorted);
            QCOMPARE(rs.value(0).toInt(), Rows); // the statement itself goes on unharmed
        }
        QVERIFY(done);
        QVERIFY(callingBack);
        QVERIFY(!m_cn->isCallingBack());
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().number(), Ado::adErrStillExecuting);
        QCOMPARE(refused.first().description(),
                 QStringLiteral("No se permite realizar esta operación mientras la conexión ejecuta otra "
                                "instrucción."));
        QCOMPARE(other.value(0).toInt(), 1); // the other set did not move
        QVERIFY(m_cn->isOpen());
        answersTheNextStatement();
    }

    // The handler belongs to the scope rather than to one open session: after close and open the
    // sort still calls it.
    void keepsTheHandlerAcrossAReopen()
    {
        int calls = 0;
        const ProgressScope scope(*m_cn, [&] { return ++calls > 0; });
        m_cn->close();
        m_cn->open(SqliteTestDatabase::connectionString(QStringLiteral("VENTAS")));
        Recordset rs = m_cn->execute(Sorted);
        QVERIFY(calls > 0);
    }
};

QTEST_GUILESS_MAIN(TestStatementProgress)
#include "tst_statementprogress.moc"
