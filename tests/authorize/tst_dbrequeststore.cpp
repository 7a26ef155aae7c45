#include "DB_Dll.h"
#include "DbRequestStore.h"
#include "FaultInjectingProvider.h"
#include "FrmClavesAutoriza.h"
#include "NewRequestWatcher.h"
#include "Recordset.h"
#include "ScriptedOperator.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <sqlite3.h>

Q_DECLARE_METATYPE(RequestStore::AnswerOutcome)

namespace {

constexpr int Requests = 3;

// The request store on the embedded engine, behind a provider that drops the connection or
// finds the database busy on demand.
struct StoreFixture
{
    QTemporaryDir dir;
    ScriptedOperator op;
    std::shared_ptr<FaultPlan> plan = std::make_shared<FaultPlan>();
    std::unique_ptr<DB_Dll> db;
    std::unique_ptr<DbRequestStore> store;

    StoreFixture()
    {
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(dir.path()));
        qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(dir.path()));
        QFile schema(QStringLiteral(PROJECT_SOURCE_DIR "/data/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            qFatal("data/schema.sql");
        sqlite3 *h = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("VENTAS.db"))).constData(), &h);
        sqlite3_exec(h, "PRAGMA synchronous = OFF", nullptr, nullptr,
                     nullptr); // a fixture need not survive a crash
        sqlite3_exec(h, schema.readAll().constData(), nullptr, nullptr, nullptr);
        for (int i = 1; i <= Requests; ++i)
            sqlite3_exec(
                h,
                QStringLiteral("INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, "
                               "MENSAJE_1, AUTORIZADO) VALUES ('CAJA%1', '%2 00:00:00', "
                               "'%2 00:0%1:00', '02', 'Factura %1', 0)")
                    .arg(i)
                    .arg(QDate::currentDate().toString(Qt::ISODate))
                    .toUtf8()
                    .constData(),
                nullptr, nullptr, nullptr);
        sqlite3_close(h);

        db = std::make_unique<DB_Dll>(op, faultInjectingFactory(plan));
        db->setProgramFolder(dir.path());
        db->setExecutableName(QStringLiteral("ClavesAutoriza"));
        db->setTerminator([] { throw ApplicationTerminated{}; });
        db->gServidor = QStringLiteral("SQLITE");
        db->gDBName = QStringLiteral("VENTAS");
        db->gUsuario = QStringLiteral("SUPERVISOR");
        db->OpenServerADODB(false, 3, QString(), false);
        store = std::make_unique<DbRequestStore>(*db, op);
        plan->opens = 0;
        plan->statements.clear();
    }

    // Runs a statement on a connection of its own: another supervisor's.
    void elsewhere(const QString &sql) const
    {
        Connection other;
        other.open(db->gConnString);
        other.execute(sql);
    }
    // AUTORIZADO and MENSAJE_2 of a request as the database holds them; -1 when it is gone.
    QPair<int, QString> stored(qint32 id) const
    {
        Connection other;
        other.open(db->gConnString);
        Recordset rs = other.execute(
            QStringLiteral("SELECT AUTORIZADO, MENSAJE_2 FROM MA_CLAVEPIN WHERE ID = %1").arg(id));
        if (rs.eof())
            return {-1, QString()};
        return {rs.value(0).toInt(), rs.value(1).toString()};
    }
    // MA_CUENTAS as a view the engine builds and sorts before the list's first row (the list
    // joins it), as a large list's ORDER BY does.
    void slowAccounts() const
    {
        sqlite3 *h = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("VENTAS.db"))).constData(), &h);
        const int rc = sqlite3_exec(
            h,
            "DROP TABLE MA_CUENTAS; CREATE VIEW MA_CUENTAS AS WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL "
            "SELECT I + 1 FROM N WHERE I < 300000) SELECT 'C' || I AS CODIGO, 'Cuenta ' || I AS "
            "DESCRIPCION, 0 AS CONFIDENCIAL FROM N ORDER BY 2 DESC",
            nullptr, nullptr, nullptr);
        sqlite3_close(h);
        if (rc != SQLITE_OK)
            qFatal("slowAccounts");
    }
    static RequestFilter today()
    {
        RequestFilter filter;
        filter.fechaDesde = filter.fechaHasta = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        return filter;
    }
    int updatesSent() const
    {
        int n = 0;
        for (const QString &s : plan->statements)
            n += s.startsWith(QLatin1String("UPDATE MA_CLAVEPIN")) ? 1 : 0;
        return n;
    }
};

