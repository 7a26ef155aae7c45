/*
 * Checks how RequestListModel orders, appends and marks rows, using four fixed requests, or 3000
 * generated ones, in a model with no view. Each test fills a fresh model with setRows or
 * appendRows, calls sort or sortRows, and reads the ids back in display order through ids(). Some
 * tests attach a QAbstractItemModelTester, which reports inconsistent model signals as QtTest
 * failures. Others attach a QItemSelectionModel to follow a request through a sort, or a
 * QSignalSpy on dataChanged to see which rows setNewIds announces. The "Aut. after …" rows sort
 * twice, so they show whether rows equal in the clicked column keep their earlier order.
 */
#include "RequestListModel.h"
#include "SpanishOrder.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// The request list's order: texts in Spanish order with letter case ignored, dates by date (none
// first), rows equal in the clicked column keeping the order they had, and the selected request
// staying selected wherever it moves.
class TestRequestListModel : public QObject
{
    Q_OBJECT

    static QVector<RequestRow> rows()
    {
        // An invalid QDateTime gives a default ListDate, which the date sorts treat as no date:
        // row 3 comes first ascending and last descending.
        const auto row = [](qint32 id, const char *usuario, const QDateTime &when, const char *aut) {
            RequestRow r;
            r.id = id;
            r.usuario = QString::fromUtf8(usuario);
            r.fechaHoraKey = when.isValid() ? ListDate(when.date(), when.time()) : ListDate();
            r.aut = QLatin1String(aut);
            return r;
        };
        // Each column orders these rows differently. By user, Spanish order gives Árbol (3), nube
        // (2), ñandú (1), oso (4). By date, it gives none (3), 31/12 (2), 02/01 09:00 (4), 02/01
        // 10:00 (1). Aut. splits NO {1, 3} from SI {2, 4}.
        return {row(1, "ñandú", QDateTime(QDate(2024, 1, 2), QTime(10, 0)), "NO"),
                row(2, "nube", QDateTime(QDate(2023, 12, 31), QTime(23, 0)), "SI"),
                row(3, "Árbol", QDateTime(), "NO"),
                row(4, "oso", QDateTime(QDate(2024, 1, 2), QTime(9, 0)), "SI")};
    }

