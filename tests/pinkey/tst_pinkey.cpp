/*
 * Checks the PIN key code against keys worked out by hand. CalcularClave turns two PINs into a
 * nine-character key, one part per PIN with PIN2's part first; FormatoPin normalises what was
 * typed; ArmarClave puts a two-digit index and the user ID in front of a key built from PINs
 * padded the way FormatoPin pads them. The table rows cover the formula's edge cases, letters,
 * blanks, short and long text, and the shape of every result. No widgets are used, so the suite
 * runs without an application object.
 */
#include "PinKey.h"

#include <QTest>

// The key formula shared with the sales stations, checked against keys worked out by hand.
//
// Seed 2061. Each digit of a part is |PIN digit - seed digit| at the same position:
//   "1234": |1-2| |2-0| |3-6| |4-1| = 1 2 3 3  -> "1233"
//   "5678": |5-2| |6-0| |7-6| |8-1| = 3 6 1 7  -> "3617"
//   "8305": |8-2| |3-0| |0-6| |5-1| = 6 3 6 4  -> "6364"
//   "4712": |4-2| |7-0| |1-6| |2-1| = 2 7 5 1  -> "2751"
//   "9999": |9-2| |9-0| |9-6| |9-1| = 7 9 3 8  -> "7938"
//   "4082" (above the seed by 2 0 2 1) and
//   "0040" (below it by the same amounts)                     both -> "2021"
//   "1A34": the letter counts 0, so that digit is the seed's: 1 0 3 3 -> "1033"
//   "12"  : positions 3 and 4 are past the end and count 0:  1 2 6 1 -> "1261"
// The key is the part of PIN2, "-", the part of PIN1.
class TestPinKey : public QObject
{
    Q_OBJECT

private slots:
    void calcularClave_data()
    {
        QTest::addColumn<QString>("pin1");
        QTest::addColumn<QString>("pin2");
        QTest::addColumn<QString>("key");
        QTest::newRow("ordinary pair") << "1234"
                                       << "5678"
                                       << "3617-1233";
        // Swapping the PINs swaps the two halves of the key.
        QTest::newRow("PIN2 part comes first") << "5678"
                                               << "1234"
                                               << "1233-3617";
        QTest::newRow("another ordinary pair") << "8305"
                                               << "4712"
                                               << "2751-6364";
        QTest::newRow("both equal to the seed") << "2061"
                                                << "2061"
                                                << "0000-0000";
        QTest::newRow("PIN1 equal to the seed") << "2061"
                                                << "9999"
                                                << "7938-0000";
        // Each zero digit leaves the seed digit: |0-2| |0-0| |0-6| |0-1| gives 2061.
        QTest::newRow("four zeros give the seed") << "0000"
                                                  << "0000"
                                                  << "2061-2061";
        // PIN2 "0000" gives 2061 in front; PIN1 "9999" gives 7938 behind.
        QTest::newRow("zeros and nines") << "9999"
                                         << "0000"
                                         << "2061-7938";
        QTest::newRow("mirrored around the seed") << "4082"
                                                  << "0040"
                                                  << "2021-2021";
        QTest::newRow("non-digit counts zero") << "1A34"
                                               << "5678"
                                               << "3617-1033";
        // A non-digit counts 0, so under a seed 0 it gives 0 like a real zero: "2X61" gives 0000,
        // "20?1" gives 0 0 6 0.
        QTest::newRow("non-digit under a seed zero") << "2X61"
                                                     << "20?1"
                                                     << "0060-0000";
        // "5 78" gives 3, then the blank under seed 0 gives 0, then 1 and 7: 3017; four blanks
        // give the seed, 2061.
        QTest::newRow("blanks count zero") << "    "
                                           << "5 78"
                                           << "3017-2061";
        // The empty PIN2 gives the seed, 2061, and "12" gives 1 2 6 1.
        QTest::newRow("short text, missing positions zero") << "12"
                                                            << ""
                                                            << "2061-1261";
        // Only the first four characters count: "-0012" reads '-', '0', '0', '1', giving 2 0 6 0,
        // and "123456" reads as 1234, giving 1233.
        QTest::newRow("only four positions read") << "-0012"
                                                  << "123456"
                                                  << "1233-2060";
        // The non-ASCII digit in the first place counts 0, giving 2 2 3 3; PIN2 equal to the seed
        // gives 0000.
        QTest::newRow("non-ASCII digit counts zero") << QString::fromUtf8("\u0661234") << "2061"
                                                     << "0000-2233";
    }

