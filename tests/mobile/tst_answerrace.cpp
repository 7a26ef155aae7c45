/*
 * Races two answers to the same pending request, twelve rounds in a row. A background thread
 * answers through its own demo connection, using a DbRequestStore wrapped in LoggingRequestStore
 * with a fixed answerer. At the same time, the main thread answers over the HTTPS service with a
 * paired device's token. Setup makes and opens the demo, ensures the mobile tables, loads or
 * creates a certificate and starts the service on loopback. Each round inserts a fresh request,
 * releases the thread and sends the phone's answer at once. It then checks the winner against the
 * stored row, the log row count and the log origin.
 */
#include "AnswerLog.h"
#include "LoggingRequestStore.h"
#include "MobileFixture.h"
#include "RequestQuery.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <atomic>
#include <thread>

using namespace MobileFixture;

// The window and a phone answer the same request at the same moment, each on its own connection:
// exactly one answer is stored and logged, and the other side is told.
class TestAnswerRace : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<ServiceOperator> op;
    std::unique_ptr<DB_Dll> db;
    std::unique_ptr<DbRequestStore> store;
    std::unique_ptr<MobileService> service;
    ServiceCertificate certificate;

    // Counts the answer-log rows for one request straight from the answers table. Each round
    // requires exactly 1, so an answer logged by both sides fails even if the stored row looks
    // right.
    int logRows(qint32 id)
    {
        Recordset rs;
        db->AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + MobileSchema::Answers +
                               QStringLiteral(" WHERE ID_SOLICITUD = ") + QString::number(id),
                           rs);
        const int n = rs.value(0).toInt();
        db->CierraRecordset(rs);
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        qputenv("CLAVESAUTORIZA_HOME", dir.path().toUtf8());
        qputenv("CLAVESAUTORIZA_DATA", dir.path().toUtf8());
        QCOMPARE(makeDemo({dir.path()}), QString());
        op = std::make_unique<ServiceOperator>(nullptr);
        db = openDemo(*op);
        QVERIFY(db->gOpenFlag);
        QCOMPARE(MobileSchema::ensure(*db), QString());
        certificate = ServiceCertificate::loadOrCreate(dir.filePath("c.crt"), dir.filePath("c.key"), {});
        QVERIFY(certificate.isValid());
        store = std::make_unique<DbRequestStore>(*db, *op);
        service = std::make_unique<MobileService>(*db, *store, MobileService::Settings{});
        // Port 0 lets the system pick a free port; windowAndPhoneAtOnce reads it back through
        // port().
        QCOMPARE(service->listen(QHostAddress::LocalHost, 0, &certificate), QString());
    }

    void windowAndPhoneAtOnce()
    {
        const quint16 port = service->port();
        const QString code = PairingCodes(*db).create(QStringLiteral("JEFE"));
        const QByteArray pairing = QJsonDocument(QJsonObject{{"codigo", code}, {"nombre", "Piso"}}).toJson();
        // The display name "Piso" given at pairing is what the answer log must record as origin
        // when the phone wins.
        const QByteArray token = tokenFrom(send(port, request(port, "POST", "/api/emparejar", {}, pairing)));
        QVERIFY(!token.isEmpty());

        const int rounds = 12;
        int phoneWins = 0, windowWins = 0;
        for (int round = 0; round < rounds; ++round) {
            db->EjecutaConsultaSQL(
                QStringLiteral("INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, MOTIVO, AUTORIZADO) "
                               "VALUES ('CAJERO1', GETDATE(), '00', 0)"));
            const qint32 id = db->BuscaMaximo(QStringLiteral("MA_CLAVEPIN"), QStringLiteral("ID")).toInt();
            // ready tells the main thread the window's connection and stores are built, and go
            // releases the thread so both answers start together. Both are atomic because two
            // threads touch them without a lock.
            std::atomic<bool> ready{false}, go{false};
            // Starts as Failed so a thread that never reaches answer() cannot count as the winner.
            RequestStore::AnswerOutcome windowOutcome = RequestStore::AnswerOutcome::Failed;
            // The window: its own connection and store, logging as the window does.
            std::thread window([&] {
                ServiceOperator windowOperator(nullptr);
                std::unique_ptr<DB_Dll> windowDb = openDemo(windowOperator);
                DbRequestStore windowStore(*windowDb, windowOperator);
                AnswerLog log(*windowDb);
                LoggingRequestStore logging(windowStore, log, [] {
                    return Answerer{"SUPERVISOR", "PC1 Caja 1"};
                });
                ready = true;
                while (!go.load())
                    std::this_thread::yield();
                windowOutcome =
                    logging.answer(id, RequestQuery::Autorizado, QStringLiteral("ventana")).outcome;
            });
            const QByteArray body =
                QJsonDocument(QJsonObject{{"decision", "rechazar"}, {"respuesta", "telefono"}}).toJson();
            QTRY_VERIFY(ready.load()); // the window's connection is open before the start
            go = true;
            const int status =
                send(port, request(port, "POST", "/api/solicitudes/" + QByteArray::number(id) + "/respuesta",
                                   token, body))
                    .status;
            // Joined before any check so windowOutcome is final when it is read.
            window.join();

            const bool phoneStored = status == 200;
            const bool windowStored = windowOutcome == RequestStore::AnswerOutcome::Stored;
            // The inequality fails both when neither side stored and when both did. The message
            // gives the round, the HTTP status and the window outcome's numeric value.
            QVERIFY2(phoneStored != windowStored, qPrintable(QStringLiteral("round %1: phone %2, window %3")
                                                                 .arg(round)
                                                                 .arg(status)
                                                                 .arg(int(windowOutcome))));
            // The side that lost is told so.
            if (phoneStored)
                QCOMPARE(windowOutcome, RequestStore::AnswerOutcome::AnsweredElsewhere);
            else
                QCOMPARE(status, 409);
            const RequestDetail d = *store->detail(id);
            QCOMPARE(d.mensaje2, phoneStored ? QStringLiteral("telefono") : QStringLiteral("ventana"));
            QCOMPARE(d.autorizado, phoneStored ? RequestQuery::Rechazado : RequestQuery::Autorizado);
            QCOMPARE(logRows(id), 1);
            QCOMPARE(AnswerLog(*db).lastFor(id)->quien.origen,
                     phoneStored ? QStringLiteral("Piso") : QStringLiteral("PC1 Caja 1"));
            (phoneStored ? phoneWins : windowWins)++;
        }
        // Informational only; a run where one side wins every round still passes.
        qInfo("phone first %d times, window first %d times", phoneWins, windowWins);
    }
};

QTEST_GUILESS_MAIN(TestAnswerRace)
#include "tst_answerrace.moc"
