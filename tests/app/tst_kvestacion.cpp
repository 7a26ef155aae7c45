
/*
 * Runs the station simulator executable as a child process against a SQLite VENTAS.db in a
 * temporary directory. Every malformed command line must exit with 1, print the expected message
 * first and leave the MA_CLAVEPIN row count unchanged, while well-formed ones still read and
 * create requests. initTestCase builds the database from data/schema.sql and seeds one authorized
 * request with reply 'Si'. requests counts rows through sqlite3 directly, independent of the
 * simulator, and station points CLAVESAUTORIZA_DATA and CLAVESAUTORIZA_HOME at that same
 * directory.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// The station simulator's command line: what it cannot read faithfully it refuses, writing nothing.
class TestKvestacion : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by every case; the malformed rows add a bad option to it, so only the option under
    // test is wrong.
    const QString m_connection = QStringLiteral("@Server=SQLITE;@DbName=VENTAS;@Usuario=CAJERO1;@Password=;");

    int requests() const
    {
        sqlite3 *h = nullptr;
        sqlite3_open(QFile::encodeName(m_dir.filePath(QStringLiteral("VENTAS.db"))).constData(), &h);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM MA_CLAVEPIN", -1, &st, nullptr);
        // -1 when the count query yields no row, so a missing table cannot pass as an unchanged
        // count.
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(h);
        return n;
    }
    // Runs the simulator; its exit code, with what it wrote.
    int station(const QStringList &arguments, QString *output = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CLAVESAUTORIZA_DATA"), m_dir.path());
        env.insert(QStringLiteral("CLAVESAUTORIZA_HOME"), m_dir.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KVESTACION_PATH), arguments);
        // A run still going after 30 seconds gives -1, as a crash does below, and neither equals
        // the expected 0 or 1.
        if (!p.waitForFinished(30000))
            return -1;
        if (output)
            *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile schema(QStringLiteral(PROJECT_SOURCE_DIR "/data/schema.sql"));
        QVERIFY(schema.open(QIODevice::ReadOnly));
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_dir.filePath(QStringLiteral("VENTAS.db"))).constData(), &h),
                 SQLITE_OK);
        // sqlite3_exec runs every statement in the schema text in turn.
        QCOMPARE(sqlite3_exec(h, schema.readAll().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // The seeded request is authorized with reply 'Si', which the well-formed read later
        // prints back.
        QCOMPARE(
            sqlite3_exec(h,
                         "INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, MOTIVO, MENSAJE_1, MENSAJE_2, "
                         "AUTORIZADO) VALUES ('CAJERO1', '2026-12-01 00:00:00', '02', 'Factura', 'Si', 1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(h);
    }

    void malformedArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString c = m_connection;
        QTest::newRow("ID in letters")
            << QStringList{c, "--solicitud", "abc"} << "Argumento invalido: --solicitud";
        QTest::newRow("ID with letters after")
            << QStringList{c, "--solicitud", "12abc"} << "Argumento invalido: --solicitud";
        QTest::newRow("ID zero") << QStringList{c, "--solicitud", "0"} << "Argumento invalido: --solicitud";
        QTest::newRow("ID negative") << QStringList{c, "--solicitud", "-4"}
                                     << "Argumento invalido: --solicitud";
        QTest::newRow("ID empty") << QStringList{c, "--solicitud", ""} << "Argumento invalido: --solicitud";
        // 99999999999 is above the 32-bit limit of 2147483647, so the ID is refused rather than
        // wrapped.
        QTest::newRow("ID too large")
            << QStringList{c, "--solicitud", "99999999999"} << "Argumento invalido: --solicitud";
        QTest::newRow("seconds in letters")
            << QStringList{c, "--esperar", "diez"} << "Argumento invalido: --esperar";
        QTest::newRow("seconds negative")
            << QStringList{c, "--esperar", "-1"} << "Argumento invalido: --esperar";
        QTest::newRow("two connection texts")
            << QStringList{c, c} << "Argumento invalido: se espera un solo texto";
        QTest::newRow("no database") << QStringList{"@Server=SQLITE;@Usuario=X;"}
                                     << "Argumento invalido: el texto de conexion";
        // A well-formed ID that has no row is still an error, with exit code 1.
        QTest::newRow("request that does not exist")
            << QStringList{c, "--solicitud", "999"} << "No existe la solicitud 999";
    }
    void malformedArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Counting before and after proves the refusal wrote nothing.
        const int before = requests();
        QString output;
        QCOMPARE(station(arguments, &output), 1);
        QVERIFY2(output.startsWith(message), qPrintable(output));
        QCOMPARE(requests(), before);
    }

    void wellFormedArgumentsStillWork()
    {
        QString output;
        // The spaces around 1 are accepted, and waiting 0 seconds returns the stored answer at
        // once.
        QCOMPARE(station({m_connection, "--solicitud", " 1 ", "--esperar", "0"}, &output), 0);
        QCOMPARE(output, QStringLiteral("Autorizado 1\nRespuesta Si\n"));
        const int before = requests();
        QCOMPARE(
            station({m_connection, "--usuario", "CAJERO1", "--motivo", "02", "--mensaje", "Ticket"}, &output),
            0);
        QVERIFY2(output.startsWith(QStringLiteral("Solicitud ")), qPrintable(output));
        // Creating a request adds exactly one row.
        QCOMPARE(requests(), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestKvestacion)
#include "tst_kvestacion.moc"
