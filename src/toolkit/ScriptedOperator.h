#pragma once

#include "Operator.h"

#include <QList>
#include <QVariant>

// An operator for tests: answers come from a queue, and everything shown is recorded.
// With the queue empty it gives the answer that leaves (Cancel, Abort, No, OK) and counts it as
// unexpected, so a test can never block on a question it did not plan for.
class ScriptedOperator : public Operator
{
public:
    struct Shown
    {
        QString kind; // "message", "input", "date", "file"
        QString text;
        QString title;
        int buttons = 0;
        int buttonSet() const { return MsgBox::buttonSet(buttons); }
        int icon() const { return MsgBox::iconOf(buttons); }
    };

    // Queue an answer: an int for message boxes, a QString for input boxes and file choosers,
    // a QDate for the calendar.
    void queue(const QVariant &answer) { m_answers.append(answer); }
    void queueAnswers(std::initializer_list<QVariant> answers)
    {
        for (const auto &a : answers)
            m_answers.append(a);
    }

    const QList<Shown> &shown() const { return m_shown; }
    const Shown &last() const { return m_shown.constLast(); }
    int unexpected() const { return m_unexpected; }
    int pending() const { return int(m_answers.size()); }
    void clear()
    {
        m_shown.clear();
        m_answers.clear();
        m_unexpected = 0;
    }

    int messageBox(const QString &text, int buttons, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText = {}) override;
    QDate pickDate(const QDate &initial) override;
    QString chooseFile(const QString &title, const QString &filter) override;

private:
    QVariant next();

    QList<QVariant> m_answers;
    QList<Shown> m_shown;
    int m_unexpected = 0;
};
