#include "FrmClavesAutoriza.h"
#include "RequestStore.h"
#include "ScriptedOperator.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// A store with more requests than anyone waits for, made as they are read.
class EndlessStore : public RequestStore
{
public:
    static constexpr int Limit = 20000000;
    int handedOver = 0;

    QVector<RequestRow> load(const RequestFilter &) override { return {}; }
    bool loadEach(const RequestFilter &, const std::function<bool(RequestRow &&)> &take,
                  const std::function<bool()> &) override
    {
        for (int i = 1; i <= Limit; ++i) {
            RequestRow r;
            r.id = i;
            r.aut = QStringLiteral("NO");
            r.usuario = QStringLiteral("CAJERO%1").arg(i % 7);
            ++handedOver;
            if (!take(std::move(r)))
                return false;
        }
        return true;
    }
    std::optional<RequestDetail> detail(qint32) override { return std::nullopt; }
    AnswerResult answer(qint32, int, const QString &) override { return {}; }
    std::optional<PendingSummary> pendingSummary(const RequestFilter &, qint32) override
    {
        return PendingSummary{};
    }
};

} // namespace

// A long load of the request list leaves the window live: rows show while it runs, Escape or the
// window's close stops it with the rows read so far (sorted), and keys typed meanwhile arrive
// once it has ended.
class TestRequestListLoad : public QObject
{
    Q_OBJECT

private slots:
    void stopsOnEscapeOrClose_data()
    {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("Escape") << false;
        QTest::newRow("close") << true;
    }
    void stopsOnEscapeOrClose()
    {
        QFETCH(bool, byClose);
        EndlessStore store;
        ScriptedOperator op;
        int ended = 0;
        ClavesAutorizaHooks hooks;
        hooks.terminarSesion = [&ended] { ++ended; };
        FrmClavesAutoriza w(store, op, hooks);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *user = w.findChild<QLineEdit *>(QStringLiteral("TxtFields_2"));
        QVERIFY(user);
        user->clear();
        auto *list = w.findChild<QTreeView *>(QStringLiteral("Lvw"));
        QVERIFY(list);

        // The person acts as soon as the list shows rows while it loads.
        int shownWhileLoading = -1;
        QTimer person;
        person.setInterval(0);
        QObject::connect(&person, &QTimer::timeout, &w, [&] {
            if (w.model()->rowCount() == 0)
                return;
            person.stop();
            shownWhileLoading = w.model()->rowCount();
            QTest::keyClicks(user, QStringLiteral("AB"));
            if (byClose)
                w.close();
            else
                QTest::keyClick(list, Qt::Key_Escape);
        });
        person.start();
        w.Cargar();

        QVERIFY(shownWhileLoading > 0);
        QVERIFY(store.handedOver < EndlessStore::Limit);
        QCOMPARE(w.model()->rowCount(), store.handedOver);
        // Sorted as a complete list would be: ascending on "Aut.", equal texts in the order read.
        QCOMPARE(w.model()->row(0).id, 1);
        QCOMPARE(w.model()->row(w.model()->rowCount() - 1).id, store.handedOver);
        // The keys typed during the load were held, not lost.
        QCOMPARE(user->text(), QString());
        QTRY_COMPARE(user->text(), QStringLiteral("AB"));
        if (byClose)
            QTRY_COMPARE(ended, 1);
        else
            QVERIFY(w.isVisible());
        QCOMPARE(ended, byClose ? 1 : 0);
    }
};

QTEST_MAIN(TestRequestListLoad)
#include "tst_requestlistload.moc"
