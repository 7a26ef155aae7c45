/*
 * Exercises the ODBC provider through Connection, Recordset and ResultCursor against a live
 * PostgreSQL data source, checking that it answers as a SQL Server connection would: column types,
 * values, error numbers, transactions, schema rowsets and lost sessions. initTestCase reads the
 * data source name and database from the environment once. Each server test then guards with
 * REQUIRE_SERVER, opens its own Connection through connectionString, and drops and recreates any
 * table it needs, so the tests do not depend on their order. Errors arrive as Failure exceptions,
 * and their details are read back through the connection's errors() list. The last test needs no
 * server, only a registered FreeTDS driver.
 */
#include "Connection.h"
#include "OdbcProvider.h"
#include "OdbcTarget.h"
#include "Recordset.h"

#include <QtTest>
#include <sql.h>
#include <sqlext.h>

// The ODBC provider against a real PostgreSQL server through psqlODBC. The server tests run under
// scripts/pg-test-server, which names the data source in CLAVESAUTORIZA_PG_DSN; without it they skip.
// QSKIP returns from the function it is written in, so this is a macro, not a helper.
#define REQUIRE_SERVER()                                                                                     \
    if (m_dsn.isEmpty())                                                                                     \
    QSKIP("CLAVESAUTORIZA_PG_DSN is not set: no PostgreSQL test server (scripts/pg-test-server)")

class TestOdbcProvider : public QObject
{
    Q_OBJECT

private:
    // Empty when no server is configured; REQUIRE_SERVER checks it to skip.
    QString m_dsn;
    // Defaults to kvprueba when the environment names no database; the first test checks that the
    // connection reports it back as its default database.
    QString m_database;

    // Builds the SQL Server style OLE DB text the application would pass, with the data source
    // name in the Server slot; opensThroughTheDataSourceAsPostgres checks that this text yields an
    // OdbcProvider. The user parameter lets unknownLoginIsNotALostConnection force a refused
    // login.
    QString connectionString(const QString &user = u"SUPERVISOR"_qs) const
    {
        return u"PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%3;Pwd=x;"_qs.arg(m_dsn, m_database, user);
    }
    // Fails the test unless the connection reports itself open afterwards.
    void open(Connection &cnn)
    {
        cnn.open(connectionString());
        QVERIFY(cnn.isOpen());
    }
    static void run(Connection &cnn, const QString &sql) { cnn.execute(sql); }
    // A Failure from a table that does not exist yet is ignored, so a test can start from a fresh
    // table whatever the previous run left.
    static void drop(Connection &cnn, const QString &table)
    {
        try {
            cnn.execute(u"DROP TABLE "_qs + table);
        } catch (const Failure &) {
        }
    }
    // Gives the Failure's number, or 0 when the statement ran, so a test can compare an expected
    // error code in one line and then read the details from cnn.errors().
    static qint32 failureNumber(Connection &cnn, const QString &sql)
    {
        try {
            cnn.execute(sql);
        } catch (const Failure &f) {
            return f.number();
        }
        return 0;
    }
    // Whether the ODBC configuration registers a driver of this name (odbcinst.ini).
    static bool driverRegistered(const QString &name)
    {
        // An environment that cannot be allocated counts as no driver registered.
        SQLHENV env = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
            return false;
        // The ODBC version must be set on a new environment before it is used for other calls such
        // as SQLDrivers.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        bool found = false;
        SQLCHAR description[256];
        SQLCHAR attributes[1024];
        SQLSMALLINT descriptionLength = 0, attributesLength = 0;
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        // The list is walked with SQL_FETCH_FIRST and then SQL_FETCH_NEXT until a description
        // matches or the call stops succeeding, which happens at the end of the list.
        while (!found &&
               SQL_SUCCEEDED(SQLDriversA(env, direction, description, sizeof description, &descriptionLength,
                                         attributes, sizeof attributes, &attributesLength))) {
            // The comparison is exact and case-sensitive, after decoding the driver description
            // from the local 8-bit encoding.
            found = QString::fromLocal8Bit(reinterpret_cast<const char *>(description)) == name;
            direction = SQL_FETCH_NEXT;
        }
        // Reached both when the name is found and when the list runs out, so the environment is
        // always freed.
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return found;
    }
    // Reads the first column of the current row as an int; used for COUNT(*), for single values
    // such as SELECT 7, and for the backend pid.
    static int count(Connection &cnn, const QString &sql)
    {
        Recordset rs = cnn.execute(sql);
        return rs.value(0).toInt();
    }

private slots:
    void initTestCase()
    {
        // Left empty when the variable is unset, which makes every server test skip.
        m_dsn = qEnvironmentVariable("CLAVESAUTORIZA_PG_DSN");
        m_database = qEnvironmentVariable("CLAVESAUTORIZA_PG_DATABASE", u"kvprueba"_qs);
    }

