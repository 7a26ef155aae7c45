#pragma once

#include <QDate>
#include <QString>

// Message-box button and icon codes and answer codes, as the suite's programs pass them.
namespace MsgBox {
enum Buttons : int {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};
enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

inline int buttonSet(int code)
{
    return code & 0x0F;
}
inline int iconOf(int code)
{
    return code & 0x70;
}
// The answer of an operator who gives up: Cancel, Abort or No where the box offers it, else Ok.
// Scripted operators without a queued answer and unattended programs answer this.
inline int leavingAnswer(int buttons)
{
    switch (buttonSet(buttons)) {
    case OkCancel:
    case YesNoCancel:
    case RetryCancel:
        return Cancel;
    case AbortRetryIgnore:
        return Abort;
    case YesNo:
        return No;
    default:
        return Ok;
    }
}
} // namespace MsgBox

// Every exchange with the person at the screen that waits for an answer goes through here,
// so the procedures can be driven by a scripted operator in tests.
class Operator
{
public:
    virtual ~Operator() = default;

    // Modal message box; `buttons` is a button-set code plus an icon code. Returns an answer code.
    virtual int messageBox(const QString &text, int buttons, const QString &title) = 0;

    // Modal input box; returns "" when cancelled, like the platform's.
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &defaultText = {}) = 0;

    // Modal calendar; returns a null date when cancelled.
    virtual QDate pickDate(const QDate &initial) = 0;

    // Modal file chooser for opening a file; returns "" when cancelled.
    virtual QString chooseFile(const QString &title, const QString &filter) = 0;
};
