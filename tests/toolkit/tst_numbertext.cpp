/*
 * Checks that NumberText::writeDouble and writeInteger produce, character for character, the text
 * TkFunctions::NullToEmpty gives for the same value. Both writers fill a char16_t buffer of
 * MaxLength and return the count written. Cases are a fixed table of edge values, a sweep over
 * digit counts and decimal exponents, six kinds of random doubles, and integer edges plus random
 * integers. Every random source has a fixed seed, so a failure repeats. initTestCase applies the
 * Spanish locale first, so text that followed the locale would differ from the expected text.
 */
#include "NumberText.h"
#include "SpanishLocale.h"
#include "TkFunctions.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// A number's text written without Qt's formatter must be, character for character, the text the
// list showed through the value (NullToEmpty), whatever the number.
class TestNumberText : public QObject
{
    Q_OBJECT

    static QString written(double v)
    {
        // The buffer is left uninitialised; only the returned number of characters is read from
        // it.
        char16_t out[NumberText::MaxLength];
        return QString::fromUtf16(out, NumberText::writeDouble(out, v));
    }
    static QString written(qint64 v)
    {
        char16_t out[NumberText::MaxLength];
        return QString::fromUtf16(out, NumberText::writeInteger(out, v));
    }
    // The first value of `count` whose text differs from the value's own, described; empty when none.
    template <typename Next> static QString firstDifference(int count, Next next)
    {
        // The loop stops at the first mismatch, so the message names one value. That value is
        // printed with 17 significant digits so it can be rebuilt exactly.
        for (int i = 0; i < count; ++i) {
            const double v = next();
            const QString expected = TkFunctions::NullToEmpty(QVariant(v));
            if (written(v) != expected)
                return QStringLiteral("%1: \"%2\" instead of \"%3\"")
                    .arg(QString::number(v, 'g', 17), written(v), expected);
        }
        return {};
    }

private slots:
    // The program runs under the Spanish locale; the value's text must not follow it.
    void initTestCase() { SpanishLocale::apply(*QCoreApplication::instance()); }

    void edgeCases_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const double inf = std::numeric_limits<double>::infinity();
        // The expected texts take the exponent form only when it is shorter. 100000 (6 characters)
        // becomes 1e+05 (5); 1200000 and 1.2e+06 are both 7, so the plain form stays. 0.001 ties
        // with 1e-03 and stays plain; 0.0001 (6) becomes 1e-04 (5). NaN loses its sign, and
        // negative zero prints as "0".
        const struct
        {
            const char *name;
            double value;
            const char *text;
        } rows[] = {
            {"zero", 0.0, "0"},
            {"negative zero", -0.0, "0"},
            {"one", 1, "1"},
            {"integer", 123456, "123456"},
            {"negative", -42.25, "-42.25"},
            {"round hundred thousand", 1e5, "1e+05"},
            {"seven digits, no zeros", 1234567, "1234567"},
            {"twelve hundred thousand", 1200000, "1200000"},
            {"twelve million", 1.2e7, "1.2e+07"},
            {"largest exact integer", 9007199254740992.0, "9007199254740992"},
            {"seventeen digits", 12345678901234567.0, "12345678901234568"},
            {"1e15", 1e15, "1e+15"},
            {"1.5e16", 1.5e16, "1.5e+16"},
            {"1e21", 1e21, "1e+21"},
            {"three-digit exponent", 1e100, "1e+100"},
            {"largest", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
            {"a price", 1234.5, "1234.5"},
            {"0.1 + 0.2", 0.1 + 0.2, "0.30000000000000004"},
            {"a tenth", 0.1, "0.1"},
            {"a thousandth", 0.001, "0.001"},
            {"a ten-thousandth", 0.0001, "1e-04"},
            {"0.00012", 0.00012, "0.00012"},
            {"0.000123", 0.000123, "0.000123"},
            {"1.2e-05", 1.2e-5, "1.2e-05"},
            {"smallest", std::numeric_limits<double>::denorm_min(), "5e-324"},
            {"smallest normal", std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
            {"fifteen digits", 0.123456789012345, "0.123456789012345"},
            {"sixteen digits", 1234567.890123456, "1234567.890123456"},
            {"not a number", std::nan(""), "nan"},
            {"negative not a number", -std::nan(""), "nan"},
            {"infinity", inf, "inf"},
            {"negative infinity", -inf, "-inf"},
        };
        for (const auto &r : rows)
            QTest::newRow(r.name) << r.value << QString::fromLatin1(r.text);
    }
    void edgeCases()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // Each row first pins NullToEmpty itself to the listed text, then requires the writer to
        // match it.
        QCOMPARE(TkFunctions::NullToEmpty(QVariant(value)), text); // what the list showed
        QCOMPARE(written(value), text);
    }