    void opensThroughTheDataSourceAsPostgres()
    {
        REQUIRE_SERVER();
        Connection cnn;
        open(cnn);
        // The provider behind the Connection must be the ODBC one, and it must have recognised the
        // server's dialect.
        auto *odbc = dynamic_cast<OdbcProvider *>(cnn.provider());
        QVERIFY(odbc);
        QCOMPARE(odbc->dialect(), OdbcDialect::PostgreSql);
        QCOMPARE(cnn.defaultDatabase(), m_database);
        // The connection text that the provider keeps must not carry the password.
        QVERIFY(!odbc->connectionText().contains(u"PWD=x"_qs));
    }

    void columnTypesSizesAndValues()
    {
        REQUIRE_SERVER();
        Connection cnn;
        open(cnn);
        drop(cnn, u"kv_tipos"_qs);
        // The table uses SQL Server type names (money, datetime, bit, text), which must be
        // accepted on this server.
        run(cnn, u"CREATE TABLE KV_TIPOS (Codigo varchar(20) PRIMARY KEY, Cantidad int, Precio money, "
                 "Peso float, Alta datetime, Activo bit, Nota text)"_qs);
        // The date literal is day/month/year; it is read back below as 25 March 2024 08:30.
        run(cnn, u"INSERT INTO KV_TIPOS VALUES ('A', 3, 12.5, 0.25, '25/03/2024 08:30:00', 1, N'ñandú')"_qs);
        // Row B leaves every column but the key null; this is checked after the first moveNext.
        run(cnn, u"INSERT INTO KV_TIPOS (Codigo) VALUES ('B')"_qs);
        // with(nolock) and the bracketed name are SQL Server syntax that must still run here.
        Recordset rs = cnn.execute(u"SELECT * FROM KV_TIPOS with(nolock) ORDER BY [Codigo]"_qs);
        QCOMPARE(rs.fieldCount(), 7);
        // Expected ADO types in column order; bit comes back as adSmallInt and text as
        // adLongVarWChar.
        const QList<int> types{Ado::adVarWChar,    Ado::adInteger,  Ado::adCurrency,    Ado::adDouble,
                               Ado::adDBTimeStamp, Ado::adSmallInt, Ado::adLongVarWChar};
        for (int i = 0; i < types.size(); ++i)
            QCOMPARE(rs.fieldInfo(i).type, types.at(i));
        QCOMPARE(rs.fieldInfo(0).definedSize, 20);
        // Field lookup ignores case: CODIGO, cantidad and Precio all find their columns.
        QCOMPARE(rs.value(u"CODIGO"_qs).toString(), u"A"_qs);
        QCOMPARE(rs.value(u"cantidad"_qs).toInt(), 3);
        QCOMPARE(rs.value(u"Precio"_qs).toDouble(), 12.5);
        QCOMPARE(rs.value(u"Alta"_qs).toDateTime(), QDateTime(QDate(2024, 3, 25), QTime(8, 30)));
        QCOMPARE(rs.value(u"Nota"_qs).toString(), u"ñandú"_qs);
        rs.moveNext();
        QVERIFY(rs.value(u"Cantidad"_qs).isNull());
        QVERIFY(rs.value(u"Nota"_qs).isNull());
        rs.moveNext();
        // Only two rows were inserted, so the second moveNext reaches the end.
        QVERIFY(rs.eof());
    }