bool isAnswer(const QString &sql)
{
    return sql.startsWith(QLatin1String("UPDATE MA_CLAVEPIN"));
}

} // namespace

// What the store reports after an answer, decided once any reconnection and repeat are over.
class TestDbRequestStore : public QObject
{
    Q_OBJECT

private slots:
    void answer_data()
    {
        QTest::addColumn<int>("dropBefore");
        QTest::addColumn<int>("dropAfter");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("before"); // what another supervisor does first
        QTest::addColumn<RequestStore::AnswerOutcome>("outcome");
        QTest::addColumn<int>("nativeError");
        QTest::addColumn<int>("autorizado"); // in the database afterwards (-1: gone)
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("updates"); // UPDATE statements that reached the engine

        using O = RequestStore::AnswerOutcome;
        const QString mine = QStringLiteral("Autorizo hasta 400.000");
        const QString other =
            QStringLiteral("UPDATE MA_CLAVEPIN SET AUTORIZADO = 2, MENSAJE_2 = 'Otro puesto' WHERE ID = 2");
        const QString gone = QStringLiteral("DELETE FROM MA_CLAVEPIN WHERE ID = 2");
        QTest::newRow("no fault") << 0 << 0 << mine << "" << O::Stored << 0 << 1 << mine << 1;
        QTest::newRow("drop before the update") << 1 << 0 << mine << "" << O::Stored << 0 << 1 << mine << 1;
        QTest::newRow("two drops before the update")
            << 2 << 0 << mine << "" << O::Stored << 0 << 1 << mine << 1;
        QTest::newRow("drop after the update") << 0 << 1 << mine << "" << O::Stored << 0 << 1 << mine << 2;
        QTest::newRow("drop after the update, then one before")
            << 1 << 1 << mine << "" << O::Stored << 0 << 1 << mine << 2;
        QTest::newRow("every attempt dropped, the first applied")
            << 0 << 3 << mine << "" << O::Stored << 0 << 1 << mine << 3;
        QTest::newRow("every attempt dropped, none applied")
            << 3 << 0 << mine << "" << O::Failed << 11 << 0 << "" << 0;
        QTest::newRow("reply saying trans, drop before")
            << 1 << 0 << "Transferencia autorizada"
            << "" << O::Stored << 0 << 1 << "Transferencia autorizada" << 1;
        QTest::newRow("reply naming a transaction, drop after")
            << 0 << 1 << "Hacer COMMIT TRANSACTION luego"
            << "" << O::Stored << 0 << 1 << "Hacer COMMIT TRANSACTION luego" << 2;
        QTest::newRow("reply with the marker") << 0 << 0 << "Ver con @Admin_Juan"
                                               << "" << O::Stored << 0 << 1 << "Ver con @Admin_Juan" << 1;
        QTest::newRow("reply too long")
            << 0 << 0 << QString(256, u'x') << "" << O::Failed << 8152 << 0 << "" << 1;
        QTest::newRow("answered elsewhere")
            << 0 << 0 << mine << other << O::AnsweredElsewhere << 0 << 2 << "Otro puesto" << 1;
        QTest::newRow("answered elsewhere, drop after ours")
            << 0 << 1 << mine << other << O::AnsweredElsewhere << 0 << 2 << "Otro puesto" << 2;
        QTest::newRow("deleted") << 0 << 0 << mine << gone << O::Deleted << 0 << -1 << "" << 1;
        QTest::newRow("deleted, drop before") << 1 << 0 << mine << gone << O::Deleted << 0 << -1 << "" << 1;
    }
    void answer()
    {
        QFETCH(int, dropBefore);
        QFETCH(int, dropAfter);
        QFETCH(QString, reply);
        QFETCH(QString, before);
        QFETCH(RequestStore::AnswerOutcome, outcome);
        QFETCH(int, nativeError);
        QFETCH(int, autorizado);
        QFETCH(QString, held);
        QFETCH(int, updates);
        StoreFixture f;
        if (!before.isEmpty())
            f.elsewhere(before);
        f.plan->targets = isAnswer;
        f.plan->dropBefore = dropBefore;
        f.plan->dropAfter = dropAfter;

        const RequestStore::AnswerResult r = f.store->answer(2, RequestQuery::Autorizado, reply);
        QVERIFY2(r.outcome == outcome, qPrintable(r.error));
        QCOMPARE(r.nativeError, nativeError);
        QCOMPARE(r.error.isEmpty(), outcome != RequestStore::AnswerOutcome::Failed);
        if (nativeError == 8152)
            QVERIFY2(r.error.startsWith(QStringLiteral("Los datos de cadena o binarios se truncarían")),
                     qPrintable(r.error));
        QCOMPARE(f.stored(2), qMakePair(autorizado, held));
        QCOMPARE(f.updatesSent(), updates);
        // The other requests are untouched, and nobody was asked anything.
        QCOMPARE(f.stored(1), qMakePair(0, QString()));
        QCOMPARE(f.stored(3), qMakePair(0, QString()));
        QCOMPARE(f.op.shown().size(), 0);
        QCOMPARE(f.plan->drops, dropBefore + dropAfter);
    }

