/*
 * Runs DB_Dll against a real PostgreSQL server reached through ODBC with the DSN in
 * CLAVESAUTORIZA_PG_DSN. initTestCase opens as SUPERVISOR without the administrator check, then
 * drops and recreates three tables with known rows. Each later slot calls open(), which replaces
 * m_db and resets the shared operator, so no object state carries over between tests.
 * Lost-connection tests either kill the session's backend from a second Connection or stop and
 * start the server through shell commands read from environment variables. ActingOperator lets the
 * restart happen at the moment the object shows its dialog.
 */
#include "DB_Dll.h"
#include "ScriptedOperator.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

// QSKIP returns from the function it is written in, so this is a macro, not a helper.
#define REQUIRE_SERVER()                                                                                     \
    if (m_dsn.isEmpty())                                                                                     \
    QSKIP("CLAVESAUTORIZA_PG_DSN is not set: no PostgreSQL test server (scripts/pg-test-server)")
namespace {

// Runs the test server's stop or start command (scripts/pg-test-server exports them).
bool serverCommand(const char *variable)
{
    // Returns false both when the variable is unset and when sh exits with a non-zero status, so a
    // QVERIFY on the result catches either case.
    const QString command = qEnvironmentVariable(variable);
    return !command.isEmpty() && QProcess::execute(u"sh"_qs, {u"-c"_qs, command}) == 0;
}

// An operator that does something (starts the server again) when a message box appears.
class ActingOperator : public ScriptedOperator
{
public:
    // This runs before the scripted answer is taken, so a server restarted here is already up when
    // the object acts on the answer.
    std::function<void()> onMessage;
    int messageBox(const QString &text, int buttons, const QString &title) override
    {
        if (onMessage)
            onMessage();
        return ScriptedOperator::messageBox(text, buttons, title);
    }
};

} // namespace

