#include "DB_Dll.h"
#include "FakeProvider.h"
#include "OracleDialect.h"
#include "OracleScript.h"
#include "ScriptedOperator.h"

#include <QtTest>

// A statement with an unclosed quote handed to the Oracle translation and script splitter.
class TestBadInput : public QObject
{
    Q_OBJECT

private:
    ScriptedOperator m_op;
    DB_Dll m_db{m_op, fakeFactory(std::make_shared<FakeDatabase>())};

private slots:
    void initTestCase()
    {
        m_db.gDBName = QStringLiteral("ORCL");
        m_db.gUsuario = QStringLiteral("u");
        m_db.gUserPassWord = QStringLiteral("p");
        m_db.gServidor = QStringLiteral("#ORA");
        m_db.ArmarCadena();
        QVERIFY(m_db.isOracle());
    }

    void unclosedQuote_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("in a condition") << "SELECT * FROM T WHERE A = 'x";
        QTest::newRow("a lone quote") << "SELECT ' FROM T";
        QTest::newRow("after a closed one") << "SELECT * FROM T WHERE A = 'x' AND B = '31/12/2020";
        QTest::newRow("with a row limit") << "SELECT TOP 5 * FROM T WHERE A = 'x";
    }
    // The full translation refuses it with failure 5; the row-limit rewrite does not look at quotes.
    void unclosedQuote()
    {
        QFETCH(QString, statement);
        try {
            m_db.ORACLE_Dicc(statement);
            QFAIL("no failure");
        } catch (const Failure &f) {
            QCOMPARE(f.number(), Failure::InvalidProcedureCall);
        }
        const QString top = TraduceTopOracle(statement, m_db);
        QVERIFY(top.contains(statement.mid(statement.lastIndexOf(QLatin1Char('\'')))));
        QVERIFY(top.contains(QLatin1String("ROWNUM")) == statement.contains(QLatin1String("TOP")));
    }

    // The splitter cuts at keywords, quoted or not, and always comes to an end (line feeds stay).
    void unclosedQuoteInAScript()
    {
        const QString script = OracleScript::normalise(QStringLiteral(
            "INSERT INTO T VALUES ('a)\r\nGO\r\nUPDATE T SET A = 'DELETE \r\nCOMMIT TRANSACTION"));
        QStringList pieces;
        QString rest = script;
        while (const auto piece = OracleScript::next(rest)) {
            pieces << piece->text;
            rest = piece->rest;
        }
        QCOMPARE(pieces,
                 (QStringList{"INSERT INTO T VALUES ('a)", "UPDATE T SET A = '", "DELETE  \n", "COMMIT"}));
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
