/*
 * Tests for the lookup list model and the column-widths file, each slot building its own model or
 * temporary folder so nothing is shared between them. The two helpers turn literal or run-time
 * texts into rows, and the model takes them through reset, appendRows or addRow. The checks cover
 * consistency under QAbstractItemModelTester, stable sorting by SpanishOrder keys, a prefix search
 * that must always agree with a scan from the top, rows held back until announceRows, and long
 * sorts that call back while the list stays as it was. Data-driven slots read their cases from the
 * matching _data slot.
 */
#include "ConsultasLen.h"
#include "LookupListModel.h"
#include "SpanishOrder.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <numeric>

class TestLookupListModel : public QObject
{
    Q_OBJECT

    static LookupListModel::Row row(std::initializer_list<const char *> cells)
    {
        // Cells come from UTF-8 literals so that words such as "Ñandú" keep their letters.
        LookupListModel::Row r;
        for (const char *c : cells)
            r.cells.append(QString::fromUtf8(c));
        return r;
    }

    // Takes QStrings already built at run time, as the long lists of generated texts need.
    static LookupListModel::Row cellsRow(const QVector<QString> &cells)
    {
        LookupListModel::Row r;
        r.cells = cells;
        return r;
    }

private slots:
    void modelIsConsistentAndSortsKeepingSelection()
    {
        LookupListModel m;
        // The tester checks every index and signal the model gives; any inconsistent layout change
        // during a sort or a check fails the test here.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.reset({QStringLiteral("NOMBRE"), QStringLiteral("CODIGO")});
        m.appendRows({row({"beta", "2"}), row({"Alfa", "1"}), row({"gamma", "3"})});
        // beta is row 0 as read; "Alfa" sorts before it ignoring case, so after the ascending sort
        // the persistent index must have moved to row 1.
        QPersistentModelIndex beta = m.index(0, 0);
        m.sort(0, Qt::AscendingOrder);
        QCOMPARE(m.cell(0, 0), QStringLiteral("Alfa"));
        QCOMPARE(beta.row(), 1);
        m.sort(1, Qt::DescendingOrder);
        QCOMPARE(m.cell(0, 1), QStringLiteral("3"));
        m.setCheckable(true);
        // After the descending sort by CODIGO the rows hold codes 3, 2, 1, so row 2 is "Alfa";
        // inverting the checks then clears it and checks rows 0 and 1.
        QVERIFY(m.setData(m.index(2, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(m.isChecked(2));
        m.invertChecks();
        QVERIFY(!m.isChecked(2) && m.isChecked(0));
        // Expected results: the name is trimmed and case is ignored, the answer counts from 1, and
        // 0 means no such column.
        QCOMPARE(m.IndiceColumna(QStringLiteral(" codigo ")), 2);
        QCOMPARE(m.IndiceColumna(QStringLiteral("x")), 0);
    }

    void prefixSearch_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        // Against the rows below: "" hits row 0, "ga" hits "Gamma" (row 1) before "gato", "mma" is
        // inside a cell and not a beginning, and " 20 " matches " 20 " once both are trimmed.
        QTest::newRow("empty matches first") << 0 << "" << 0;
        QTest::newRow("case ignored") << 0 << "ga" << 1;
        QTest::newRow("inside is no match") << 0 << "mma" << -1;
        QTest::newRow("second column trimmed") << 1 << " 20 " << 1;
        QTest::newRow("none") << 1 << "9" << -1;
    }
    void prefixSearch()
    {
        LookupListModel m;
        m.reset({QStringLiteral("A"), QStringLiteral("B")});
        m.appendRows({row({"alfa", " 10"}), row({"Gamma", " 20 "}), row({"gato", "30"})});
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, found);
        QCOMPARE(m.findPrefix(column, text), found);
    }

    // Rows added and not announced yet are not in the list the views show, nor found by a search,
    // whether the list shows the rows as read or sorted.
    void searchLeavesOutRowsNotAnnounced_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::newRow("as read") << false;
        QTest::newRow("sorted") << true;
    }
    void searchLeavesOutRowsNotAnnounced()
    {
        QFETCH(bool, sorted);
        LookupListModel m;
        m.reset({QStringLiteral("A")});
        m.appendRows({row({"beta"}), row({"alfa"})});
        if (sorted)
            m.sort(0, Qt::AscendingOrder);
        const QString cells[] = {QStringLiteral("gamma")};
        // The row is added but not announced, so the view's count stays at 2 and "g" finds
        // nothing.
        m.addRow(cells);
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.findPrefix(0, QStringLiteral("g")), -1);
        // "alfa" is row 0 once sorted, row 1 as read, showing the search follows the current
        // order.
        QCOMPARE(m.findPrefix(0, QStringLiteral("alfa")), sorted ? 0 : 1);
        // Once announced, the row follows the two already shown, at row 2, whether or not they
        // were sorted.
        m.announceRows();
        QCOMPARE(m.findPrefix(0, QStringLiteral("g")), 2);
        QCOMPARE(m.cell(2, 0), QStringLiteral("gamma"));
    }

    void sortKeepsOrderOfEqualTexts_data()
    {
        QTest::addColumn<int>("order");
        QTest::newRow("ascending") << int(Qt::AscendingOrder);
        QTest::newRow("descending") << int(Qt::DescendingOrder);
    }
    void sortKeepsOrderOfEqualTexts()
    {
        QFETCH(int, order);
        LookupListModel m;
        m.reset({QStringLiteral("NOMBRE"), QStringLiteral("N")});
        // Three spellings of "pera" (1, 3, 5), two of "ñandú" (2, 4) and "manzana" (6); ascending
        // gives manzana, the ñ group, then the pera group, and descending reverses only the
        // groups, each keeping its read order.
        m.appendRows({row({"pera", "1"}), row({"Ñandú", "2"}), row({"PERA", "3"}), row({"ñandú", "4"}),
                      row({"Pera", "5"}), row({"manzana", "6"})});
        m.sort(0, Qt::SortOrder(order));
        QStringList got;
        for (int r = 0; r < m.rowCount(); ++r)
            got << m.cell(r, 1);
        // Equal texts, case ignored, stay in the order they were read in, either way round; "ñ"
        // is a letter of its own between "n" and "o".
        QCOMPARE(got, order == Qt::AscendingOrder ? QStringList({"6", "2", "4", "1", "3", "5"})
                                                  : QStringList({"1", "3", "5", "2", "4", "6"}));
    }

    // A Spanish list: accented letters beside their base letter, "ñ" after "n", signs and digits
    // first; letters outside the first 256 ranks (Greek) after all of them.
    void sortsAsASpanishList()
    {
        LookupListModel m;
        m.reset({QStringLiteral("NOMBRE")});
        const QStringList read = {"Zapato", "Ñu",  "ómnibus", "Nube", "Álamo", "azúcar", "Oveja", "10",
                                  "Éter",   "ama", "Ωmega",   "nuez", "¡hola", "ñandú",  "ábaco", "Ébano"};
        QVector<LookupListModel::Row> rows;
        for (const QString &t : read) {
            LookupListModel::Row r;
            r.cells = {t};
            rows.append(r);
        }
        m.appendRows(rows);
        m.sort(0, Qt::AscendingOrder);
        QStringList got;
        for (int r = 0; r < m.rowCount(); ++r)
            got << m.cell(r, 0);
        // Traced expectation: "10" leads, words starting with "á" follow every "a" word, "É" words
        // come before the n words, "ñ" words follow "nuez", and "¡hola" and "Ωmega" come after
        // "Zapato".
        QCOMPARE(got, QStringList({"10", "ama", "azúcar", "ábaco", "Álamo", "Ébano", "Éter", "Nube", "nuez",
                                   "ñandú", "Ñu", "Oveja", "ómnibus", "Zapato", "¡hola", "Ωmega"}));
        // The keys stay exact: a search tells "n" from "ñ" and "a" from "á".
        QCOMPARE(m.findPrefix(0, QStringLiteral("ñ")), 9);
        QCOMPARE(m.findPrefix(0, QStringLiteral("n")), 7);
        QCOMPARE(m.findPrefix(0, QStringLiteral("á")), 3);
        QCOMPARE(m.findPrefix(0, QStringLiteral("ÉB")), 5);
    }

    // The search of a sorted column takes a shortcut; whatever the list's state, it must find
    // the same row as reading the list from the top would.
    void prefixSearchAgreesWithReadingFromTheTop()
    {
        // Seventeen words including an empty cell, blank-only cells, leading and trailing blanks
        // and near-duplicates, so the search meets ties and blanks.
        static const char *const words[] = {"alfa", "Alfa ", " alfil", "ALFOMBRA", "beta",  "Bet",
                                            "be",   "",      "ñu",     "Ñandú",    "nandu", "zeta",
                                            "  ",   "a",     "Zapato", "10",       " 9"};
        static const char *const prefixes[] = {"",  "a",   "al",   "ALF",   "alfa", "alfa ", "alfaz",
                                               "b", "bet", "beta", "betas", "ñ",    "Ña",    "n",
                                               "z", "zz",  "1",    "9",     " 9",   "~",     "0"};
        LookupListModel m;
        m.reset({QStringLiteral("A"), QStringLiteral("B")});
        QVector<LookupListModel::Row> rows;
        for (int i = 0; i < 60; ++i) {
            LookupListModel::Row r;
            // 7 and 5 share no factor with 17, so over 60 rows each word lands 3 or 4 times, in
            // different orders in the two columns; the second column is trimmed.
            r.cells = {QString::fromUtf8(words[(i * 7) % 17]),
                       QString::fromUtf8(words[(i * 5 + 3) % 17]).trimmed()};
            rows.append(r);
        }
        m.appendRows(rows);
        // The rule the search must match: first row whose trimmed cell starts with the trimmed
        // text, ignoring case, or -1.
        const auto reference = [&m](int column, const QString &text) {
            for (int r = 0; r < m.rowCount(); ++r)
                if (m.cell(r, column).trimmed().startsWith(text.trimmed(), Qt::CaseInsensitive))
                    return r;
            return -1;
        };
        const auto check = [&](const char *state) {
            for (int column = 0; column < 2; ++column)
                for (const char *p : prefixes) {
                    const QString text = QString::fromUtf8(p);
                    // A mismatch names the state, column and prefix, so one failure shows which
                    // shortcut case went wrong.
                    if (m.findPrefix(column, text) != reference(column, text))
                        QFAIL(qPrintable(QStringLiteral("%1: column %2, \"%3\"")
                                             .arg(QLatin1String(state))
                                             .arg(column)
                                             .arg(text)));
                }
        };
        check("as read");
        m.sort(1, Qt::AscendingOrder);
        check("second column ascending");
        m.sort(1, Qt::DescendingOrder);
        check("second column descending");
        m.sort(0, Qt::AscendingOrder);
        check("first column, blanks around some cells");
        // Column 1 is changed while the list is sorted by column 0, so the values in the searched
        // column are no longer in any order.
        m.setCell(0, 1, QStringLiteral("Zz"));
        m.setCell(5, 1, QStringLiteral("a"));
        check("cells changed");
        m.sort(1, Qt::AscendingOrder);
        // The cell changed here breaks the order of the very column the list was sorted by; the
        // search must still give the top-down answer.
        m.setCell(3, 1, QStringLiteral("0"));
        check("sorted column changed");
        // A row added after the sort lands outside the sorted run and must still be found.
        m.appendRows({row({"aaa", "aaa"})});
        check("row added after the sort");
    }

    // Lists long enough for the sort to work in runs of rows: whatever the texts, the order is
    // that of a plain stable sort of their keys.
    void longSortAgreesWithAPlainSort_data()
    {
        QTest::addColumn<QString>("pattern"); // %1: a number, scattered over the rows
        QTest::addColumn<int>("wideAt");      // the row given a character beyond a byte; -1 none
        QTest::addColumn<int>("order");
        QTest::newRow("shared beginning") << "Cuenta numero %1" << -1 << int(Qt::AscendingOrder);
        QTest::newRow("shared beginning, descending") << "Cuenta numero %1" << -1 << int(Qt::DescendingOrder);
        QTest::newRow("wide in the first row") << "Cuenta numero %1" << 0 << int(Qt::AscendingOrder);
        QTest::newRow("wide after many rows") << "Cuenta numero %1" << 40000 << int(Qt::AscendingOrder);
        QTest::newRow("wide after many rows, descending")
            << "Cuenta numero %1" << 40000 << int(Qt::DescendingOrder);
        QTest::newRow("equal heads, different tails") << "Grupo %2 resto %1" << -1 << int(Qt::AscendingOrder);
        QTest::newRow("blanks around the cells, wide after many rows")
            << "  Cuenta numero %1 " << 45000 << int(Qt::DescendingOrder);
    }
    void longSortAgreesWithAPlainSort()
    {
        QFETCH(QString, pattern);
        QFETCH(int, wideAt);
        QFETCH(int, order);
        constexpr int Rows = 50000;
        QStringList texts;
        for (int i = 0; i < Rows; ++i) {
            // 7919 shares no factor with 50000, so the numbers 0 to 49999 each appear once,
            // scattered over the rows.
            QString t = pattern.arg((qint64(i) * 7919) % Rows);
            if (pattern.contains(QLatin1String("%2")))
                t = t.arg(i % 7, 8, 10, QLatin1Char('0'));
            // Puts a character beyond a byte into one row only, after which the sort must still
            // match the plain one.
            texts << (i == wideAt ? t.replace(QLatin1String("numero "), QStringLiteral("numero Ωmega ")) : t);
        }
        LookupListModel m;
        m.reset({QStringLiteral("A"), QStringLiteral("N")});
        QVector<LookupListModel::Row> rows;
        for (int i = 0; i < Rows; ++i)
            rows.append(cellsRow({texts.at(i), QString::number(i)}));
        m.appendRows(rows);
        int calls = 0;
        // The callback is counted to prove a sort this long calls back at least once.
        m.sort(0, Qt::SortOrder(order), [&calls] { ++calls; });

        std::vector<std::u16string> keys;
        for (const QString &t : std::as_const(texts))
            keys.push_back(SpanishOrder::key(t));
        std::vector<int> expected(Rows);
        std::iota(expected.begin(), expected.end(), 0);
        // std::stable_sort keeps equal keys in read order, and comparing b before a for descending
        // keeps that, the same rule the short stability test expects.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return order == Qt::AscendingOrder ? keys[size_t(a)] < keys[size_t(b)]
                                               : keys[size_t(b)] < keys[size_t(a)];
        });
        // Column 1 holds each row's read index, so it is compared with the index the plain sort
        // put there.
        for (int r = 0; r < Rows; ++r)
            if (m.cell(r, 1).toInt() != expected[size_t(r)])
                QFAIL(qPrintable(QStringLiteral("row %1: \"%2\", expected \"%3\"")
                                     .arg(r)
                                     .arg(m.cell(r, 0), texts.at(expected[size_t(r)]))));
        QVERIFY(calls > 0);
    }

    // A long sort lets the window's events run inside its passes over the rows, not only between
    // them, and the list stays as it was, for the views, until the sort ends.
    void longSortLetsTheEventsRunWhileTheListStaysPut()
    {
        constexpr int Rows = 100000;
        LookupListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.reset({QStringLiteral("A")});
        QVector<LookupListModel::Row> rows;
        for (int i = 0; i < Rows; ++i)
            rows.append(cellsRow({QStringLiteral("Cuenta numero %1").arg((qint64(i) * 7919) % Rows)}));
        m.appendRows(rows);
        // The keys the worker makes are taken first, so the sort's own calls are the ones counted.
        while (!m.prepareSearch(0)) {
        }
        bool changing = false;
        // changing is true only between layoutAboutToBeChanged and layoutChanged, so each callback
        // sees whether the views are mid-change.
        connect(&m, &QAbstractItemModel::layoutAboutToBeChanged, this, [&changing] { changing = true; });
        connect(&m, &QAbstractItemModel::layoutChanged, this, [&changing] { changing = false; });
        int calls = 0;
        bool putAndStill = true;
        m.sort(0, Qt::AscendingOrder, [&] {
            ++calls;
            // While the sort runs the rows must still be as read: row 0 holds number 0, row 1
            // holds 7919, and the search finds that row.
            putAndStill = putAndStill && !changing && m.rowCount() == Rows &&
                          m.cell(0, 0) == QLatin1String("Cuenta numero 0") &&
                          m.cell(1, 0) == QLatin1String("Cuenta numero 7919") &&
                          m.findPrefix(0, "cuenta numero 7919") == 1;
        });
        QVERIFY(putAndStill);
        // Only between the passes, as before, would be fewer than ten times.
        QVERIFY2(calls >= 30, qPrintable(QString::number(calls)));
        // 7919 shares no factor with 100000, so every number appears once and text order gives 0,
        // 1, 10, 100 and so on, with "99999" last.
        QCOMPARE(m.cell(0, 0), QStringLiteral("Cuenta numero 0"));
        QCOMPARE(m.cell(1, 0), QStringLiteral("Cuenta numero 1"));
        QCOMPARE(m.cell(Rows - 1, 0), QStringLiteral("Cuenta numero 99999"));
        const int found = m.findPrefix(0, QStringLiteral("cuenta numero 7919"));
        QVERIFY(found > 0);
        QCOMPARE(m.cell(found, 0), QStringLiteral("Cuenta numero 7919"));
        // The row above the one found must not also match, so found is the first match and not
        // just any.
        QVERIFY(!m.cell(found - 1, 0).startsWith(QLatin1String("Cuenta numero 7919")));
    }

    void widthsFileRoundTrip()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QFile f(folder + QStringLiteral("consultaslen.kvn"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file holds one other table and two lines for the same table differing only in case;
        // read returns both lines, the second being [7].
        f.write("\"MA_OTRA\",\"100|200|\"\r\n\"MA_CUENTAS\",\"1|2|3|\"\r\n\"ma_cuentas\",\"7|\"\r\n");
        f.close();
        const auto before = ConsultasLen::read(folder, QStringLiteral("MA_CUENTAS"));
        QCOMPARE(before.size(), 2);
        QCOMPARE(before.at(1), (QList<double>{7}));
        QVERIFY(ConsultasLen::save(folder, QStringLiteral("Ma_Cuentas"), {1500, 900.4}));
        QFile back(folder + QStringLiteral("CONSULTASLEN.KVN"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        // Expected after save: the file named in upper case, the other table's line kept, both
        // matching lines replaced by one keyed as given, and 900.4 written as 900.
        QCOMPARE(back.readAll(), QByteArray("\"MA_OTRA\",\"100|200|\"\r\n\"Ma_Cuentas\",\"1500|900|\"\r\n"));
        QVERIFY(!QFile::exists(folder + QStringLiteral("consultaslen.kvn")));
        // Neither the lower-case file nor an .AUX file may remain after the save.
        QVERIFY(!QFile::exists(folder + QStringLiteral("CONSULTASLEN.AUX")));
        QCOMPARE(ConsultasLen::read(folder, QStringLiteral("MA_CUENTAS")),
                 (QList<QList<double>>{{1500, 900}}));
    }
};

// The model tests need no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestLookupListModel)
#include "tst_lookuplistmodel.moc"
