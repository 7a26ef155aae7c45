#include "BackgroundKeys.h"
#include "SpanishOrder.h"

#include <QTest>
#include <vector>

// The keys made beside the rows' arrival are the keys of the rows handed over, in their order,
// however the rows are split among takes; the worker stops when told to forget them.
class TestBackgroundKeys : public QObject
{
    Q_OBJECT

    static constexpr int Columns = 2;

    // Two columns: a padded code, and a word that changes case and accent.
    static std::vector<QString> texts(int rows)
    {
        std::vector<QString> out;
        for (int r = 0; r < rows; ++r) {
            out.push_back(QStringLiteral(" %1 ").arg(r % 1000, 5, 10, QLatin1Char('0')));
            out.push_back(r % 3 == 0 ? QStringLiteral("Ñandú %1").arg(r) : QStringLiteral("nandu%1").arg(r));
        }
        return out;
    }

private slots:
    void keysOfTheRowsInTheirOrder_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("takeAfter"); // rows handed over before a first take; -1 none
        QTest::newRow("none") << 0 << -1;
        QTest::newRow("too few for the worker") << 10 << -1;
        QTest::newRow("one batch exactly") << 4096 << -1;
        QTest::newRow("a batch and one row") << 4097 << -1;
        QTest::newRow("many batches") << 50000 << -1;
        QTest::newRow("taken half-way, then more") << 50000 << 20001;
        QTest::newRow("taken at the start") << 9000 << 1;
    }
    void keysOfTheRowsInTheirOrder()
    {
        QFETCH(int, rows);
        QFETCH(int, takeAfter);
        const std::vector<QString> cells = texts(rows);
        BackgroundKeys background;
        background.reset(Columns);
        std::vector<SortKeys> got(Columns);
        const auto takeInto = [&] {
            std::vector<SortKeys> taken = background.take();
            QCOMPARE(int(taken.size()), Columns);
            for (int c = 0; c < Columns; ++c) {
                got[size_t(c)].padded = got[size_t(c)].padded || taken[size_t(c)].padded;
                for (int r = 0; r < taken[size_t(c)].size(); ++r)
                    got[size_t(c)].appendKey(taken[size_t(c)].key(r));
            }
        };
        for (int r = 0; r < rows; ++r) {
            if (r == takeAfter)
                takeInto();
            const BackgroundKeys::Cell row[Columns] = {
                {reinterpret_cast<const char16_t *>(cells[size_t(2 * r)].utf16()),
                 cells[size_t(2 * r)].size()},
                {reinterpret_cast<const char16_t *>(cells[size_t(2 * r + 1)].utf16()),
                 cells[size_t(2 * r + 1)].size()}};
            background.addRow(row);
        }
        QCOMPARE(background.pending(), takeAfter < 0 ? rows : rows - takeAfter);
        takeInto();
        QCOMPARE(background.pending(), 0);
        for (int c = 0; c < Columns; ++c) {
            SortKeys expected;
            for (int r = 0; r < rows; ++r)
                expected.append(QStringView(cells[size_t(2 * r + c)]).trimmed());
            QCOMPARE(got[size_t(c)].size(), rows);
            for (int r = 0; r < rows; ++r)
                if (got[size_t(c)].key(r) != expected.key(r))
                    QFAIL(qPrintable(QStringLiteral("column %1, row %2").arg(c).arg(r)));
            QCOMPARE(got[size_t(c)].padded, c == 0 && rows > 0);
        }
    }

    // A list emptied or closed while the worker has rows to do: it stops, and the rows handed
    // over afterwards are the only ones taken.
    void resetStopsTheWorker()
    {
        const std::vector<QString> cells = texts(30000);
        auto handOver = [&](BackgroundKeys &background, int rows) {
            for (int r = 0; r < rows; ++r) {
                const BackgroundKeys::Cell row[Columns] = {
                    {reinterpret_cast<const char16_t *>(cells[size_t(2 * r)].utf16()),
                     cells[size_t(2 * r)].size()},
                    {reinterpret_cast<const char16_t *>(cells[size_t(2 * r + 1)].utf16()),
                     cells[size_t(2 * r + 1)].size()}};
                background.addRow(row);
            }
        };
        {
            BackgroundKeys closed;
            closed.reset(Columns);
            handOver(closed, 30000);
        } // destroyed with its worker busy
        BackgroundKeys background;
        background.reset(Columns);
        handOver(background, 30000);
        background.reset(Columns);
        QCOMPARE(background.pending(), 0);
        handOver(background, 5000);
        const std::vector<SortKeys> taken = background.take();
        QCOMPARE(taken.at(1).size(), 5000);
        QCOMPARE(taken.at(1).key(4999), SpanishOrder::key(cells.at(2 * 4999 + 1)));
    }
};

QTEST_MAIN(TestBackgroundKeys)
#include "tst_backgroundkeys.moc"
