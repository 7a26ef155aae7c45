/*
 * Checks that SpanishLocale::apply makes Qt's default locale and Qt's own texts Spanish while the
 * system locale is English.
 */
#include "SpanishLocale.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QTest>

// The program speaks Spanish whatever the system's language.
class TestSpanishLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The test itself runs under an English system locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Proves the default is English first, so the Spanish results below can only come from
        // apply. Its failure message names the Qt Spanish translation file as the likely cause.
        QCOMPARE(QLocale().monthName(1), QStringLiteral("January"));
        QVERIFY2(SpanishLocale::apply(*QCoreApplication::instance()),
                 "qtbase_es.qm missing (qt6-translations-l10n)");
    }

    void datesNumbersAndTheCalendarAreSpanish()
    {
        QCOMPARE(QLocale().monthName(3), QStringLiteral("marzo"));
        QCOMPARE(QLocale().dayName(1), QStringLiteral("lunes"));
        // The expected text has a comma for decimals and no thousands separator.
        QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1234,5"));
        // The short format puts the day first, with no leading zeros and a two-digit year.
        QCOMPARE(QLocale().toString(QDate(2026, 3, 2), QLocale::ShortFormat), QStringLiteral("2/3/26"));
        QCalendarWidget calendar;
        // A widget created after apply takes up the new default locale.
        QCOMPARE(calendar.locale().monthName(12), QStringLiteral("diciembre"));
        QCOMPARE(calendar.locale().dayName(7, QLocale::ShortFormat), QStringLiteral("dom"));
    }

    void qtsOwnTextsAreSpanish()
    {
        // These strings are looked up under Qt's own translation contexts, so they come from the
        // installed Qt translation.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QStringLiteral("&Copiar"));
    }
};

QTEST_MAIN(TestSpanishLocale)
#include "tst_spanishlocale.moc"
