/*
 * Table-driven checks of how SS_TSinonimos rewrites table names in a statement: each row sets
 * gEsAdmin and the confidencialidad flag, passes a statement and expects one exact result string.
 * The rows cover removing the @Admin_ marker, adding the SS_ prefix to known names, leaving names
 * inside quoted texts, square brackets and block comments untouched, and MV_ASIENTOS blocking
 * every rewrite unless the flag is on. One database object serves every row, so each row sets both
 * settings before its call.
 */
#include "DB_Dll.h"
#include "FakeProvider.h"
#include "ScriptedOperator.h"

#include <QtTest>

class TestSynonyms : public QObject
{
    Q_OBJECT

private:
    // Declared before m_db because members are initialised in declaration order and m_db is built
    // from it.
    ScriptedOperator m_op;
    // Built over a fake provider factory and a fresh fake database, so no real engine is opened;
    // the same instance serves every data row.
    DB_Dll m_db{m_op, fakeFactory(std::make_shared<FakeDatabase>())};

private slots:
    void rewrite_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("confidencialidad");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // With gEsAdmin on, only the marker is removed and nothing gains SS_, not even the
        // unmarked second name.
        QTest::newRow("admin: marker removed, no synonyms")
            << true << true << "SELECT * FROM @Admin_MA_CUENTAS A, MA_CUENTAS B "
            << "SELECT * FROM MA_CUENTAS A, MA_CUENTAS B ";
        QTest::newRow("c1") << false << false << "SELECT * FROM MA_CUENTAS WHERE X=1"
                            << "SELECT * FROM SS_MA_CUENTAS WHERE X=1";
        // A name that ends the statement, with nothing after it, gets no prefix.
        QTest::newRow("name at the end keeps the base") << false << false << "SELECT * FROM MA_CUENTAS"
                                                        << "SELECT * FROM MA_CUENTAS";
        // One statement covering names after an opening bracket or brace and before a dot, closing
        // bracket or comma; each gains SS_.
        QTest::newRow("c2 to c6 of the accounts")
            << false << false
            << "SELECT X.A FROM (MA_CUENTAS X) WHERE MA_CUENTAS.A=(MA_CUENTAS.B),MA_CUENTAS.C {MA_CUENTAS.D"
            << "SELECT X.A FROM (SS_MA_CUENTAS X) WHERE SS_MA_CUENTAS.A=(SS_MA_CUENTAS.B),SS_MA_CUENTAS.C "
               "{SS_MA_CUENTAS.D";
        // The brace case holds for the accounts table alone: V_TA_CAJAS after a brace stays as it
        // is.
        QTest::newRow("c6 is for the accounts only") << false << false << "SELECT {V_TA_CAJAS.A FROM T"
                                                     << "SELECT {V_TA_CAJAS.A FROM T";
        // With gEsAdmin off, a marked name still loses the marker but never gains the prefix.
        QTest::newRow("marked accounts stay base") << false << false << "SELECT * FROM @Admin_MA_CUENTAS A"
                                                   << "SELECT * FROM MA_CUENTAS A";
        QTest::newRow("any marked name stays base") << false << false << "SELECT * FROM @Admin_V_TA_CAJAS A"
                                                    << "SELECT * FROM V_TA_CAJAS A";
        // MV_ASIENTOS outside a text, with the flag off, stops the rewriting of every name,
        // MA_CUENTAS included; the next row turns the flag on.
        QTest::newRow("entries with the flag off: nothing rewritten")
            << false << false << "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1"
            << "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1";
        QTest::newRow("entries with the flag on: all families")
            << false << true << "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1"
            << "SELECT * FROM SS_MV_ASIENTOS A JOIN SS_MA_CUENTAS C ON 1=1";
        QTest::newRow("deposits families cash desks")
            << false << false << "SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F,(V_TA_CAJAS C)"
            << "SELECT * FROM SS_V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F,(SS_V_TA_CAJAS C)";
        // The expected form of AC_CUENTASDIARIO_CCOSTO is not the input with SS_ in front: it
        // gains an underscore inside, so this row pins that exact spelling.
        QTest::newRow("the two journals")
            << false << false << "SELECT * FROM AC_CUENTASDIARIO_CCOSTO X, AC_CUENTASDIARIO Y"
            << "SELECT * FROM SS_AC_CUENTAS_DIARIO_CCOSTO X, SS_AC_CUENTASDIARIO Y";
        QTest::newRow("names inside texts, brackets and comments stay")
            << false << false
            << "SELECT 'de MA_CUENTAS ' AS A, [MA_CUENTAS] B /* MA_CUENTAS */ FROM MA_CUENTAS WHERE X=1"
            << "SELECT 'de MA_CUENTAS ' AS A, [MA_CUENTAS] B /* MA_CUENTAS */ FROM SS_MA_CUENTAS WHERE X=1";
        // Only an MV_ASIENTOS outside quotes stops the rewriting; inside a text it is ignored.
        QTest::newRow("entries named in a text do not stop the rewriting")
            << false << false << "SELECT * FROM MA_CUENTAS WHERE NOTA = 'ver MV_ASIENTOS'"
            << "SELECT * FROM SS_MA_CUENTAS WHERE NOTA = 'ver MV_ASIENTOS'";
        QTest::newRow("marked entries with the flag off: nothing rewritten")
            << false << false << "SELECT * FROM @Admin_MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1"
            << "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1";
        // The marker is removed outside texts only; the one inside the quoted text stays.
        QTest::newRow("marker in a text kept")
            << true << false << "SELECT '@Admin_X' AS A FROM @Admin_MA_CUENTAS B"
            << "SELECT '@Admin_X' AS A FROM MA_CUENTAS B";
        // Matching ignores letter case, but the name put in its place is written in upper case.
        QTest::newRow("lower case names") << false << false << "select * from ma_cuentas where a=1"
                                          << "select * from SS_MA_CUENTAS where a=1";
    }
    void rewrite()
    {
        QFETCH(bool, admin);
        QFETCH(bool, confidencialidad);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Both settings are written on every row because m_db keeps the previous row's values.
        m_db.gEsAdmin = admin;
        m_db.setConfidencialidad(confidencialidad);
        QCOMPARE(m_db.SS_TSinonimos(input), expected);
    }
};

QTEST_GUILESS_MAIN(TestSynonyms)
#include "tst_synonyms.moc"
