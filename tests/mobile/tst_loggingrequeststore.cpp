#include "DB_Dll.h"
#include "LoggingRequestStore.h"
#include "ScriptedOperator.h"

#include <QTest>

namespace {

// A store that hands its rows over one at a time, asking its caller while it "works" between them.
class StreamingStore : public RequestStore
{
public:
    bool working = false;
    int waits = 0;

    QVector<RequestRow> load(const RequestFilter &) override { return {}; }
    bool loadEach(const RequestFilter &, const std::function<bool(RequestRow &&)> &take,
                  const std::function<bool()> &whileWaiting) override
    {
        for (qint32 id = 1; id <= 3; ++id) {
            ++waits;
            if (whileWaiting && !whileWaiting())
                return false;
            RequestRow r;
            r.id = id;
            if (!take(std::move(r)))
                return false;
        }
        return true;
    }
    bool isWorking() const override { return working; }
    std::optional<RequestDetail> detail(qint32) override { return std::nullopt; }
    AnswerResult answer(qint32, int, const QString &) override { return {}; }
    std::optional<PendingSummary> pendingSummary(const RequestFilter &, qint32) override { return {}; }
};

} // namespace

// The window reads through the logging store: the list's rows still arrive as they are read, the
// database's waits still reach the window, and a connection at work is still seen as such.
class TestLoggingRequestStore : public QObject
{
    Q_OBJECT

private slots:
    void passesTheLoadAndItsWaitsThrough()
    {
        ScriptedOperator op;
        DB_Dll db(op);
        AnswerLog log(db);
        StreamingStore inner;
        LoggingRequestStore store(inner, log, [] { return Answerer{}; });

        QList<qint32> order;
        int waitsSeen = 0;
        const bool complete = store.loadEach(
            RequestFilter(),
            [&](RequestRow &&r) {
                order << r.id;
                return true;
            },
            [&] {
                order << -(++waitsSeen);
                return waitsSeen < 3;
            });
        QVERIFY(!complete);
        QCOMPARE(order, (QList<qint32>{-1, 1, -2, 2, -3}));

        QVERIFY(!store.isWorking());
        inner.working = true;
        QVERIFY(store.isWorking());
    }
};

QTEST_GUILESS_MAIN(TestLoggingRequestStore)
#include "tst_loggingrequeststore.moc"
