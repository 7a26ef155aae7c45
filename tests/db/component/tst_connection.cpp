/*
 * Checks how Connection opens, refuses and closes SQLite databases kept as files in a folder set
 * up by SqliteTestDatabase, and how its error list and default database behave. Each test gets a
 * new folder holding the VENTAS and xs_tfuneckzteft databases made in init, and cleanup releases
 * it before the next test. A call that should fail is wrapped in SqliteTestDatabase::failureOf,
 * which returns the code the call raised, or 0 when it raised nothing, and the details are then
 * read from errors(). Each data-driven test pairs a _data method that lists rows with a test
 * method that fetches each column by name.
 */
#include "SqliteTestDatabase.h"

#include <thread>

// Opening, closing and the state rules of a connection; providers chosen by the connection string.
class TestConnection : public QObject
{
    Q_OBJECT

private:
    // Owns the folder of test databases; it is replaced in init and released in cleanup, so each
    // test starts from files made just for it.
    std::unique_ptr<SqliteTestDatabase> m_data;

private slots:
    void init()
    {
        m_data = std::make_unique<SqliteTestDatabase>();
        m_data->create(QStringLiteral("VENTAS"));
        m_data->create(QStringLiteral("xs_tfuneckzteft")); // found whatever the case of its name
    }

    // Releases the database folder object after each test and before init makes the next one.
    void cleanup() { m_data.reset(); }

