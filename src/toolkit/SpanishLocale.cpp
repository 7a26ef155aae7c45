/*
 * Makes Spanish (Spain) the default locale, then loads Qt's own qtbase Spanish texts from Qt's
 * translations folder and installs them on the application.
 */
#include "SpanishLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace SpanishLocale {

bool apply(QCoreApplication &app)
{
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(spanish);
    auto *qtTexts = new QTranslator(&app);
    if (!qtTexts->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Nothing was installed, so the translator is freed; the default locale stays Spanish.
        delete qtTexts;
        return false;
    }
    return QCoreApplication::installTranslator(qtTexts);
}

} // namespace SpanishLocale
