/*
 * Runs the database object against the embedded SQLite engine over a real file built once in a
 * temporary folder. initTestCase points the program's data and home variables there and creates
 * demo.db with a users table and a small MA_X table. Each case then builds a fresh object through
 * open, with SQLITE as the server. The cases share the file and run in declaration order, so
 * changes made to MA_X by earlier cases are seen by later ones.
 */
#include "DB_Dll.h"
#include "ScriptedOperator.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// The database object on the embedded engine, over a small fixture database.
class TestSqliteEngine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ScriptedOperator m_op;
    std::unique_ptr<DB_Dll> m_db;

    // Fails the current test unless SQLite returns SQLITE_OK. QCOMPARE only returns from this
    // helper, so createFixture carries on after a failure.
    static void run(sqlite3 *db, const char *sql)
    {
        QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

    void createFixture()
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_dir.filePath(QStringLiteral("demo.db"))).constData(), &db),
                 SQLITE_OK);
        run(db, "CREATE TABLE TA_USUARIOS (nombre TEXT, Administrador TEXT)");
        // Administrator flags '1', '0' and NULL cover the true, false and null rows of
        // administratorCheck.
        run(db, "INSERT INTO TA_USUARIOS VALUES ('jefe', '1'), ('cajero', '0'), ('nuevo', NULL)");
        run(db, "CREATE TABLE MA_X (Codigo TEXT PRIMARY KEY, Nombre TEXT)");
        // Row 3 has a NULL name, so DatosTabla's null case can be checked.
        run(db, "INSERT INTO MA_X VALUES ('1', 'Uno'), ('2', 'Dos'), ('3', NULL)");
        sqlite3_close(db);
    }

    // Each call discards the previous object and recorded messages, so every case starts from a
    // new connection over the same file.
    void open(const QString &user, bool validaAdmin = true)
    {
        m_op.clear();
        m_db = std::make_unique<DB_Dll>(m_op);
        m_db->setProgramFolder(m_dir.path());
        m_db->gServidor = QStringLiteral("SQLITE");
        m_db->gDBName = QStringLiteral("demo");
        m_db->gUsuario = user;
        // The last argument asks for the administrator check that sets gEsAdmin.
        m_db->OpenServerADODB(false, 3, QString(), validaAdmin);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before the fixture is made and before any DB_Dll is built.
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(m_dir.path()));
        qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(m_dir.path()));
        createFixture();
    }

    void administratorCheck_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << "jefe" << true;
        QTest::newRow("not administrator") << "cajero" << false;
        QTest::newRow("null flag") << "nuevo" << false;
        QTest::newRow("no row") << "nadie" << false;
        // A quote in the user name must neither break the lookup nor match a row, and no dialog
        // may appear.
        QTest::newRow("quote in the user name") << "o'brien" << false;
    }
    void administratorCheck()
    {
        QFETCH(QString, user);
        QFETCH(bool, admin);
        open(user);
        QVERIFY(m_db->gOpenFlag);
        QCOMPARE(m_db->gEsAdmin, admin);
        QCOMPARE(m_op.shown().size(), 0);
    }

    void schemaLookups()
    {
        open(QStringLiteral("jefe"));
        // Table lookup ignores case; field lookup also trims the blanks around ' nombre '.
        QVERIFY(m_db->ExisteTablaDB(QStringLiteral("ta_usuarios")));
        QVERIFY(!m_db->ExisteTablaDB(QStringLiteral("NO_EXISTE")));
        QVERIFY(m_db->ExisteCampoDB(QStringLiteral("MA_X"), QStringLiteral(" nombre ")));
        QVERIFY(!m_db->ExisteCampoDB(QStringLiteral("MA_X"), QStringLiteral("Otro")));
        // On a missing table VerCampoDB returns true, and the next line confirms that no table was
        // created.
        QVERIFY(m_db->VerCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("A"), true,
                                 QStringLiteral("int"), true));
        QVERIFY(!m_db->ExisteTablaDB(QStringLiteral("NO_EXISTE")));
    }

    void abrirRecordsetReusesTheResultSet()
    {
        open(QStringLiteral("jefe"));
        Recordset rs;
        // The with(nolock) hint is accepted on this engine.
        m_db->AbrirRecordset(QStringLiteral("SELECT Nombre FROM MA_X with(nolock) WHERE Codigo = '1'"), rs);
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.value(QStringLiteral("Nombre")).toString(), QStringLiteral("Uno"));
        QString sql = QStringLiteral("SELECT Nombre FROM @Admin_MA_X WHERE Codigo = '2'");
        // sql is changed in the caller's own string, with the @Admin_ prefix removed, and the same
        // Recordset is reopened for the new query.
        m_db->AbrirRecordset(sql, rs);
        QCOMPARE(sql, QStringLiteral("SELECT Nombre FROM MA_X WHERE Codigo = '2'"));
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.value(QStringLiteral("Nombre")).toString(), QStringLiteral("Dos"));
        m_db->CierraRecordset(rs);
        QVERIFY(!rs.isOpen());
        m_db->CierraRecordset(rs); // closing a closed set is harmless
        QCOMPARE(m_op.shown().size(), 0);
    }

    void datosTabla()
    {
        open(QStringLiteral("jefe"));
        QCOMPARE(m_db->DatosTabla(QStringLiteral("MA_X"), QStringLiteral(" 1 "), QStringLiteral("Nombre"))
                     .toString(),
                 QStringLiteral("Uno"));
        // A NULL value and a missing key both come back as an empty string.
        QCOMPARE(m_db->DatosTabla(QStringLiteral("MA_X"), QStringLiteral("3"), QStringLiteral("Nombre")),
                 QVariant(QString()));
        QCOMPARE(m_db->DatosTabla(QStringLiteral("MA_X"), QStringLiteral("9"), QStringLiteral("Nombre")),
                 QVariant(QString()));
        QVERIFY(m_db->ExisteEnTabla(QStringLiteral("MA_X"), QStringLiteral("2")));
        // The injected condition finds no row, so the key is compared as a single value.
        QVERIFY(!m_db->ExisteEnTabla(QStringLiteral("MA_X"), QStringLiteral("2' OR '1'='1")));
    }

    void ejecutaConsultaSqlRemovesTheMarker()
    {
        open(QStringLiteral("jefe"));
        // The marker is removed in any letter case: @ADMIN_ here, @admin_ below.
        QString sql = QStringLiteral("INSERT INTO @ADMIN_MA_X (Codigo, Nombre) VALUES ('8', 'Ocho')");
        qint64 rows = 0;
        QVERIFY(m_db->EjecutaConsultaSQL(sql, &rows));
        QCOMPARE(sql, QStringLiteral("INSERT INTO MA_X (Codigo, Nombre) VALUES ('8', 'Ocho')"));
        // rows receives the number of affected rows, one for each statement here.
        QCOMPARE(rows, 1);
        sql = QStringLiteral("DELETE FROM @admin_MA_X WHERE Codigo = '8'");
        QVERIFY(m_db->EjecutaConsultaSQL(sql, &rows));
        QCOMPARE(rows, 1);
        QVERIFY(!m_db->ExisteEnTabla(QStringLiteral("MA_X"), QStringLiteral("8")));
        // A failing statement is reported to the caller and leaves its diagnostics on the connection.
        QVERIFY(!m_db->EjecutaConsultaSQL(QStringLiteral("UPDATE NO_EXISTE SET A = 1")));
        QVERIFY(!m_db->gCnn().errors().isEmpty());
        QCOMPARE(m_op.shown().size(), 0);
    }

    void addFieldWithDefault()
    {
        open(QStringLiteral("jefe"));
        // The default is passed as SQL text with its quotes included.
        m_db->AddField(QStringLiteral("MA_X"), QStringLiteral("NUEVO"), QStringLiteral("varchar(20)"), false,
                       QStringLiteral("''"));
        QVERIFY(m_db->ExisteCampoDB(QStringLiteral("MA_X"), QStringLiteral("NUEVO")));
        QVERIFY(m_db->EjecutaConsultaSQL(
            QStringLiteral("INSERT INTO MA_X (Codigo, Nombre) VALUES ('5', 'Cinco')")));
        // The row inserted after the column was added reads back the empty default.
        QCOMPARE(m_db->DatosTabla(QStringLiteral("MA_X"), QStringLiteral("5"), QStringLiteral("NUEVO")),
                 QVariant(QString()));
        Recordset rs;
        // Row 8 was inserted and deleted by the previous case, so the rows left are 1, 2, 3 and 5.
        m_db->AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM MA_X WHERE NUEVO = ''"), rs);
        QCOMPARE(rs.value(QStringLiteral("N")).toInt(), 4); // 1, 2, 3 and 5
        m_db->CierraRecordset(rs);
        // Asked again, the column exists and nothing is added.
        QVERIFY(m_db->VerCampoDB(QStringLiteral("MA_X"), QStringLiteral("NUEVO"), true, QStringLiteral("int"),
                                 true));
        QCOMPARE(m_op.shown().size(), 0);
    }

    // A damaged file: the question names the file and not a server, an instance or a login,
    // which the embedded engine does not have.
    void damagedFileIsReportedWithoutServerHints()
    {
        const QString path = m_dir.filePath(QStringLiteral("roto.db"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The content is plain text with no SQLite header, so opening the file fails.
            f.write(QByteArray("no es una base\n").repeated(100));
        }
        m_op.clear();
        m_db = std::make_unique<DB_Dll>(m_op);
        m_db->setProgramFolder(m_dir.path());
        m_db->setExecutableName(QStringLiteral("ClavesAutoriza"));
        m_db->gServidor = QStringLiteral("SQLITE");
        m_db->gDBName = QStringLiteral("roto");
        m_db->gUsuario = QStringLiteral("jefe");
        // No is queued so that the single retry question ends the attempt and leaves the
        // connection closed.
        m_op.queue(MsgBox::No);
        m_db->OpenServerADODB();
        QVERIFY(!m_db->gOpenFlag);
        QCOMPARE(m_op.shown().size(), 1);
        const QString text = m_op.last().text;
        // The message names the full file path, and the server, instance and login hints must be
        // absent.
        QVERIFY2(text.contains(path + QStringLiteral(" no es una base de datos")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("VEXALIN")) &&
                     !text.contains(QStringLiteral("inicio de sesion para")),
                 qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("\r\n - Desea Intentarlo Nuevamente??? ")));
    }
};

QTEST_GUILESS_MAIN(TestSqliteEngine)
#include "tst_sqliteengine.moc"