    // Three spellings that must all reach an existing file: the string the helper builds, one with
    // a lower-case server and the database name in the other case, and a Data Source / Initial
    // Catalog form that names ventas in lower case.
    void opensTheFileOfTheDatabaseName_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::newRow("database object's string")
            << SqliteTestDatabase::connectionString(QStringLiteral("VENTAS"));
        QTest::newRow("lower-case server, other case of the file") << SqliteTestDatabase::connectionString(
            QStringLiteral("XS_TFUNECKZTEFT"), QStringLiteral("sqlite"));
        QTest::newRow("data source and initial catalog") << "Data Source=SQLite;Initial Catalog=ventas;";
    }

    void opensTheFileOfTheDatabaseName()
    {
        QFETCH(QString, connectionString);
        Connection c;
        // Any user and password are given here, and the open still succeeds.
        c.open(connectionString, QStringLiteral("cualquiera"), QStringLiteral("sin clave"));
        QVERIFY(c.isOpen());
        // The string is kept exactly as it was given, not rewritten into another form.
        QCOMPARE(c.connectionString(), connectionString);
        QVERIFY(c.errors().isEmpty());
        c.close();
        // state() returns an int, so the enum is cast to give QCOMPARE two values of the same
        // type.
        QCOMPARE(c.state(), int(Ado::adStateClosed));
    }

    // In a row, a native error of -1 and an empty description start mean any code and any text, so
    // only the failure and the presence of a first message are checked.
    void refusesWhatItCannotOpen_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<int>("nativeError");
        QTest::addColumn<QString>("descriptionStart");
        QTest::newRow("missing file") << SqliteTestDatabase::connectionString(QStringLiteral("NOEXISTE"))
                                      << 4060 << "No se puede abrir la base de datos \"NOEXISTE\"";
        // An empty Database= value gets its own message under the same native error 4060 as a
        // missing file.
        QTest::newRow("no database") << "PROVIDER=SQLOLEDB;Server=SQLITE;Database =;UId=sa;Pwd=x;" << 4060
                                     << "No se indicó la base de datos";
        // Server strings go to ODBC; what the driver manager says depends on the drivers installed
        // (-1 and "" below: any native error and text), but the open fails cleanly either way.
        QTest::newRow("sql server") << SqliteTestDatabase::connectionString(QStringLiteral("VENTAS"),
                                                                            QStringLiteral("SRV01"))
                                    << -1 << "";
        QTest::newRow("oracle") << "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=clave;"
                                << -1 << "";
        QTest::newRow("access file")
            << "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =c:\\x.mdb;User Id=a;Password=b;" << -1 << "";
    }

    void refusesWhatItCannotOpen()
    {
        QFETCH(QString, connectionString);
        QFETCH(int, nativeError);
        QFETCH(QString, descriptionStart);
        Connection c;
        // Every row must fail with E_FAIL, whichever provider its string picked.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { c.open(connectionString); }), Ado::E_FAIL);
        QVERIFY(!c.isOpen());
        // At least one error is kept; the ODBC rows may give more, so the exact count and code are
        // checked only when the row names a native error.
        QVERIFY(c.errors().count() >= 1);
        if (nativeError >= 0) {
            QCOMPARE(c.errors().count(), 1);
            QCOMPARE(c.errors().first().nativeError, nativeError);
        }
        // startsWith with an empty descriptionStart always holds, and on a mismatch the actual
        // description is printed.
        QVERIFY2(c.errors().first().description.startsWith(descriptionStart),
                 qPrintable(c.errors().first().description));
        // Passwords never reach a message.
        for (const ProviderError &e : c.errors().items()) {
            QVERIFY(!e.description.contains(QLatin1String("secreto")));
            QVERIFY(!e.description.contains(QLatin1String("clave")));
        }
        // Nothing was created on the way.
        QVERIFY(!QFile::exists(m_data->folder() + QStringLiteral("/NOEXISTE.db")));
    }

    // SQLite would take an empty file for a new database and write one into it; a damaged file
    // fails at the first read. Either is refused at the open, naming the file, and left as it was.
    void refusesAFileThatIsNoDatabase_data()
    {
        // The two rows differ in the tail of the message, given in why; the text row repeats 31
        // bytes 200 times, so the file holds 6200 bytes of plain text.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << QByteArray() << "está vacío (0 bytes); no es una base de datos.";
        QTest::newRow("text") << QByteArray("Esto no es una base de datos.\r\n").repeated(200)
                              << "no es una base de datos (está dañado o es de otro tipo).";
    }
    void refusesAFileThatIsNoDatabase()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        // The file written here takes the place of the VENTAS database that init created, so the
        // helper's connection string points at it.
        const QString path = m_data->folder() + QStringLiteral("/VENTAS.db");
        {
            // The inner scope closes the QFile, so the content is on disk before the open reads
            // it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Connection c;
        QCOMPARE(SqliteTestDatabase::failureOf(
                     [&] { c.open(SqliteTestDatabase::connectionString(QStringLiteral("VENTAS"))); }),
                 Ado::E_FAIL);
        QVERIFY(!c.isOpen());
        QCOMPARE(c.errors().count(), 1);
        QCOMPARE(c.errors().first().nativeError, 4060);
        // The whole message is compared: the database name, the full path of the file, then the
        // reason from the row.
        QCOMPARE(c.errors().first().description,
                 QStringLiteral("No se puede abrir la base de datos \"VENTAS\" solicitada por el inicio de "
                                "sesión: el archivo ") +
                     path + QLatin1Char(' ') + why);
        // Reading the file back shows that the refused open wrote nothing into it, the empty file
        // included.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    // Another process holding the file locked while we open: the open waits for it, as every
    // later statement does, instead of failing with "database is locked".
    void openWaitsForALockHeldByAnotherProcess()
    {
        // Makes sure the VENTAS file exists before a raw sqlite3 handle opens it.
        m_data->create(QStringLiteral("VENTAS"));
        // A second handle through the SQLite C API, outside Connection, acts as the other process
        // that holds the lock.
        sqlite3 *holder = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_data->folder() + QStringLiteral("/VENTAS.db")).constData(),
                              &holder),
                 SQLITE_OK);
        // In the rollback journal an exclusive transaction keeps every reader out.
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE; CREATE TABLE T (A int);", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // The lock is released 300 ms later on another thread while open waits on this one; holder
        // is captured by value.
        std::thread release([holder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        });
        Connection c;
        const qint32 failure = SqliteTestDatabase::failureOf(
            [&] { c.open(SqliteTestDatabase::connectionString(QStringLiteral("VENTAS"))); });
        // Joined before the handle is closed, so the COMMIT has finished with it.
        release.join();
        sqlite3_close(holder);
        // On failure the first error's description is printed, or nothing when the list is empty.
        QVERIFY2(failure == 0, qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
        // Table T, created inside the exclusive transaction, can be seen after the commit and has
        // no rows.
        Recordset rs = c.execute(QStringLiteral("SELECT COUNT(*) FROM T"));
        QCOMPARE(rs.value(0).toInt(), 0);
    }

    // The steps run in order on one object: calls while closed, then open, a second open, close,
    // and a reopen.
    void stateRules()
    {
        Connection c;
        // Closing what was never opened raises ObjectClosed instead of doing nothing.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { c.close(); }), Failure::ObjectClosed);
        // execute on a closed connection raises ConnectionUnusable and also records it as the
        // first error, as the next line checks.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { c.execute(QStringLiteral("SELECT 1")); }),
                 Failure::ConnectionUnusable);
        QCOMPARE(c.errors().first().number, Failure::ConnectionUnusable);
        QCOMPARE(SqliteTestDatabase::failureOf([&] { c.setDefaultDatabase(QStringLiteral("VENTAS")); }),
                 Failure::ConnectionUnusable);
        c.open(SqliteTestDatabase::connectionString(QStringLiteral("VENTAS")));
        // A second open while the connection is open raises ObjectOpen, and the first open stays
        // in force.
        QCOMPARE(SqliteTestDatabase::failureOf(
                     [&] { c.open(SqliteTestDatabase::connectionString(QStringLiteral("VENTAS"))); }),
                 Failure::ObjectOpen);
        QVERIFY(c.isOpen());
        c.close();
        // Reopened with the string it kept, as a reconnection does.
        c.open(c.connectionString());
        QVERIFY(c.isOpen());
    }

    // Each failure replaces the error list instead of adding to it, and a success leaves the list
    // as it was: after SELECT 1, the one error from NADA is still there.
    void errorListIsReplacedByTheNextFailureOnly()
    {
        Connection c;
        c.open(SqliteTestDatabase::connectionString(QStringLiteral("VENTAS")));
        QVERIFY(SqliteTestDatabase::failureOf([&] { c.execute(QStringLiteral("SELECT * FROM NADA")); }) != 0);
        // A missing table is reported with native error 208.
        QCOMPARE(c.errors().first().nativeError, 208);
        c.execute(QStringLiteral("SELECT 1"));
        QCOMPARE(c.errors().count(), 1);
        QVERIFY(SqliteTestDatabase::failureOf(
                    [&] { c.execute(QStringLiteral("SELECT Nada FROM sqlite_master")); }) != 0);
        QCOMPARE(c.errors().count(), 1);
        // The missing column replaces that error with native error 207, and the count stays at 1.
        QCOMPARE(c.errors().first().nativeError, 207);
        // The list can be emptied by hand with clear().
        c.errors().clear();
        QVERIFY(c.errors().isEmpty());
    }

    void defaultDatabase()
    {
        Connection c;
        c.open(SqliteTestDatabase::connectionString(QStringLiteral("VENTAS")));
        SqliteTestDatabase::run(c, QStringLiteral("CREATE TABLE TA_USUARIOS (Nombre varchar(20))"));
        // The name matches whatever its case, and defaultDatabase reports it as VENTAS, the case
        // of the file.
        c.setDefaultDatabase(QStringLiteral("ventas"));
        QCOMPARE(c.defaultDatabase(), QStringLiteral("VENTAS"));
        // Another database of the folder: the connection moves to its file.
        c.setDefaultDatabase(QStringLiteral("XS_TFUNECKZTEFT"));
        QCOMPARE(c.defaultDatabase(), QStringLiteral("XS_TFUNECKZTEFT"));
        // TA_USUARIOS was created only in VENTAS, so after the move a query on it fails.
        QVERIFY(SqliteTestDatabase::failureOf(
                    [&] { c.execute(QStringLiteral("SELECT * FROM TA_USUARIOS")); }) != 0);
        // A missing one fails and leaves the connection where it was.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { c.setDefaultDatabase(QStringLiteral("OTRA")); }),
                 Ado::DB_E_ERRORSINCOMMAND);
        // The failure carries native error 911 under DB_E_ERRORSINCOMMAND, unlike the 4060 of a
        // failed open.
        QCOMPARE(c.errors().first().nativeError, 911);
        QVERIFY(c.isOpen());
        QCOMPARE(c.defaultDatabase(), QStringLiteral("XS_TFUNECKZTEFT"));
    }

    void schemaRowsets()
    {
        Connection c;
        c.open(SqliteTestDatabase::connectionString(QStringLiteral("VENTAS")));
        // run takes several statements separated by newlines, here a table and a view on it.
        SqliteTestDatabase::run(
            c, QStringLiteral("CREATE TABLE TA_USUARIOS (Nombre varchar(20) NOT NULL, Clave int)\n"
                              "CREATE VIEW V_USUARIOS AS SELECT Nombre FROM TA_USUARIOS"));
        QStringList tables;
        for (Recordset rs = c.openSchemaTables(); !rs.eof(); rs.moveNext())
            tables << rs.value(QStringLiteral("TABLE_NAME")).toString() + QLatin1Char(':') +
                          rs.value(QStringLiteral("TABLE_TYPE")).toString();
        // Tables and views both come back, each with its TABLE_TYPE.
        QCOMPARE(tables, QStringList({"TA_USUARIOS:TABLE", "V_USUARIOS:VIEW"}));
        QStringList columns;
        // The table name is given in lower case and still matches TA_USUARIOS.
        for (Recordset rs = c.openSchemaColumns(QStringLiteral("ta_usuarios")); !rs.eof(); rs.moveNext())
            columns << QStringLiteral("%1 %2 %3 %4")
                           .arg(rs.value(QStringLiteral("COLUMN_NAME")).toString(),
                                rs.value(QStringLiteral("DATA_TYPE")).toString(),
                                rs.value(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).toString(),
                                rs.value(QStringLiteral("IS_NULLABLE")).toString());
        // varchar(20) reports type 200 with length 20, and int reports 3 with an empty length,
        // which leaves two spaces before YES; NOT NULL gives NO.
        QCOMPARE(columns, QStringList({"Nombre 200 20 NO", "Clave 3  YES"}));
    }
};

// Runs the slots without a GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
