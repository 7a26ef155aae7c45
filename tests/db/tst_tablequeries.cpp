/*
 * Checks the exact statements that the database object's ready-made table queries send to a fake
 * engine, and what those queries return. Each data row wraps one call in a Call functor;
 * statements() runs it on a fresh FakeDbFixture, compares the last statement the fake saw and
 * expects no message shown. The other slots plant results or failures in the fake through
 * resultFor and failureFor, which receive the statement text and choose by what it contains. They
 * cover synonyms, a result set left open for the caller, silent and interactive failures, and the
 * second query BuscaMaximo runs for articles.
 */
#include "DbTestSupport.h"

#include <QtTest>

using Call = std::function<void(DB_Dll &)>;
// Lets a std::function be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Call)

// The statements of the ready-made queries as the engine receives them, and what they return.
class TestTableQueries : public QObject
{
    Q_OBJECT

private slots:
    void statements_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("expected");
        const QString mx = QStringLiteral("MA_X");
        // Blanks on both sides show which queries trim the value: ExisteEnTabla does,
        // ExisteEnTablaST does not.
        const QString v12 = QStringLiteral(" 12 ");
        // The default key field is Codigo, compared after LTRIM(RTRIM()); this text form has two
        // blanks after TOP 1, the typed forms below only one.
        QTest::newRow("ExisteEnTabla text")
            << Call([=](DB_Dll &d) { d.ExisteEnTabla(mx, v12); })
            << "SELECT TOP 1  * FROM MA_X with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='12'";
        // A single quote in the value is doubled inside the literal.
        QTest::newRow("ExisteEnTabla quotes doubled") << Call([=](DB_Dll &d) {
            d.ExisteEnTabla(mx, QStringLiteral("O'Brien"), QStringLiteral("Nombre"));
        }) << "SELECT TOP 1  * FROM MA_X with(nolock)  WHERE LTRIM(RTRIM(Nombre)) ='O''Brien'";
        // With type 7 the value goes in trimmed and unquoted after an equals sign; DatosTabla's
        // type 7 below wraps it in # instead.
        QTest::newRow("ExisteEnTabla date") << Call([=](DB_Dll &d) {
            d.ExisteEnTabla(mx, QStringLiteral(" 2020-01-01 "), QStringLiteral("F"), nullptr, 7);
        }) << "SELECT TOP 1 * FROM MA_X with(nolock)  WHERE F = 2020-01-01 ";
        // Type 3 keeps only the leading digits: 12abc becomes 12.
        QTest::newRow("ExisteEnTabla integer") << Call([=](DB_Dll &d) {
            d.ExisteEnTabla(mx, QStringLiteral("12abc"), QStringLiteral("N"), nullptr, 3);
        }) << "SELECT TOP 1 * FROM MA_X with(nolock)  WHERE N = 12";
        // Type 5 turns the comma into a point: 1234,5 becomes 1234.5.
        QTest::newRow("ExisteEnTabla double") << Call([=](DB_Dll &d) {
            d.ExisteEnTabla(mx, QStringLiteral("1234,5"), QStringLiteral("N"), nullptr, 5);
        }) << "SELECT TOP 1 * FROM MA_X with(nolock)  WHERE N = 1234.5";
        // A type with no form of its own, 11 here, puts the value in as given.
        QTest::newRow("ExisteEnTabla other type") << Call([=](DB_Dll &d) {
            d.ExisteEnTabla(mx, QStringLiteral("1"), QStringLiteral("B"), nullptr, 11);
        }) << "SELECT TOP 1 * FROM MA_X with(nolock)  WHERE B = 1";
        // With no value and a condition, the condition follows WHERE verbatim, so one that already
        // starts with WHERE gives WHERE WHERE; a leading blank only changes the spacing.
        QTest::newRow("ExisteEnTabla condition with WHERE and no blank") << Call([=](DB_Dll &d) {
            d.ExisteEnTabla(mx, QString(), QString(), nullptr, 8, QStringLiteral("WHERE A=1"));
        }) << "SELECT TOP 1 * FROM MA_X with(nolock)  WHERE WHERE A=1";
        QTest::newRow("ExisteEnTabla condition with blank and WHERE") << Call([=](DB_Dll &d) {
            d.ExisteEnTabla(mx, QString(), QString(), nullptr, 8, QStringLiteral(" WHERE A=1"));
        }) << "SELECT TOP 1 * FROM MA_X with(nolock)   WHERE A=1";
        // ExisteEnTablaST has no TOP 1 and no trimming: the value keeps its blanks inside the
        // quotes.
        QTest::newRow("ExisteEnTablaST text") << Call([=](DB_Dll &d) { d.ExisteEnTablaST(mx, v12); })
                                              << "SELECT * FROM MA_X with(nolock)   WHERE Codigo =' 12 '";
        QTest::newRow("ExisteEnTablaST condition") << Call([=](DB_Dll &d) {
            d.ExisteEnTablaST(mx, QString(), QString(), nullptr, 8, QStringLiteral("A=1"));
        }) << "SELECT * FROM MA_X with(nolock)   WHERE A=1";
        // DatosTabla trims and quotes the value, and the statement ends with a blank when there is
        // no condition.
        QTest::newRow("DatosTabla text") << Call([](DB_Dll &d) {
            d.DatosTabla(QStringLiteral("T"), QStringLiteral(" v "), QStringLiteral("C"));
        }) << "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='v' ";
        // A condition is joined with AND after the key test.
        QTest::newRow("DatosTabla condition") << Call([](DB_Dll &d) {
            d.DatosTabla(QStringLiteral("T"), QStringLiteral("v"), QStringLiteral("C"),
                         QStringLiteral("Codigo"), 8, QStringLiteral("B=2"));
        }) << "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='v'  AND B=2";
        // A blank condition is not dropped: its three blanks follow the closing blank, with no
        // AND.
        QTest::newRow("DatosTabla blank condition") << Call([](DB_Dll &d) {
            d.DatosTabla(QStringLiteral("T"), QStringLiteral("v"), QStringLiteral("C"),
                         QStringLiteral("Codigo"), 8, QStringLiteral("   "));
        }) << "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='v'    ";
        // The false after the empty condition keeps the value untrimmed and drops LTRIM(RTRIM()),
        // while quotes are still doubled.
        QTest::newRow("DatosTabla untrimmed") << Call([](DB_Dll &d) {
            d.DatosTabla(QStringLiteral("T"), QStringLiteral(" v'x "), QStringLiteral("C"),
                         QStringLiteral("Codigo"), 8, QString(), false);
        }) << "SELECT TOP 1 * FROM T with(nolock)  WHERE Codigo =' v''x ' ";
        QTest::newRow("DatosTabla date") << Call([](DB_Dll &d) {
            d.DatosTabla(QStringLiteral("T"), QStringLiteral("01/02/2020"), QStringLiteral("C"),
                         QStringLiteral("F"), 7);
        }) << "SELECT TOP 1 * FROM T with(nolock)  WHERE F = #01/02/2020# ";
        // Type 4 puts the number unquoted, and the condition still joins with AND.
        QTest::newRow("DatosTabla number") << Call([](DB_Dll &d) {
            d.DatosTabla(QStringLiteral("T"), QStringLiteral("12"), QStringLiteral("C"), QStringLiteral("N"),
                         4, QStringLiteral("B=2"));
        }) << "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 12 AND B=2";
        // BuscaMaximo sends no with(nolock); BuscaMinimo below does.
        QTest::newRow("BuscaMaximo") << Call([](DB_Dll &d) {
            d.BuscaMaximo(QStringLiteral("T"), QStringLiteral("C"));
        }) << "SELECT MAX(C) AS MAYOR FROM T";
        // The condition is trimmed before WHERE: " A=1 " gives WHERE A=1.
        QTest::newRow("BuscaMaximo condition") << Call([](DB_Dll &d) {
            d.BuscaMaximo(QStringLiteral("T"), QStringLiteral("C"), 3, QStringLiteral(" A=1 "));
        }) << "SELECT MAX(C) AS MAYOR FROM T WHERE A=1";
        QTest::newRow("BuscaMinimo") << Call([](DB_Dll &d) {
            d.BuscaMinimo(QStringLiteral("T"), QStringLiteral("C"));
        }) << "SELECT MIN(C) AS MENOR FROM T  with(nolock) ";
        QTest::newRow("BuscaMinimo condition") << Call([](DB_Dll &d) {
            d.BuscaMinimo(QStringLiteral("T"), QStringLiteral("C"), {}, QStringLiteral("A=1"));
        }) << "SELECT MIN(C) AS MENOR FROM T  with(nolock)  WHERE A=1";
        // BuscaUltimoCodigo sends the same statement BuscaMaximo would with that condition.
        QTest::newRow("BuscaUltimoCodigo") << Call([](DB_Dll &d) {
            d.BuscaUltimoCodigo(QStringLiteral("T"), QStringLiteral("C"), 8, QStringLiteral("A=1"));
        }) << "SELECT MAX(C) AS MAYOR FROM T WHERE A=1";
    }
    void statements()
    {
        QFETCH(Call, call);
        QFETCH(QString, expected);
        // A fresh fixture per row, so lastStatement() can only come from this call.
        FakeDbFixture f;
        call(f.db);
        QCOMPARE(f.lastStatement(), expected);
        // No query may show the operator a message when it succeeds.
        QCOMPARE(f.op.shown().size(), 0);
    }

    // Only ExisteEnTabla passes the table name through the synonyms: with gEsAdmin off, MA_CUENTAS
    // gains SS_ there but not in ExisteEnTablaST.
    void synonymsApplyToExisteEnTablaOnly()
    {
        FakeDbFixture f;
        f.db.gEsAdmin = false;
        f.db.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("1"));
        QCOMPARE(f.lastStatement(),
                 QStringLiteral(
                     "SELECT TOP 1  * FROM SS_MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='1'"));
        f.db.ExisteEnTablaST(QStringLiteral("MA_CUENTAS"), QStringLiteral("1"));
        QCOMPARE(f.lastStatement(),
                 QStringLiteral("SELECT * FROM MA_CUENTAS with(nolock)   WHERE Codigo ='1'"));
    }

    void existenceAndLeftOpenResultSet()
    {
        FakeDbFixture f;
        // One row comes back only when the statement holds the literal '7'; any other statement
        // gets the same columns and no rows.
        f.fake->resultFor = [](const QString &sql) -> std::optional<FakeResult> {
            if (sql.contains(QLatin1String("'7'")))
                return FakeResult{{QStringLiteral("Codigo"), QStringLiteral("Nombre")},
                                  {{QStringLiteral("7"), QStringLiteral("Siete")}}};
            return FakeResult{{QStringLiteral("Codigo"), QStringLiteral("Nombre")}, {}};
        };
        QVERIFY(!f.db.ExisteEnTabla(QStringLiteral("MA_X"), QStringLiteral("8")));
        // Passing a Recordset makes ExisteEnTabla leave it open on the found row, for the caller
        // to read and then close with CierraRecordset.
        Recordset rs;
        QVERIFY(
            f.db.ExisteEnTabla(QStringLiteral("MA_X"), QStringLiteral("7"), QStringLiteral("Codigo"), &rs));
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.value(QStringLiteral("Nombre")).toString(), QStringLiteral("Siete"));
        f.db.CierraRecordset(rs);
        QVERIFY(!rs.isOpen());
    }

    void datosTablaResults()
    {
        FakeDbFixture f;
        // Key '1' gives a text, key '2' a null value, and any other key no row at all.
        f.fake->resultFor = [](const QString &sql) -> std::optional<FakeResult> {
            const QStringList cols{QStringLiteral("Codigo"), QStringLiteral("Nombre")};
            if (sql.contains(QLatin1String("'1'")))
                return FakeResult{cols, {{QStringLiteral("1"), QStringLiteral("Uno")}}};
            if (sql.contains(QLatin1String("'2'")))
                return FakeResult{cols, {{QStringLiteral("2"), QVariant()}}};
            return FakeResult{cols, {}};
        };
        const QString t = QStringLiteral("T");
        const QString n = QStringLiteral("Nombre");
        QCOMPARE(f.db.DatosTabla(t, QStringLiteral("1"), n), QVariant(QStringLiteral("Uno")));
        // A null field and a missing row both come back as an empty QString, not as a null
        // QVariant.
        QCOMPARE(f.db.DatosTabla(t, QStringLiteral("2"), n), QVariant(QString()));
        QCOMPARE(f.db.DatosTabla(t, QStringLiteral("3"), n), QVariant(QString()));
        QCOMPARE(f.op.shown().size(), 0);
    }

    void datosTablaIgnoraErrorIsSilent()
    {
        FakeDbFixture f;
        // Every statement fails with a missing-table error, native number 208 and state 42S02.
        f.fake->failureFor = [](const QString &) -> std::optional<ProviderError> {
            return ProviderError{Ado::DB_E_NOTABLE,
                                 208,
                                 QStringLiteral("42S02"),
                                 QStringLiteral("Invalid object name 'NOPE'."),
                                 {}};
        };
        // With the final true the failure stays silent: an empty QString is returned and no
        // message is shown.
        QCOMPARE(f.db.DatosTabla(QStringLiteral("NOPE"), QStringLiteral("1"), QStringLiteral("C"),
                                 QStringLiteral("Codigo"), 8, QString(), true, true),
                 QVariant(QString()));
        QCOMPARE(f.op.shown().size(), 0);
    }

    void existenceFailureAsksAbortRetryIgnore()
    {
        FakeDbFixture f;
        f.fake->failureFor = [](const QString &) -> std::optional<ProviderError> {
            return ProviderError{Ado::DB_E_NOTABLE,
                                 208,
                                 QStringLiteral("42S02"),
                                 QStringLiteral("Invalid object name 'NOPE'."),
                                 {}};
        };
        // Answers are used in order: Retry runs the statement again and Abort ends with false,
        // hence two statements and two messages.
        f.op.queueAnswers({MsgBox::Retry, MsgBox::Abort});
        QVERIFY(!f.db.ExisteEnTabla(QStringLiteral("NOPE"), QStringLiteral("1")));
        QCOMPARE(f.statements().size(), 2);
        QCOMPARE(f.op.shown().size(), 2);
        QCOMPARE(f.op.last().title, QStringLiteral("Aviso al Operador"));
        QCOMPARE(f.op.last().text, QStringLiteral("Invalid object name 'NOPE'."));
        // The dialog offers Abort, Retry and Ignore with the critical icon and shows the engine's
        // own text.
        QCOMPARE(f.op.last().buttons, MsgBox::AbortRetryIgnore | MsgBox::Critical);
    }

    void buscaMaximoArticulosRunsAgainWithoutLeadingZero_data()
    {
        // An empty condition gets the added test alone, with a leading blank; a given one gets it
        // joined with and.
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<QString>("extended");
        QTest::newRow("empty") << QString() << " substring(ltrim(idarticulo),1,1)<>'0'";
        QTest::newRow("given") << "A=1"
                               << "A=1 and substring(ltrim(idarticulo),1,1)<>'0'";
    }
    void buscaMaximoArticulosRunsAgainWithoutLeadingZero()
    {
        QFETCH(QString, condicion);
        QFETCH(QString, extended);
        FakeDbFixture f;
        // The first query returns 0999; a maximum with a leading zero makes BuscaMaximo query
        // again excluding codes that start with 0, and that query's 950 becomes the result.
        f.fake->resultFor = [](const QString &sql) -> std::optional<FakeResult> {
            const bool second = sql.contains(QLatin1String("substring"));
            return FakeResult{{QStringLiteral("MAYOR")},
                              {{second ? QStringLiteral("950") : QStringLiteral("0999")}}};
        };
        // Passed by pointer, cond comes back holding the extended condition.
        QString cond = condicion;
        const QVariant result =
            f.db.BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("idarticulo"), 8, &cond);
        QCOMPARE(result.toDouble(), 950.0);
        QCOMPARE(cond, extended);
        // The first statement is built from the trimmed condition and trimmed again, so an empty
        // condition leaves it ending in WHERE with no blank.
        QCOMPARE(f.statements(),
                 QStringList({(QStringLiteral("SELECT MAX(idarticulo) AS MAYOR FROM V_MA_ARTICULOS WHERE ") +
                               condicion.trimmed())
                                  .trimmed(),
                              QStringLiteral("SELECT MAX(idarticulo) AS MAYOR FROM V_MA_ARTICULOS WHERE ") +
                                  extended.trimmed()}));
    }

    void buscaMaximoReadsNumbersUnlessDate()
    {
        FakeDbFixture f;
        // Every query gets the same row, so BuscaMaximo reads MAYOR and BuscaMinimo reads MENOR
        // from it.
        f.fake->resultFor = [](const QString &) -> std::optional<FakeResult> {
            return FakeResult{{QStringLiteral("MAYOR"), QStringLiteral("MENOR")},
                              {{QStringLiteral("0999"), QStringLiteral("2020-01-05")}}};
        };
        // Without a type, the text 0999 is read as the number 999.
        QCOMPARE(f.db.BuscaMaximo(QStringLiteral("T"), QStringLiteral("C")), QVariant(999.0));
        // With type 7 BuscaMaximo returns the text unchanged.
        QCOMPARE(f.db.BuscaMaximo(QStringLiteral("T"), QStringLiteral("C"), 7),
                 QVariant(QStringLiteral("0999")));
        // BuscaMinimo with type 7 still returns a number: 2020-01-05 reads as 2020.
        QCOMPARE(f.db.BuscaMinimo(QStringLiteral("T"), QStringLiteral("F"), 7), QVariant(2020.0));
    }
};

QTEST_GUILESS_MAIN(TestTableQueries)
#include "tst_tablequeries.moc"
