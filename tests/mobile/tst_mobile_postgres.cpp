/*
 * Runs the mobile service's storage against a PostgreSQL demo named by CLAVESAUTORIZA_PG_DSN.
 * Setup builds that demo with --postgres and opens one connection, whose operator lines go to
 * qWarning. tablesAreCreatedOnce has to run first, since it asserts the answers table is still
 * absent; the slots after it do not call ensure themselves.
 */
#include "AnswerLog.h"
#include "DeviceRegistry.h"
#include "LoggingRequestStore.h"
#include "MobileFixture.h"
#include "RequestQuery.h"
#include "ServiceAnnouncement.h"

#include <QTest>

using namespace MobileFixture;

// The service's tables and statements on the PostgreSQL demo (scripts/test-servers): created when
// missing, codes, devices and the answers log as on the embedded engine.
class TestMobilePostgres : public QObject
{
    Q_OBJECT

    QString m_dsn;
    QTemporaryDir home;
    std::unique_ptr<ServiceOperator> op;
    std::unique_ptr<DB_Dll> db;

private slots:
    void initTestCase()
    {
        m_dsn = qEnvironmentVariable("CLAVESAUTORIZA_PG_DSN");
        // QSKIP in initTestCase skips the whole class, so a machine without the server reports
        // skips rather than failures.
        if (m_dsn.isEmpty())
            QSKIP("CLAVESAUTORIZA_PG_DSN is not set: no PostgreSQL test server (scripts/pg-test-server)");
        qputenv("CLAVESAUTORIZA_HOME", home.path().toUtf8());
        QCOMPARE(makeDemo({QStringLiteral("--postgres"), m_dsn}), QString());
        op = std::make_unique<ServiceOperator>([](const QString &line) { qWarning("%s", qPrintable(line)); });
        db = openDemo(*op, m_dsn);
        QVERIFY(db->gOpenFlag);
    }

    void tablesAreCreatedOnce()
    {
        // Precondition: the demo starts without the answers table. ensure is then called twice to
        // show a second call still reports no error.
        QVERIFY(!db->ExisteTablaDB(MobileSchema::Answers));
        QCOMPARE(MobileSchema::ensure(*db), QString());
        QVERIFY(db->ExisteTablaDB(MobileSchema::Answers));
        QVERIFY(db->ExisteTablaDB(MobileSchema::Devices));
        QCOMPARE(MobileSchema::ensure(*db), QString());
        // The same 255 limit the embedded-engine test expects.
        QCOMPARE(MobileSchema::replyLength(*db), 255);
    }

    void pairingAndDevices()
    {
        PairingCodes codes(*db);
        const QString code = codes.create(QStringLiteral("SUPERVISOR"));
        // The lowercased code is accepted, so matching ignores case. Consuming the same code again
        // returns nothing because each code works once.
        QCOMPARE(codes.consume(code.toLower()), std::optional<QString>(QStringLiteral("SUPERVISOR")));
        QCOMPARE(codes.consume(code), std::nullopt);
        // The clock function makes create date the code ten minutes back, so it is already past
        // its validity when consumed.
        const QString expired = PairingCodes(*db, [] {
                                    return QDateTime::currentDateTime().addSecs(-600);
                                }).create(QStringLiteral("SUPERVISOR"));
        QCOMPARE(codes.consume(expired), std::nullopt);

        DeviceRegistry devices(*db);
        Device added;
        // The apostrophe and accented letter must survive the round trip through PostgreSQL
        // unchanged.
        const QByteArray token =
            devices.add(QStringLiteral("Teléfono de O'Brien"), QStringLiteral("SUPERVISOR"), &added);
        QCOMPARE(devices.authenticate(token)->nombre, QStringLiteral("Teléfono de O'Brien"));
        QVERIFY(devices.revoke(added.id));
        QVERIFY(!devices.authenticate(token));
        QCOMPARE(ServiceAnnouncement::publish(*db, QStringLiteral("https://10.0.0.1:8443"),
                                              QStringLiteral("AA:BB")),
                 QString());
        QCOMPARE(ServiceAnnouncement::read(*db)->direccion, QStringLiteral("https://10.0.0.1:8443"));
    }

    void answersAreLogged()
    {
        DbRequestStore store(*db, *op);
        AnswerLog log(*db);
        LoggingRequestStore logging(store, log, [] {
            return Answerer{QStringLiteral("SUPERVISOR"), QStringLiteral("Piso")};
        });
        db->EjecutaConsultaSQL(
            QStringLiteral("INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, MOTIVO, AUTORIZADO) "
                           "VALUES ('CAJERO1', GETDATE(), '00', 0)"));
        const qint32 id = db->BuscaMaximo(QStringLiteral("MA_CLAVEPIN"), QStringLiteral("ID")).toInt();
        // The reply holds a semicolon, a quote and a comment marker and must come back unchanged
        // from the log. The second answer reports AnsweredElsewhere and leaves the log alone:
        // lastFor still shows the rejection.
        QCOMPARE(logging.answer(id, RequestQuery::Rechazado, QStringLiteral("No; ' --")).outcome,
                 RequestStore::AnswerOutcome::Stored);
        QCOMPARE(logging.answer(id, RequestQuery::Autorizado, QStringLiteral("si")).outcome,
                 RequestStore::AnswerOutcome::AnsweredElsewhere);
        const std::optional<AnswerEntry> e = log.lastFor(id);
        QVERIFY(e);
        QCOMPARE(e->autorizado, RequestQuery::Rechazado);
        QCOMPARE(e->respuesta, QStringLiteral("No; ' --"));
        QCOMPARE(e->quien.origen, QStringLiteral("Piso"));
        // Allows two minutes of difference between the database server's clock and this machine's.
        QVERIFY(qAbs(e->fecha.secsTo(QDateTime::currentDateTime())) < 120);
    }
};

QTEST_GUILESS_MAIN(TestMobilePostgres)
#include "tst_mobile_postgres.moc"
