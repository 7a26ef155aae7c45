#include "ServiceOperator.h"

int ServiceOperator::messageBox(const QString &text, int buttons, const QString &title)
{
    if (m_log)
        m_log(title.isEmpty() ? text : title + QStringLiteral(": ") + text);
    switch (MsgBox::buttonSet(buttons)) {
    case MsgBox::OkCancel:
    case MsgBox::YesNoCancel:
    case MsgBox::RetryCancel:
        return MsgBox::Cancel;
    case MsgBox::AbortRetryIgnore:
        return MsgBox::Abort;
    case MsgBox::YesNo:
        return MsgBox::No;
    default:
        return MsgBox::Ok;
    }
}

QString ServiceOperator::inputBox(const QString &prompt, const QString &title, const QString &)
{
    if (m_log)
        m_log(title + QStringLiteral(": ") + prompt);
    return {};
}
