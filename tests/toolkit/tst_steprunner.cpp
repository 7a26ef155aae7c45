/*
 * Drives StepRunner through failing steps with a ScriptedOperator that replays queued answers in
 * order. Each failure policy decides whether to run the step again, go on to the next step, or
 * leave. Each test builds a runner from one policy and runs a step that throws Failure. A second
 * step's effect then shows whether the runner had left. The operator records every box it shows,
 * so the tests also check the text shown and that no queued answer is left over.
 */
#include "ScriptedOperator.h"
#include "StepRunner.h"

#include <QTest>

class TestStepRunner : public QObject
{
    Q_OBJECT

private slots:
    // A step that always throws uses one answer per run, so attempts equals the number of answers
    // in the row; for example, Retry, Retry, Abort gives three runs and then leaves.
    void answers_data()
    {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<int>("attempts"); // times the failing step ran
        QTest::addColumn<bool>("nextRan"); // the step after it ran
        QTest::newRow("retry then ignore") << QVariantList{MsgBox::Retry, MsgBox::Ignore} << 2 << true;
        QTest::newRow("ignore goes on") << QVariantList{MsgBox::Ignore} << 1 << true;
        QTest::newRow("abort leaves") << QVariantList{MsgBox::Abort} << 1 << false;
        QTest::newRow("cancel leaves") << QVariantList{MsgBox::Cancel} << 1 << false;
        QTest::newRow("retry twice then abort")
            << QVariantList{MsgBox::Retry, MsgBox::Retry, MsgBox::Abort} << 3 << false;
    }
    void answers()
    {
        QFETCH(QVariantList, answers);
        QFETCH(int, attempts);
        QFETCH(bool, nextRan);
        ScriptedOperator op;
        for (const auto &a : answers)
            op.queue(a);
        StepRunner steps(Policies::byAnswer([&](const Failure &f) {
            return op.messageBox(f.description(), MsgBox::AbortRetryIgnore | MsgBox::Critical,
                                 QStringLiteral("t"));
        }));
        int ran = 0;
        bool after = false;
        steps.run([&] {
            ++ran;
            throw Failure(7, QStringLiteral("falla"));
        });
        steps.run([&] { after = true; });
        QCOMPARE(ran, attempts);
        QCOMPARE(after, nextRan);
        // hasLeft is the opposite of the second step having run, because once the runner has left,
        // later steps are not run.
        QCOMPARE(steps.hasLeft(), !nextRan);
        // pending() at zero shows the failing step used every queued answer, no more and no fewer.
        QCOMPARE(op.pending(), 0);
        QCOMPARE(op.last().text, QStringLiteral("falla"));
    }

    void retryRunsTheStepAgainUntilItSucceeds()
    {
        ScriptedOperator op;
        op.queue(MsgBox::Retry);
        StepRunner steps(Policies::byAnswer([&](const Failure &) { return op.messageBox({}, 18, {}); }));
        int ran = 0;
        QVERIFY(steps.run([&] {
            if (++ran == 1)
                throw Failure(1, {});
        }));
        QCOMPARE(ran, 2);
        QCOMPARE(op.shown().size(), 1);
    }

    void skipSilentlyShowsNothing()
    {
        StepRunner steps(Policies::skipSilently());
        int done = 0;
        steps.run([] { throw Failure(1, {}); });
        steps.run([&] { ++done; });
        QCOMPARE(done, 1);
        QVERIFY(steps.failed());
    }

    void fixedMessageShowsItsTextAndLeaves()
    {
        ScriptedOperator op;
        StepRunner steps(Policies::fixedMessage(op, QStringLiteral("No se pudo"), MsgBox::Critical,
                                                QStringLiteral("Aviso")));
        steps.run([] { throw Failure(1, {}); });
        QVERIFY(steps.hasLeft());
        QCOMPARE(op.last().text, QStringLiteral("No se pudo"));
        QCOMPARE(op.last().icon(), int(MsgBox::Critical));
    }

    void terminationIsNotSwallowed()
    {
        StepRunner steps(Policies::skipSilently());
        // Even the policy that skips failures lets ApplicationTerminated out of run.
        QVERIFY_THROWS_EXCEPTION(ApplicationTerminated, steps.run([] { throw ApplicationTerminated{}; }));
    }
};

QTEST_GUILESS_MAIN(TestStepRunner)
#include "tst_steprunner.moc"