    // The reconnection after a drop meets the database busy for a moment: the recovery keeps
    // trying without asking, and the answer is stored once.
    void reconnectionMeetsABusyDatabase()
    {
        StoreFixture f;
        f.plan->targets = isAnswer;
        f.plan->dropAfter = 1;
        f.plan->busyOpens = 2;
        const RequestStore::AnswerResult r =
            f.store->answer(1, RequestQuery::Rechazado, QStringLiteral("No"));
        QVERIFY2(r.outcome == RequestStore::AnswerOutcome::Stored, qPrintable(r.error));
        QCOMPARE(f.stored(1), qMakePair(2, QStringLiteral("No")));
        QCOMPARE(f.plan->opens, 3);
        QCOMPARE(f.op.shown().size(), 0);
    }

    // The list statement meets a dropped connection: after the reconnection the operator is
    // asked (the result sets' way), and a repeat gives the whole list.
    // Each list row shows what the database holds: texts decoded from the engine's row (accents,
    // several bytes a letter), a value that is no text through its value, a missing account, a
    // time alone dated by the request's day; equal users kept once.
    void listRowsShowTheDatabasesValues()
    {
        StoreFixture f;
        f.elsewhere(QStringLiteral("DELETE FROM MA_CLAVEPIN"));
        f.elsewhere(
            QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'José Núñez')"));
        f.elsewhere(QStringLiteral(
            "INSERT INTO MA_CLAVEPIN (ID, USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, AUTORIZADO, "
            "CUENTA, TC, "
            "IdComprobante, Hora) VALUES "
            "(1, 'Ñandú', '2024-03-15 00:00:00', '2024-03-15 09:05:00', '02', 1, 'C1', 'FCA', '0001-1', "
            "'2024-03-15 09:07:00'), "
            "(2, 'CAJA', '2024-03-16 00:00:00', '1899-12-30 10:15:30', '10', 2, 'C9', NULL, '0001-2', NULL), "
            "(3, 'Ñandú', '2024-03-17 00:00:00', NULL, '00', 2, NULL, x'464341', NULL, NULL)"));
        const QVector<RequestRow> rows =
            f.store->load({QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"), QString(), false});
        QCOMPARE(rows.size(), 3);
        struct Expected
        {
            const char *aut, *fechaHora, *motivo, *comprobante, *usuario, *fechaAut, *cuenta;
            QDateTime moment;
        };
        const Expected expected[] = {
            {"SI", "15/03/24 09:05", "02", "FCA 0001-1", "Ñandú", "15/03/24 09:07", "C1 José Núñez",
             QDateTime(QDate(2024, 3, 15), QTime(9, 5))},
            {"NO", "10:15:30", "10", " 0001-2", "CAJA", "", "C9 ",
             QDateTime(QDate(2024, 3, 16), QTime(10, 15, 30))},
            {"NO", "", "00", "FCA ", "Ñandú", "", " ", QDateTime(QDate(2024, 3, 17), QTime(0, 0))},
        };
        for (const RequestRow &r : rows) {
            QVERIFY(r.id >= 1 && r.id <= 3);
            const Expected &e = expected[r.id - 1];
            QCOMPARE(r.aut, QString::fromUtf8(e.aut));
            QCOMPARE(r.fechaHora.text(), QString::fromUtf8(e.fechaHora));
            QCOMPARE(r.motivo, QString::fromUtf8(e.motivo));
            QCOMPARE(r.comprobante, QString::fromUtf8(e.comprobante));
            QCOMPARE(r.usuario, QString::fromUtf8(e.usuario));
            QCOMPARE(r.fechaAut.text(), QString::fromUtf8(e.fechaAut));
            QCOMPARE(r.cuenta, QString::fromUtf8(e.cuenta));
            QCOMPARE(r.fechaHoraKey.day(), e.moment.date());
            QCOMPARE(r.fechaHoraKey.time(), e.moment.time());
        }
        const auto byId = [&rows](qint32 id) {
            return *std::find_if(rows.begin(), rows.end(), [id](const RequestRow &r) { return r.id == id; });
        };
        QCOMPARE(byId(1).usuario.constData(), byId(3).usuario.constData());
    }

    void listLoadAfterADrop()
    {
        StoreFixture f;
        f.plan->targets = [](const QString &sql) {
            return sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
        };
        f.plan->dropBefore = 1;
        f.op.queue(MsgBox::Retry);
        RequestFilter filter;
        filter.fechaDesde = filter.fechaHasta = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        filter.soloPendientes = true;
        const QVector<RequestRow> rows = f.store->load(filter);
        QCOMPARE(rows.size(), Requests);
        QCOMPARE(f.op.shown().size(), 1);
        QVERIFY(f.op.last().title.endsWith(QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")));
        QCOMPARE(f.plan->opens, 1);
        QVERIFY(f.db->gCnn().errors().isEmpty());
    }

    // The poll never reconnects nor asks: a drop gives nothing and leaves the error list alone;
    // the supervisor's next answer meets the dead connection, recovers it, and the poll works again.
    void pollFailsQuietlyUntilTheNextAnswerRecovers()
    {
        StoreFixture f;
        RequestFilter filter;
        filter.fechaDesde = filter.fechaHasta = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        const auto first = f.store->pendingSummary(filter, 0);
        QVERIFY(first);
        QCOMPARE(first->count, qint64(Requests));
        QCOMPARE(first->maxId, Requests);

        f.plan->dropBefore = 1;
        QVERIFY(!f.store->pendingSummary(filter, 0));
        QVERIFY(!f.store->pendingSummary(filter, 0)); // the connection stays dead
        QVERIFY(f.db->gCnn().errors().isEmpty());
        QCOMPARE(f.plan->opens, 0);

        f.plan->busyOpens = 1;
        const RequestStore::AnswerResult r =
            f.store->answer(3, RequestQuery::Autorizado, QStringLiteral("Si"));
        QVERIFY2(r.outcome == RequestStore::AnswerOutcome::Stored, qPrintable(r.error));
        QCOMPARE(f.op.shown().size(), 0);
        const auto after = f.store->pendingSummary(filter, 0);
        QVERIFY(after);
        QCOMPARE(after->count, qint64(Requests - 1));
    }

    // While the database works before the first row, the store's caller is called back; nothing
    // else may use the connection then: the watcher skips its turn (no lost connection shown) and
    // a statement is refused. A stop there ends the load with no row and nothing shown, and the
    // connection answers the next statement.
    void stopWhileTheDatabaseSortsHandsOverNothing()
    {
        StoreFixture f;
        f.slowAccounts();
        NewRequestWatcher watcher(*f.store);
        watcher.setBaseline(StoreFixture::today(), 0);
        QSignalSpy skipped(&watcher, &NewRequestWatcher::pollSkipped);
        QSignalSpy lost(&watcher, &NewRequestWatcher::connectionLostChanged);
        int calls = 0, taken = 0;
        bool polled = true;
        qint32 refused = 0;
        const bool complete = f.store->loadEach(
            StoreFixture::today(),
            [&](RequestRow &&) {
                ++taken;
                return true;
            },
            [&] {
                ++calls;
                polled = watcher.poll();
                try {
                    f.db->gCnn().execute(RequestQuery::detailStatement(1));
                } catch (const Failure &e) {
                    refused = e.number();
                }
                return false;
            });
        QVERIFY(!complete);
        QCOMPARE(calls, 1);
        QCOMPARE(taken, 0);
        QVERIFY(!polled);
        QCOMPARE(skipped.size(), 1);
        QCOMPARE(refused, Ado::adErrStillExecuting);
        QCOMPARE(f.op.shown().size(), 0);

        QVERIFY(watcher.poll());
        QCOMPARE(lost.size(), 0);
        const auto summary = f.store->pendingSummary(StoreFixture::today(), 0);
        QVERIFY(summary);
        QCOMPARE(summary->count, qint64(Requests));
    }

    // In the window: the events run while the database sorts, and Escape then leaves the list as
    // one right after the first rows would, only empty; nothing is shown.
    void escapeWhileTheDatabaseSortsLeavesTheListEmpty()
    {
        StoreFixture f;
        FrmClavesAutoriza w(*f.store, f.op, {});
        w.formLoad();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.model()->rowCount(), Requests);
        f.slowAccounts();
        bool loading = false;
        int rowsMeanwhile = -1;
        auto *list = w.findChild<QTreeView *>(QStringLiteral("Lvw"));
        QTimer::singleShot(0, &w, [&] {
            if (!loading)
                return;
            rowsMeanwhile = w.model()->rowCount();
            QTest::keyClick(list, Qt::Key_Escape);
        });
        loading = true;
        w.Cargar();
        loading = false;

        QCOMPARE(rowsMeanwhile, 0);
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY(w.isVisible());
        QCOMPARE(f.op.shown().size(), 0);
        QVERIFY(!f.db->gCnn().progressHandler());
        const auto summary = f.store->pendingSummary(StoreFixture::today(), 0);
        QVERIFY(summary);
        QCOMPARE(summary->count, qint64(Requests));
    }

    // A reply longer than MENSAJE_2: the window holds it to the column's defined size, so the
    // answer is stored as shown; the store itself, handed a longer one, reports the database's
    // own reason (8152) and changes nothing.
    void overLongReplyIsHeldOrRefusedWithItsReason()
    {
        StoreFixture f;
        FrmClavesAutoriza w(*f.store, f.op, {});
        w.formLoad();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.model()->rowCount(), Requests);
        auto *list = w.findChild<QTreeView *>(QStringLiteral("Lvw"));
        list->setCurrentIndex(w.model()->index(w.model()->rowOfId(2), 0));
        auto *accept = w.findChild<QPushButton *>(QStringLiteral("CmdAceptar"));
        QTRY_VERIFY(accept->isEnabled());
        w.findChild<QPlainTextEdit *>(QStringLiteral("TxtRespuesta"))->setPlainText(QString(256, u'x'));
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_COMPARE(f.stored(2), qMakePair(1, QString(255, u'x')));
        QCOMPARE(f.op.shown().size(), 0);

        const RequestStore::AnswerResult r = f.store->answer(3, RequestQuery::Autorizado, QString(256, u'y'));
        QVERIFY(r.outcome == RequestStore::AnswerOutcome::Failed);
        QCOMPARE(r.nativeError, 8152);
        QVERIFY2(r.error.startsWith(QStringLiteral("Los datos de cadena o binarios se truncarían")),
                 qPrintable(r.error));
        QCOMPARE(f.stored(3), qMakePair(0, QString()));
    }
};

QTEST_MAIN(TestDbRequestStore)
#include "tst_dbrequeststore.moc"
