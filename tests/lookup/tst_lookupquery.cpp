/*
 * Checks the exact SQL text LookupQuery builds: the one-row statement that reads a table's
 * columns, and the insert that records a shortage. The shortage cases cover a fixed timestamp,
 * doubled single quotes and a code trimmed to its column width.
 */
#include "LookupQuery.h"

#include <QTest>

// The statements the lookup windows send, as text.
class TestLookupQuery : public QObject
{
    Q_OBJECT

private slots:
    void columnsStatement()
    {
        QCOMPARE(LookupQuery::columnsStatement(QStringLiteral("MA_CUENTAS")),
                 QStringLiteral("select top 1 * from MA_CUENTAS"));
    }

    void shortageStatement_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("values"); // what follows "values("
        QTest::newRow("plain") << "A4"
                               << "Tornillo"
                               << "jefe"
                               << "CONVERT(DATETIME, '2024-03-05 14:07:09', 120),'A4','Tornillo','jefe')";
        // Every apostrophe in code, description and user comes out doubled, so each value stays a
        // single SQL string literal.
        QTest::newRow("quotes everywhere")
            << "O'1"
            << "Clavo O'Brien"
            << "D'Amico"
            << "CONVERT(DATETIME, '2024-03-05 14:07:09', 120),'O''1','Clavo O''Brien','D''Amico')";
        // A 28-character code keeps only its first 25 characters, and the empty description and
        // user still come out as ''.
        QTest::newRow("code cut to its column")
            << "1234567890123456789012345678"
            << ""
            << ""
            << "CONVERT(DATETIME, '2024-03-05 14:07:09', 120),'1234567890123456789012345','','')";
    }
    void shortageStatement()
    {
        QFETCH(QString, code);
        QFETCH(QString, description);
        QFETCH(QString, user);
        QFETCH(QString, values);
        // A fixed moment keeps the expected CONVERT text the same on every run.
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
        QCOMPARE(
            LookupQuery::shortageStatement(when, code, description, user),
            QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values(") +
                values);
    }
};

QTEST_GUILESS_MAIN(TestLookupQuery)
#include "tst_lookupquery.moc"
