/*
 * Logs each message and question for an unattended service, and answers every message box with the
 * answer MsgBox gives for leaving.
 */
#include "ServiceOperator.h"

int ServiceOperator::messageBox(const QString &text, int buttons, const QString &title)
{
    if (m_log)
        m_log(title.isEmpty() ? text : title + QStringLiteral(": ") + text);
    return MsgBox::leavingAnswer(buttons);
}

QString ServiceOperator::inputBox(const QString &prompt, const QString &title, const QString &)
{
    if (m_log)
        m_log(title + QStringLiteral(": ") + prompt);
    return {};
}
