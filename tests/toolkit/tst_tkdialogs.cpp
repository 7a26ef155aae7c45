/*
 * Runs TkFunctions' dialogs and TkFileDialog against a ScriptedOperator. The operator hands back
 * queued answers in order and records each box it was asked to show, with its kind, text, title
 * and buttons. The tests check both what the operator saw and what the toolkit returns, including
 * after a cancel.
 */
#include "ErrorDialogText.h"
#include "ScriptedOperator.h"
#include "TkFileDialog.h"
#include "TkFunctions.h"

#include <QTest>

// The toolkit's dialogs, answered by a scripted operator.
class TestTkDialogs : public QObject
{
    Q_OBJECT

private slots:
    void errorDialogShowsTheErrorAndReturnsTheAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("retry") << int(MsgBox::Retry);
        QTest::newRow("ignore") << int(MsgBox::Ignore);
        QTest::newRow("abort") << int(MsgBox::Abort);
    }

    void errorDialogShowsTheErrorAndReturnsTheAnswer()
    {
        QFETCH(int, answer);
        ScriptedOperator op;
        op.queue(answer);
        TkFunctions tk(op);
        // The description has blanks at both ends, and the expected text shows them trimmed after
        // the number in parentheses.
        const Failure error(3265, QStringLiteral(" No se encontró el elemento. "),
                            QStringLiteral("ClavesAutoriza"));

        QCOMPARE(tk.ShowErrorDialog(error), answer);
        QCOMPARE(op.shown().size(), 1);
        QCOMPARE(op.last().kind, QStringLiteral("message"));
        QCOMPARE(op.last().text,
                 QStringLiteral("Ha ocurrido el Siguiente Error (3265) No se encontró el elemento."));
        QCOMPARE(op.last().title, QStringLiteral("ClavesAutoriza Aviso al operador!!! - 2 "));
        QCOMPARE(op.last().buttonSet(), int(MsgBox::AbortRetryIgnore));
        QCOMPARE(op.last().icon(), int(MsgBox::Critical));
        QCOMPARE(op.unexpected(), 0);
    }

    void errorDialogNamesTheRoutineAndTakesButtons()
    {
        ScriptedOperator op;
        op.queue(int(MsgBox::Ok));
        TkFunctions tk(op);
        // The extra arguments replace the default buttons with the given value and add the routine
        // name to the title after a dash. ErrorDialogText::title builds that same title.
        QCOMPARE(tk.ShowErrorDialog(Failure(5, QStringLiteral("x"), QStringLiteral("App")), 16,
                                    QStringLiteral("CAMPO_VALIDA")),
                 int(MsgBox::Ok));
        QCOMPARE(op.last().title,
                 ErrorDialogText::title(QStringLiteral("App"), QStringLiteral("CAMPO_VALIDA"), 2));
        QCOMPARE(op.last().title, QStringLiteral("App - CAMPO_VALIDA Aviso al operador!!! - 2 "));
        QCOMPARE(op.last().buttons, 16);
    }

    void pickDateGivesDayMonthYear()
    {
        ScriptedOperator op;
        op.queue(QDate(2024, 2, 9));
        TkFunctions tk(op);
        QCOMPARE(tk.PickDate(QDate(2024, 1, 31)), QStringLiteral("09/02/2024"));
        QCOMPARE(op.last().kind, QStringLiteral("date"));
        // The picker opens on the starting date, recorded as ISO text, while the chosen date comes
        // back as dd/MM/yyyy.
        QCOMPARE(op.last().text, QStringLiteral("2024-01-31"));
    }

    void pickDateStartsTodayAndGivesEmptyWhenCancelled()
    {
        ScriptedOperator op;
        // An invalid date plays the part of a cancelled picker, which gives empty text. With no
        // start date the picker opens on today.
        op.queue(QDate());
        TkFunctions tk(op);
        QCOMPARE(tk.PickDate(), QString());
        QCOMPARE(op.last().text, QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(op.unexpected(), 0);
    }

    void fileDialogGivesTheChosenFile()
    {
        ScriptedOperator op;
        op.queue(QStringLiteral("/tmp/datos.txt"));
        TkFileDialog dialog(op);
        // WasCancelled is nonzero before any dialog is shown, and it becomes 0 once a file is
        // chosen.
        QVERIFY(dialog.WasCancelled() != 0); // nothing chosen yet
        dialog.SetDialogTitle(QStringLiteral("Abrir archivo"));
        dialog.SetFilter(QStringLiteral("Texto |*.TXT"));
        dialog.ShowOpen();
        QCOMPARE(dialog.WasCancelled(), qint16(0));
        QCOMPARE(dialog.GetFileName(), QStringLiteral("/tmp/datos.txt"));
        QCOMPARE(op.last().kind, QStringLiteral("file"));
        QCOMPARE(op.last().title, QStringLiteral("Abrir archivo"));
        // The filter is recorded as the box's text and the dialog title as its title.
        QCOMPARE(op.last().text, QStringLiteral("Texto |*.TXT"));
    }

    void fileDialogCancelledAfterAChoiceForgetsIt()
    {
        ScriptedOperator op;
        // An empty answer counts as a cancel, so the second ShowOpen clears the file the first one
        // chose.
        op.queueAnswers({QStringLiteral("/tmp/a.txt"), QString()});
        TkFileDialog dialog(op);
        dialog.ShowOpen();
        dialog.ShowOpen();
        QVERIFY(dialog.WasCancelled() != 0);
        QCOMPARE(dialog.GetFileName(), QString());
    }
};

QTEST_GUILESS_MAIN(TestTkDialogs)
#include "tst_tkdialogs.moc"
