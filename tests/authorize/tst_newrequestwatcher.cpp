/*
 * Checks how NewRequestWatcher parses its period, runs its timer, skips polls and signals new
 * requests or a lost connection, all against a fake store. FakeStore records every summary call
 * with its filter and sinceId, then counts the pending IDs above sinceId and keeps the highest. It
 * can be told to fail or to report that it is in the middle of a statement. init resets the store
 * to IDs 3, 5 and 8, pins the watcher's clock, and sets a baseline of 8 for user "caja", so only
 * IDs added later count as new.
 */
#include "NewRequestWatcher.h"
#include "RequestStore.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A store that answers the summary from a list of pending IDs, or fails when told to.
class FakeStore : public RequestStore
{
public:
    QList<qint32> pending;
    bool failing = false;
    bool working = false;
    QList<QPair<RequestFilter, qint32>> asked;

    bool isWorking() const override { return working; }
    QVector<RequestRow> load(const RequestFilter &) override { return {}; }
    std::optional<RequestDetail> detail(qint32) override { return std::nullopt; }
    AnswerResult answer(qint32, int, const QString &) override { return {}; }
    // Counts only IDs strictly above sinceId: with {3, 5, 8, 9, 12} and sinceId 8 the result is
    // count 2 and maxId 12. With none above, the summary is returned as default-constructed.
    std::optional<PendingSummary> pendingSummary(const RequestFilter &filter, qint32 sinceId) override
    {
        asked.append({filter, sinceId});
        if (failing)
            return std::nullopt;
        PendingSummary s;
        for (qint32 id : std::as_const(pending)) {
            if (id > sinceId) {
                ++s.count;
                s.maxId = qMax(s.maxId, id);
            }
        }
        return s;
    }
};

RequestFilter pendingFilter(const QString &usuario = {})
{
    RequestFilter f;
    f.fechaDesde = QStringLiteral("01/03/2025");
    f.fechaHasta = QStringLiteral("01/03/2025");
    f.usuario = usuario;
    f.soloPendientes = true;
    return f;
}

} // namespace

class TestNewRequestWatcher : public QObject
{
    Q_OBJECT

    FakeStore store;
    std::unique_ptr<NewRequestWatcher> watcher;
    const QDateTime moment{QDate(2025, 3, 1), QTime(10, 42, 5)};

private slots:
    void init()
    {
        // The store is a member the watcher refers to, so it is reset in place before a new
        // watcher is built on it.
        store = FakeStore();
        store.pending = {3, 5, 8};
        watcher = std::make_unique<NewRequestWatcher>(store);
        watcher->setClock([this] { return moment; });
        watcher->setBaseline(pendingFilter(QStringLiteral("caja")), 8);
    }

