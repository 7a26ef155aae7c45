/*
 * Checks how SQL Server style statements are rewritten for Oracle. Each data row feeds a case that
 * first points the database object at an Oracle server and expects the rewritten text. It then
 * points the object at another server and expects the input back unchanged. The connection is set
 * through the public fields and ArmarCadena, so useOracle runs before every translation. An
 * unclosed quote, and a TOP that is not followed by a star, are expected to throw Failure.
 */
#include "DB_Dll.h"
#include "FakeProvider.h"
#include "ScriptedOperator.h"

#include <QtTest>

// The Oracle rewrites as the database object applies them: only on a connection naming Oracle.
class TestOracleDialect : public QObject
{
    Q_OBJECT

private:
    ScriptedOperator m_op;
    // Built over a fake provider, so no real database is reached. The same object serves every
    // slot, and each case re-points its connection through useOracle.
    DB_Dll m_db{m_op, fakeFactory(std::make_shared<FakeDatabase>())};

    void useOracle(bool oracle)
    {
        m_db.gDBName = QStringLiteral("ORCL");
        m_db.gUsuario = QStringLiteral("u");
        m_db.gUserPassWord = QStringLiteral("p");
        // The server text '#ORA' switches the dialect on; 'SRV' leaves it off, which gives the
        // identity check in each case.
        m_db.gServidor = oracle ? QStringLiteral("#ORA") : QStringLiteral("SRV");
        // Called after the fields are set, so that the rebuilt connection reflects them before
        // ORACLE_Dicc or TraduceTopOracle reads it.
        m_db.ArmarCadena();
    }

private slots:
    void dicc_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The expected text keeps the blanks left where words were cut. TOP 10 vanishes and leaves
        // a double space, and the ROWNUM limit joins the existing WHERE with AND before ORDER BY.
        QTest::newRow("top with where and order")
            << "SELECT TOP 10 A, B FROM T WHERE X=1 ORDER BY A"
            << "SELECT  A, B FROM T WHERE X=1    AND ROWNUM <= 10  ORDER BY A";
        QTest::newRow("top without where") << "SELECT TOP 5 * FROM T"
                                           << "SELECT  * FROM T  WHERE ROWNUM <= 5  ";
        // With GROUP BY, the limit goes in front of it as a new WHERE, so the ORDER BY stays after
        // the grouping.
        QTest::newRow("top with group by keeps the order inside the group")
            << "SELECT TOP 3 A, COUNT(*) FROM T GROUP BY A ORDER BY A"
            << "SELECT  A, COUNT(*) FROM T    WHERE ROWNUM <= 3  GROUP BY A ORDER BY A ";
        QTest::newRow("date literal") << "SELECT * FROM T WHERE F = '31/12/2020'"
                                      << "SELECT * FROM T WHERE F = TO_DATE('31/12/2020','DD/MM/YYYY')";
        // '1/2/2020' is padded to '01/02/2020' before it is wrapped, so the text always fits the
        // DD/MM/YYYY mask.
        QTest::newRow("short date is written in full")
            << "SELECT * FROM T WHERE F = '1/2/2020'"
            << "SELECT * FROM T WHERE F = TO_DATE('01/02/2020','DD/MM/YYYY')";
        QTest::newRow("same date twice")
            << "SELECT * FROM T WHERE F >= '01/01/2020' AND G <= '01/01/2020'"
            << "SELECT * FROM T WHERE F >= TO_DATE('01/01/2020','DD/MM/YYYY') AND G <= "
               "TO_DATE('01/01/2020','DD/MM/YYYY')";
        // Quoted text that is not a date is left alone; '0012' shows that digits alone are not
        // enough.
        QTest::newRow("quoted text that is no date") << "SELECT * FROM T WHERE N = 'PEREZ' AND C = '0012'"
                                                     << "SELECT * FROM T WHERE N = 'PEREZ' AND C = '0012'";
        // Only CONVERT with style 103 becomes TO_CHAR with the day/month/year mask; the next row
        // shows that a bare 103 is not touched.
        QTest::newRow("convert with style 103") << "SELECT CONVERT(NVARCHAR, F, 103) FROM T"
                                                << "SELECT TO_CHAR( F, 'DD/MM/YYYY') FROM T";
        QTest::newRow("103 outside TO_CHAR stays") << "SELECT * FROM T WHERE A = 103"
                                                   << "SELECT * FROM T WHERE A = 103";
        QTest::newRow("convert int") << "SELECT CONVERT(INT, A) FROM T"
                                     << "SELECT TO_NUMBER( A) FROM T";
        // Comparisons with '' become IS NULL whether or not there are blanks around the equals
        // sign.
        QTest::newRow("empty text comparisons") << "SELECT * FROM T WHERE A = '' AND B=''"
                                                << "SELECT * FROM T WHERE A  IS NULL  AND B IS NULL ";
        QTest::newRow("len with blanks") << "SELECT LEN (A), LEN(B) FROM T"
                                         << "SELECT LENGTH(A), LENGTH(B) FROM T";
        QTest::newRow("brackets") << "SELECT [Mi Col] FROM [Mi Tabla]"
                                  << "SELECT \"Mi Col\" FROM \"Mi Tabla\"";
        QTest::newRow("charindex substring isnull")
            << "SELECT CHARINDEX('a', B), SUBSTRING(B,1,2), ISNULL(C,0) FROM T"
            << "SELECT InStr('a', B), SUBSTR(B,1,2), NVL(C,0) FROM T";
        // A one-word input is matched as a whole word: 'len' alone becomes LENGTH, while 'len x'
        // stays as it is.
        QTest::newRow("single word len") << "len"
                                         << "LENGTH";
        QTest::newRow("two words are not the single-word rule") << "len x"
                                                                << "len x";
    }
    void dicc()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        useOracle(true);
        QCOMPARE(m_db.ORACLE_Dicc(input), expected);
        useOracle(false);
        // On a connection that does not name Oracle, the translation returns its input untouched.
        QCOMPARE(m_db.ORACLE_Dicc(input), input);
    }

    void unclosedQuoteFails()
    {
        useOracle(true);
        try {
            // The quote never closes. The call must throw Failure with InvalidProcedureCall;
            // reaching QFAIL means it returned normally.
            m_db.ORACLE_Dicc(QStringLiteral("SELECT * FROM T WHERE A = 'x"));
            QFAIL("no failure");
        } catch (const Failure &f) {
            QCOMPARE(f.number(), Failure::InvalidProcedureCall);
        }
    }

    void traduceTop_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Unlike ORACLE_Dicc, TraduceTopOracle puts the ROWNUM limit after ORDER BY, and the
        // expected text records that.
        QTest::newRow("limit after order by") << "SELECT TOP 10 * FROM T ORDER BY A"
                                              << "SELECT  *  FROM T ORDER BY A WHERE ROWNUM <=  10 ";
        QTest::newRow("no top") << "SELECT * FROM T"
                                << "SELECT * FROM T";
        // The single-word rule also matches the mixed-case 'Len'.
        QTest::newRow("single word len") << "Len"
                                         << "LENGTH";
    }
    void traduceTop()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        useOracle(true);
        QCOMPARE(TraduceTopOracle(input, m_db), expected);
        useOracle(false);
        QCOMPARE(TraduceTopOracle(input, m_db), input);
    }

    void traduceTopWithoutStarFails()
    {
        useOracle(true);
        // TOP followed by a column list instead of '*' is expected to throw.
        QVERIFY_THROWS_EXCEPTION(Failure, TraduceTopOracle(QStringLiteral("SELECT TOP 1 A FROM T"), m_db));
    }
};

QTEST_GUILESS_MAIN(TestOracleDialect)
#include "tst_oracledialect.moc"
