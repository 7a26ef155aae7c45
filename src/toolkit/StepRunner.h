#pragma once

#include "Failure.h"

#include <functional>

class Operator;

// What a procedure does after one of its steps failed.
enum class StepOutcome {
    Retry, // run the failed step again
    Next,  // skip it and go on with the next step
    Leave, // give up the procedure
};

using FailurePolicy = std::function<StepOutcome(const Failure &)>;

// Runs the steps of one procedure under one failure policy. Once the policy says Leave, every
// further step is skipped, so a procedure reads as a straight list of steps.
class StepRunner
{
public:
    explicit StepRunner(FailurePolicy policy);

    // Runs `step`; returns false when the procedure has left (now or earlier).
    bool run(const std::function<void()> &step);

    bool hasLeft() const { return m_left; }
    // The last failure seen, if any step failed.
    const Failure &lastFailure() const { return m_lastFailure; }
    bool failed() const { return m_failed; }

private:
    FailurePolicy m_policy;
    bool m_left = false;
    bool m_failed = false;
    Failure m_lastFailure;
};

namespace Policies {
// Skip the failing step silently and go on with the next one.
FailurePolicy skipSilently();
// Give up silently at the first failure.
FailurePolicy leaveSilently();
// Ask with `ask` (an operator dialog returning a message-box answer): 4 retries, 5 goes on, else leaves.
FailurePolicy byAnswer(std::function<int(const Failure &)> ask);
// Show a fixed message box and leave.
FailurePolicy fixedMessage(Operator &op, QString text, int buttons, QString title);
// Maps an answer code to the outcome the suite's dialogs mean by it.
StepOutcome outcomeOfAnswer(int answer);
} // namespace Policies
