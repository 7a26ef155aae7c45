/*
 * Runs a procedure's steps one at a time and catches their failures. On each failure the runner's
 * policy decides whether to retry the step, skip it or leave the procedure. Once the procedure has
 * left, run() returns false without calling the step. The Policies functions build the usual
 * policies, from silent ones to a dialog answer mapped through outcomeOfAnswer.
 */
#include "StepRunner.h"

#include "Operator.h"

StepRunner::StepRunner(FailurePolicy policy) : m_policy(std::move(policy)) {}

bool StepRunner::run(const std::function<void()> &step)
{
    // Each pass is one attempt. Retry loops back and calls the step again, so a failing step
    // repeats for as long as the policy keeps answering Retry.
    while (!m_left) {
        StepOutcome outcome;
        try {
            step();
            return true;
        } catch (const Failure &failure) {
            m_failed = true;
            m_lastFailure = failure;
            outcome = m_policy(failure);
        } catch (const std::exception &e) {
            m_failed = true;
            m_lastFailure = Failure(51, QString::fromLocal8Bit(e.what()), QStringLiteral("Internal"));
            outcome = m_policy(m_lastFailure);
        }
        switch (outcome) {
        case StepOutcome::Retry:
            continue;
        case StepOutcome::Next:
            return true;
        case StepOutcome::Leave:
            m_left = true;
            break;
        }
    }
    return false;
}

namespace Policies {

FailurePolicy skipSilently()
{
    return [](const Failure &) { return StepOutcome::Next; };
}

FailurePolicy leaveSilently()
{
    return [](const Failure &) { return StepOutcome::Leave; };
}

StepOutcome outcomeOfAnswer(int answer)
{
    if (answer == MsgBox::Retry)
        return StepOutcome::Retry;
    if (answer == MsgBox::Ignore)
        return StepOutcome::Next;
    return StepOutcome::Leave;
}

FailurePolicy byAnswer(std::function<int(const Failure &)> ask)
{
    return [ask = std::move(ask)](const Failure &failure) { return outcomeOfAnswer(ask(failure)); };
}

FailurePolicy fixedMessage(Operator &op, QString text, int buttons, QString title)
{
    // The policy keeps a reference to op, so the Operator must outlive every copy of the policy.
    return [&op, text = std::move(text), buttons, title = std::move(title)](const Failure &) {
        op.messageBox(text, buttons, title);
        return StepOutcome::Leave;
    };
}

} // namespace Policies
