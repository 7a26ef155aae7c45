#include "Lib_FrmCons3.h"
#include "LookupFixture.h"
#include "LookupListModel.h"

#include <QComboBox>
#include <QHeaderView>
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
        // The person acts as soon as the list shows rows while it loads.
        int shownWhileLoading = -1;
        QTimer person;
        person.setInterval(0);
        QObject::connect(&person, &QTimer::timeout, &w, [&] {
            if (w.model()->rowCount() == 0)
                return;
            person.stop();
            shownWhileLoading = w.model()->rowCount();
            QTest::keyClicks(w.searchBox(0)->lineEdit(), QStringLiteral("00000"));
            QTest::keyClick(w.listView(), Qt::Key_Escape);
        });
        person.start();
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

    // A search typed before the window has had an idle moment (the search keys still being made
    // beside the load, or just taken from that work) finds the row it finds once the window has
    // prepared every column, which is the first row from the top whose cell starts with the text:
    // after a complete load, a load stopped by Escape, a header click, and a search made while
    // the rows were still arriving (its answer checked then, against the rows shown then).
    void searchBeforeIdleAgreesWithAfter_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("complete load") << 0;
        QTest::newRow("load stopped by Escape") << 1;
        QTest::newRow("after a header click") << 2;
        QTest::newRow("searched during the load") << 3;
    }
    void searchBeforeIdleAgreesWithAfter()
    {
        QFETCH(int, state);
        const QList<QPair<int, QString>> searches = {
            {0, QString()},
            {0, QStringLiteral("0")},
            {0, QStringLiteral("01999")},
            {0, QStringLiteral("0199999")},
            {0, QStringLiteral("02")},
            {1, QStringLiteral("cuenta numero 1")},
            {1, QStringLiteral("CUENTA NUMERO 19999")},
            {1, QStringLiteral("cuenta numero 7919")},
            {1, QStringLiteral("cuentas")},
            {1, QStringLiteral("cuenta numero 100000")},
            {2, QStringLiteral("1")},
            {2, QStringLiteral("299998.5")},
            {2, QStringLiteral("15")},
            {2, QStringLiteral(" 7.5 ")},
            {2, QStringLiteral("-")},
        };
        // The first row from the top whose cell starts with the text, over the rows shown.
        const auto reference = [](const Lib_FrmCons3 &w, int column, const QString &text) {
            for (int r = 0; r < w.model()->rowCount(); ++r)
                if (w.model()->cell(r, column).trimmed().startsWith(text.trimmed(), Qt::CaseInsensitive))
                    return r + 1;
            return 0;
        };
        const auto differences = [&](const Lib_FrmCons3 &w, const QVector<int> &found) {
            QStringList out;
            for (qsizetype i = 0; i < searches.size(); ++i) {
                const int expected = reference(w, searches.at(i).first, searches.at(i).second);
                if (found.at(i) != expected)
                    out.append(QStringLiteral("column %1, \"%2\": %3 instead of %4")
                                   .arg(searches.at(i).first)
                                   .arg(searches.at(i).second)
                                   .arg(found.at(i))
                                   .arg(expected));
            }
            return out;
        };
        const auto searchAll = [&](const Lib_FrmCons3 &w) {
            QVector<int> found;
            for (const auto &s : searches)
                found.append(w.Busqueda(s.first, s.second));
            return found;
        };

        Lib_FrmCons3 w(m_fx.services());
        w.SQL = QStringLiteral("SELECT Codigo, Descripcion, Importe FROM MA_MUCHAS");
        w.OrdenarPorLwv = true;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Well into the load (the keys' worker has rows by then): Escape, or searches.
        QStringList duringLoad;
        int searchedAt = 0;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, &w, [&] {
            if (w.CantRegistros() < 20000)
                return;
            poll.stop();
            w.model()->announceRows(); // as the load shows its rows every so often
            if (state == 1) {
                QTest::keyClick(w.listView(), Qt::Key_Escape);
            } else if (state == 3) {
                searchedAt = w.model()->rowCount();
                duringLoad = differences(w, searchAll(w));
            }
        });
        poll.start();
        w.Load();
        poll.stop();
        if (state == 1)
            QVERIFY(w.CantRegistros() < Rows);
        else
            QCOMPARE(w.CantRegistros(), Rows);
        if (state == 3) {
            QVERIFY(searchedAt > 0 && searchedAt < Rows);
            QVERIFY2(duringLoad.isEmpty(), qPrintable(duringLoad.join(QLatin1String("; "))));
        }
        if (state == 2) {
            QHeaderView *header = w.listView()->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
            QVERIFY(w.model()->cell(0, 1).compare(w.model()->cell(1, 1), Qt::CaseInsensitive) >= 0);
        }

        const QVector<int> beforeIdle = searchAll(w);
        for (int c = 0; c < 3; ++c)
            QTRY_VERIFY(w.model()->prepareSearch(c));
        QTest::qWait(50);
        QCOMPARE(searchAll(w), beforeIdle);
        const QStringList wrong = differences(w, beforeIdle);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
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