    // Every count of significant digits at every place of the decimal point around the switch
    // between the two forms, and beyond it both ways.
    void everyDigitCountAndMagnitude()
    {
        // The fixed seed makes the sampled numbers the same on every run.
        QRandomGenerator random(7);
        for (int digits = 1; digits <= 17; ++digits)
            for (int exponent = -30; exponent <= 30; ++exponent)
                for (int sample = 0; sample < 20; ++sample) {
                    // The first digit is 1 to 9, so the number has exactly `digits` significant
                    // digits. The exponent puts the leading digit at 10^exponent: for digits 3 and
                    // exponent 2, "123e0" = 123.
                    QByteArray text = QByteArray::number(1 + random.bounded(9));
                    for (int d = 1; d < digits; ++d)
                        text += char('0' + random.bounded(10));
                    text += 'e' + QByteArray::number(exponent - digits + 1);
                    const double v = std::strtod(text.constData(), nullptr);
                    // Both signs are checked for every sampled magnitude.
                    for (const double signedV : {v, -v}) {
                        const QString expected = TkFunctions::NullToEmpty(QVariant(signedV));
                        if (written(signedV) != expected)
                            QFAIL(
                                qPrintable(QStringLiteral("%1: \"%2\" instead of \"%3\"")
                                               .arg(QString::fromLatin1(text), written(signedV), expected)));
                    }
                }
    }

    void randomValues_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("bit patterns") << 0;
        QTest::newRow("prices, four decimals") << 1;
        QTest::newRow("uniform, wide range of magnitudes") << 2;
        QTest::newRow("sums of tenths") << 3;
        QTest::newRow("whole numbers up to 2^63") << 4;
        QTest::newRow("up to seven decimals, up to seventeen digits") << 5;
    }
    void randomValues()
    {
        QFETCH(int, kind);
        // Each kind gets its own seed, so the rows draw different sequences.
        QRandomGenerator random(20261213 + kind);
        const auto next = [&]() -> double {
            switch (kind) {
            case 0: {
                // Raw 64-bit patterns also produce NaNs, infinities, subnormals and negative zero.
                const quint64 bits = random.generate64();
                double v;
                std::memcpy(&v, &bits, sizeof v);
                return v;
            }
            case 1:
                // bounded(2000000000) gives 0 to 1999999999; subtracting 10^9 and dividing by 10^4
                // spans −100000 to 99999.9999 with four decimals.
                return double(qint64(random.bounded(2000000000)) - 1000000000) / 10000.0;
            case 2:
                // The decimal exponent runs from −40 to 39, because the upper bound of bounded is
                // exclusive.
                return random.generateDouble() * std::pow(10.0, random.bounded(-40, 40));
            case 3:
                return random.bounded(1000) * 0.1 + random.bounded(1000) * 0.01;
            case 4:
                // An arithmetic right shift by 0 to 63 keeps the sign and spreads magnitudes from
                // about 2^63 down to 0 or −1.
                return double(qint64(random.generate64()) >> random.bounded(64));
            default:
                // Shifting the unsigned value by 7 to 63 leaves at most 57 bits and a non-negative
                // number. Dividing by 10^0 to 10^7 then gives up to seven decimals.
                return double(qint64(random.generate64() >> random.bounded(7, 64))) /
                       std::pow(10.0, random.bounded(8));
            }
        };
        const QString difference = firstDifference(100000, next);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void integers()
    {
        // The edges include 100000 and 1200000, whose double forms switch between plain and
        // exponent text, and both ends of qint64.
        const qint64 edges[] = {0,
                                1,
                                -1,
                                100000,
                                1200000,
                                std::numeric_limits<qint32>::max(),
                                std::numeric_limits<qint64>::max(),
                                std::numeric_limits<qint64>::min()};
        for (const qint64 v : edges)
            QCOMPARE(written(v), TkFunctions::NullToEmpty(QVariant(qlonglong(v))));
        QRandomGenerator random(3);
        for (int i = 0; i < 100000; ++i) {
            // The same sign-keeping shift as the random doubles, so integer magnitudes of every
            // size are covered.
            const qint64 v = qint64(random.generate64()) >> random.bounded(64);
            QCOMPARE(written(v), TkFunctions::NullToEmpty(QVariant(qlonglong(v))));
        }
    }
};

QTEST_MAIN(TestNumberText)
#include "tst_numbertext.moc"