// The database object on PostgreSQL through ODBC: its tests that talk to a database, and the
// lost-connection recovery against a real server whose session is killed or which is stopped.
// Runs under scripts/pg-test-server; without CLAVESAUTORIZA_PG_DSN it skips.
class TestDbObjectPostgres : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ActingOperator m_op;
    // Replaced by each open(), so every test works with a fresh object on its own connection.
    std::unique_ptr<DB_Dll> m_db;
    QString m_dsn;

    void open(const QString &user, bool validaAdmin = true)
    {
        // Resets the operator and drops any restart hook that an earlier test set, before the new
        // object exists.
        m_op.clear();
        m_op.onMessage = nullptr;
        m_db = std::make_unique<DB_Dll>(m_op);
        m_db->setProgramFolder(m_dir.path());
        m_db->setExecutableName(u"ClavesAutoriza"_qs);
        // The terminator throws instead of ending the process, so a test can catch
        // ApplicationTerminated where the object would otherwise quit.
        m_db->setTerminator([] { throw ApplicationTerminated{}; });
        m_db->gServidor = m_dsn;
        // The database defaults to kvprueba unless CLAVESAUTORIZA_PG_DATABASE is set. The server
        // field holds the DSN, and every user logs in with password x.
        m_db->gDBName = qEnvironmentVariable("CLAVESAUTORIZA_PG_DATABASE", u"kvprueba"_qs);
        m_db->gUsuario = user;
        m_db->gUserPassWord = u"x"_qs;
        m_db->OpenServerADODB(false, 3, QString(), validaAdmin);
    }

    // Asks the server for the process that serves this session, so a test can kill exactly that
    // process and later see that a different one took over.
    int backendPid()
    {
        Recordset rs;
        m_db->AbrirRecordset(u"SELECT pg_backend_pid() AS pid"_qs, rs);
        return rs.value(u"pid"_qs).toInt();
    }

    // Kills the backend from a separate connection logged in as SUPERVISOR. m_db's own session
    // therefore notices the loss only on its next statement.
    void terminate(int pid)
    {
        Connection killer;
        killer.open(
            u"PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=SUPERVISOR;Pwd=x;"_qs.arg(m_dsn, m_db->gDBName));
        killer.execute(u"SELECT pg_terminate_backend(%1)"_qs.arg(pid));
    }

    // Reads one row's AUTORIZADO counter; the reconnection tests use it to show that an update ran
    // exactly once or not at all.
    int autorizado(int id)
    {
        Recordset rs;
        m_db->AbrirRecordset(u"SELECT AUTORIZADO FROM MA_SOLICITUD with(nolock) WHERE ID = %1"_qs.arg(id),
                             rs);
        return rs.value(0).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points CLAVESAUTORIZA_HOME at the temporary folder before any database object is created
        // in this run.
        qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(m_dir.path()));
        m_dsn = qEnvironmentVariable("CLAVESAUTORIZA_PG_DSN");
        // Without a DSN nothing is prepared, and every test then skips through REQUIRE_SERVER.
        if (m_dsn.isEmpty())
            return;
        open(u"SUPERVISOR"_qs, false);
        QVERIFY(m_db->gOpenFlag);
        // The drops are not checked, so a first run, where the tables do not exist yet, still goes
        // on.
        for (const char *table : {"TA_USUARIOS", "MA_X", "MA_SOLICITUD"})
            m_db->EjecutaConsultaSQL(u"DROP TABLE "_qs + QLatin1String(table));
        // The tests rely on this data: jefe has '1', cajero '0' and nuevo NULL; MA_X row 3 has a
        // NULL Nombre; MA_SOLICITUD rows 1 to 4 start with AUTORIZADO at 0.
        const QStringList setup{
            u"CREATE TABLE TA_USUARIOS (nombre varchar(30), Administrador varchar(1))"_qs,
            u"INSERT INTO TA_USUARIOS VALUES ('jefe', '1'), ('cajero', '0'), ('nuevo', NULL)"_qs,
            u"CREATE TABLE MA_X (Codigo varchar(10) PRIMARY KEY, Nombre varchar(20))"_qs,
            u"INSERT INTO MA_X VALUES ('1', 'Uno'), ('2', 'Dos'), ('3', NULL)"_qs,
            u"CREATE TABLE MA_SOLICITUD (ID int PRIMARY KEY, AUTORIZADO int NOT NULL DEFAULT 0)"_qs,
            u"INSERT INTO MA_SOLICITUD (ID) VALUES (1), (2), (3), (4)"_qs};
        for (const QString &sql : setup)
            QVERIFY2(m_db->EjecutaConsultaSQL(sql), qPrintable(sql));
    }

    void administratorCheck_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << "jefe" << true;
        QTest::newRow("not administrator") << "cajero" << false;
        // A NULL flag, like a user with no row at all ('nadie'), must not give administrator
        // rights.
        QTest::newRow("null flag") << "nuevo" << false;
        QTest::newRow("no row") << "nadie" << false;
    }
    void administratorCheck()
    {
        REQUIRE_SERVER();
        QFETCH(QString, user);
        QFETCH(bool, admin);
        open(user);
        QVERIFY(m_db->gOpenFlag);
        QCOMPARE(m_db->gEsAdmin, admin);
        // The administrator check must open without showing any dialog, whatever the user.
        QCOMPARE(m_op.shown().size(), 0);
    }

    void schemaLookups()
    {
        REQUIRE_SERVER();
        open(u"jefe"_qs);
        // Table lookups ignore letter case, and column lookups trim the name, so ' nombre '
        // matches Nombre.
        QVERIFY(m_db->ExisteTablaDB(u"ta_usuarios"_qs));
        QVERIFY(m_db->ExisteTablaDB(u"TA_USUARIOS"_qs));
        QVERIFY(!m_db->ExisteTablaDB(u"NO_EXISTE"_qs));
        QVERIFY(m_db->ExisteCampoDB(u"MA_X"_qs, u" nombre "_qs));
        QVERIFY(!m_db->ExisteCampoDB(u"MA_X"_qs, u"Otro"_qs));
    }

    void abrirRecordsetAndTableQueries()
    {
        REQUIRE_SERVER();
        open(u"jefe"_qs);
        Recordset rs;
        m_db->AbrirRecordset(u"SELECT Nombre FROM MA_X with(nolock) WHERE Codigo = '1'"_qs, rs);
        QCOMPARE(rs.value(u"Nombre"_qs).toString(), u"Uno"_qs);
        // This passes only if the object rewrites TOP, the square brackets, with(nolock) and the
        // @Admin_ marker, since PostgreSQL accepts none of them as written.
        QString sql = u"SELECT TOP 1 [Nombre] FROM @Admin_MA_X WHERE Nombre LIKE 'd%' ORDER BY Codigo"_qs;
        m_db->AbrirRecordset(sql, rs);
        QCOMPARE(rs.value(u"Nombre"_qs).toString(), u"Dos"_qs);
        m_db->CierraRecordset(rs);
        // The key ' 1 ' is trimmed before the lookup. Row 3's NULL Nombre comes back as an
        // empty-string QVariant.
        QCOMPARE(m_db->DatosTabla(u"MA_X"_qs, u" 1 "_qs, u"Nombre"_qs).toString(), u"Uno"_qs);
        QCOMPARE(m_db->DatosTabla(u"MA_X"_qs, u"3"_qs, u"Nombre"_qs), QVariant(QString()));
        QVERIFY(m_db->ExisteEnTabla(u"MA_X"_qs, u"2"_qs));
        // A key that carries quotes and OR must find nothing, so the key's quotes cannot change
        // the query's condition.
        QVERIFY(!m_db->ExisteEnTabla(u"MA_X"_qs, u"2' OR '1'='1"_qs));
        QCOMPARE(m_op.shown().size(), 0);
    }

    void ejecutaConsultaSqlAndAddField()
    {
        REQUIRE_SERVER();
        open(u"jefe"_qs);
        // rows receives the affected count: 1 for the insert and 1 for its delete, which also
        // leaves MA_X at three rows.
        qint64 rows = 0;
        QVERIFY(m_db->EjecutaConsultaSQL(u"INSERT INTO @ADMIN_MA_X (Codigo, Nombre) VALUES ('8', 'Ocho')"_qs,
                                         &rows));
        QCOMPARE(rows, 1);
        QVERIFY(m_db->EjecutaConsultaSQL(u"DELETE FROM @admin_MA_X WHERE Codigo = '8'"_qs, &rows));
        QCOMPARE(rows, 1);
        QVERIFY(!m_db->EjecutaConsultaSQL(u"UPDATE NO_EXISTE SET A = 1"_qs));
        QCOMPARE(m_db->gCnn().errors().first().nativeError, 208);
        // The guard lets the test run again on a table that already has NUEVO. The COUNT of 3
        // shows that every existing row got the '' passed last.
        if (!m_db->ExisteCampoDB(u"MA_X"_qs, u"NUEVO"_qs))
            m_db->AddField(u"MA_X"_qs, u"NUEVO"_qs, u"varchar(20)"_qs, false, u"''"_qs);
        QVERIFY(m_db->ExisteCampoDB(u"MA_X"_qs, u"NUEVO"_qs));
        Recordset rs;
        m_db->AbrirRecordset(u"SELECT COUNT(*) AS N FROM MA_X WHERE NUEVO = ''"_qs, rs);
        QCOMPARE(rs.value(u"N"_qs).toInt(), 3);
        QCOMPARE(m_op.shown().size(), 0);
    }

    // A duplicate key in the middle of a script inside a transaction: 2627 and nothing kept.
    void duplicateKeyInATransactionRollsBack()
    {
        REQUIRE_SERVER();
        open(u"jefe"_qs);
        // The test begins and rolls back the transaction itself on gCnn(). The first INSERT, sent
        // in the same \r\n-separated call, succeeded, and the rollback must undo it: row 20 is
        // gone and row 1 keeps its name.
        m_db->gCnn().beginTrans();
        const bool ok = m_db->EjecutaConsultaSQL(
            u"INSERT INTO MA_X (Codigo, Nombre) VALUES ('20', 'Veinte')\r\nINSERT INTO MA_X (Codigo, Nombre) VALUES ('1', 'Otro')"_qs);
        QVERIFY(!ok);
        QCOMPARE(m_db->gCnn().errors().first().nativeError, 2627);
        QCOMPARE(m_db->gCnn().errors().first().number, Ado::DB_E_INTEGRITYVIOLATION);
        m_db->gCnn().rollbackTrans();
        QVERIFY(!m_db->ExisteEnTabla(u"MA_X"_qs, u"20"_qs));
        QCOMPARE(m_db->DatosTabla(u"MA_X"_qs, u"1"_qs, u"Nombre"_qs).toString(), u"Uno"_qs);
    }

    // The session's backend dies between two statements. A read reconnects and then shows the
    // database error dialog, whose "retry" repeats it on the new session; an update reconnects and
    // repeats without asking, and is applied once.
    void killedSessionReconnectsAndRepeats()
    {
        REQUIRE_SERVER();
        open(u"jefe"_qs);
        const int before = backendPid();
        terminate(before);
        // Retry is queued before the read, because the reconnected read first reports through the
        // database error dialog.
        m_op.queue(MsgBox::Retry);
        Recordset rs;
        m_db->AbrirRecordset(u"SELECT Nombre FROM MA_X with(nolock) WHERE Codigo = '2'"_qs, rs);
        QCOMPARE(m_op.shown().size(), 1);
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.value(u"Nombre"_qs).toString(), u"Dos"_qs);
        // A different backend pid shows that a new session served the repeated read.
        QVERIFY(backendPid() != before);
        // Cleared so the update's check counts only its own dialogs, of which there must be none.
        m_op.clear();
        terminate(backendPid());
        QVERIFY(
            m_db->EjecutaConsultaSQL(u"UPDATE MA_SOLICITUD SET AUTORIZADO = AUTORIZADO + 1 WHERE ID = 1"_qs));
        QCOMPARE(autorizado(1), 1);
        QCOMPARE(m_op.shown().size(), 0);
    }

    // With the server stopped the operator is asked; "No" ends the process.
    void stoppedServerAsksAndNoEnds()
    {
        REQUIRE_SERVER();
        open(u"jefe"_qs);
        // Stops the real server; QVERIFY fails the test if the command is missing or returns an
        // error.
        QVERIFY(serverCommand("CLAVESAUTORIZA_PG_STOP"));
        m_op.queue(MsgBox::No);
        bool ended = false;
        // Answering No makes the object call the terminator, which throws ApplicationTerminated
        // out of EjecutaConsultaSQL.
        try {
            m_db->EjecutaConsultaSQL(u"UPDATE MA_SOLICITUD SET AUTORIZADO = AUTORIZADO + 1 WHERE ID = 2"_qs);
        } catch (const ApplicationTerminated &) {
            ended = true;
        }
        // The server is started again before any check, so a failing QVERIFY cannot leave it
        // stopped for later tests.
        QVERIFY(serverCommand("CLAVESAUTORIZA_PG_START"));
        QVERIFY(ended);
        QCOMPARE(m_op.shown().size(), 1);
        QVERIFY(m_op.shown().first().text.contains(u"Se perdio la conexion con la base de datos"_qs));
        QCOMPARE(m_op.shown().first().title, u"AVISO AL OPERADOR"_qs);
        // A fresh object is needed after the old one ended. Row 2 still at 0 shows the update
        // never ran.
        open(u"jefe"_qs);
        QCOMPARE(autorizado(2), 0);
    }

    // "Sí" once the server is back: the statement runs, once.
    void stoppedServerYesReconnects()
    {
        REQUIRE_SERVER();
        open(u"jefe"_qs);
        QVERIFY(serverCommand("CLAVESAUTORIZA_PG_STOP"));
        bool started = false;
        // The hook restarts the server when the dialog appears. The short-circuit on started keeps
        // it from running the command a second time.
        m_op.onMessage = [&] { started = started || serverCommand("CLAVESAUTORIZA_PG_START"); };
        m_op.queue(MsgBox::Yes);
        QVERIFY(
            m_db->EjecutaConsultaSQL(u"UPDATE MA_SOLICITUD SET AUTORIZADO = AUTORIZADO + 1 WHERE ID = 3"_qs));
        // If the hook never ran, the server is restarted anyway before the checks can end the
        // test.
        if (!started)
            serverCommand("CLAVESAUTORIZA_PG_START");
        QVERIFY(started);
        QCOMPARE(m_op.shown().size(), 1);
        // A counter of 1 on row 3 shows the statement ran once after the reconnection.
        QCOMPARE(autorizado(3), 1);
    }
};

QTEST_GUILESS_MAIN(TestDbObjectPostgres)
#include "tst_dbobject_postgres.moc"
