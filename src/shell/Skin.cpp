/*
 * Applies a skin, a Qt style sheet kept under the program folder, to a window. AplicarSkin runs
 * four steps under a StepRunner with the skipSilently policy: read the style number from the INI
 * file, load the style sheet of that number's row, set the sheet on the window, and set bit 1 of
 * the window's ApplyOptions property. The steps pass style and sheet along through captured
 * locals, which keep their start values when a step fails.
 */
#include "Skin.h"

#include "DB_Dll.h"
#include "Session.h"
#include "Settings.h"
#include "StepRunner.h"
#include "TextFile.h"
#include "TkFunctions.h"
#include "TkIniFile.h"
#include "TkSystem.h"

#include <QWidget>

namespace Skin {

Entry entry(int styleNumber)
{
    switch (styleNumber) {
    case 1:
        return {QStringLiteral("Styles/Vista.cjstyles"), {}};
    case 2:
        return {QStringLiteral("Styles/WinXP.Luna.cjstyles"), {}};
    case 3:
        return {QStringLiteral("Styles/WinXP.Royale.cjstyles"), {}};
    case 4:
        return {QStringLiteral("Styles/iTunes"), QStringLiteral("Normalitunes.ini")};
    default:
        return {QStringLiteral("Styles/Office2007.cjstyles"), {}};
    }
}

QString section(const QString &loginName, const QString &dbName)
{
    return loginName.toUpper() + QLatin1Char('_') + dbName.toUpper() + QStringLiteral("Styles");
}

int styleNumber(Session &session)
{
    // The section combines the machine's login name with the session's database name, and the
    // Styles row gives the key and the fallback 4.
    const QString text = session.tkIniFile().ReadIniValue(
        QString::fromLatin1(IniFile), section(TkSystem::LoginName(), session.gDB().gDBName),
        Settings::Styles.key, Settings::Styles.defaultValue);
    return int(TkFunctions::TextToLong(text));
}

QString styleSheetFile(const QString &programFolder, const Entry &row)
{
    const QString skin = TkFunctions::EnsureTrailingSeparator(programFolder) + row.path;
    // A plain skin is the file itself. A folder skin gives the file named iniName inside the
    // folder, matched without regard to case, e.g. the program folder plus "Styles/iTunes/" and
    // "Normalitunes.ini".
    return row.iniName.isEmpty() ? skin : TextFile::findCaseInsensitive(skin + QLatin1Char('/'), row.iniName);
}

} // namespace Skin

void AplicarSkin(Session &session, QWidget *Formulario)
{
    if (!Formulario)
        return;
    StepRunner steps(Policies::skipSilently());
    int style = 0; // stays 0 (Office 2007) when the INI cannot be read
    QString sheet;
    steps.run([&] { style = Skin::styleNumber(session); });
    steps.run([&] {
        const auto text = TextFile::read(Skin::styleSheetFile(session.programFolder(), Skin::entry(style)));
        if (!text)
            throw Failure(53, QStringLiteral("File not found"), QStringLiteral("SkinFramework"));
        sheet = *text;
    });
    steps.run([&] {
        // Also covers an empty sheet file: the window keeps its current look.
        if (!sheet.isEmpty())
            Formulario->setStyleSheet(sheet);
    });
    steps.run([&] {
        const int options = Formulario->property(Skin::ApplyOptionsProperty).toInt();
        // Sets bit 1 and keeps any other option bits already on the window; a window without the
        // property reads as 0.
        Formulario->setProperty(Skin::ApplyOptionsProperty, options | 1);
    });
}
