/*
 * Records every question put to the test operator and answers each from the queue in order. An
 * empty queue is counted as unexpected and yields an invalid value.
 */
#include "ScriptedOperator.h"

QVariant ScriptedOperator::next()
{
    if (m_answers.isEmpty()) {
        ++m_unexpected;
        return {};
    }
    return m_answers.takeFirst();
}

int ScriptedOperator::messageBox(const QString &text, int buttons, const QString &title)
{
    m_shown.append({QStringLiteral("message"), text, title, buttons});
    const QVariant answer = next();
    // An invalid answer means the queue ran dry, so the box gets the giving-up answer: code 18 has
    // button set 2 and gets Abort.
    return answer.isValid() ? answer.toInt() : MsgBox::leavingAnswer(buttons);
}

QString ScriptedOperator::inputBox(const QString &prompt, const QString &title, const QString &)
{
    m_shown.append({QStringLiteral("input"), prompt, title, 0});
    // An empty queue gives an empty string, as a cancelled box does.
    return next().toString();
}

QDate ScriptedOperator::pickDate(const QDate &initial)
{
    m_shown.append({QStringLiteral("date"), initial.toString(Qt::ISODate), {}, 0});
    return next().toDate();
}

QString ScriptedOperator::chooseFile(const QString &title, const QString &filter)
{
    m_shown.append({QStringLiteral("file"), filter, title, 0});
    return next().toString();
}
