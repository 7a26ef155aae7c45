/*
 * Checks how a lookup's SQL statement gets a search condition for the text typed in the search
 * box. Each row gives a statement, the typed text and the "like" switch. It compares the statement
 * that BusquedaServidor::armar builds with the text it puts back in the box.
 */
#include "BusquedaServidor.h"

#include <QTest>

class TestBusquedaServidor : public QObject
{
    Q_OBJECT

private slots:
    void statements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("like");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("boxText");
        const QString definitions = QStringLiteral(
            "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY DESCRIPCION ");
        // With like off, the typed "*" becomes "%" and one "%" is added at the end. The condition
        // goes before ORDER BY, and the box shows "12%4".
        QTest::newRow("definitions statement, like off")
            << definitions << "12*4" << false
            << "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)   where CODIGO like '12%4%' "
               "ORDER BY DESCRIPCION "
            << "12%4";
        // With like on, the pattern starts with "%" and each blank becomes "%". The condition is
        // joined to the existing WHERE with "and".
        QTest::newRow("like on, blanks are wildcards")
            << "select a from t where x = 1 "
            << "caja chica" << true << "select a from t where x = 1  and CODIGO like '%caja%chica%' "
            << "caja chica";
        // The quote is doubled, and the typed "%", "_" and "[" are each put in brackets so they
        // match literally. The box keeps the text as typed.
        QTest::newRow("quote and typed wildcards escaped")
            << "select a from t "
            << "O'Hara 50%_[x" << false << "select a from t  where CODIGO like 'O''Hara 50[%][_][[]x%' "
            << "O'Hara 50%_[x";
        // The condition goes before GROUP BY, and the grouping and ordering tail is kept whole.
        QTest::newRow("group by tail kept")
            << "select a, count(*) from t group by a order by a"
            << "b" << false << "select a, count(*) from t  where CODIGO like 'b%' group by a order by a"
            << "b";
        // A statement over v_ma_articulos gets the field qualified with that view's name.
        QTest::newRow("article prefix")
            << "select v_ma_articulos.descripcion from v_ma_articulos "
            << "x" << false
            << "select v_ma_articulos.descripcion from v_ma_articulos  where v_ma_articulos.CODIGO like 'x%' "
            << "x";
    }

    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(bool, like);
        // The same statement is passed as both of the first two arguments.
        const BusquedaServidor b = BusquedaServidor::armar(sql, sql, QStringLiteral("CODIGO"), text, like);
        QFETCH(QString, expected);
        QFETCH(QString, boxText);
        QCOMPARE(b.SQL, expected);
        QCOMPARE(b.boxText, boxText);
    }
};

QTEST_GUILESS_MAIN(TestBusquedaServidor)
#include "tst_busquedaservidor.moc"
