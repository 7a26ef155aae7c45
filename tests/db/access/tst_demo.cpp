/*
 * Tests the demo folder and the kvsql command against it from outside. A script builds the demo
 * databases once. Each test then runs kvsql as a child process and checks its output, error text
 * and exit code. The last test has a separate kvsql process insert requests while this process
 * reads and updates the same database through a Connection. The folder sits in a temporary
 * directory owned by the test object, so it is removed when the test ends.
 */
#include "SqliteTestDatabase.h"

#include <QDate>
#include <QProcess>

#ifndef KVSQL_PATH
// With no path given at build time, initTestCase fails on the existence check instead of starting
// a process.
#define KVSQL_PATH ""
#endif

// The demo command and the query runner, end to end, and the database shared with another process.
class TestDemo : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_demo;

    // Returns the system environment plus the kvsql path and the demo folder, so the demo script
    // and every child process find the same databases.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVSQL"), QStringLiteral(KVSQL_PATH));
        env.insert(QStringLiteral("CLAVESAUTORIZA_DATA"), m_demo);
        return env;
    }

    // Runs kvsql on the demo's main database; returns its exit code.
    int kvsql(const QStringList &arguments, QByteArray *out = nullptr, QByteArray *err = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(KVSQL_PATH), arguments);
        // Waits two minutes at most. A run that does not finish, or that ends by crashing, returns
        // -1, which no test accepts.
        if (!p.waitForFinished(120000))
            return -1;
        if (out)
            *out = p.readAllStandardOutput();
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The connection line for the main demo database, signed in as the supervisor with an empty
    // password.
    static QString line()
    {
        return QStringLiteral("@Server=SQLITE;@DbName=VENTAS;@Usuario=SUPERVISOR;@Password=");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(QStringLiteral(KVSQL_PATH)));
        m_demo = m_dir.filePath(QStringLiteral("demo"));
        QProcess make;
        make.setProcessEnvironment(environment());
        // PROJECT_SOURCE_DIR must be defined at build time. The script receives the folder to fill
        // as its argument.
        make.start(QStringLiteral("bash"), {QStringLiteral(PROJECT_SOURCE_DIR "/scripts/make-demo"), m_demo});
        QVERIFY(make.waitForFinished(120000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
    }

    void demoFolderHoldsBothDatabases()
    {
        QVERIFY(QFile::exists(m_demo + QStringLiteral("/VENTAS.db")));
        QVERIFY(QFile::exists(m_demo + QStringLiteral("/XS_TFUNECKZTEFT.db")));
        QByteArray out;
        QCOMPARE(kvsql({QStringLiteral("--csv"),
                        QStringLiteral("@Server=SQLITE;@DbName=XS_TFUNECKZTEFT;@Usuario=XS_TFUNECKZTEFT;@"
                                       "Password=TB_REGISTRACION"),
                        QStringLiteral("SELECT Valor FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'")},
                       &out),
                 0);
        // CSV output is the header line, then one line per row, each ending in a newline.
        QCOMPARE(out, QByteArray("Valor\n90\n"));
    }

    void queryRunnerListsTodaysPendingRequests()
    {
        // The filter compares against the current date, written as yyyyMMdd to match the CONVERT
        // style the query names. So the four expected requests must be ones the demo data stamped
        // with today's date.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const QString sql =
            QStringLiteral(
                "select ma_clavepin.MOTIVO, ma_clavepin.USUARIO, ma_cuentas.descripcion as nombre from "
                "ma_clavepin "
                "left outer join ma_cuentas on ma_clavepin.cuenta = ma_cuentas.codigo WHERE (AUTORIZADO = 0) "
                "AND FECHASOLICITUD >= CONVERT(DATETIME, '%1', 112) ORDER BY MOTIVO")
                .arg(today);
        QByteArray out;
        QCOMPARE(kvsql({QStringLiteral("--csv"), line(), sql}, &out), 0);
        QCOMPARE(
            QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QStringList({"MOTIVO,USUARIO,nombre", "00,CAJERO1,Kiosco Ñandú", "01,CAJERO2,Almacén Don Ramón",
                         "02,CAJERO1,Ferretería La Tuerca", "10,VENDEDOR3,Kiosco Ñandú"}));
        // Aligned text by default, with the row count.
        QCOMPARE(kvsql({line(), sql}, &out), 0);
        QVERIFY(out.contains("(4 filas)"));
    }

    void queryRunnerReportsErrorsWithTheirNumbers()
    {
        QByteArray out, err;
        // An insert the database refuses makes kvsql exit with 1 and print the message number and
        // SQLState on standard error.
        QCOMPARE(kvsql({line(), QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('supervisor')")},
                       &out, &err),
                 1);
        QVERIFY2(err.contains("Msg 2627, SQLState 23000, Número -2147217873"), err.constData());
        QCOMPARE(
            kvsql({QStringLiteral("@Server=SRV01;@DbName=VENTAS"), QStringLiteral("SELECT 1")}, &out, &err),
            1);
        QVERIFY2(err.startsWith("Msg "),
                 err.constData()); // a server that cannot be reached, with its numbers
        // An unknown option gives exit code 2, apart from the 1 used for database errors.
        QCOMPARE(kvsql({QStringLiteral("--nada")}, &out, &err), 2);
    }

    void stationWritesWhileTheSupervisorAuthorizes()
    {
        // Another process (a sales station) leaves requests one by one; this one lists the pending
        // ones and authorizes them as they come.
        const int requests = 150;
        // One batch of 150 inserts, one per line, sent as a single kvsql argument. IdComprobante
        // is i zero-padded to 8 digits, so 7 becomes 00000007, and the distinct count at the end
        // shows that no insert was doubled.
        QString batch;
        for (int i = 1; i <= requests; ++i)
            batch +=
                QStringLiteral(
                    "INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, MENSAJE_1, "
                    "AUTORIZADO, CUENTA, TC, IdComprobante) VALUES ('CARGA', GETDATE(), GETDATE(), '00', "
                    "'Pedido %1', 0, 'C0001', 'FCB', '%2')\n")
                    .arg(i)
                    .arg(i, 8, 10, QLatin1Char('0'));
        QProcess station;
        station.setProcessEnvironment(environment());
        station.start(QStringLiteral(KVSQL_PATH), {line(), batch});
        QVERIFY(station.waitForStarted());

        // Points this process's Connection at the same demo folder the station writes to.
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(m_demo));
        Connection cnn;
        cnn.open(SqliteTestDatabase::connectionString(QStringLiteral("VENTAS")));
        int authorized = 0;
        bool stationDone = false;
        // Polls until the station has exited and all 150 requests are authorized, with a round cap
        // so that a stuck run still ends. Once the process is seen finished, stationDone stays
        // true.
        for (int round = 0; round < 100000 && (!stationDone || authorized < requests); ++round) {
            stationDone =
                stationDone || station.waitForFinished(0) || station.state() == QProcess::NotRunning;
            try {
                QList<int> pending;
                for (Recordset rs =
                         cnn.execute(QStringLiteral("SELECT ID FROM MA_CLAVEPIN with(nolock) WHERE "
                                                    "USUARIO = 'CARGA' AND AUTORIZADO = 0 ORDER BY ID"));
                     !rs.eof(); rs.moveNext())
                    pending << rs.value(0).toInt();
                for (int id : pending) {
                    // The AUTORIZADO = 0 guard makes a second update of the same id affect 0 rows,
                    // so authorized counts each request once even if a later round lists it again.
                    qint64 rows = 0;
                    cnn.execute(
                        QStringLiteral("UPDATE MA_CLAVEPIN SET AUTORIZADO = 1, MENSAJE_2 = 'Autorizado' "
                                       "WHERE ID = %1 AND AUTORIZADO = 0")
                            .arg(id),
                        &rows);
                    authorized += int(rows);
                }
            } catch (const Failure &f) {
                // Any error on either statement fails the test at once.
                QFAIL(qPrintable(f.description()));
            }
            if (stationDone && authorized >= requests)
                break;
        }
        // If the round cap ended the loop, the station may still be running, so wait for it before
        // reading its exit code.
        QVERIFY(station.state() == QProcess::NotRunning || station.waitForFinished(120000));
        QVERIFY2(station.exitCode() == 0, station.readAllStandardError().constData());
        QCOMPARE(authorized, requests);
        Recordset check =
            cnn.execute(QStringLiteral("SELECT COUNT(*), SUM(AUTORIZADO), COUNT(DISTINCT IdComprobante) "
                                       "FROM MA_CLAVEPIN WHERE USUARIO = 'CARGA'"));
        QCOMPARE(check.value(0).toInt(), requests);
        QCOMPARE(check.value(1).toInt(), requests);
        QCOMPARE(check.value(2).toInt(), requests);
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
