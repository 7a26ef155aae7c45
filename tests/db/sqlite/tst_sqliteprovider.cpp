/*
 * Runs a Connection on a fresh SQLite test database through the calls an application makes. It
 * checks that engine failures come back as a thrown Failure plus one provider error carrying a
 * native number, an SQL state and a mapped code, and that batches, affected-row counts,
 * transactions and column types behave as the tests expect. init builds a new database, opens the
 * connection and loads a two-table schema seeded with one group and one item. cleanup releases the
 * connection before the database. Most checks read back through count, which relies on that single
 * seeded item.
 */
#include "SqliteTestDatabase.h"

#include <QDateTime>

// The embedded engine behind a connection: server error numbers, batches, transactions, types.
class TestSqliteProvider : public QObject
{
    Q_OBJECT

private:
    // Owns the test database for one test function; created anew in init and released in cleanup.
    std::unique_ptr<SqliteTestDatabase> m_data;
    std::unique_ptr<Connection> m_cnn;

    // Both MA_GRUPO.Codigo and MA_ITEM.Codigo compare without case, MA_ITEM.Grupo must name an
    // existing group and Cantidad may not go below 0. After loading there is exactly one group
    // '01' and one item 'A1' with Cantidad 5, so each error row can break one rule and still
    // expect one item.
    static constexpr const char *Schema =
        "CREATE TABLE MA_GRUPO (Codigo varchar(4) COLLATE NOCASE PRIMARY KEY, Nombre nvarchar(10));\n"
        "CREATE TABLE MA_ITEM (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codigo varchar(6) COLLATE NOCASE NOT "
        "NULL UNIQUE,"
        " Grupo varchar(4) REFERENCES MA_GRUPO(Codigo), Letra char(1), Cantidad int CHECK (Cantidad >= 0));\n"
        "INSERT INTO MA_GRUPO (Codigo, Nombre) VALUES ('01', 'Bebidas');\n"
        "INSERT INTO MA_ITEM (Codigo, Grupo, Cantidad) VALUES ('A1', '01', 5)";

    // Pastes a raw condition after WHERE and reads the first column of the single result row;
    // right after init, count("1 = 1") is 1.
    qint64 count(const QString &where)
    {
        Recordset rs = m_cnn->execute(QStringLiteral("SELECT COUNT(*) AS N FROM MA_ITEM WHERE ") + where);
        return rs.value(0).toLongLong();
    }

private slots:
    void init()
    {
        m_data = std::make_unique<SqliteTestDatabase>();
        m_data->create();
        m_cnn = std::make_unique<Connection>();
        m_cnn->open(SqliteTestDatabase::connectionString());
        // The script separates its statements with ";" plus a line feed, and run executes them
        // all.
        SqliteTestDatabase::run(*m_cnn, QLatin1String(Schema));
    }

    void cleanup()
    {
        // Connection first, so it is closed before the database it was opened on is torn down.
        m_cnn.reset();
        m_data.reset();
    }

