/*
 * Checks DbLookupStore over a small SQLite database built by LookupFixture: reading rows, listing
 * columns, finding one value, writing a shortage and returning the connection string. The fixture
 * records each message box shown to the operator. init() clears that record before each test, and
 * cleanup() fails the test if a message appeared that no queued answer was waiting for. Tests that
 * expect a message queue its answer before the call.
 */
#include "DbLookupStore.h"
#include "LookupFixture.h"

#include <QDateTime>

// The lookups' store over the database object, on a small SQLite database.
class TestDbLookupStore : public QObject
{
    Q_OBJECT

    LookupFixture m_fx;

private slots:
    // The database is created once and shared by every test, so the shortage row written below
    // stays in it for the later tests.
    void initTestCase() { QVERIFY(m_fx.create()); }
    void init() { m_fx.op.clear(); }
    void cleanup() { QCOMPARE(m_fx.op.unexpected(), 0); }

    // The fields as the engine describes them, and each row's values by reference and by value.
    void openReadsTheRowsForward()
    {
        DbLookupStore store(*m_fx.db);
        LookupRows rows = store.open(
            QStringLiteral("select Codigo, Saldo from MA_CUENTAS where Codigo < '200' order by Codigo"));
        QVERIFY(rows.isOpen());
        QCOMPARE(rows.fieldCount(), 2);
        QCOMPARE(rows.field(0).name, QStringLiteral("Codigo"));
        QVERIFY(Ado::isTextType(rows.field(0).type));
        // Codigo is reported with its declared size of 10 and as a text type, while Saldo is not a
        // text type.
        QCOMPARE(rows.field(0).definedSize, 10);
        QVERIFY(!Ado::isTextType(rows.field(1).type));
        // The name lookup ignores case: "saldo" finds Saldo.
        QCOMPARE(rows.fieldIndex(QStringLiteral("saldo")), 1);
        QVERIFY(!rows.isEmpty());
        QStringList read;
        // Two references, one for each field of the statement, filled with the current row on each
        // pass.
        FieldRef refs[2];
        while (!rows.atEnd()) {
            rows.valueRefs(refs);
            QVERIFY(refs[0].isText());
            // The first field is read as a UTF-8 view by reference, and the second as a QVariant
            // by value.
            read.append(refs[0].utf8View().toByteArray() + '=' + rows.value(1).toString().toUtf8());
            rows.next();
        }
        // Only the three codes below '200' are read, in code order.
        QCOMPARE(read, (QStringList{"110=10", "111=2", "120=0"}));
        rows.close();
        QVERIFY(!rows.isOpen());
    }

    // A statement the database refuses: the operator is shown the database's own message once,
    // and the rows are not open.
    void refusedStatementIsToldOnce()
    {
        DbLookupStore store(*m_fx.db);
        // Queue the answer for the one message this refusal is expected to show, so cleanup()
        // finds nothing unexpected.
        m_fx.op.queue(int(MsgBox::Cancel));
        const LookupRows rows = store.open(QStringLiteral("select * from NO_EXISTE"));
        QVERIFY(!rows.isOpen());
        QCOMPARE(m_fx.op.shown().size(), 1);
        QVERIFY2(m_fx.op.last().text.contains(QLatin1String("NO_EXISTE")), qPrintable(m_fx.op.last().text));
    }

    void columnsOfATable()
    {
        DbLookupStore store(*m_fx.db);
        QCOMPARE(store.columnsOf(QStringLiteral("MA_CUENTAS")),
                 (QStringList{"Codigo", "Descripcion", "Saldo"}));
        m_fx.op.queue(int(MsgBox::Cancel));
        // An unknown table gives an empty list and shows one message.
        QCOMPARE(store.columnsOf(QStringLiteral("NO_EXISTE")), QStringList());
        QCOMPARE(m_fx.op.shown().size(), 1);
    }

    void valueInRow()
    {
        DbLookupStore store(*m_fx.db);
        const QString users = QStringLiteral("TA_USUARIOS");
        // The blanks around " cajero " and " Administrador" do not stop the match, and the value
        // is returned as the string "0".
        QCOMPARE(store.valueInRow(users, QStringLiteral("NOMBRE"), QStringLiteral(" cajero "),
                                  QStringLiteral(" Administrador")),
                 std::optional<QVariant>(QStringLiteral("0")));
        // When no row matches, the result is nullopt rather than a null QVariant.
        QCOMPARE(store.valueInRow(users, QStringLiteral("NOMBRE"), QStringLiteral("nadie"),
                                  QStringLiteral("Administrador")),
                 std::nullopt);
        try {
            // An unknown column throws a Failure with ItemNotFound instead of showing a message,
            // as the zero count below confirms.
            store.valueInRow(users, QStringLiteral("NOMBRE"), QStringLiteral("jefe"),
                             QStringLiteral("NoExiste"));
            QFAIL("a missing column must fail");
        } catch (const Failure &f) {
            QCOMPARE(f.number(), Failure::ItemNotFound);
        }
        QCOMPARE(m_fx.op.shown().size(), 0);
    }

    // The shortage goes in as typed, quotes and all, for the logged-in user and now.
    void shortageIsWritten()
    {
        DbLookupStore store(*m_fx.db);
        // The start time is taken one second early, so a stored time cut to whole seconds still
        // falls within the range.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        store.reportShortage(QStringLiteral("A'9"), QStringLiteral("Clavo O'Brien"));
        // The quote is doubled inside the statement that reads the row back.
        LookupRows rows = store.open(QStringLiteral("select IdArticulo, Descripcion, Usuario, FechaHora from "
                                                    "V_MV_FALTANTES where IdArticulo = 'A''9'"));
        QVERIFY(rows.isOpen() && !rows.atEnd());
        QCOMPARE(rows.value(0).toString(), QStringLiteral("A'9"));
        QCOMPARE(rows.value(1).toString(), QStringLiteral("Clavo O'Brien"));
        // "jefe" is the user the fixture logs in as.
        QCOMPARE(rows.value(2).toString(), QStringLiteral("jefe"));
        const QDateTime at = rows.value(3).toDateTime();
        QVERIFY2(at >= before && at <= QDateTime::currentDateTime(), qPrintable(rows.value(3).toString()));
        QCOMPARE(m_fx.op.shown().size(), 0);
    }

    void connectionStringIsTheDatabases()
    {
        DbLookupStore store(*m_fx.db);
        QVERIFY(!m_fx.db->gConnString.isEmpty());
        QCOMPARE(store.connectionString(), m_fx.db->gConnString);
    }
};

QTEST_MAIN(TestDbLookupStore)
#include "tst_dblookupstore.moc"
