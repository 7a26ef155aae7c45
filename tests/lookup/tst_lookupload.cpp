#include "Lib_FrmCons3.h"
#include "LookupFixture.h"
#include "LookupListModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

// A long lookup load leaves the window live: rows show while it runs, Escape stops it with the
// rows read so far and does not leave the window, keys typed meanwhile search once it has ended.
class TestLookupLoad : public QObject
{
    Q_OBJECT

    static constexpr int Rows = 200000;
    LookupFixture m_fx;

private slots:
    void initTestCase() { QVERIFY(m_fx.create(Rows)); }

    void escapeStopsTheLoad()
    {
        Lib_FrmCons3 w(m_fx.services());
        w.SQL = QStringLiteral("SELECT Codigo, Descripcion FROM MA_MUCHAS");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        int shownWhileLoading = -1;
        QTimer::singleShot(0, &w, [&] {
            shownWhileLoading = w.model()->rowCount();
            QTest::keyClicks(w.searchBox(0)->lineEdit(), QStringLiteral("00000"));
            QTest::keyClick(w.listView(), Qt::Key_Escape);
        });
        w.Load();

        QVERIFY(shownWhileLoading > 0);
        QVERIFY(w.CantRegistros() < Rows);
        QCOMPARE(w.model()->rowCount(), w.CantRegistros());
        QCOMPARE(w.model()->cell(w.CantRegistros() - 1, 0),
                 QString::number(w.CantRegistros() - 1).rightJustified(7, u'0'));
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), 0);
        // The held keys reach the search box and search the rows that were loaded.
        QTRY_COMPARE(w.searchBox(0)->currentText(), QStringLiteral("00000"));
        QCOMPARE(w.Busqueda(0, QStringLiteral("0000099")), 100);
    }

    // While the engine sorts, before the first row, the window runs its events too; Escape then
    // stops the statement and leaves the list as one right after the first rows would, only
    // empty: no error shown, the window open, the connection ready for the next statement.
    void escapeStopsTheSortBeforeTheFirstRow()
    {
        m_fx.errors.clear();
        m_fx.op.clear();
        Lib_FrmCons3 w(m_fx.services());
        w.SQL = QStringLiteral("SELECT Codigo, Descripcion FROM MA_MUCHAS ORDER BY UPPER(Descripcion) DESC");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        bool loading = false;
        int rowsMeanwhile = -1;
        QTimer::singleShot(0, &w, [&] {
            if (!loading)
                return;
            rowsMeanwhile = w.model()->rowCount();
            QTest::keyClick(w.listView(), Qt::Key_Escape);
        });
        loading = true;
        w.Load();
        loading = false;

        QCOMPARE(rowsMeanwhile, 0);
        QCOMPARE(w.CantRegistros(), 0);
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY(w.isLoaded());
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), 0);
        QCOMPARE(m_fx.errors, QStringList());
        QCOMPARE(m_fx.op.shown().size(), 0);
        QVERIFY(!m_fx.db->gCnn().isCallingBack());
        QVERIFY(!m_fx.db->gCnn().progressHandler());
        // The next load on the same connection reads as usual.
        w.SQL = QStringLiteral("SELECT Codigo, Descripcion FROM MA_MUCHAS WHERE Codigo < '0000010'");
        w.Load();
        QCOMPARE(w.CantRegistros(), 10);
        QCOMPARE(w.model()->columnCount(), 2);
    }

    // A search in a column the list is not sorted by finds the first row in list order, also when
    // the text is within, or leaves, the beginning every cell of the column shares.
    void searchesAnUnsortedColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("empty") << 1 << QString() << 0;
        QTest::newRow("within the shared beginning") << 1 << QStringLiteral("CUENTA num") << 0;
        QTest::newRow("leaves it") << 1 << QStringLiteral("Cuentas") << -1;
        QTest::newRow("short") << 1 << QStringLiteral("cuenta numero 1") << 0;
        QTest::newRow("whole") << 1 << QStringLiteral("cuenta numero 7919") << 2;
        QTest::newRow("longer than any") << 1 << QStringLiteral("cuenta numero 79190000") << -1;
        QTest::newRow("codes") << 0 << QStringLiteral("0199999") << 199999;
    }
    void searchesAnUnsortedColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, row);
        Lib_FrmCons3 w(m_fx.services());
        // Sorted by the description, then by the code, so column 1 is the one scanned.
        w.SQL = QStringLiteral(
            "SELECT Codigo, Descripcion FROM MA_MUCHAS WHERE Codigo < '0000010' OR Codigo = '0199999'");
        w.OrdenarPorLwv = true;
        w.Load();
        w.model()->sort(1 - column);
        const int expected = row < 0 ? -1 : [&] {
            for (int r = 0; r < w.model()->rowCount(); ++r)
                if (w.model()->cell(r, column).startsWith(text.trimmed(), Qt::CaseInsensitive))
                    return r;
            return -2;
        }();
        QCOMPARE(w.model()->findPrefix(column, text), expected);
    }
};

QTEST_MAIN(TestLookupLoad)
#include "tst_lookupload.moc"