    // Ids in the model's current display order, so a comparison checks the whole order at once.
    static QList<qint32> ids(const RequestListModel &m)
    {
        QList<qint32> out;
        for (int r = 0; r < m.rowCount(); ++r)
            out.append(m.row(r).id);
        return out;
    }

private slots:
    // A first of -1 means a single sort. Otherwise the rows are first sorted ascending on first,
    // and the expected list then shows which order ties in the second column keep.
    void sorts_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<qint32>>("expected");
        QTest::newRow("user, ascending")
            << -1 << int(RequestListModel::Usuario) << int(Qt::AscendingOrder) << QList<qint32>{3, 2, 1, 4};
        QTest::newRow("user, descending")
            << -1 << int(RequestListModel::Usuario) << int(Qt::DescendingOrder) << QList<qint32>{4, 1, 2, 3};
        QTest::newRow("date, ascending")
            << -1 << int(RequestListModel::FechaHora) << int(Qt::AscendingOrder) << QList<qint32>{3, 2, 4, 1};
        QTest::newRow("date, descending") << -1 << int(RequestListModel::FechaHora)
                                          << int(Qt::DescendingOrder) << QList<qint32>{1, 4, 2, 3};
        // User ascending gives 3, 2, 1, 4. A stable Aut. ascending sort keeps the NO rows as 3, 1
        // and the SI rows as 2, 4, giving 3, 1, 2, 4.
        QTest::newRow("Aut. after user") << int(RequestListModel::Usuario) << int(RequestListModel::Aut)
                                         << int(Qt::AscendingOrder) << QList<qint32>{3, 1, 2, 4};
        // Date ascending gives 3, 2, 4, 1. Aut. descending puts the SI rows first, in that earlier
        // order (2, 4), then the NO rows (3, 1).
        QTest::newRow("Aut. after date") << int(RequestListModel::FechaHora) << int(RequestListModel::Aut)
                                         << int(Qt::DescendingOrder) << QList<qint32>{2, 4, 3, 1};
    }
    void sorts()
    {
        QFETCH(int, first);
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QList<qint32>, expected);
        RequestListModel m;
        // The tester checks the signals of setRows and both sorts as they happen.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setRows(rows());
        if (first >= 0)
            m.sort(first, Qt::AscendingOrder);
        m.sort(column, Qt::SortOrder(order));
        QCOMPARE(ids(m), expected);
    }

    // Rows added while loading show in the order read; the sort at the end orders them all.
    void appendedThenSorted()
    {
        RequestListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The sort column is chosen while the model is empty. appendRows does not apply it: the
        // rows stay in read order 1, 2, 3, 4 until sortRows orders them as 3, 2, 1, 4.
        m.sort(RequestListModel::Usuario, Qt::AscendingOrder);
        QVector<RequestRow> all = rows();
        m.clearRows();
        m.appendRows(all.mid(0, 2));
        m.appendRows(all.mid(2));
        QCOMPARE(ids(m), (QList<qint32>{1, 2, 3, 4}));
        m.sortRows();
        QCOMPARE(ids(m), (QList<qint32>{3, 2, 1, 4}));
    }

    // Texts kept once for many rows (the loader shares a user, a customer) beside hundreds of texts
    // of their own, more than the sort remembers keys for: each row sorts by its own text.
    void sharedTextsSortByTheirText()
    {
        // The empty QString is one of the shared values, so empty user texts must sort among the
        // others.
        const QStringList shared = {QStringLiteral("ñandú"), QStringLiteral("Nube"), QStringLiteral("árbol"),
                                    QStringLiteral("oso"), QString()};
        QVector<RequestRow> all;
        // Every seventh row, 429 in all, gets its own QString, made by appending a digit from 0 to
        // 2 to a shared text. The other rows copy one of the five shared texts, picked by (i *
        // 7919) % 5.
        for (int i = 0; i < 3000; ++i) {
            RequestRow r;
            r.id = i;
            r.usuario = i % 7 == 0 ? QString(shared.at(i % 5)).append(QString::number(i % 3))
                                   : shared.at((i * 7919) % 5);
            all.append(r);
        }
        RequestListModel m;
        m.setRows(all);
        m.sort(RequestListModel::Usuario, Qt::DescendingOrder);
        // After the descending user sort, the row at position 0 gets Aut. "SI", so the rows no
        // longer all share one Aut. value when the loop sorts on that column.
        m.markAnswered(0, QStringLiteral("SI"), QStringLiteral("Respondida en este puesto"));
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            m.sort(RequestListModel::Aut, Qt::AscendingOrder);
            m.sort(RequestListModel::Usuario, order);
            // The expected order starts from the model's own order after the Aut. sort, then
            // applies a stable sort by SpanishOrder::compare. Rows with equal texts therefore keep
            // the order the model gave them.
            QVector<RequestRow> expected = m.rows();
            std::stable_sort(expected.begin(), expected.end(),
                             [order](const RequestRow &a, const RequestRow &b) {
                                 const int c = SpanishOrder::compare(a.usuario, b.usuario);
                                 // Descending uses c > 0 rather than reversing the list, so equal
                                 // texts keep their earlier order in both directions.
                                 return order == Qt::AscendingOrder ? c < 0 : c > 0;
                             });
            // Only the user texts are compared. A row holding the wrong text for its position
            // fails whichever row is involved.
            for (int r = 0; r < m.rowCount(); ++r)
                QCOMPARE(m.row(r).usuario, expected.at(r).usuario);
        }
    }

    // QItemSelectionModel holds persistent indexes. After the descending date sort, id 2 moves
    // from row 1 to row 2, so both checks pass only if the sort moves those indexes along with
    // their rows.
    void selectionFollowsItsRequest()
    {
        RequestListModel m;
        m.setRows(rows());
        QItemSelectionModel selection(&m);
        const int row = m.rowOfId(2);
        selection.setCurrentIndex(m.index(row, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m.sort(RequestListModel::FechaHora, Qt::DescendingOrder);
        QCOMPARE(m.row(selection.currentIndex().row()).id, 2);
        QCOMPARE(selection.selectedRows().size(), 1);
        QCOMPARE(m.row(selection.selectedRows().first().row()).id, 2);
    }

    // Marking requests as new announces exactly the rows whose mark changes (in bold), and
    // nothing when the marks stay as they were.
    void newMarksAnnounceTheirRows()
    {
        RequestListModel m;
        m.setRows(rows());
        m.sort(RequestListModel::Usuario, Qt::AscendingOrder);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        // Gathers the ids in every dataChanged range announced since the last call, then clears
        // the spy. Sorting the ids makes the check independent of the order and grouping of the
        // signals.
        const auto announced = [&] {
            QList<qint32> out;
            for (const QList<QVariant> &args : std::as_const(changed)) {
                const QModelIndex from = args.at(0).toModelIndex();
                const QModelIndex to = args.at(1).toModelIndex();
                for (int r = from.row(); r <= to.row(); ++r)
                    out.append(m.row(r).id);
            }
            changed.clear();
            std::sort(out.begin(), out.end());
            return out;
        };
        const auto bold = [&](qint32 id) {
            // A request counts as new when the font of its column-0 cell is bold.
            return m.data(m.index(m.rowOfId(id), 0), Qt::FontRole).value<QFont>().bold();
        };
        m.setNewIds({1, 2});
        QCOMPARE(announced(), (QList<qint32>{1, 2}));
        QVERIFY(bold(1) && bold(2) && !bold(3));
        m.setNewIds({2, 3});
        // Going from {1, 2} to {2, 3}, 1 loses its mark and 3 gains one. Request 2 keeps its mark,
        // so only 1 and 3 are announced.
        QCOMPARE(announced(), (QList<qint32>{1, 3}));
        QVERIFY(!bold(1) && bold(2) && bold(3));
        m.setNewIds({2, 3});
        // Setting the same set again changes no mark, so no signal is emitted.
        QCOMPARE(announced(), QList<qint32>());
        m.setNewIds({});
        QCOMPARE(announced(), (QList<qint32>{2, 3}));
        QVERIFY(!bold(2) && !bold(3));
    }
};

// No widgets are created, so the test runs without a window system.
QTEST_GUILESS_MAIN(TestRequestListModel)
#include "tst_requestlistmodel.moc"
