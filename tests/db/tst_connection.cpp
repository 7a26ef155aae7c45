/*
 * Tests how DB_Dll opens its connection, using a scripted operator in place of message boxes and a
 * fake database that logs what it receives. Most slots build a fresh Env, set fields such as
 * gServidor, gProveedor or gEsAdmin, and call OpenServerADODB or OpenLocalADODB. They then check
 * gOpenFlag, gConnString and gEsAdmin, the fake's logged events and the dialogs the operator saw.
 * Data-driven slots pair a _data function, which declares named columns and rows, with a body that
 * fetches those columns by name. FixedParameters stands in for the parameter window with a fixed
 * answer.
 */
#include "DbTestSupport.h"

#include <QtTest>

namespace {

// A connection window that answers with fixed values.
class FixedParameters : public ConnectionParametersRequest
{
public:
    // When false, ask leaves inOut untouched and returns false, which the object treats as a
    // cancelled window.
    bool accept = true;
    ConnectionParameters answer;
    // Counts every call to ask, whether it was accepted or not.
    int asked = 0;
    bool ask(ConnectionParameters &inOut) override
    {
        ++asked;
        if (accept)
            inOut = answer;
        return accept;
    }
};

} // namespace

// Opening the connection: strings, administrator check, parameter window, failures.
class TestConnection : public QObject
{
    Q_OBJECT

private:
    // Members are constructed in declaration order, so op and fake exist before db is built from
    // them. The constructor body runs after all members exist, so folder is ready when its path is
    // used.
    struct Env
    {
        ScriptedOperator op;
        // The test keeps this pointer to set the fake's tables and scripted results and to read
        // its log while db is using it.
        std::shared_ptr<FakeDatabase> fake = std::make_shared<FakeDatabase>();
        DB_Dll db{op, fakeFactory(fake)};
        QTemporaryDir folder;
        Env()
        {
            // QTemporaryDir deletes its folder when Env is destroyed, so files written in the
            // program folder do not outlive the test.
            db.setProgramFolder(folder.path());
            db.setExecutableName(QStringLiteral("ClavesAutoriza"));
            // These are the defaults every test starts from; the expected strings below are built
            // from exactly SRV, DB, u and p.
            db.gServidor = QStringLiteral("SRV");
            db.gDBName = QStringLiteral("DB");
            db.gUsuario = QStringLiteral("u");
            db.gUserPassWord = QStringLiteral("p");
        }
    };

private slots:
    void connectionStrings_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("proveedor");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("proveedorAfter");
        // When the provider is empty it is filled in with SQLOLEDB, and gProveedor then holds that
        // value.
        QTest::newRow("SQL Server") << "SRV"
                                    << ""
                                    << "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=u;Pwd=p;App=X;"
                                    << "SQLOLEDB";
        // A non-empty provider is kept in gProveedor, yet the connection string still names
        // SQLOLEDB.
        QTest::newRow("SQL Server whatever the provider")
            << "SRV"
            << "OTRO"
            << "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=u;Pwd=p;App=X;"
            << "OTRO";
        // A server name that starts with '#' gives the OraOLEDB string with Data Source taken from
        // gDBName, and gExtended is not appended. gProveedor is still set to SQLOLEDB here.
        QTest::newRow("Oracle") << "#ORA"
                                << ""
                                << "Provider=OraOLEDB.Oracle.1;Data Source=DB;User Id=u;Password=p;"
                                << "SQLOLEDB";
    }
    void connectionStrings()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, proveedor);
        QFETCH(QString, expected);
        QFETCH(QString, proveedorAfter);
        Env e;
        e.db.gServidor = servidor;
        e.db.gProveedor = proveedor;
        // On the plain-server path gExtended is appended after Pwd, which is where App=X; appears
        // in the expected strings.
        e.db.gExtended = QStringLiteral("App=X;");
        e.db.OpenServerADODB();
        QVERIFY(e.db.gOpenFlag);
        QCOMPARE(e.db.gConnString, expected);
        QCOMPARE(e.db.gProveedor, proveedorAfter);
        // The fake must receive exactly one OPEN carrying the same text, so the stored gConnString
        // is the string that was actually used.
        QCOMPARE(e.fake->events(QStringLiteral("OPEN")), QStringList{QStringLiteral("OPEN ") + expected});
    }

    void accessString()
    {
        Env e;
        // With the JET provider, gDBName is treated as a file path and goes into Data Source.
        e.db.gProveedor = DB_Dll::pJETOLEDB40;
        e.db.gDBName = QStringLiteral("C:\\A\\B.MDB");
        e.db.OpenLocalADODB();
        QVERIFY(e.db.gOpenFlag);
        QCOMPARE(e.db.gConnString,
                 QStringLiteral(
                     "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =C:\\A\\B.MDB;User Id=u;Password=p;"));
        // With no file name the object asks the operator through a file chooser. An empty queued
        // answer stands for a cancel, and the connection must then stay closed.
        e.db.gDBName.clear();
        e.op.queue(QString()); // the file chooser is cancelled
        e.db.OpenLocalADODB();
        QVERIFY(!e.db.gOpenFlag);
        QCOMPARE(e.op.last().title, QStringLiteral("Buscar Base de Datos"));
    }

    void administratorCheck_data()
    {
        QTest::addColumn<bool>("usersTable");
        QTest::addColumn<bool>("validaAdmin");
        QTest::addColumn<bool>("muestraError");
        QTest::addColumn<QVariant>("flag"); // invalid: no row
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("expected");
        // Without TA_USUARIOS among the fake's tables, gEsAdmin keeps its earlier value, whether
        // that was true or false.
        QTest::newRow("no users table keeps the value")
            << false << true << true << QVariant(1) << true << true;
        QTest::newRow("no users table keeps false") << false << true << true << QVariant(1) << false << false;
        // With validaAdmin false, gEsAdmin becomes true even though it was false before.
        QTest::newRow("not validated") << false << false << true << QVariant() << false << true;
        // With muestraError false the result is also true, even though the row's flag is 0.
        QTest::newRow("quiet open") << true << true << false << QVariant(0) << false << true;
        // Only the text '1' gives administrator rights. The text '0', a null string and a missing
        // row all clear gEsAdmin, even when it was true before.
        QTest::newRow("flag 1") << true << true << true << QVariant(QStringLiteral("1")) << false << true;
        QTest::newRow("flag 0") << true << true << true << QVariant(QStringLiteral("0")) << true << false;
        QTest::newRow("flag null") << true << true << true << QVariant(QMetaType::fromType<QString>()) << true
                                   << false;
        QTest::newRow("no row") << true << true << true << QVariant() << true << false;
    }
    void administratorCheck()
    {
        QFETCH(bool, usersTable);
        QFETCH(bool, validaAdmin);
        QFETCH(bool, muestraError);
        QFETCH(QVariant, flag);
        QFETCH(bool, before);
        QFETCH(bool, expected);
        Env e;
        if (usersTable)
            e.fake->tables = {QStringLiteral("MA_X"), QStringLiteral("TA_USUARIOS")};
        // Every statement gets the same result: the columns nombre and Administrador, plus one row
        // for user u only when flag is valid. An invalid QVariant therefore models a user with no
        // row.
        e.fake->resultFor = [flag](const QString &) -> std::optional<FakeResult> {
            FakeResult r{{QStringLiteral("nombre"), QStringLiteral("Administrador")}, {}};
            if (flag.isValid())
                r.rows.append({QStringLiteral("u"), flag});
            return r;
        };
        e.db.gEsAdmin = before;
        // validaAdmin and muestraError are the fourth and fifth arguments; the leading false skips
        // the parameter window.
        e.db.OpenServerADODB(false, 3, QString(), validaAdmin, muestraError);
        QVERIFY(e.db.gOpenFlag);
        QCOMPARE(e.db.gEsAdmin, expected);
        // The query is checked only in the rows where the check runs with dialogs on. The user
        // name is written into the text literally, and the column side is trimmed with LTRIM and
        // RTRIM.
        if (usersTable && validaAdmin && muestraError)
            QCOMPARE(
                e.fake->events(QStringLiteral("EXEC")),
                QStringList{
                    "EXEC SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='u' "});
    }

    void parameterWindow()
    {
        Env e;
        // Asking for the window with no request object set fails like a cancel and never reaches
        // the fake, so the fake's log stays empty.
        e.db.OpenServerADODB(true);
        QVERIFY(!e.db.gOpenFlag); // no window wired: as if cancelled
        QVERIFY(e.fake->log.isEmpty());

        FixedParameters window;
        // With 1 as the last field, the window's server comes back prefixed with '#'. gProveedor
        // and the string then switch to OraOLEDB, using the window's database, user and password.
        window.answer = {QStringLiteral("DB2"), QStringLiteral("SRV2"), QStringLiteral("u2"),
                         QStringLiteral("p2"), 1};
        e.db.setParametersRequest(&window);
        e.db.OpenServerADODB(true, 3, QString(), false);
        QVERIFY(e.db.gOpenFlag);
        QCOMPARE(e.db.gServidor, QStringLiteral("#SRV2"));
        QCOMPARE(e.db.gProveedor, QStringLiteral("OraOLEDB.Oracle.1"));
        QCOMPARE(e.db.gConnString,
                 QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=DB2;User Id=u2;Password=p2;"));
    }

    void failedOpenAsksAndRetriesWithNewParameters()
    {
        Env e;
        FixedParameters window;
        window.answer = {QStringLiteral("DB"), QStringLiteral("SRV\\VEXALIN"), QStringLiteral("u"),
                         QStringLiteral("p"), 0};
        e.db.setParametersRequest(&window);
        // One failed open shows the connection error dialog. The Yes answer makes the object ask
        // the window and retry with the window's answer, so OPEN is logged twice and the second
        // string names SRV\VEXALIN.
        e.fake->failNextOpens = 1;
        e.op.queue(MsgBox::Yes);
        e.db.OpenServerADODB(false, 3, QString(), false);
        QVERIFY(e.db.gOpenFlag);
        QCOMPARE(e.fake->events(QStringLiteral("OPEN")).size(), 2);
        QVERIFY(e.db.gConnString.contains(QStringLiteral("Server=SRV\\VEXALIN;")));
        // Only one dialog is shown, because the retry succeeds.
        QCOMPARE(e.op.shown().size(), 1);
        QCOMPARE(e.op.last().title, QStringLiteral(" Error de Conexion a Base de Datos"));
        QCOMPARE(e.op.last().buttons, MsgBox::YesNo | MsgBox::Critical);
        // The text joins the error fields, the executable name set in Env, and hints that name the
        // user u. Its mix of \r and \r\n breaks must match exactly.
        QCOMPARE(
            e.op.last().text,
            QStringLiteral(
                " Estado de Sql: 08001\rNumero de Error: -2147467259\rDescripcion: "
                "[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied.\r"
                "Codigo Nativo: 17\r\r\nNombre de Proceso: ClavesAutoriza\r\r\n\r\n"
                "1. Verifique el Usuario, contraseña y base de datos\r\n"
                "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, "
                "por ejemplo : SRV\\VEXALIN\r\n"
                "3. Verifique si el inicio de sesion para el usuario u existe\r\n\r\n\r\n"
                " - Desea Intentarlo Nuevamente??? "));
    }

    void failedOpenAnsweredNo()
    {
        Env e;
        e.fake->failNextOpens = 1;
        // Answering No to the same dialog means giving up: there is no retry and the connection
        // stays closed.
        e.op.queue(MsgBox::No);
        e.db.OpenServerADODB();
        QVERIFY(!e.db.gOpenFlag);
    }

    void quietOpenFailsSilently()
    {
        Env e;
        e.fake->failNextOpens = 1;
        // With muestraError false, a failed open shows no dialog and only leaves gOpenFlag false.
        e.db.OpenServerADODB(false, 3, QString(), true, false);
        QVERIFY(!e.db.gOpenFlag);
        QCOMPARE(e.op.shown().size(), 0);
    }

    // Whether a connection is Oracle is its provider's or driver's business; a password, user or
    // database name that says "Oracle" changes nothing.
    void oracleIsDecidedByProviderOrDriver_data()
    {
        // connString is passed as the third argument, so the driver and database rows are judged
        // on that text and not on the server name.
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("connString");
        QTest::addColumn<bool>("oracle");
        QTest::newRow("Oracle server") << "#ORA"
                                       << "u"
                                       << "p"
                                       << "" << true;
        // The word appearing in a password or user name must not change the dialect, whether or
        // not it has a leading space and also under the SQLITE server name.
        QTest::newRow("password") << "SRV"
                                  << "u"
                                  << "Oracle2024"
                                  << "" << false;
        QTest::newRow("embedded engine, password") << "SQLITE"
                                                   << "u"
                                                   << " Oracle2024"
                                                   << "" << false;
        QTest::newRow("user") << "SRV"
                              << "ORACLE_ADM"
                              << "p"
                              << "" << false;
        // A Driver clause naming the client makes isOracle true, while a database that only has
        // the word in its name does not.
        QTest::newRow("Oracle's ODBC driver") << "SRV"
                                              << "u"
                                              << "p"
                                              << "Driver={Oracle in OraClient19};DBQ=X;" << true;
        QTest::newRow("database named so") << "SRV"
                                           << "u"
                                           << "p"
                                           << "PROVIDER=SQLOLEDB;Server=SRV;Database =ORACLEDB;" << false;
    }
    void oracleIsDecidedByProviderOrDriver()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, usuario);
        QFETCH(QString, password);
        QFETCH(QString, connString);
        QFETCH(bool, oracle);
        Env e;
        e.db.gServidor = servidor;
        e.db.gUsuario = usuario;
        e.db.gUserPassWord = password;
        e.db.OpenServerADODB(false, 3, connString, false);
        QVERIFY(e.db.gOpenFlag);
        QCOMPARE(e.db.isOracle(), oracle);
        // The log is cleared so that the events below count only the two statements that follow.
        e.fake->log.clear();
        // The row limit stays SQL Server's, and a script runs as one text, unless the connection is Oracle.
        Recordset rs;
        e.db.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM T"), rs);
        e.db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION UPDATE T SET A = 1 COMMIT TRANSACTION"));
        // There are two EXEC events either way. When isOracle is true, the SELECT is sent in
        // changed form and one event filtered by BEGIN is logged. Otherwise the SELECT is sent as
        // written and no such event appears.
        const QStringList sent = e.fake->events(QStringLiteral("EXEC "));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.first() == QStringLiteral("EXEC SELECT TOP 1 * FROM T"), !oracle);
        QCOMPARE(e.fake->events(QStringLiteral("BEGIN")).size(), oracle ? 1 : 0);
        QCOMPARE(e.op.shown().size(), 0);
    }

    void reopeningAnOpenConnection()
    {
        Env e;
        e.db.OpenServerADODB(false, 3, QString(), false);
        QVERIFY(e.db.gOpenFlag);
        // Opening a second time while already open, with dialogs off, must keep gOpenFlag set and
        // leave gCnn() open.
        e.db.OpenServerADODB(false, 3, QString(), false, false);
        QVERIFY(e.db.gOpenFlag);
        QVERIFY(e.db.gCnn().isOpen());
    }

    void serverWithoutProviderFailsCleanly()
    {
        ScriptedOperator op;
        // Unlike Env, the object is built with only the operator and no fake factory. Opening then
        // fails with exactly one dialog, gOpenFlag stays false and gCnn() is not left open.
        DB_Dll db(op);
        QTemporaryDir folder;
        db.setProgramFolder(folder.path());
        db.gServidor = QStringLiteral("SRV");
        db.gDBName = QStringLiteral("DB");
        db.OpenServerADODB();
        QVERIFY(!db.gOpenFlag);
        QCOMPARE(op.shown().size(), 1);
        QVERIFY(!db.gCnn().isOpen());
    }
};

// QTEST_GUILESS_MAIN supplies a main that runs without a GUI application. The moc include is
// needed because this .cpp file declares a Q_OBJECT class.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
