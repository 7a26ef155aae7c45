#include "RepeatedTexts.h"

#include <QTest>

// Texts kept once: a text comes back equal to what was asked whatever else shares its place, and a
// text seen lately comes back as the same storage.
class TestRepeatedTexts : public QObject
{
    Q_OBJECT

private slots:
    void equalTextsShareOneCopy()
    {
        RepeatedTexts texts;
        QString first = QStringLiteral("CAJERO1");
        const QString a = texts.take(first);
        first[0] = u'X'; // the caller's buffer is reused for the next row
        const QString b = texts.take(QStringLiteral("CAJERO1"));
        QCOMPARE(a, QStringLiteral("CAJERO1"));
        QCOMPARE(b, a);
        QCOMPARE(b.constData(), a.constData());
        QVERIFY(a.constData() != first.constData());
    }

    // One place for every text: each one evicts the one before, and none is ever mistaken for it.
    void textsSharingAPlaceStayApart_data()
    {
        QTest::addColumn<int>("places");
        QTest::newRow("one place") << 1;
        QTest::newRow("many places") << 4096;
    }
    void textsSharingAPlaceStayApart()
    {
        QFETCH(int, places);
        RepeatedTexts texts(places);
        const QStringList asked = {QStringLiteral("ana"),
                                   QStringLiteral("Ana"),
                                   QStringLiteral("ana "),
                                   QStringLiteral("ana"),
                                   QString(),
                                   QStringLiteral("ñandú"),
                                   QStringLiteral(""),
                                   QStringLiteral("ana")};
        for (const QString &text : asked) {
            const QString got = texts.take(text);
            QCOMPARE(got, text);
            QCOMPARE(got.size(), text.size());
        }
    }
};

QTEST_GUILESS_MAIN(TestRepeatedTexts)
#include "tst_repeatedtexts.moc"
