/*
 * Checks the helpers that turn values into SQL literals and build INSERT and UPDATE text from
 * field/value pairs. It also checks the static helpers that take object and file names apart.
 * SQLValue quotes by type marker: "'" for text, "@" for numbers, and no quotes for anything else.
 * StatementBuilder collects pairs through AgregarCampo, and ArmarSentencia appends the statements
 * built from them to a list. The type-code classifiers, and the name helpers that must throw
 * Failure, are checked last.
 */
#include "DB_Dll.h"
#include "StatementBuilder.h"

#include <QtTest>

// SQL literals, the INSERT/UPDATE builder and the object-name helpers.
class TestStatementBuilder : public QObject
{
    Q_OBJECT

private slots:
    void sqlValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "'"
                              << "'abc'";
        // Quotes are doubled, so typed text stays inside a single literal.
        QTest::newRow("quotes are doubled") << QVariant(QStringLiteral("O'Brien")) << "'"
                                            << "'O''Brien'";
        QTest::newRow("typed text cannot close the literal")
            << QVariant(QStringLiteral("x'; DELETE FROM T; --")) << "'"
            << "'x''; DELETE FROM T; --'";
        // A null value becomes NULL as text but 0 as a number.
        QTest::newRow("null text") << QVariant() << "'"
                                   << "NULL";
        QTest::newRow("null number") << QVariant() << "@"
                                     << "0";
        // The decimal comma becomes a point.
        QTest::newRow("decimal comma") << QVariant(QStringLiteral("1234,5")) << "@"
                                       << "1234.5";
        // Trailing letters are cut, so '12abc' is read as 12.
        QTest::newRow("number from text with junk") << QVariant(QStringLiteral("12abc")) << "@"
                                                    << "12";
        // Any other marker leaves the value unquoted.
        QTest::newRow("other type: no quotes") << QVariant(QStringLiteral("5")) << ""
                                               << "5";
    }
    void sqlValue()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, tipo);
        QFETCH(QString, expected);
        QCOMPARE(DB_Dll::SQLValue(value, tipo).toString(), expected);
    }

    void sqlValueDefaultsToText()
    {
        // Without a type marker the value is quoted as text.
        QCOMPARE(DB_Dll::SQLValue(QStringLiteral("O'Brien")).toString(), QStringLiteral("'O''Brien'"));
    }

    void agregarCampoKeepsTheValueWhole()
    {
        StatementBuilder b;
        const QString valor = QStringLiteral("O'Brien");
        // The last argument true starts a new list, which the third call shows by leaving a single
        // entry.
        b.AgregarCampo(QStringLiteral("Nombre"), valor, QStringLiteral("'"), true);
        // 'nUlL' in any case is stored as Null with no quotes.
        b.AgregarCampo(QStringLiteral("Baja"), QStringLiteral("nUlL"), QStringLiteral("'"), false);
        QCOMPARE(b.gCamposValores.size(), 2);
        // The stored value is already the finished SQL literal, with the quote doubled.
        QCOMPARE(b.gCamposValores.at(0).Valor, QStringLiteral("'O''Brien'"));
        QCOMPARE(b.gCamposValores.at(1).Valor, QStringLiteral("Null"));
        b.AgregarCampo(QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("@"), true);
        QCOMPARE(b.gCamposValores.size(), 1);
    }

    void insertAndUpdate()
    {
        StatementBuilder b;
        // The list starts with one empty entry, and each ArmarSentencia call appends its statement
        // followed by an empty entry.
        b.gSentencias = {QString()};
        b.AgregarCampo(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("'"), true);
        b.AgregarCampo(QStringLiteral("B"), QStringLiteral("5"), QStringLiteral("@"), false);
        QString filtro;
        // false builds an INSERT and true an UPDATE. The final true keeps the pairs for the next
        // call, while false resets them.
        ArmarSentencia(b.gCamposValores, b.gSentencias, QStringLiteral("T"), false, filtro, true);
        filtro = QStringLiteral("ID = 3");
        ArmarSentencia(b.gCamposValores, b.gSentencias, QStringLiteral("T"), true, filtro, false);
        // The filter is rewritten in place to begin with ' WHERE '.
        QCOMPARE(filtro, QStringLiteral(" WHERE ID = 3"));
        const QStringList expected{QString(), QStringLiteral("INSERT INTO T (A,B) VALUES ('x',5)"), QString(),
                                   QStringLiteral("UPDATE T SET A = 'x',B = 5  WHERE ID = 3"), QString()};
        QCOMPARE(b.gSentencias, expected);
        // Without ConservarCampos the pairs start again as one empty entry.
        QCOMPARE(b.gCamposValores.size(), 1);
        QVERIFY(b.gCamposValores.first().Campo.isEmpty());
    }

    void filterWithWhereIsKept()
    {
        QList<CampoValor> pares{{QStringLiteral("A"), QStringLiteral("1")}};
        QStringList sentencias;
        // A filter that already starts with where, in any case, is used as it stands.
        ArmarSentencia(pares, sentencias, QStringLiteral("T"), true, QStringLiteral("where ID = 3"), true);
        QCOMPARE(sentencias.first(), QStringLiteral("UPDATE T SET A = 1 where ID = 3"));
    }

    void names_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("StripConnect no arrow") << "connect"
                                               << "TABLA"
                                               << "TABLA";
        // StripConnect keeps the text before '->', with the blank trimmed.
        QTest::newRow("StripConnect arrow") << "connect"
                                            << "TABLA ->ORIGEN"
                                            << "TABLA";
        QTest::newRow("StripBrackets") << "strip"
                                       << "[Mi Tabla]"
                                       << "Mi Tabla";
        QTest::newRow("StripBrackets plain") << "strip"
                                             << "MiTabla"
                                             << "MiTabla";
        QTest::newRow("AddBrackets") << "add"
                                     << "Mi Tabla"
                                     << "[Mi Tabla]";
        // AddBrackets leaves bracketed names and single words alone and wraps only names that
        // contain blanks.
        QTest::newRow("AddBrackets bracketed") << "add"
                                               << "[Mi Tabla]"
                                               << "[Mi Tabla]";
        QTest::newRow("AddBrackets one word") << "add"
                                              << "MiTabla"
                                              << "MiTabla";
        // StripFileName keeps the folder without its trailing backslash, and gives an empty string
        // for a bare file name.
        QTest::newRow("StripFileName") << "file"
                                       << "C:\\A\\B.MDB"
                                       << "C:\\A";
        QTest::newRow("StripFileName bare") << "file"
                                            << "B.MDB"
                                            << "";
        // For 'dbo.T', part 0 is 'dbo' and part 1 is 'T'; with three parts, part 0 gives 'dbo.T'.
        QTest::newRow("stSTF owner part") << "stf0"
                                          << "dbo.T"
                                          << "dbo";
        QTest::newRow("stSTF name part") << "stf1"
                                         << "dbo.T"
                                         << "T";
        QTest::newRow("stSTF three parts") << "stf0"
                                           << "db.dbo.T"
                                           << "dbo.T";
    }
    void names()
    {
        QFETCH(QString, op);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Works on a copy, since StripOwner writes into the name it is given.
        QString name = input;
        QString result;
        if (op == QLatin1String("connect"))
            result = DB_Dll::StripConnect(name);
        else if (op == QLatin1String("strip"))
            result = DB_Dll::StripBrackets(name);
        else if (op == QLatin1String("add"))
            result = DB_Dll::AddBrackets(name);
        else if (op == QLatin1String("file"))
            result = DB_Dll::StripFileName(name);
        else
            result = DB_Dll::stSTF(name, op == QLatin1String("stf1") ? 1 : 0);
        QCOMPARE(result, expected);
    }

    void nameFailures()
    {
        QString noDot = QStringLiteral("T");
        // A name without a dot, and an arrow with nothing before it, both throw Failure.
        QVERIFY_THROWS_EXCEPTION(Failure, DB_Dll::stSTF(noDot, 0));
        QVERIFY_THROWS_EXCEPTION(Failure, DB_Dll::StripConnect(QStringLiteral("->X")));
        QString owned = QStringLiteral("dbo.T");
        // StripOwner returns the bare name and also writes it back into its argument.
        QCOMPARE(DB_Dll::StripOwner(owned), QStringLiteral("T"));
        QCOMPARE(owned, QStringLiteral("T"));
    }

    void classification()
    {
        // Sample type codes for each classifier, covering true and false cases.
        QVERIFY(DB_Dll::adodate(135) && DB_Dll::adodate(64) && !DB_Dll::adodate(8));
        QVERIFY(DB_Dll::ADOText(202) && !DB_Dll::ADOText(3));
        QVERIFY(DB_Dll::ADONumeric(131) && DB_Dll::ADONumeric(17) && !DB_Dll::ADONumeric(6));
        QVERIFY(DB_Dll::ADOCurrency(6) && DB_Dll::ADOBoolean(11));
        // ADOComilla returns a quote mark for codes 7 and 129 and an empty string for 3.
        QCOMPARE(DB_Dll::ADOComilla(7), QStringLiteral("'"));
        QCOMPARE(DB_Dll::ADOComilla(129), QStringLiteral("'"));
        QCOMPARE(DB_Dll::ADOComilla(3), QString());
    }
};

QTEST_GUILESS_MAIN(TestStatementBuilder)
#include "tst_statementbuilder.moc"
