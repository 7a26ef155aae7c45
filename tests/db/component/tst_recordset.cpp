/*
 * Exercises Recordset over an SQLite database made fresh for each test: forward-only and static
 * reading, field lookup by name or index, FieldRef references to the current row's values, and
 * inserts and updates through keyset sets with optimistic locking. init creates three tables,
 * fills TA_CONFIGURACION with three keys, and gives AUX_ERR two rows that differ only in their
 * time. cleanup releases the connection before the database it was opened on. The column helper
 * reads the first field of every row of a query, and tests use it to check what a write left in
 * the tables. Calls that should fail are wrapped in failureOf, and their codes are compared with
 * Failure, Ado or numeric values.
 */
#include "SqliteTestDatabase.h"

#include <QDateTime>

// Result sets: reading forward and back, fields, and the row writes callers make.
class TestRecordset : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SqliteTestDatabase> m_data;
    // Opened on the default connection string in init, and reset before m_data in cleanup.
    std::unique_ptr<Connection> m_cnn;

    // Runs sql through the connection's execute and collects field 0 of each row as text; a query
    // with no rows gives an empty list.
    QStringList column(const QString &sql)
    {
        QStringList out;
        for (Recordset rs = m_cnn->execute(sql); !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }

private slots:
    void init()
    {
        m_data = std::make_unique<SqliteTestDatabase>();
        // create() and connectionString() are both called without a name, so the connection opens
        // the database just made.
        m_data->create();
        m_cnn = std::make_unique<Connection>();
        m_cnn->open(SqliteTestDatabase::connectionString());
        // Clave is the primary key with COLLATE NOCASE, which the case-insensitive matches and the
        // duplicate-key test below rely on; AUX_ERR has no key, and both of its rows hold Texto
        // 'uno'.
        SqliteTestDatabase::run(*m_cnn,
                                QStringLiteral("CREATE TABLE Control_Acceso (ID INTEGER PRIMARY KEY "
                                               "AUTOINCREMENT, Maquina varchar(30), Usuario varchar(60),"
                                               " Ingreso datetime, Egreso datetime)\n"
                                               "CREATE TABLE TA_CONFIGURACION (Clave varchar(50) COLLATE "
                                               "NOCASE PRIMARY KEY, Valor varchar(255))\n"
                                               "CREATE TABLE AUX_ERR (Fecha datetime, Texto varchar(20))\n"
                                               "INSERT INTO TA_CONFIGURACION VALUES ('TIMEOUT', '30')\n"
                                               "INSERT INTO TA_CONFIGURACION VALUES ('SKIN', 'azul')\n"
                                               "INSERT INTO TA_CONFIGURACION VALUES ('VERSION', '7')\n"
                                               "INSERT INTO AUX_ERR VALUES ('2024-01-02 08:00:00', 'uno')\n"
                                               "INSERT INTO AUX_ERR VALUES ('2024-01-02 09:00:00', 'uno')"));
    }

    void cleanup()
    {
        // The connection goes first, before the database object it was opened on.
        m_cnn.reset();
        m_data.reset();
    }

    void forwardOnlyReading()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT Clave, Valor FROM TA_CONFIGURACION ORDER BY Clave"), *m_cnn);
        QVERIFY(rs.isOpen());
        QVERIFY(!rs.bof());
        // A forward-only set reports -1 before it has been read through; after the loop reaches
        // the end, the same call gives 3.
        QCOMPARE(rs.recordCount(), -1);
        // Field lookup by name ignores case, and a name not in the set gives -1 instead of
        // raising.
        QCOMPARE(rs.fieldIndex(QStringLiteral("VALOR")), 1);
        QCOMPARE(rs.fieldIndex(QStringLiteral("nada")), -1);
        QStringList read;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            read << rs.value(QStringLiteral("clave")).toString() + QLatin1Char('=') + rs.value(1).toString();
        QCOMPARE(read, QStringList({"SKIN=azul", "TIMEOUT=30", "VERSION=7"}));
        QCOMPARE(rs.recordCount(), 3);
        // Past the last row, moving on or reading a value raises EofOrBof.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.moveNext(); }), Failure::EofOrBof);
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.value(0); }), Failure::EofOrBof);
        // Moving back or adding a row on this forward-only set raises 3251.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.movePrevious(); }), 3251);
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.addNew(); }), 3251);
        // Back to the first row: the statement runs again.
        rs.moveFirst();
        QCOMPARE(rs.value(0).toString(), QStringLiteral("SKIN"));
        rs.close();
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.close(); }), Failure::ObjectClosed);
        // After close, even eof() raises ObjectClosed.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.eof(); }), Failure::ObjectClosed);
    }

    // Streamed values reuse their storage from row to row: a value the caller keeps must not
    // change when the set moves on, and texts read as QString::fromUtf8 reads the stored bytes.
    void streamedValuesStayAsRead_data()
    {
        // Each row pairs a first text with a second of different length, some with invalid UTF-8,
        // a byte order mark or a four-byte character, so any reuse of storage would show in the
        // value kept from the first row.
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("ascii") << QByteArray("7790000000001") << QByteArray("779");
        QTest::newRow("spanish") << QByteArray("Año Ñandú pingüino") << QByteArray("ÁÉÍÓÚ ñ €");
        QTest::newRow("astral") << QByteArray("caja \xF0\x9F\x93\xA6 azul") << QByteArray("x");
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBFtexto") << QByteArray("texto");
        QTest::newRow("bad bytes") << QByteArray("a\xC3(b\xE2\x82")
                                   << QByteArray("\xFF\xC0\xAF\xED\xA0\x80z");
        QTest::newRow("empty") << QByteArray("") << QByteArray("largo texto que sigue");
    }

    void streamedValuesStayAsRead()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        // The texts go in as hex blobs cast to TEXT, so the exact bytes, odd ones included, are
        // what the table holds.
        SqliteTestDatabase::run(
            *m_cnn,
            QStringLiteral("CREATE TABLE T (N int, Texto varchar(60), Fecha datetime)\n"
                           "INSERT INTO T VALUES (1, CAST(X'%1' AS TEXT), '2024-03-05 07:08:09.250')\n"
                           "INSERT INTO T VALUES (2, CAST(X'%2' AS TEXT), '2024-12-31 23:59:59')")
                .arg(QString::fromLatin1(first.toHex()), QString::fromLatin1(second.toHex())));
        Recordset rs;
        rs.open(QStringLiteral("SELECT Texto, Fecha FROM T ORDER BY N"), *m_cnn);
        // Both values are taken before moveNext and compared again after it.
        const QVariant text = rs.value(0);
        const QVariant date = rs.value(1);
        QCOMPARE(text.toString(), QString::fromUtf8(first));
        // Written out from the reference, the text reads the same, odd bytes included.
        const FieldRef ref = rs.valueRef(0);
        // The string is sized to utf16Room() without initialising, and then cut to the count of
        // units that toUtf16 returns.
        QString written(ref.utf16Room(), Qt::Uninitialized);
        written.resize(ref.toUtf16(reinterpret_cast<char16_t *>(written.data())));
        QCOMPARE(written, QString::fromUtf8(first));
        rs.moveNext();
        QCOMPARE(rs.value(0).toString(), QString::fromUtf8(second));
        QCOMPARE(rs.value(0).toString(), QString::fromUtf8(second)); // read twice, same value
        QCOMPARE(text.toString(), QString::fromUtf8(first));
        const QDateTime kept = date.toDateTime();
        // Stored text with no zone reads as local time, with its milliseconds kept.
        QCOMPARE(kept, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 250), Qt::LocalTime));
        QCOMPARE(kept.time(), QTime(7, 8, 9, 250));
        QCOMPARE(rs.value(1).toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::LocalTime));
        QCOMPARE(rs.value(1).toDateTime().date(), QDate(2024, 12, 31));
        // The December value gets the zone's offset for its own day, not one carried over from the
        // March row.
        QCOMPARE(rs.value(1).toDateTime().offsetFromUtc(),
                 QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::LocalTime).offsetFromUtc());
        // The date read before moveNext still compares equal to what was kept.
        QCOMPARE(date.toDateTime(), kept);
    }

    // References give what value() gives, without a QVariant: whether the set streams its rows,
    // keeps them, or was spilled into memory by a write on the same connection.
    void valueRefsAgreeWithValues_data()
    {
        // The set holds its rows in one of three ways: streamed, streamed with a write on the same
        // connection made while the set is open, or static.
        QTest::addColumn<int>("cursorType");
        QTest::addColumn<bool>("spill");
        QTest::newRow("streamed") << int(Ado::adOpenForwardOnly) << false;
        QTest::newRow("streamed, spilled by a write") << int(Ado::adOpenForwardOnly) << true;
        QTest::newRow("static") << int(Ado::adOpenStatic) << false;
    }

    void valueRefsAgreeWithValues()
    {
        QFETCH(int, cursorType);
        QFETCH(bool, spill);
        SqliteTestDatabase::run(
            *m_cnn,
            QStringLiteral("CREATE TABLE T (N int, Texto varchar(60), Precio money, Nada varchar(5))\n"
                           "INSERT INTO T VALUES (1, 'Año Ñandú', 12.5, NULL)\n"
                           "INSERT INTO T VALUES (2, '', 3, NULL)"));
        Recordset rs;
        rs.open(QStringLiteral("SELECT N, Texto, Precio, Nada FROM T ORDER BY N"), *m_cnn, cursorType);
        // The INSERT runs after open and before any row has been read through the loop.
        if (spill)
            SqliteTestDatabase::run(*m_cnn, QStringLiteral("INSERT INTO AUX_ERR VALUES ('2024-01-03', 'x')"));
        // A text reference is either UTF-8 or UTF-16, and the lambda converts whichever it is to a
        // QString.
        const auto text = [](const FieldRef &r) {
            return r.kind() == FieldRef::Kind::Utf8 ? QString::fromUtf8(r.utf8View())
                                                    : r.utf16View().toString();
        };
        QStringList read;
        for (; !rs.eof(); rs.moveNext()) {
            // Five slots for four fields: valueRefs fills the fields the set has, and the extra
            // slot reads as null.
            FieldRef row[5];
            rs.valueRefs(row);
            QCOMPARE(row[0].kind(), FieldRef::Kind::Integer);
            QCOMPARE(row[0].toInteger(), rs.value(0).toLongLong());
            QVERIFY(row[1].isText());
            QCOMPARE(text(row[1]), rs.value(1).toString());
            QCOMPARE(text(rs.valueRef(1)), rs.value(1).toString());
            // Precio holds 12.5 and 3 as money, and reads as the same double through the reference
            // and through value().
            QCOMPARE(row[2].toReal(), rs.value(2).toDouble());
            QVERIFY(row[3].isNull());
            QVERIFY(row[4].isNull()); // past the last field
            read << text(row[1]);
        }
        QCOMPARE(read, QStringList({"Año Ñandú", ""}));
        // After the last row a reference raises EofOrBof, but index 9 raises ItemNotFound even
        // there, so the index is checked before the position.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.valueRef(0); }), Failure::EofOrBof);
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.valueRef(9); }), Failure::ItemNotFound);
        FieldRef after[2];
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.valueRefs(after); }), Failure::EofOrBof);
        rs.close();
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.valueRefs(after); }), Failure::ObjectClosed);
    }

    // A date and time comes as its day and time when the engine wrote it (the fields value()
    // gives), else as the text it holds, which value() hands back too; a column of dates alone as
    // its stored text.
    void valueRefOfADate_data()
    {
        // An invalid moment means the reference is the stored text: 2023-02-29 is no real day,
        // 'ayer' is no date, and a column declared date keeps its text as well.
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("moment"); // invalid: the reference is the stored text
        QTest::newRow("date and time") << "datetime"
                                       << "2024-01-02 08:00:00" << QDateTime(QDate(2024, 1, 2), QTime(8, 0));
        QTest::newRow("milliseconds, T")
            << "datetime"
            << "2024-02-29T23:59:58.5" << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 500));
        QTest::newRow("day alone") << "datetime"
                                   << "2024-01-02" << QDateTime(QDate(2024, 1, 2), QTime(0, 0));
        // Despite the row's name, the reference keeps the day 1899-12-30 as stored, together with
        // the time.
        QTest::newRow("time alone") << "datetime"
                                    << "1899-12-30 10:15:00" << QDateTime(QDate(1899, 12, 30), QTime(10, 15));
        QTest::newRow("no such day") << "datetime"
                                     << "2023-02-29 08:00:00" << QDateTime();
        QTest::newRow("not a date") << "datetime"
                                    << "ayer" << QDateTime();
        QTest::newRow("date column") << "date"
                                     << "2024-01-02" << QDateTime();
    }
    void valueRefOfADate()
    {
        QFETCH(QString, declared);
        QFETCH(QString, stored);
        QFETCH(QDateTime, moment);
        SqliteTestDatabase::run(
            *m_cnn,
            QStringLiteral("CREATE TABLE D (F %1)\nINSERT INTO D VALUES ('%2')").arg(declared, stored));
        Recordset rs;
        rs.open(QStringLiteral("SELECT F FROM D"), *m_cnn);
        const FieldRef ref = rs.valueRef(0);
        if (moment.isValid()) {
            QCOMPARE(ref.kind(), FieldRef::Kind::Moment);
            QCOMPARE(ref.momentDay(), moment.date());
            QCOMPARE(ref.momentTime(), moment.time());
            QCOMPARE(rs.value(0).toDateTime().date(), moment.date());
            QCOMPARE(rs.value(0).toDateTime().time(), moment.time());
        } else {
            QCOMPARE(ref.kind(), FieldRef::Kind::Utf8);
            QCOMPARE(QString::fromUtf8(ref.utf8View()), stored);
        }
        // valueRefs gives the field the same kind that valueRef gave it.
        FieldRef row[1];
        rs.valueRefs(row);
        QCOMPARE(row[0].kind(), ref.kind());
        rs.close();
        SqliteTestDatabase::run(*m_cnn, QStringLiteral("DROP TABLE D"));
    }

    void missingFieldAndEmptySet()
    {
        Recordset rs;
        // WHERE 1 = 0 gives no rows; the static set knows this at once, so bof and eof are both
        // true and recordCount is 0.
        rs.open(QStringLiteral("SELECT Clave FROM TA_CONFIGURACION WHERE 1 = 0"), *m_cnn, Ado::adOpenStatic);
        QVERIFY(rs.bof() && rs.eof());
        QCOMPARE(rs.recordCount(), 0);
        // Naming a missing field raises ItemNotFound, even on an empty set.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.value(QStringLiteral("Nada")); }),
                 Failure::ItemNotFound);
        Recordset none;
        // A failed open leaves the set closed and puts native error 208 on the connection's
        // errors.
        QVERIFY(SqliteTestDatabase::failureOf(
                    [&] { none.open(QStringLiteral("SELECT * FROM NADA"), *m_cnn); }) != 0);
        QVERIFY(!none.isOpen());
        QCOMPARE(m_cnn->errors().first().nativeError, 208);
    }

    void staticSetMovesBothWays()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT Clave FROM TA_CONFIGURACION ORDER BY Clave"), *m_cnn,
                Ado::adOpenStatic);
        QCOMPARE(rs.recordCount(), 3);
        // From VERSION, one step back gives TIMEOUT, the next gives SKIN, and one more leaves the
        // set before the first row, with bof true and eof false.
        rs.moveLast();
        QCOMPARE(rs.value(0).toString(), QStringLiteral("VERSION"));
        rs.movePrevious();
        QCOMPARE(rs.value(0).toString(), QStringLiteral("TIMEOUT"));
        rs.movePrevious();
        rs.movePrevious();
        QVERIFY(rs.bof() && !rs.eof());
        // A further step back from bof raises EofOrBof, and moveFirst returns to SKIN.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.movePrevious(); }), Failure::EofOrBof);
        rs.moveFirst();
        QCOMPARE(rs.value(0).toString(), QStringLiteral("SKIN"));
    }

    void addNewShowsTheNewIdentity()
    {
        const QDateTime ingreso(QDate(2024, 5, 6), QTime(7, 8, 9));
        Recordset rs;
        // WHERE 1 = 0 opens an empty keyset set that is used only to add rows.
        rs.open(QStringLiteral("SELECT * FROM Control_Acceso WHERE 1 = 0"), *m_cnn, Ado::adOpenKeyset,
                Ado::adLockOptimistic);
        for (const char *machine : {"CAJA1", "CAJA2"}) {
            // Each addNew puts the set in adEditAdd until update writes the row.
            rs.addNew();
            QCOMPARE(rs.editMode(), int(Ado::adEditAdd));
            // Field names are matched ignoring case, so maquina finds Maquina.
            rs.setValue(QStringLiteral("maquina"), QString::fromLatin1(machine));
            // A value with quotes and statement text; the check below shows it stored character
            // for character.
            rs.setValue(QStringLiteral("Usuario"), QStringLiteral("O'Brien'); DROP TABLE AUX_ERR; --"));
            rs.setValue(QStringLiteral("Ingreso"), ingreso);
            rs.update();
        }
        // After update the set is on the new row: its ID is the AUTOINCREMENT value 2 for the
        // second row, and Egreso, never set, reads as a null QVariant.
        QCOMPARE(rs.editMode(), int(Ado::adEditNone));
        QCOMPARE(rs.value(QStringLiteral("ID")).toInt(), 2);
        QCOMPARE(rs.value(QStringLiteral("Egreso")), QVariant());
        QCOMPARE(column(QStringLiteral("SELECT ID || Maquina || Usuario FROM Control_Acceso ORDER BY ID")),
                 QStringList(
                     {"1CAJA1O'Brien'); DROP TABLE AUX_ERR; --", "2CAJA2O'Brien'); DROP TABLE AUX_ERR; --"}));
        // The datetime read back equals the QDateTime that was written.
        Recordset back = m_cnn->execute(QStringLiteral("SELECT Ingreso FROM Control_Acceso WHERE ID = 1"));
        QCOMPARE(back.value(0), QVariant(ingreso));
    }

    // Three ways to find the row to change: by Clave, the primary key, where 'skin' matches SKIN
    // through NOCASE; by Valor alone when the key is not selected; and in keyless AUX_ERR by Fecha
    // and Texto, next to a computed Dos column. Only the first AUX_ERR row changes, which gives
    // rojo and uno.
    void updateFindsTheRow_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("by primary key") << "SELECT Valor, Clave FROM TA_CONFIGURACION WHERE Clave = 'skin'"
                                        << "SELECT Clave || '=' || Valor FROM TA_CONFIGURACION ORDER BY Clave"
                                        << QStringList({"SKIN=rojo", "TIMEOUT=30", "VERSION=7"});
        QTest::newRow("without the key column, by the row's values")
            << "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'SKIN'"
            << "SELECT Clave || '=' || Valor FROM TA_CONFIGURACION ORDER BY Clave"
            << QStringList({"SKIN=rojo", "TIMEOUT=30", "VERSION=7"});
        QTest::newRow("table without key, date among the values")
            << "SELECT Fecha, Texto, 1 + 1 AS Dos FROM AUX_ERR"
            << "SELECT Texto FROM AUX_ERR ORDER BY Texto" << QStringList({"rojo", "uno"});
    }

    void updateFindsTheRow()
    {
        QFETCH(QString, sql);
        QFETCH(QString, check);
        QFETCH(QStringList, expected);
        Recordset rs;
        rs.open(sql, *m_cnn, Ado::adOpenKeyset, Ado::adLockOptimistic);
        // In TA_CONFIGURACION the Valor field changes, and in AUX_ERR the Texto field.
        const int field = rs.fieldIndex(QStringLiteral("Valor")) >= 0
                              ? rs.fieldIndex(QStringLiteral("Valor"))
                              : rs.fieldIndex(QStringLiteral("Texto"));
        rs.setValue(field, QStringLiteral("rojo"));
        // setValue alone starts an edit, and value() shows the pending value before update.
        QCOMPARE(rs.editMode(), int(Ado::adEditInProgress));
        QCOMPARE(rs.value(field).toString(), QStringLiteral("rojo"));
        rs.update();
        QCOMPARE(rs.value(field).toString(), QStringLiteral("rojo"));
        QCOMPARE(column(check), expected);
    }

    void updateOfARowChangedMeanwhile()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT Fecha, Texto FROM AUX_ERR"), *m_cnn, Ado::adOpenKeyset,
                Ado::adLockOptimistic);
        // The rows change behind the set, so the old values it holds match no row: update raises
        // DB_E_ROWNOTFOUND, and the edit stays in progress until cancelUpdate.
        SqliteTestDatabase::run(*m_cnn, QStringLiteral("UPDATE AUX_ERR SET Texto = 'otro'"));
        rs.setValue(QStringLiteral("Texto"), QStringLiteral("rojo"));
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.update(); }), Ado::DB_E_ROWNOTFOUND);
        QCOMPARE(rs.editMode(), int(Ado::adEditInProgress));
        rs.cancelUpdate();
    }

    void identicalRowsWithoutKeyAreNotChanged()
    {
        // Both AUX_ERR rows now match in Fecha and Texto, so their values cannot single out one
        // row; update refuses with DB_E_ROWNOTFOUND, and neither row changes.
        SqliteTestDatabase::run(*m_cnn, QStringLiteral("UPDATE AUX_ERR SET Fecha = '2024-01-02 08:00:00'"));
        Recordset rs;
        rs.open(QStringLiteral("SELECT Texto FROM AUX_ERR"), *m_cnn, Ado::adOpenKeyset,
                Ado::adLockOptimistic);
        rs.setValue(0, QStringLiteral("rojo"));
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.update(); }), Ado::DB_E_ROWNOTFOUND);
        rs.cancelUpdate();
        QCOMPARE(column(QStringLiteral("SELECT Texto FROM AUX_ERR")), QStringList({"uno", "uno"}));
    }

    void failedWriteKeepsTheEditAndItsDiagnostic()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM TA_CONFIGURACION"), *m_cnn, Ado::adOpenKeyset,
                Ado::adLockOptimistic);
        rs.addNew();
        // timeout equals the existing TIMEOUT under NOCASE, so the insert breaks the primary key
        // with DB_E_INTEGRITYVIOLATION and native error 2627.
        rs.setValue(QStringLiteral("Clave"), QStringLiteral("timeout"));
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.update(); }), Ado::DB_E_INTEGRITYVIOLATION);
        QCOMPARE(m_cnn->errors().first().nativeError, 2627);
        // The failed add stays in adEditAdd instead of being dropped.
        QCOMPARE(rs.editMode(), int(Ado::adEditAdd));
        // Closing in the middle of an edit is refused; cancelling first lets it close.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.close(); }), Failure::NotAllowedInContext);
        rs.cancelUpdate();
        // After cancelUpdate the set is back on a row of the table, here TIMEOUT.
        QCOMPARE(rs.value(0).toString(), QStringLiteral("TIMEOUT"));
        rs.close();
        // A count of 3 shows that no row was added.
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION")), QStringList({"3"}));
    }

    void readOnlySetRefusesWrites()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM TA_CONFIGURACION"), *m_cnn, Ado::adOpenStatic,
                Ado::adLockReadOnly);
        // A static read-only set refuses addNew and setValue with 3251, just as the forward-only
        // set refused its writes.
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.addNew(); }), 3251);
        QCOMPARE(SqliteTestDatabase::failureOf([&] { rs.setValue(0, QStringLiteral("x")); }), 3251);
    }
};

// Runs the test class without a GUI application; the moc include builds the Q_OBJECT code for the
// class declared in this file.
QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