    // Each row gives a statement breaking one schema rule, the expected native error number, the
    // Failure number, and the SQLSTATE.
    void errorsCarryServerNumbers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("nativeError");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("sqlState");
        const int integrity = Ado::DB_E_INTEGRITYVIOLATION;
        QTest::newRow("duplicate key")
            << "INSERT INTO MA_GRUPO (Codigo) VALUES ('01')" << 2627 << integrity << "23000";
        // 'a1' differs from the seeded 'A1' only in case, and the NOCASE column makes it a
        // duplicate anyway.
        QTest::newRow("duplicate unique, other case")
            << "INSERT INTO MA_ITEM (Codigo) VALUES ('a1')" << 2627 << integrity << "23000";
        QTest::newRow("foreign key") << "INSERT INTO MA_ITEM (Codigo, Grupo) VALUES ('B1', '99')" << 547
                                     << integrity << "23000";
        QTest::newRow("check") << "UPDATE MA_ITEM SET Cantidad = -1" << 547 << integrity << "23000";
        // No Codigo is given, so the NOT NULL rule on MA_ITEM.Codigo fails.
        QTest::newRow("null") << "INSERT INTO MA_ITEM (Grupo) VALUES ('01')" << 515 << integrity << "23000";
        // '1234567' is 7 characters against varchar(6); the declared length is enforced although
        // SQLite itself stores text of any length.
        QTest::newRow("varchar too long") << "INSERT INTO MA_ITEM (Codigo) VALUES ('1234567')" << 8152
                                          << int(Ado::DB_E_DATAOVERFLOW) << "22001";
        // 'Bebidas frías' is 13 characters against nvarchar(10), checked on UPDATE as well as
        // INSERT.
        QTest::newRow("nvarchar too long on update") << "UPDATE MA_GRUPO SET Nombre = 'Bebidas frías'" << 8152
                                                     << int(Ado::DB_E_DATAOVERFLOW) << "22001";
        QTest::newRow("char too long")
            << "UPDATE MA_ITEM SET Letra = 'AB'" << 8152 << int(Ado::DB_E_DATAOVERFLOW) << "22001";
        QTest::newRow("missing table") << "SELECT * FROM MA_NADA" << 208 << int(Ado::DB_E_NOTABLE) << "42S02";
        QTest::newRow("missing column")
            << "SELECT Nada FROM MA_ITEM" << 207 << int(Ado::DB_E_ERRORSINCOMMAND) << "42S22";
        QTest::newRow("syntax") << "SELEC * FROM MA_ITEM" << 102 << int(Ado::DB_E_ERRORSINCOMMAND) << "42000";
    }

    // The failure must show both as the thrown Failure's number and as exactly one entry in the
    // connection's error list, with native number, state, description and source filled in.
    void errorsCarryServerNumbers()
    {
        QFETCH(QString, sql);
        QFETCH(int, nativeError);
        QFETCH(int, number);
        QFETCH(QString, sqlState);
        try {
            m_cnn->execute(sql);
            // Reached only if execute returned normally.
            QFAIL("the statement should fail");
        } catch (const Failure &f) {
            QCOMPARE(f.number(), number);
        }
        QCOMPARE(m_cnn->errors().count(), 1);
        const ProviderError &e = m_cnn->errors().first();
        QCOMPARE(e.nativeError, nativeError);
        QCOMPARE(e.number, number);
        QCOMPARE(e.sqlState, sqlState);
        QVERIFY(!e.description.isEmpty());
        QVERIFY(!e.source.isEmpty());
        // Nothing was written.
        QCOMPARE(count(QStringLiteral("1 = 1")), 1);
    }

    // Length is counted in characters, not bytes: 'ÑANDÚ6' fits varchar(6) and 'Ñ' fits char(1)
    // although both take more bytes in UTF-8.
    void textOfTheDeclaredLengthFits()
    {
        SqliteTestDatabase::run(*m_cnn,
                                QStringLiteral("INSERT INTO MA_ITEM (Codigo, Letra) VALUES ('ÑANDÚ6', 'Ñ')"));
        // The lower-case search finds the upper-case row, including the non-ASCII letters Ñ and Ú.
        QCOMPARE(count(QStringLiteral("Codigo = 'ñandú6'")), 1);
        // Through a function the column's collation is gone; the comparison still ignores case.
        QCOMPARE(count(QStringLiteral("LTRIM(RTRIM(Codigo)) = 'ñandú6'")), 1);
        // A trailing space on one side still compares equal, and the column may stand on the
        // right.
        QCOMPARE(count(QStringLiteral("'ÑANDÚ6 ' = RTRIM(Codigo)")), 1);
        QCOMPARE(count(QStringLiteral("LTRIM(Codigo) = 'nandu6'")), 0); // accents still count
    }

    // Statements separated only by line feeds run one by one: the second duplicates 'A1' and
    // fails, yet the third still runs. The call throws the integrity failure, one error is
    // recorded, and B1 and B3 both remain.
    void batchGoesOnAfterAFailingStatement()
    {
        const QString batch = QStringLiteral("INSERT INTO MA_ITEM (Codigo) VALUES ('B1')\n"
                                             "INSERT INTO MA_ITEM (Codigo) VALUES ('A1')\n"
                                             "INSERT INTO MA_ITEM (Codigo) VALUES ('B3')");
        QCOMPARE(SqliteTestDatabase::failureOf([&] { m_cnn->execute(batch); }), Ado::DB_E_INTEGRITYVIOLATION);
        QCOMPARE(m_cnn->errors().count(), 1);
        QCOMPARE(m_cnn->errors().first().nativeError, 2627);
        QCOMPARE(count(QStringLiteral("Codigo IN ('B1', 'B3')")), 2);
    }

    // 10,000 nested parentheses once overflowed the stack in the translation (kvsql -i crashed).
    void deepStatementIsRefusedNotACrash()
    {
        // 10,000 opening and 10,000 closing parentheses around 1; the statement must be refused
        // with a command error and native number 191.
        const QString deep = u"SELECT "_qs + QString(10000, u'(') + u'1' + QString(10000, u')');
        QCOMPARE(SqliteTestDatabase::failureOf([&] { m_cnn->execute(deep); }), Ado::DB_E_ERRORSINCOMMAND);
        QCOMPARE(m_cnn->errors().count(), 1);
        QCOMPARE(m_cnn->errors().first().nativeError, 191);
        // deep.mid(7) drops the 7 characters of "SELECT ", leaving only the nested expression, so
        // the same depth is tried inside an UPDATE condition.
        QCOMPARE(SqliteTestDatabase::failureOf([&] {
                     m_cnn->execute(u"UPDATE MA_ITEM SET Codigo = 'x' WHERE "_qs + deep.mid(7) + u" = 1"_qs);
                 }),
                 Ado::DB_E_ERRORSINCOMMAND);
    }

    // The counter sums every change in the batch: two inserts of 1 row each plus an update of the
    // three rows then in MA_ITEM give 5, and CREATE TABLE adds nothing. ';' and a line feed both
    // separate statements.
    void rowsAffectedAddUpOverABatch()
    {
        qint64 affected = -1;
        m_cnn->execute(
            QStringLiteral(
                "INSERT INTO MA_ITEM (Codigo) VALUES ('B1'); INSERT INTO MA_ITEM (Codigo) VALUES ('B2')\n"
                "UPDATE MA_ITEM SET Cantidad = 1\nCREATE TABLE X (A int)"),
            &affected);
        QCOMPARE(affected, 5);
        // A SELECT changes no rows, so the counter comes back as 0 rather than keeping the earlier
        // 5.
        m_cnn->execute(QStringLiteral("SELECT * FROM MA_ITEM"), &affected);
        QCOMPARE(affected, 0);
    }

    // The recordset returned is the first SELECT's, yet the statements after it still run, as the
    // UPDATE's effect shows.
    void firstResultComesBackFromABatch()
    {
        Recordset rs =
            m_cnn->execute(QStringLiteral("SELECT Codigo FROM MA_ITEM\nUPDATE MA_ITEM SET Cantidad = 9\n"
                                          "SELECT Nombre FROM MA_GRUPO"));
        // The field name is looked up without case: 'codigo' finds Codigo.
        QCOMPARE(rs.value(QStringLiteral("codigo")).toString(), QStringLiteral("A1"));
        QCOMPARE(count(QStringLiteral("Cantidad = 9")), 1);
    }

    // Transaction state stays on the connection between execute calls; a second connection on the
    // same file shows only what was committed.
    void transactionsSpanCalls()
    {
        Connection other;
        other.open(SqliteTestDatabase::connectionString());
        auto seenByOther = [&] {
            Recordset rs = other.execute(QStringLiteral("SELECT COUNT(*) FROM MA_ITEM WHERE Codigo = 'T1'"));
            return rs.value(0).toInt();
        };
        SqliteTestDatabase::run(*m_cnn, QStringLiteral("BEGIN TRANSACTION"));
        SqliteTestDatabase::run(*m_cnn, QStringLiteral("INSERT INTO MA_ITEM (Codigo) VALUES ('T1')"));
        QCOMPARE(count(QStringLiteral("Codigo = 'T1'")), 1);
        // The connection that inserted sees its own row; the other does not until a commit.
        QCOMPARE(seenByOther(), 0);
        // The short form ROLLBACK TRANS is accepted and discards the row.
        SqliteTestDatabase::run(*m_cnn, QStringLiteral("ROLLBACK TRANS"));
        QCOMPARE(count(QStringLiteral("Codigo = 'T1'")), 0);

        SqliteTestDatabase::run(*m_cnn, QStringLiteral("BEGIN TRAN"));
        // BEGIN TRAN in SQL and beginTrans together open two levels; commitTrans only closes the
        // inner one, so the row stays hidden from the other connection until COMMIT TRANSACTION
        // ends the outer level.
        m_cnn->beginTrans(); // nested, as on the server: only the outer commit counts
        SqliteTestDatabase::run(*m_cnn, QStringLiteral("INSERT INTO MA_ITEM (Codigo) VALUES ('T1')"));
        m_cnn->commitTrans();
        QCOMPARE(seenByOther(), 0);
        SqliteTestDatabase::run(*m_cnn, QStringLiteral("COMMIT TRANSACTION"));
        QCOMPARE(seenByOther(), 1);

        // A COMMIT with no transaction open is a command error with native number 3902.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { m_cnn->execute(QStringLiteral("COMMIT TRANSACTION")); }),
                 Ado::DB_E_ERRORSINCOMMAND);
        QCOMPARE(m_cnn->errors().first().nativeError, 3902);
    }

    // Each row gives the declared SQLite type, a literal to store, the expected type code and
    // defined size. Strings report their declared length, text reports 2147483647, decimal and
    // numeric both report 19 whatever precision, and datetime and smalldatetime share one code and
    // size.
    void typeCodesAndSizes_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::newRow("varchar") << "varchar(30) COLLATE NOCASE"
                                 << "'x'" << 200 << 30;
        QTest::newRow("nvarchar") << "nvarchar(12)"
                                  << "'x'" << 202 << 12;
        QTest::newRow("char") << "char(3)"
                              << "'x'" << 129 << 3;
        QTest::newRow("nchar") << "nchar(2)"
                               << "'x'" << 130 << 2;
        QTest::newRow("text") << "text"
                              << "'x'" << 201 << 2147483647;
        QTest::newRow("int") << "int"
                             << "1" << 3 << 4;
        QTest::newRow("smallint") << "smallint"
                                  << "1" << 2 << 2;
        QTest::newRow("tinyint") << "tinyint"
                                 << "1" << 16 << 1;
        QTest::newRow("bigint") << "bigint"
                                << "1" << 20 << 8;
        QTest::newRow("bit") << "bit"
                             << "1" << 11 << 2;
        QTest::newRow("money") << "money"
                               << "1.5" << 6 << 8;
        QTest::newRow("decimal") << "decimal(18, 2)"
                                 << "1.5" << 131 << 19;
        QTest::newRow("numeric") << "numeric(10)"
                                 << "1" << 131 << 19;
        QTest::newRow("float") << "float"
                               << "1.5" << 5 << 8;
        QTest::newRow("real") << "real"
                              << "1.5" << 4 << 4;
        QTest::newRow("datetime") << "datetime"
                                  << "'2024-03-05 10:20:30'" << 135 << 16;
        QTest::newRow("smalldatetime") << "smalldatetime"
                                       << "'2024-03-05 10:20:00'" << 135 << 16;
        QTest::newRow("date") << "date"
                              << "'2024-03-05'" << 133 << 3;
    }

    // The Connection must read the same type code from a result set's field info and from its
    // schema-columns rowset.
    void typeCodesAndSizes()
    {
        QFETCH(QString, declared);
        QFETCH(QString, value);
        QFETCH(int, type);
        QFETCH(int, size);
        // The table is made as the schema scripts make them, in SQLite's own words.
        sqlite3 *raw = nullptr;
        sqlite3_open(QFile::encodeName(m_data->folder() + QStringLiteral("/PRUEBA.db")).constData(), &raw);
        const QByteArray ddl = QStringLiteral("CREATE TABLE T (C %1); INSERT INTO T (C) VALUES (%2)")
                                   .arg(declared, value)
                                   .toUtf8();
        QCOMPARE(sqlite3_exec(raw, ddl.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the Connection queries, so the new table is already in the file and no
        // second handle stays open on it.
        sqlite3_close(raw);
        Recordset rs = m_cnn->execute(QStringLiteral("SELECT C FROM T"));
        QCOMPARE(rs.fieldInfo(0).type, type);
        QCOMPARE(rs.fieldInfo(0).definedSize, size);
        // Asked for as lower-case 't'; the table was made as T.
        Recordset columns = m_cnn->openSchemaColumns(QStringLiteral("t"));
        QCOMPARE(columns.value(QStringLiteral("COLUMN_NAME")).toString(), QStringLiteral("C"));
        QCOMPARE(columns.value(QStringLiteral("DATA_TYPE")).toInt(), type);
    }

    // Declared types decide the value types: datetime and date text come back as QDateTime and
    // QDate and money as a double. Computed columns take their type from the expression, N * 2
    // integer and the concatenation a wide string. On the second row every column, computed ones
    // included, is null.
    void valuesComeAsTheirTypes()
    {
        SqliteTestDatabase::run(
            *m_cnn, QStringLiteral("CREATE TABLE T (F datetime, D date, M money, N int, S varchar(5))"));
        SqliteTestDatabase::run(
            *m_cnn, QStringLiteral("INSERT INTO T VALUES ('2024-03-05 10:20:30', '2024-03-05', 2, 7, 'uno');"
                                   "INSERT INTO T VALUES (NULL, NULL, NULL, NULL, NULL)"));
        Recordset rs =
            m_cnn->execute(QStringLiteral("SELECT F, D, M, N, S, N * 2 AS E, S || 'x' AS X FROM T"));
        QCOMPARE(rs.value(0), QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))));
        QCOMPARE(rs.value(1), QVariant(QDate(2024, 3, 5)));
        QCOMPARE(rs.value(2).typeId(), QMetaType::Double);
        QCOMPARE(rs.value(3).toInt(), 7);
        QCOMPARE(rs.value(4), QVariant(QStringLiteral("uno")));
        QCOMPARE(rs.fieldInfo(5).type, int(Ado::adInteger));
        QCOMPARE(rs.fieldInfo(6).type, int(Ado::adVarWChar));
        rs.moveNext();
        for (int i = 0; i < rs.fieldCount(); ++i)
            QVERIFY2(rs.value(i).isNull(), qPrintable(rs.fieldInfo(i).name));
    }

    void writerBesideAnOpenReader()
    {
        // A second process commits while our forward-only reader holds its snapshot; our own
        // write must still get the lock, and the reader must still give all its rows.
        SqliteTestDatabase::run(*m_cnn, QStringLiteral("INSERT INTO MA_ITEM (Codigo) VALUES ('A2'); "
                                                       "INSERT INTO MA_ITEM (Codigo) VALUES ('A3')"));
        Recordset reader = m_cnn->execute(QStringLiteral("SELECT Codigo FROM MA_ITEM ORDER BY Codigo"));
        QCOMPARE(reader.value(0).toString(), QStringLiteral("A1"));
        Connection other;
        other.open(SqliteTestDatabase::connectionString());
        // Z9 sorts last, so if the reader did not keep its starting snapshot it would show up in
        // the rows read below.
        SqliteTestDatabase::run(other, QStringLiteral("INSERT INTO MA_ITEM (Codigo) VALUES ('Z9')"));
        SqliteTestDatabase::run(*m_cnn,
                                QStringLiteral("UPDATE MA_ITEM SET Cantidad = 3 WHERE Codigo = 'Z9'"));
        QStringList read;
        for (; !reader.eof(); reader.moveNext())
            read << reader.value(0).toString();
        // Z9 is missing: the reader still gives only the three rows there were when it started.
        QCOMPARE(read, QStringList({"A1", "A2", "A3"}));
        // The update reached only Z9, so exactly one row has Cantidad 3.
        QCOMPARE(count(QStringLiteral("Cantidad = 3")), 1);
    }
};

QTEST_GUILESS_MAIN(TestSqliteProvider)
#include "tst_sqliteprovider.moc"
