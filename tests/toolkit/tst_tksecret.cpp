/*
 * Checks that TkFunctions::EncodeText turns any secret into a stored field that DecodeText gives
 * back exactly, and that DecodeText returns empty for text that is not such a field. Each
 * roundTrip row is encoded, decoded and encoded again. The stored form is then passed through
 * TextFile's code page and trimmed, and must come back unchanged. So a secret with characters
 * Windows-1252 cannot hold, or with blanks at its ends, must still come back whole.
 */
#include "TextFile.h"
#include "TkFunctions.h"

#include <QTest>

// The stored form of a secret is a field of a comma-separated Windows-1252 file.
class TestTkSecret : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain") << QStringLiteral("pampero");
        QTest::newRow("comma") << QStringLiteral("a,b,,c");
        QTest::newRow("double quote") << QStringLiteral("di\"jo\"");
        QTest::newRow("single quote") << QStringLiteral("D'Angelo");
        QTest::newRow("enye") << QStringLiteral("año ñandú Ñ");
        // Characters outside Windows-1252, including one beyond the 16-bit range, show that the
        // stored form does not depend on the file's code page.
        QTest::newRow("outside Windows-1252") << QStringLiteral("clave\u4E2D\U0001F600");
        QTest::newRow("line breaks") << QStringLiteral("uno\r\ndos\nfin\r");
        QTest::newRow("blanks kept") << QStringLiteral("  espacios  ");
        QTest::newRow("repeated") << QString(40, QLatin1Char('a'));
        QTest::newRow("long") << QStringLiteral("€ñ,\"x").repeated(500);
    }

    void roundTrip()
    {
        QFETCH(QString, secret);
        const QString stored = TkFunctions::EncodeText(secret);
        QCOMPARE(TkFunctions::DecodeText(stored), secret);
        QCOMPARE(TkFunctions::EncodeText(secret), stored); // deterministic

        for (QChar c : stored) {
            // Only 0x21 to 0x7E pass: a space (0x20), control characters and anything non-ASCII
            // fail, which is also why the trimmed comparison below must hold.
            QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7F, qPrintable(stored));
            // A comma or a double quote in the stored form would split or quote the field in the
            // comma-separated file.
            QVERIFY(c != QLatin1Char(',') && c != QLatin1Char('"'));
        }
        // It survives the trip through the shared file's code page, and trimming by the writer.
        QCOMPARE(TextFile::decode(TextFile::encode(stored)), stored);
        QCOMPARE(stored.trimmed(), stored);
    }

    void secretIsNotVisibleInStoredForm()
    {
        const QString stored = TkFunctions::EncodeText(QStringLiteral("pampero"));
        QVERIFY(!stored.contains(QStringLiteral("pampero"), Qt::CaseInsensitive));
        // Secrets that differ only in case must give different stored forms, so encoding does not
        // fold case.
        QVERIFY(TkFunctions::EncodeText(QStringLiteral("pampero")) !=
                TkFunctions::EncodeText(QStringLiteral("Pampero")));
    }

    void textThatIsNotAStoredFormDecodesToEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        // Each row is malformed in one way, and DecodeText must give an empty string rather than a
        // partial result.
        QTest::newRow("odd length") << QStringLiteral("ABC");
        QTest::newRow("not hexadecimal") << QStringLiteral("pampero!");
        QTest::newRow("blank inside") << QStringLiteral("AB CD");
    }

    void textThatIsNotAStoredFormDecodesToEmpty()
    {
        QFETCH(QString, stored);
        QCOMPARE(TkFunctions::DecodeText(stored), QString());
    }
};

QTEST_GUILESS_MAIN(TestTkSecret)
#include "tst_tksecret.moc"
