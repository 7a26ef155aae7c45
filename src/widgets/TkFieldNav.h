#pragma once

#include <QChar>
#include <QList>
#include <QString>

class QWidget;

// Keyboard movement between a window's input fields.
//
// Windows keep their input fields in arrays named TxtFields. Each element carries two dynamic
// properties: "DataField" names the field (windows find fields by it through FindFieldIndex,
// never by position) and "Tag" names the picker F5 opens ("FECHA": calendar; a table name: a
// lookup of that table).
class TkFieldNav
{
public:
    static constexpr const char *DataFieldProperty = "DataField";
    static constexpr const char *TagProperty = "Tag";

    // True for the keys that end input in a field: Return, keypad Enter, Tab and Shift+Tab
    // (Qt::Key_Backtab). The key is left unchanged.
    static bool IsConfirmKey(int &key);

    // Return, Enter, Tab and Down move the focus to the next field of from's window in tab order;
    // Shift+Tab (Qt::Key_Backtab) and Up to the previous one. A key that moved the focus is set to
    // 0 (consumed); other keys are left alone.
    static void MoveFocusByKey(int &key, QWidget *from);

    // Ordinary characters pass unchanged; Return and line feed are swallowed (set to 0) so that no
    // beep sounds and no default button fires.
    static void FilterKeyPress(QWidget *control, QChar &ch);

    // The index of the element whose "DataField" equals name ignoring case; -1 when none.
    static int FindFieldIndex(const QString &name, const QList<QWidget *> &fields);
    template <typename W> static int FindFieldIndex(const QString &name, const QList<W *> &fields)
    {
        QList<QWidget *> widgets;
        widgets.reserve(fields.size());
        for (W *w : fields)
            widgets.append(w);
        return FindFieldIndex(name, widgets);
    }
};