    // Rows come in blocks; a long column makes the cursor read row by row. Both must give every row.
    void readsEveryRowAcrossBlocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("bound columns") << u"CAST(n AS varchar(10))"_qs;
        QTest::newRow("long column") << u"repeat('x', 5000) || n"_qs;
    }
    void readsEveryRowAcrossBlocks()
    {
        REQUIRE_SERVER();
        QFETCH(QString, text);
        Connection cnn;
        open(cnn);
        const std::unique_ptr<ResultCursor> cursor =
            cnn.executeCursor(u"SELECT n, %1 AS t FROM generate_series(1, 1300) AS n"_qs.arg(text));
        qint64 rows = 0, sum = 0;
        while (cursor->fetch()) {
            ++rows;
            sum += cursor->value(0).toLongLong();
            // Each t ends with its own n, so a row whose columns came from different rows of a
            // block fails here.
            QVERIFY(cursor->value(1).toString().endsWith(cursor->value(0).toString()));
        }
        QCOMPARE(rows, 1300);
        // 1 + 2 + … + 1300 = 1300 × 1301 / 2 = 845650, so a skipped or repeated row changes the
        // sum even when the count still matches.
        QCOMPARE(sum, 1300LL * 1301 / 2);
    }

    // References give what value() gives, column type by column type: texts as views into the
    // driver's block (Utf16), whole numbers and reals as bound, Null as Null; dates, binaries and
    // a long column (read a row at a time, its Nulls too) have no cheap form and say Other.
    void valueRefsAgreeWithValues_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<FieldRef::Kind>("kind");
        QTest::addColumn<FieldRef::Kind>("nullKind");
        QTest::newRow("int") << u"Cantidad"_qs << FieldRef::Kind::Integer << FieldRef::Kind::Null;
        QTest::newRow("bigint") << u"Grande"_qs << FieldRef::Kind::Integer << FieldRef::Kind::Null;
        QTest::newRow("bit (smallint here)")
            << u"Activo"_qs << FieldRef::Kind::Integer << FieldRef::Kind::Null;
        QTest::newRow("float") << u"Peso"_qs << FieldRef::Kind::Real << FieldRef::Kind::Null;
        QTest::newRow("money") << u"Precio"_qs << FieldRef::Kind::Real << FieldRef::Kind::Null;
        QTest::newRow("varchar") << u"Nombre"_qs << FieldRef::Kind::Utf16 << FieldRef::Kind::Null;
        QTest::newRow("char, padded") << u"Codigo"_qs << FieldRef::Kind::Utf16 << FieldRef::Kind::Null;
        QTest::newRow("datetime") << u"Alta"_qs << FieldRef::Kind::Other << FieldRef::Kind::Null;
        QTest::newRow("date") << u"Dia"_qs << FieldRef::Kind::Other << FieldRef::Kind::Null;
        QTest::newRow("image (long here)") << u"Datos"_qs << FieldRef::Kind::Other << FieldRef::Kind::Other;
        QTest::newRow("text (long)") << u"Nota"_qs << FieldRef::Kind::Other << FieldRef::Kind::Other;
    }
    void valueRefsAgreeWithValues()
    {
        REQUIRE_SERVER();
        QFETCH(QString, column);
        QFETCH(FieldRef::Kind, kind);
        QFETCH(FieldRef::Kind, nullKind);
        Connection cnn;
        open(cnn);
        drop(cnn, u"kv_refs"_qs);
        // N orders the rows and is selected second, so its ref can be checked on every row.
        run(cnn, u"CREATE TABLE KV_REFS (N int, Cantidad int, Grande bigint, Activo bit, Peso float, Precio "
                 u"money, "
                 "Nombre varchar(30), Codigo char(5), Alta datetime, Dia date, Datos image, Nota text)"_qs);
        // A character outside the basic plane takes two UTF-16 units; the empty text is not Null.
        run(cnn,
            u"INSERT INTO KV_REFS VALUES (1, -3, 9000000000, 1, 0.25, 12.5, N'Año Ñandú \U0001F600', 'ab', "
            "'25/03/2024 08:30:00', '26/03/2024', decode('6162', 'hex'), N'ñandú')"_qs);
        // Row 2 holds zeros and empty texts rather than nulls, while its datetime, date and image
        // are NULL; row 3 sets only N, so every other column is null.
        run(cnn, u"INSERT INTO KV_REFS VALUES (2, 0, 0, 0, 0, 0, '', '', NULL, NULL, NULL, '')"_qs);
        run(cnn, u"INSERT INTO KV_REFS (N) VALUES (3)"_qs);
        const std::unique_ptr<ResultCursor> cursor =
            cnn.executeCursor(u"SELECT %1, N FROM KV_REFS ORDER BY N"_qs.arg(column));
        qint64 rows = 0;
        while (cursor->fetch()) {
            ++rows;
            // Three slots for a two-column select, so the third slot shows what valueRefs leaves
            // past the last column.
            FieldRef row[3];
            cursor->valueRefs(row);
            const QVariant value = cursor->value(0);
            // The single-column form must agree in kind with the batch form.
            const FieldRef one = cursor->valueRef(0);
            QCOMPARE(one.kind(), row[0].kind());
            QVERIFY(row[2].isNull()); // past the last column
            // The expected kind is chosen by whether value() saw a null: for "int", rows 1 and 2
            // expect Integer and row 3 expects Null.
            QCOMPARE(row[0].kind(), value.isNull() ? nullKind : kind);
            // Other has no cheap form to compare, so only its kind is checked.
            if (value.isNull() || kind == FieldRef::Kind::Other)
                continue;
            // N is 1, 2, 3 in row order, matching the running count.
            QCOMPARE(row[1].toInteger(), rows);
            switch (kind) {
            case FieldRef::Kind::Integer:
                QCOMPARE(row[0].toInteger(), value.toLongLong());
                break;
            case FieldRef::Kind::Real:
                QCOMPARE(row[0].toReal(), value.toDouble());
                break;
            default:
                // For Utf16 the view's text must equal value(), padding of the char(5) column
                // included.
                QCOMPARE(row[0].utf16View().toString(), value.toString());
                break;
            }
        }
        QCOMPARE(rows, 3LL);
        // Only the varchar case checks the view against the literal itself, including the
        // character outside the basic plane stored as a surrogate pair.
        if (column == u"Nombre"_qs) {
            const std::unique_ptr<ResultCursor> first =
                cnn.executeCursor(u"SELECT Nombre FROM KV_REFS WHERE N = 1"_qs);
            QVERIFY(first->fetch());
            QCOMPARE(first->valueRef(0).utf16View(), QStringView(u"Año Ñandú \U0001F600"));
        }
    }

    // A set spilled into memory by another statement on its connection gives its kept values.
    void valueRefsOfASpilledSet()
    {
        REQUIRE_SERVER();
        Connection cnn;
        open(cnn);
        const std::unique_ptr<ResultCursor> cursor = cnn.executeCursor(
            u"SELECT n, CAST('fila ' || n AS varchar(20)) AS t, n * 0.5 AS r FROM generate_series(1, 700) AS n"_qs);
        QVERIFY(cursor->fetch());
        // Running this while the cursor sits on row 1 is what spills the set; the do-while then
        // checks row 1 again, from the kept values.
        QCOMPARE(count(cnn, u"SELECT 7"_qs), 7);
        qint64 rows = 0;
        do {
            ++rows;
            FieldRef row[3];
            cursor->valueRefs(row);
            QCOMPARE(row[0].kind(), FieldRef::Kind::Integer);
            // n runs from 1 with no gaps, so it equals the running count.
            QCOMPARE(row[0].toInteger(), rows);
            QCOMPARE(row[1].utf16View().toString(), u"fila %1"_qs.arg(rows));
            QCOMPARE(row[2].toReal(), cursor->value(2).toDouble());
            QCOMPARE(cursor->valueRef(1).utf16View().toString(), cursor->value(1).toString());
        } while (cursor->fetch());
        QCOMPARE(rows, 700LL);
    }

    // An open result set does not keep the next statement from running.
    void statementWhileAResultIsOpen()
    {
        REQUIRE_SERVER();
        Connection cnn;
        open(cnn);
        Recordset rs = cnn.execute(u"SELECT n FROM generate_series(1, 2000) AS n"_qs);
        // This runs while rs still has unread rows, and the loop below must still see all 2000.
        QCOMPARE(count(cnn, u"SELECT 7"_qs), 7);
        int rows = 0;
        while (!rs.eof()) {
            ++rows;
            rs.moveNext();
        }
        QCOMPARE(rows, 2000);
    }

    void batchWithDuplicateKeyListsEveryError()
    {
        REQUIRE_SERVER();
        Connection cnn;
        open(cnn);
        drop(cnn, u"kv_lote"_qs);
        run(cnn, u"CREATE TABLE KV_LOTE (ID int PRIMARY KEY, Nombre varchar(5))"_qs);
        qint64 affected = 0;
        bool failed = false;
        try {
            // Three statements separated only by newlines, as in a SQL Server batch; the second
            // repeats key 1.
            cnn.execute(u"INSERT INTO KV_LOTE VALUES (1, 'a')\nINSERT INTO KV_LOTE VALUES (1, 'b')\n"
                        "INSERT INTO KV_LOTE VALUES (2, 'c')"_qs,
                        &affected);
        } catch (const Failure &f) {
            failed = true;
            QCOMPARE(f.number(), Ado::DB_E_INTEGRITYVIOLATION);
        }
        QVERIFY(failed);
        // 23505 is PostgreSQL's unique violation, while the native number is 2627, the one SQL
        // Server gives a duplicate primary key.
        QCOMPARE(cnn.errors().first().nativeError, 2627);
        QCOMPARE(cnn.errors().first().sqlState, u"23505"_qs);
        // The description keeps the server's own text, which names kv_lote_pkey, PostgreSQL's
        // default name for the table's primary key.
        QVERIFY2(cnn.errors().first().description.contains(u"kv_lote_pkey"_qs),
                 qPrintable(cnn.errors().first().description));
        // As on SQL Server, the statements around the failing one ran.
        QCOMPARE(count(cnn, u"SELECT COUNT(*) FROM KV_LOTE"_qs), 2);
    }

    void serverErrorsMapToSqlServerNumbers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<qint32>("native");
        // The native numbers are SQL Server's: 547 foreign key, 8152 truncation, 208 unknown
        // object, 207 unknown column, 515 null into a non-null column.
        QTest::newRow("foreign key") << u"INSERT INTO KV_HIJO VALUES (1, 99)"_qs
                                     << Ado::DB_E_INTEGRITYVIOLATION << 547;
        // 'demasiado largo' does not fit in varchar(5).
        QTest::newRow("text too long")
            << u"INSERT INTO KV_PADRE VALUES (5, 'demasiado largo')"_qs << Ado::DB_E_DATAOVERFLOW << 8152;
        QTest::newRow("missing table") << u"SELECT * FROM NO_EXISTE"_qs << Ado::DB_E_NOTABLE << 208;
        QTest::newRow("missing column")
            << u"SELECT Otra FROM KV_PADRE"_qs << Ado::DB_E_ERRORSINCOMMAND << 207;
        // ID is the primary key, so it cannot be NULL.
        QTest::newRow("not null") << u"INSERT INTO KV_PADRE (ID) VALUES (NULL)"_qs
                                  << Ado::DB_E_INTEGRITYVIOLATION << 515;
    }
    void serverErrorsMapToSqlServerNumbers()
    {
        REQUIRE_SERVER();
        QFETCH(QString, sql);
        QFETCH(qint32, number);
        QFETCH(qint32, native);
        Connection cnn;
        open(cnn);
        // The child goes first because its foreign key references the parent.
        drop(cnn, u"kv_hijo"_qs);
        drop(cnn, u"kv_padre"_qs);
        run(cnn, u"CREATE TABLE KV_PADRE (ID int PRIMARY KEY, Nombre varchar(5))"_qs);
        run(cnn, u"CREATE TABLE KV_HIJO (ID int PRIMARY KEY, Padre int REFERENCES KV_PADRE (ID))"_qs);
        QCOMPARE(failureNumber(cnn, sql), number);
        QCOMPARE(cnn.errors().first().nativeError, native);
        QCOMPARE(cnn.errors().first().source, QLatin1String(OdbcDiagnostics::Source));
    }

    void binaryColumnsAndLiterals()
    {
        REQUIRE_SERVER();
        Connection cnn;
        open(cnn);
        drop(cnn, u"kv_bytes"_qs);
        run(cnn,
            u"CREATE TABLE KV_BYTES (ID int PRIMARY KEY, Corto varbinary(16), Largo varbinary(max), Imagen image)"_qs);
        // 0x0102 and 0xA are SQL Server hex literals of two bytes and one byte; casting 'abc' to
        // varbinary(2) keeps 'ab'.
        run(cnn, u"INSERT INTO KV_BYTES VALUES (1, 0x0102, 0xA, CAST('abc' AS varbinary(2)))"_qs);
        Recordset rs = cnn.execute(
            u"SELECT Corto, Largo, Imagen FROM KV_BYTES WHERE Corto = 0x0102 AND ID & 0x01 = 1"_qs);
        QVERIFY(!rs.eof());
        QCOMPARE(rs.value(0).toByteArray(), QByteArray("\x01\x02", 2));
        QCOMPARE(rs.value(1).toByteArray(), QByteArray("\x0a", 1));
        QCOMPARE(rs.value(2).toByteArray(), QByteArray("ab"));
    }

    void transactionsCommitAndRollBack()
    {
        REQUIRE_SERVER();
        Connection cnn;
        open(cnn);
        drop(cnn, u"kv_tx"_qs);
        run(cnn, u"CREATE TABLE KV_TX (ID int PRIMARY KEY)"_qs);
        cnn.beginTrans();
        run(cnn, u"INSERT INTO KV_TX VALUES (1)"_qs);
        // A failing statement undoes only itself, as on SQL Server; the transaction goes on.
        QCOMPARE(failureNumber(cnn, u"INSERT INTO KV_TX VALUES (1)"_qs), Ado::DB_E_INTEGRITYVIOLATION);
        run(cnn, u"INSERT INTO KV_TX VALUES (2)"_qs);
        // The rollback undoes rows 1 and 2, so the table is empty again.
        cnn.rollbackTrans();
        QCOMPARE(count(cnn, u"SELECT COUNT(*) FROM KV_TX"_qs), 0);
        cnn.beginTrans();
        // A nested begin: the inner commit below must leave row 3 uncommitted.
        cnn.beginTrans();
        run(cnn, u"INSERT INTO KV_TX VALUES (3)"_qs);
        cnn.commitTrans();
        Connection other;
        open(other);
        QCOMPARE(count(other, u"SELECT COUNT(*) FROM KV_TX"_qs), 0); // the outer transaction still holds it
        // The outer commit makes row 3 visible to the other connection.
        cnn.commitTrans();
        QCOMPARE(count(other, u"SELECT COUNT(*) FROM KV_TX"_qs), 1);
        // Transaction statements inside a text are the provider's too.
        run(cnn, u"BEGIN TRAN\nINSERT INTO KV_TX VALUES (4)\nROLLBACK TRAN"_qs);
        // Row 4 was undone by the text's own ROLLBACK TRAN, so only row 3 remains.
        QCOMPARE(count(cnn, u"SELECT COUNT(*) FROM KV_TX"_qs), 1);
        // No transaction is open now, so the commit fails with 3902, SQL Server's number for a
        // COMMIT without a BEGIN.
        QVERIFY_THROWS_EXCEPTION(Failure, cnn.commitTrans());
        QCOMPARE(cnn.errors().first().nativeError, 3902);
    }

    void schemaRowsetsAndKeys()
    {
        REQUIRE_SERVER();
        Connection cnn;
        open(cnn);
        drop(cnn, u"kv_esquema"_qs);
        run(cnn,
            u"CREATE TABLE KV_ESQUEMA (Codigo varchar(12), Linea int, Importe money, PRIMARY KEY (Codigo, Linea))"_qs);
        Recordset tables = cnn.openSchemaTables();
        bool found = false;
        for (; !tables.eof(); tables.moveNext())
            found = found || tables.value(u"TABLE_NAME"_qs).toString() == u"kv_esquema"_qs;
        QVERIFY(found);
        // Asked with the name as written in SQL; the column names come back in lower case, in
        // table order.
        Recordset columns = cnn.openSchemaColumns(u"KV_ESQUEMA"_qs);
        QStringList names;
        for (; !columns.eof(); columns.moveNext()) {
            names << columns.value(u"COLUMN_NAME"_qs).toString();
            if (names.last() == u"codigo"_qs) {
                QCOMPARE(columns.value(u"DATA_TYPE"_qs).toInt(), int(Ado::adVarWChar));
                QCOMPARE(columns.value(u"CHARACTER_MAXIMUM_LENGTH"_qs).toInt(), 12);
            }
        }
        QCOMPARE(names, QStringList({u"codigo"_qs, u"linea"_qs, u"importe"_qs}));
        ErrorList errors;
        // The composite key's columns come back in key order.
        QCOMPARE(cnn.provider()->primaryKey(u"KV_ESQUEMA"_qs, errors),
                 QStringList({u"codigo"_qs, u"linea"_qs}));
    }

    void parametersAndNewIdentity()
    {
        REQUIRE_SERVER();
        Connection cnn;
        open(cnn);
        drop(cnn, u"kv_param"_qs);
        // IDENTITY(1,1) on a new table gives the first row ID 1, which is checked through id.
        run(cnn,
            u"CREATE TABLE KV_PARAM (ID int IDENTITY(1,1) PRIMARY KEY, Nombre varchar(20), Alta datetime, Monto money)"_qs);
        ErrorList errors;
        QVariant id;
        // The apostrophe in the first value must pass as a parameter without any quoting.
        const QVariantList values{u"O'Brien"_qs, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), 10.25};
        // Returns the rows affected, 1, and fills id with the new identity.
        QCOMPARE(cnn.provider()->executeWithParameters(
                     u"INSERT INTO KV_PARAM (Nombre, Alta, Monto) VALUES (?, ?, ?)"_qs, values, errors, &id),
                 1);
        QCOMPARE(id.toInt(), 1);
        QCOMPARE(cnn.provider()->executeWithParameters(u"UPDATE KV_PARAM SET Nombre = ? WHERE ID = ?"_qs,
                                                       {QVariant(), 1}, errors),
                 1);
        Recordset rs = cnn.execute(u"SELECT Nombre, Alta, Monto FROM KV_PARAM"_qs);
        QVERIFY(rs.value(0).isNull());
        QCOMPARE(rs.value(1).toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(rs.value(2).toDouble(), 10.25);
    }

    // A session whose server backend is terminated reports the loss as SQL Server's driver does.
    void terminatedSessionGivesNativeEleven()
    {
        REQUIRE_SERVER();
        Connection victim;
        open(victim);
        // The backend pid is read through count, as an int.
        const int pid = count(victim, u"SELECT pg_backend_pid()"_qs);
        Connection killer;
        open(killer);
        // Ends the victim's server process from a second session.
        run(killer, u"SELECT pg_terminate_backend(%1)"_qs.arg(pid));
        QCOMPARE(failureNumber(victim, u"SELECT 1"_qs), Ado::E_FAIL);
        QCOMPARE(victim.errors().first().nativeError, 11);
        // Closing and reopening must give a working session again.
        victim.close();
        open(victim);
        QCOMPARE(count(victim, u"SELECT 5"_qs), 5);
    }

    // An unknown login is refused as a login, not reported as a lost connection to reconnect.
    void unknownLoginIsNotALostConnection()
    {
        REQUIRE_SERVER();
        Connection cnn;
        QVERIFY_THROWS_EXCEPTION(Failure, cnn.open(connectionString(u"NO_EXISTE"_qs)));
        // 18456 is SQL Server's number for a failed login.
        QCOMPARE(cnn.errors().first().nativeError, 18456);
        QCOMPARE(cnn.errors().first().number, Ado::E_FAIL);
    }

    // FreeTDS is the SQL Server driver; no SQL Server runs here, so a closed port must fail clearly.
    void sqlServerDriverLoadsAndAClosedPortFails()
    {
        // This test needs only the driver, not a server, so it skips only when the driver is
        // missing.
        if (!driverRegistered(QLatin1String(OdbcTarget::DefaultSqlServerDriver)))
            QSKIP(
                "The FreeTDS ODBC driver is not registered in odbcinst.ini (install tdsodbc: scripts/deps)");
        Connection cnn;
        bool failed = false;
        try {
            // Host,port in SQL Server form, pointing at port 9 on loopback, which the test takes
            // to be closed.
            cnn.open(u"PROVIDER=SQLOLEDB;Server=127.0.0.1,9;Database =VENTAS;UId=sa;Pwd=x;"_qs);
        } catch (const Failure &f) {
            failed = true;
            QCOMPARE(f.number(), Ado::E_FAIL);
        }
        QVERIFY(failed);
        QVERIFY(!cnn.isOpen());
        QVERIFY(!cnn.errors().isEmpty());
        QVERIFY2(cnn.errors().first().nativeError == 11,
                 qPrintable(cnn.errors().first().sqlState + u" "_qs + cnn.errors().first().description));
        // SQLSTATE class 08 is a connection exception.
        QVERIFY2(cnn.errors().first().sqlState.startsWith(u"08"_qs),
                 qPrintable(cnn.errors().first().sqlState));
        QVERIFY(!cnn.errors().first().description.isEmpty());
    }
};

// GUI-less main, since no widget is used; the moc include follows because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestOdbcProvider)
#include "tst_odbcprovider.moc"
