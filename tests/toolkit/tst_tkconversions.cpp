/*
 * Tables of inputs and expected outputs for TkFunctions' static helpers. They cover reading
 * amounts and whole numbers out of loose text, turning variants into display text, cutting and
 * fitting text and counting words. They also cover removing or replacing characters, doubling
 * quotes for SQL literals and ending directory paths with a separator. Each helper has a _data
 * function of rows and a test that fetches one row and compares one call against it.
 */
#include "TkFunctions.h"

#include <QTest>

// The text and number helpers of the toolkit, as the rest of the suite calls them.
class TestTkConversions : public QObject
{
    Q_OBJECT

private slots:
    void textToCurrency_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("scaled"); // ten-thousandths

        // Expected values are the amount times 10000, so 1234,5 is 12345000. When both a dot and a
        // comma appear, the last one is the decimal mark.
        QTest::newRow("comma decimal") << "1234,5" << qint64(12345000);
        QTest::newRow("dot thousands, comma decimal") << "1.234,5" << qint64(12345000);
        QTest::newRow("comma thousands, dot decimal") << "1,234.5" << qint64(12345000);
        QTest::newRow("leading number") << "12abc" << qint64(120000);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("not a number") << "abc" << qint64(0);
        QTest::newRow("negative comma") << "-3,25" << qint64(-32500);
        QTest::newRow("dot decimal") << "3.25" << qint64(32500);
        // With a single mark, a dot followed by exactly three digits is grouping (1.234 is 1234).
        // A comma followed by three digits is the decimal mark (1,234 is 1.234, giving 12340).
        QTest::newRow("single dot with three digits is thousands") << "1.234" << qint64(12340000);
        // A zero whole part makes a dot with three digits a decimal mark again, so 0.234 gives
        // 2340.
        QTest::newRow("zero whole part keeps the decimal") << "0.234" << qint64(2340);
        QTest::newRow("single comma with three digits is decimal") << "1,234" << qint64(12340);
        QTest::newRow("repeated dots are thousands") << "1.234.567" << qint64(12345670000);
        QTest::newRow("repeated commas are thousands") << "1,234,567" << qint64(12345670000);
        QTest::newRow("both kinds, several thousands") << "1.234.567,89" << qint64(12345678900);
        // Reading stops at the first mark that breaks the grouping and keeps what came before:
        // 1.2.3 reads as 1.2, which is 12000.
        QTest::newRow("broken grouping ends the number") << "1.2.3" << qint64(12000);
        QTest::newRow("fraction only") << ",5" << qint64(5000);
        QTest::newRow("blanks and plus sign") << "  +7" << qint64(70000);
        QTest::newRow("trailing mark") << "12," << qint64(120000);
        QTest::newRow("four decimals kept") << "0,1234" << qint64(1234);
        // Digits past the fourth decimal round half away from zero: 0,12345 becomes 1235 and
        // -0,00005 becomes -1.
        QTest::newRow("fifth decimal rounds up") << "0,12345" << qint64(1235);
        QTest::newRow("fifth decimal rounds down") << "0,12344" << qint64(1234);
        QTest::newRow("negative rounds away from zero") << "-0,00005" << qint64(-1);
        QTest::newRow("sign alone") << "-" << qint64(0);
        // Input beyond the range saturates at the largest qint64 instead of wrapping.
        QTest::newRow("clamped when too large")
            << "99999999999999999999" << std::numeric_limits<qint64>::max();
    }

    void textToCurrency()
    {
        QFETCH(QString, text);
        QFETCH(qint64, scaled);
        QCOMPARE(TkFunctions::TextToCurrency(text).scaled(), scaled);
    }

    // toString prints the scaled value as a plain decimal with a dot, no grouping and no trailing
    // zeros. So 1.234,5 prints as 1234.5 and 0,0005 keeps its leading zeros.
    void currencyTextIsPlainDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("comma decimal") << "1.234,5"
                                       << "1234.5";
        QTest::newRow("negative") << "-3,25"
                                  << "-3.25";
        QTest::newRow("whole") << "1433"
                               << "1433";
        QTest::newRow("zero") << "abc"
                              << "0";
        QTest::newRow("small fraction") << "0,0005"
                                        << "0.0005";
    }

    void currencyTextIsPlainDecimal()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(TkFunctions::TextToCurrency(text).toString(), plain);
    }

    void textToLong_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("value");
        QTest::newRow("whole") << "42" << 42;
        // Halves round away from zero, so 2,5 gives 3 and -2,5 gives -3. The same mark rules hold
        // here (1.234 is 1234), and results saturate at the qint32 limits.
        QTest::newRow("half rounds away from zero") << "2,5" << 3;
        QTest::newRow("negative half") << "-2,5" << -3;
        QTest::newRow("below half") << "2,49" << 2;
        QTest::newRow("thousands") << "1.234" << 1234;
        QTest::newRow("leading number") << "7 cajas" << 7;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("clamped") << "99999999999" << std::numeric_limits<qint32>::max();
        QTest::newRow("clamped negative") << "-99999999999" << std::numeric_limits<qint32>::min();
    }

    void textToLong()
    {
        QFETCH(QString, text);
        QFETCH(qint32, value);
        QCOMPARE(TkFunctions::TextToLong(text), value);
    }

    void nullToEmpty_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("invalid") << QVariant() << "";
        // A variant that has a type but no value prints as empty, the same as an invalid one, for
        // numbers as well as text.
        QTest::newRow("typed null") << QVariant(QMetaType::fromType<QString>()) << "";
        QTest::newRow("typed null number") << QVariant(QMetaType::fromType<int>()) << "";
        QTest::newRow("text") << QVariant(QStringLiteral("Hola ")) << "Hola ";
        QTest::newRow("number") << QVariant(15) << "15";
        // Dates print as day/month/four-digit year. A date-time exactly at midnight prints as the
        // date alone, and any other time adds hh:mm:ss.
        QTest::newRow("date") << QVariant(QDate(2024, 3, 7)) << "07/03/2024";
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2024, 3, 7), QTime(0, 0))) << "07/03/2024";
        QTest::newRow("moment") << QVariant(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 1)))
                                << "07/03/2024 09:05:01";
    }

    void nullToEmpty()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(TkFunctions::NullToEmpty(value), text);
    }

    void truncateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("result");
        QTest::newRow("shorter") << "abc" << 250 << "abc";
        QTest::newRow("cut") << "abcdef" << 3 << "abc";
        QTest::newRow("exact") << "abc" << 3 << "abc";
        // A length of zero or less gives empty text rather than failing. The length reaches
        // TruncateText as a qint16.
        QTest::newRow("zero") << "abc" << 0 << "";
        QTest::newRow("negative") << "abc" << -1 << "";
        QTest::newRow("long description")
            << QString(300, QLatin1Char('x')) << 250 << QString(250, QLatin1Char('x'));
    }

    void truncateText()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, result);
        QCOMPARE(TkFunctions::TruncateText(text, qint16(length)), result);
    }

    void fitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("result");
        QTest::newRow("short") << "Arroz" << 10 << "Arroz";
        QTest::newRow("cut") << "Arroz largo" << 5 << "Arroz";
        // Width zero gives empty text, and a text shorter than the width comes back unpadded.
        QTest::newRow("zero") << "Arroz" << 0 << "";
        QTest::newRow("empty") << "" << 10 << "";
    }

    void fitText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, result);
        QCOMPARE(TkFunctions::FitText(text, width), result);
    }

    void fitTextWithoutWidthKeepsCellText()
    {
        QCOMPARE(TkFunctions::FitText(QStringLiteral("Harina 1kg")), QStringLiteral("Harina 1kg"));
        // With no width given, FitText cuts at DefaultFitWidth. A short cell text comes back
        // whole, and a long one is cut to exactly that many characters.
        QCOMPARE(TkFunctions::FitText(QString(1000, QLatin1Char('a'))).size(), TkFunctions::DefaultFitWidth);
    }

    void wordCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("words");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blanks only") << "   " << 0;
        QTest::newRow("one") << "LEN" << 1;
        QTest::newRow("one padded") << "  LEN " << 1;
        QTest::newRow("two") << "SELECT TOP" << 2;
        // Tabs, CR LF and runs of blanks all separate words, and blanks at either end add no empty
        // words.
        QTest::newRow("tabs and line breaks") << "SELECT\t*\r\nFROM  t" << 4;
    }

    void wordCount()
    {
        QFETCH(QString, text);
        QFETCH(int, words);
        QCOMPARE(TkFunctions::WordCount(text), words);
    }

    void removeChars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("c1");
        QTest::addColumn<QString>("c2");
        QTest::addColumn<QString>("c3");
        QTest::addColumn<QString>("result");
        // Each of c1, c2 and c3 is removed wherever it occurs. An empty one removes nothing, and
        // matching is case-sensitive, so aAa keeps its A.
        QTest::newRow("bars") << "se|rv|er"
                              << "|"
                              << ""
                              << ""
                              << "server";
        QTest::newRow("equals") << "=ventas="
                                << "="
                                << ""
                                << ""
                                << "ventas";
        QTest::newRow("three") << "a-b_c.d"
                               << "-"
                               << "_"
                               << "."
                               << "abcd";
        QTest::newRow("none present") << "abc"
                                      << "x"
                                      << ""
                                      << ""
                                      << "abc";
        QTest::newRow("case counts") << "aAa"
                                     << "a"
                                     << ""
                                     << ""
                                     << "A";
    }

    void removeChars()
    {
        QFETCH(QString, text);
        QFETCH(QString, c1);
        QFETCH(QString, c2);
        QFETCH(QString, c3);
        QFETCH(QString, result);
        QCOMPARE(TkFunctions::RemoveChars(text, c1, c2, c3), result);
    }

    void nulCharacterIsRemoved()
    {
        // NUL and 0xFF are removed like any other character. The call passes only two characters,
        // so c3 has a default value.
        const QString text = QStringLiteral("AB") + QChar(0) + QStringLiteral("C") + QChar(0xFF);
        QCOMPARE(TkFunctions::RemoveChars(text, QString(QChar(0)), QString(QChar(0xFF))),
                 QStringLiteral("ABC"));
    }

    void escapeQuotes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // Each single quote is doubled so the text can sit inside a quoted SQL literal. A quote in
        // the input that would close the literal stays inside it once doubled.
        QTest::newRow("none") << "Autorizado"
                              << "Autorizado";
        QTest::newRow("one") << "D'Angelo"
                             << "D''Angelo";
        QTest::newRow("several") << "'x''"
                                 << "''x''''";
        QTest::newRow("injection stays inside the literal") << "x'; DELETE FROM MA_CLAVEPIN --"
                                                            << "x''; DELETE FROM MA_CLAVEPIN --";
        QTest::newRow("empty") << ""
                               << "";
    }

    void escapeQuotes()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(TkFunctions::EscapeQuotes(text), result);
    }

    void replaceTextCountsCase()
    {
        // ReplaceText matches case exactly, so Ab is left alone. An empty search text leaves the
        // input unchanged rather than inserting between characters.
        QCOMPARE(TkFunctions::ReplaceText(QStringLiteral("a|b|c"), QStringLiteral("|"), QStringLiteral(",")),
                 QStringLiteral("a,b,c"));
        QCOMPARE(TkFunctions::ReplaceText(QStringLiteral("Ab ab"), QStringLiteral("ab"), QStringLiteral("x")),
                 QStringLiteral("Ab x"));
        QCOMPARE(TkFunctions::ReplaceText(QStringLiteral("abc"), QString(), QStringLiteral("x")),
                 QStringLiteral("abc"));
    }

    void replaceInSqlIgnoresCase()
    {
        // ReplaceInSql matches without regard to case, so both spellings of the view name are
        // replaced, each by the replacement as given.
        QCOMPARE(
            TkFunctions::ReplaceInSql(QStringLiteral("select * from v_ma_articulos a join V_MA_ARTICULOS b"),
                                      QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS")),
            QStringLiteral("select * from VT_MA_ARTICULOS a join VT_MA_ARTICULOS b"));
        QCOMPARE(TkFunctions::ReplaceInSql(QStringLiteral("abc"), QString(), QStringLiteral("x")),
                 QStringLiteral("abc"));
    }

    void ensureTrailingSeparator_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("result");
        // A path already ending in either kind of separator is left as is. An empty path stays
        // empty rather than becoming the root.
        QTest::newRow("without") << "/opt/suite"
                                 << "/opt/suite/";
        QTest::newRow("with slash") << "/opt/suite/"
                                    << "/opt/suite/";
        QTest::newRow("with backslash") << "C:\\suite\\"
                                        << "C:\\suite\\";
        QTest::newRow("empty stays empty") << ""
                                           << "";
    }

    void ensureTrailingSeparator()
    {
        QFETCH(QString, directory);
        QFETCH(QString, result);
        QCOMPARE(TkFunctions::EnsureTrailingSeparator(directory), result);
    }
};

QTEST_GUILESS_MAIN(TestTkConversions)
#include "tst_tkconversions.moc"
