/*
 * Operator that asks the person at the screen through Qt's modal dialogs, parented to the widget
 * given here or, when that is null, to whichever window is active.
 */
#pragma once

#include "Operator.h"

class QWidget;

// The operator at the screen: Qt's own modal dialogs.
class QtOperator : public Operator
{
public:
    explicit QtOperator(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    int messageBox(const QString &text, int buttons, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText = {}) override;
    QDate pickDate(const QDate &initial) override;
    QString chooseFile(const QString &title, const QString &filter) override;

private:
    QWidget *parentWidget() const;
    QWidget *m_parent;
};
