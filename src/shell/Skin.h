#pragma once

#include <QString>

class QWidget;
class Session;

// Gives a window the look the user chose for the current database. Our stand-in for the suite's
// skin control: a skin is a Qt style sheet kept in the program folder's "Styles" folder. The
// style number comes from "de000re.ini", section LOGINNAME_DBNAMEStyles, key "Styles"
// (default 4). A missing skin file leaves the window's look as it was and shows nothing.
void AplicarSkin(Session &session, QWidget *Formulario);

namespace Skin {

// One row of the style table: the skin's path in the program folder and its INI name. A skin
// with an INI name is a folder, and the style sheet is the file of that name inside it.
struct Entry
{
    QString path;
    QString iniName;
};

inline constexpr const char *IniFile = "de000re.ini";
// The window property in which the skin's options are kept (the skin control's ApplyOptions).
inline constexpr const char *ApplyOptionsProperty = "ApplyOptions";

// The row of a style number (any number other than 1 to 4 gives Office 2007).
Entry entry(int styleNumber);
// The INI section for a login and database: "OPERADOR_VENTASStyles".
QString section(const QString &loginName, const QString &dbName);
// The style number for the session's login and database.
int styleNumber(Session &session);
// The style-sheet file of a row inside the program folder.
QString styleSheetFile(const QString &programFolder, const Entry &row);

} // namespace Skin