    void periodFromSetting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("seconds");
        // Per these rows, anything that is not a whole non-negative number gives the default of 15
        // seconds, zero turns polling off, and values above 86400 are held to one day.
        QTest::newRow("missing key") << " " << 15;
        QTest::newRow("null value") << "" << 15;
        QTest::newRow("zero turns it off") << "0" << 0;
        QTest::newRow("padded") << " 30 " << 30;
        QTest::newRow("not a number") << "diez" << 15;
        QTest::newRow("fraction") << "1.5" << 15;
        QTest::newRow("negative") << "-5" << 15;
        QTest::newRow("above a day") << "999999999999" << 86400;
    }
    void periodFromSetting()
    {
        QFETCH(QString, value);
        QFETCH(int, seconds);
        QCOMPARE(NewRequestWatcher::periodFromSetting(value), seconds);
    }

    void periodStartsAndStopsTheTimer()
    {
        QVERIFY(!watcher->isActive());
        watcher->setPeriod(1);
        QVERIFY(watcher->isActive());
        watcher->setPeriod(0);
        QVERIFY(!watcher->isActive());
    }

    void timerPolls()
    {
        QSignalSpy polled(watcher.get(), &NewRequestWatcher::polled);
        watcher->setPeriod(1);
        // The 5-second limit leaves room for the 1-second timer to fire at least once.
        QTRY_VERIFY_WITH_TIMEOUT(polled.count() >= 1, 5000);
        QCOMPARE(store.asked.first().second, 8);
        QCOMPARE(store.asked.first().first.usuario, QStringLiteral("caja"));
    }

    void reportsRequestsAboveTheListOnceEachCount()
    {
        QSignalSpy spy(watcher.get(), &NewRequestWatcher::newRequests);
        QVERIFY(watcher->poll());
        QCOMPARE(spy.count(), 0);

        store.pending << 9 << 12;
        QVERIFY(watcher->poll());
        QCOMPARE(spy.count(), 1);
        // The notice carries the count above the baseline (9 and 12 give 2) and the pinned clock
        // moment.
        QCOMPARE(spy.at(0).at(0).toInt(), 2);
        QCOMPARE(spy.at(0).at(1).toDateTime(), moment);

        QVERIFY(watcher->poll()); // nothing more arrived: no second notice
        QCOMPARE(spy.count(), 1);
        store.pending << 13;
        QVERIFY(watcher->poll());
        QCOMPARE(spy.count(), 2);
        // The count is taken since the baseline, not since the last poll: 9, 12 and 13 give 3, and
        // a repeated count gives no notice.
        QCOMPARE(spy.at(1).at(0).toInt(), 3);

        // The list was reloaded: counting starts again from its highest request.
        watcher->setBaseline(pendingFilter(), 13);
        // With the new baseline of 13 nothing is above it, and the store is asked with 13.
        QVERIFY(watcher->poll());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(store.asked.last().second, 13);
    }

    void answeredRequestsAreNotNew()
    {
        QSignalSpy spy(watcher.get(), &NewRequestWatcher::newRequests);
        store.pending = {3}; // two answered elsewhere, none arrived
        QVERIFY(watcher->poll());
        QCOMPARE(spy.count(), 0);
    }

    void noPollWhileBusyOrOnTheAuthorizedList_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("working");
        QTest::addColumn<bool>("pendingList");
        QTest::newRow("busy") << true << false << true;
        QTest::newRow("connection in the middle of a statement") << false << true << true;
        QTest::newRow("authorized list") << false << false << false;
    }
    void noPollWhileBusyOrOnTheAuthorizedList()
    {
        QFETCH(bool, busy);
        QFETCH(bool, working);
        QFETCH(bool, pendingList);
        // Each row blocks the poll in one way: the gate says no, the store is mid-statement, or
        // the list shows answered requests. In every case the store is never asked, pollSkipped
        // fires once and poll returns false.
        watcher->setGate([busy] { return !busy; });
        store.working = working;
        RequestFilter f = pendingFilter();
        f.soloPendientes = pendingList;
        watcher->setBaseline(f, 8);
        store.pending << 20;
        QSignalSpy skipped(watcher.get(), &NewRequestWatcher::pollSkipped);
        QSignalSpy spy(watcher.get(), &NewRequestWatcher::newRequests);
        QVERIFY(!watcher->poll());
        QCOMPARE(store.asked.size(), 0);
        QCOMPARE(skipped.count(), 1);
        QCOMPARE(spy.count(), 0);
    }

    void failedPollMarksTheConnectionUntilOneWorks()
    {
        QSignalSpy lost(watcher.get(), &NewRequestWatcher::connectionLostChanged);
        QSignalSpy spy(watcher.get(), &NewRequestWatcher::newRequests);
        store.failing = true;
        store.pending << 10;
        // A failing summary still makes poll return true; the lost signal fires once for two
        // failures. The first poll that works clears it and reports 10 as one new request.
        QVERIFY(watcher->poll());
        QVERIFY(watcher->poll());
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost.at(0).at(0).toBool(), true);
        QVERIFY(watcher->connectionLost());
        QCOMPARE(spy.count(), 0);

        store.failing = false;
        QVERIFY(watcher->poll());
        QCOMPARE(lost.count(), 2);
        QCOMPARE(lost.at(1).at(0).toBool(), false);
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNewRequestWatcher)
#include "tst_newrequestwatcher.moc"
