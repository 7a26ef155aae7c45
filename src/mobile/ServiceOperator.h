#pragma once

#include "Operator.h"

#include <functional>

// The operator of a program nobody watches: every message goes to the service's log, and every
// question gets the answer that gives up (Cancel, No, Abort), so a failure never waits for a
// person. A lost connection thus ends the service, to be restarted by whatever started it.
class ServiceOperator : public Operator
{
public:
    explicit ServiceOperator(std::function<void(const QString &)> log) : m_log(std::move(log)) {}

    int messageBox(const QString &text, int buttons, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText = {}) override;
    QDate pickDate(const QDate &) override { return {}; }
    QString chooseFile(const QString &, const QString &) override { return {}; }

private:
    std::function<void(const QString &)> m_log;
};