    void calcularClave()
    {
        QFETCH(QString, pin1);
        QFETCH(QString, pin2);
        QFETCH(QString, key);
        const QString result = PinKey::CalcularClave(pin1, pin2);
        QCOMPARE(result, key);
        // Every row also checks the shape: nine characters with the dash in the middle.
        QCOMPARE(result.size(), 9);
        QCOMPARE(result.at(4), QLatin1Char('-'));
    }

    // Covers all 121 pairs of repeated characters from "0" to "9" plus a letter; no difference of
    // two digits exceeds 9, so each place stays one digit.
    void everyPairGivesNineCharacters()
    {
        // Every digit pair at every position, plus a letter, keeps the shape of the key.
        const QString chars = QStringLiteral("0123456789A");
        for (QChar a : chars) {
            for (QChar b : chars) {
                const QString key = PinKey::CalcularClave(QString(4, a), QString(4, b));
                QCOMPARE(key.size(), 9);
                QCOMPARE(key.at(4), QLatin1Char('-'));
                for (int i = 0; i < 9; ++i) {
                    if (i != 4)
                        QVERIFY2(key.at(i).isDigit(), qPrintable(key));
                }
            }
        }
    }

    // Text that reads as a number is rounded half up, loses a plus sign, keeps a minus sign and is
    // padded to four digits; anything else passes through as typed.
    void formatoPin_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("four digits") << "1234"
                                     << "1234";
        QTest::newRow("one digit padded") << "7"
                                          << "0007";
        QTest::newRow("two digits padded") << "12"
                                           << "0012";
        QTest::newRow("leading zeros kept") << "0012"
                                            << "0012";
        QTest::newRow("blanks around a number") << " 12 "
                                                << "0012";
        QTest::newRow("sign kept") << "-12"
                                   << "-0012";
        QTest::newRow("plus sign dropped") << "+12"
                                           << "0012";
        QTest::newRow("decimal rounded half up") << "2.5"
                                                 << "0003";
        QTest::newRow("decimal rounded down") << "1.4"
                                              << "0001";
        QTest::newRow("exponent") << "1e3"
                                  << "1000";
        QTest::newRow("letters unchanged") << "1A34"
                                           << "1A34";
        QTest::newRow("blank inside unchanged") << "1 2"
                                                << "1 2";
        QTest::newRow("lone sign unchanged") << "-"
                                             << "-";
    }

    void formatoPin()
    {
        QFETCH(QString, typed);
        QFETCH(QString, formatted);
        QCOMPARE(PinKey::FormatoPin(typed), formatted);
    }

    // The index becomes two digits and the user ID follows unpadded: index 3 and ID "8" give "03"
    // plus "8", that is "038".
    void armarClave_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("pin1");
        QTest::addColumn<QString>("pin2");
        QTest::addColumn<QString>("result");
        QTest::newRow("ordinary") << 0 << "15"
                                  << "1234"
                                  << "5678"
                                  << "0015-3617-1233";
        // "12" -> "0012": 2 0 5 1; "7" -> "0007": 2 0 6 6 (without padding it would be 1261 / 5061)
        QTest::newRow("short PINs padded") << 0 << "15"
                                           << "12"
                                           << "7"
                                           << "0015-2066-2051";
        // An empty ID leaves just the two index digits, "00".
        QTest::newRow("no user ID") << 0 << ""
                                    << "1234"
                                    << "5678"
                                    << "00-3617-1233";
        QTest::newRow("index as two digits") << 3 << "8"
                                             << "2061"
                                             << "2061"
                                             << "038-0000-0000";
        QTest::newRow("letters go through") << 0 << "15"
                                            << "1A34"
                                            << "5678"
                                            << "0015-3617-1033";
    }

    void armarClave()
    {
        QFETCH(int, index);
        QFETCH(QString, userId);
        QFETCH(QString, pin1);
        QFETCH(QString, pin2);
        QFETCH(QString, result);
        QCOMPARE(PinKey::ArmarClave(index, userId, pin1, pin2), result);
    }
};

QTEST_APPLESS_MAIN(TestPinKey)
#include "tst_pinkey.moc"
