/*
 * Drives the real FrmClavesAutoriza over a MemoryRequestStore and a ScriptedOperator, finding
 * controls by object name and pressing them with QTest. init builds the same four requests before
 * every test, and cleanup checks the operator's unexpected count before deleting the window. A
 * test queues the operator's reply before any action that shows a message. It then compares what
 * the store recorded (loads, answers, AUTORIZADO) with what the window and its model show.
 */
#include "FrmClavesAutoriza.h"
#include "MemoryRequestStore.h"
#include "NewRequestWatcher.h"
#include "ScriptedOperator.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

// What the supervisor sees of an answer and of the request on screen, on the real window.
class TestAnswers : public QObject
{
    Q_OBJECT

    MemoryRequestStore *store = nullptr;
    ScriptedOperator *op = nullptr;
    FrmClavesAutoriza *w = nullptr;

    // Q_ASSERT only checks in debug builds; in a release build a wrong name yields null and the
    // test crashes on first use.
    template <typename T> T *child(const char *name) const
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        Q_ASSERT(c);
        return c;
    }
    QPlainTextEdit *reply() const { return child<QPlainTextEdit>("TxtRespuesta"); }
    QPushButton *aceptar() const { return child<QPushButton>("CmdAceptar"); }
    QPushButton *rechazar() const { return child<QPushButton>("CmdRechazar"); }
    // QVERIFY and QCOMPARE here return from this helper only; the test is marked failed but its
    // body goes on.
    void select(qint32 id)
    {
        const int row = w->model()->rowOfId(id);
        QVERIFY(row >= 0);
        child<QTreeView>("Lvw")->setCurrentIndex(w->model()->index(row, 0));
        QCOMPARE(w->shownRequest(), id);
    }
    void reload() { QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton); }
    qint32 currentId() const
    {
        const QModelIndex i = child<QTreeView>("Lvw")->currentIndex();
        // 0 stands for no current row, since every request id used here is above 0.
        return i.isValid() ? w->model()->row(i.row()).id : 0;
    }

private slots:
    void init()
    {
        store = new MemoryRequestStore;
        // Request 12 starts answered, so the pending list shows 11, 13 and 14, and answering 11
        // moves on to 13.
        store->requests = {
            {11, QStringLiteral("Factura A 150"), QStringLiteral("02"), QString(), 0, 255},
            {12, QStringLiteral("Remito 7"), QStringLiteral("03"), QStringLiteral("ok"), 1, 255},
            {13, QStringLiteral("Factura B 9"), QStringLiteral("00"), QString(), 0, 255},
            {14, QStringLiteral("Factura C 3"), QStringLiteral("01"), QString(), 0, 255}};
        // Users are split so the "CAJERO2" filter keeps 13 and 14 and leaves out 11.
        store->users = {{11, QStringLiteral("CAJERO1")},
                        {12, QStringLiteral("CAJERO1")},
                        {13, QStringLiteral("CAJERO2")},
                        {14, QStringLiteral("CAJERO2")}};
        op = new ScriptedOperator;
        // The window holds the store and the operator by reference, so cleanup deletes it before
        // either of them.
        w = new FrmClavesAutoriza(*store, *op, {});
        w->formLoad();
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    void cleanup()
    {
        // The check runs before deletion, so a message the script did not expect fails the test
        // that caused it.
        QCOMPARE(op->unexpected(), 0);
        delete w;
        delete op;
        delete store;
    }

    // A reply never outgrows its column: typing and pasting stop at its size, and the room left shows.
    void replyIsHeldToTheColumnSize()
    {
        // The column size is cut from 255 to 10 so the limit is reached with a few keys.
        store->find(11)->mensaje2Size = 10;
        select(11);
        auto *quedan = child<QLabel>("LblQuedan");
        QVERIFY(quedan->isVisible());
        QCOMPARE(quedan->text(), QStringLiteral("Quedan 10 caracteres"));
        QTest::keyClicks(reply(), QStringLiteral("abc"));
        QCOMPARE(quedan->text(), QStringLiteral("Quedan 7 caracteres"));
        // Seven characters of room are left after "abc", so only "defghij" is kept and the counter
        // reaches 0.
        QTest::keyClicks(reply(), QStringLiteral("defghijklmn"));
        QCOMPARE(reply()->toPlainText(), QStringLiteral("abcdefghij"));
        QCOMPARE(quedan->text(), QStringLiteral("Quedan 0 caracteres"));
        // Selecting all then pasting 300 characters replaces the text and is cut to the same 10.
        reply()->selectAll();
        reply()->insertPlainText(QString(300, QLatin1Char('x')));
        QCOMPARE(reply()->toPlainText(), QString(10, QLatin1Char('x')));
        QTest::mouseClick(aceptar(), Qt::LeftButton);
        QCOMPARE(store->answers.last().second, QString(10, QLatin1Char('x')));

        // An answered request shows its reply as stored, with no count.
        child<QCheckBox>("ChkPendiente")->setChecked(false);
        // With the pending box cleared, the reload lists answered requests, so 12 can be selected.
        reload();
        select(12);
        QVERIFY(!quedan->isVisible());
    }

    // Each outcome of an answer is told as it is: the database's own message when it refused the
    // statement, "ya fue respondida" only when the request is answered or gone.
    void outcomeIsToldTruthfully_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("stillAnswerable");
        QTest::newRow("failed: the database's message")
            << int(RequestStore::AnswerOutcome::Failed) << "String or binary data would be truncated."
            << true;
        QTest::newRow("answered elsewhere") << int(RequestStore::AnswerOutcome::AnsweredElsewhere)
                                            << "La solicitud ya fue respondida desde otro puesto.\r\n"
                                               "Presione Actualizar para ver la lista al día."
                                            << false;
        QTest::newRow("deleted") << int(RequestStore::AnswerOutcome::Deleted)
                                 << "La solicitud fue eliminada desde otro puesto." << false;
    }
    void outcomeIsToldTruthfully()
    {
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(bool, stillAnswerable);
        select(11);
        QTest::keyClicks(reply(), QStringLiteral("hasta 500"));
        // A Failed outcome carries the database message and code. The other rows also change the
        // store, so the row reloaded after the refusal matches it.
        RequestStore::AnswerResult result{RequestStore::AnswerOutcome(outcome), {}, 0};
        if (stillAnswerable)
            result = {RequestStore::AnswerOutcome::Failed, message, 8152};
        else if (outcome == int(RequestStore::AnswerOutcome::AnsweredElsewhere))
            store->find(11)->autorizado = 1;
        else
            store->requests.removeFirst();
        store->nextAnswer = result;
        // Exactly one message box is expected, closed with OK.
        op->queue(MsgBox::Ok);
        QTest::mouseClick(aceptar(), Qt::LeftButton);
        QCOMPARE(op->shown().size(), 1);
        QCOMPARE(op->last().text, message);
        QCOMPARE(aceptar()->isEnabled(), stillAnswerable);
        QCOMPARE(reply()->isReadOnly(), !stillAnswerable);
        if (stillAnswerable)
            QCOMPARE(reply()->toPlainText(), QStringLiteral("hasta 500"));
        else
            QVERIFY(!w->model()->row(w->model()->rowOfId(11)).estado.isEmpty());
    }

    // After a stored answer the row shows it at once, nothing more can be sent for it, and the
    // next pending request is ready for its reply: a queue goes by with the keyboard alone.
    void answeredRequestShowsAndTheQueueMovesOn_data()
    {
        QTest::addColumn<bool>("reject");
        QTest::addColumn<QString>("aut");
        QTest::addColumn<QString>("result");
        // The result label is built from the row's comprobante ("FCA 11") and its user.
        QTest::newRow("Aceptar") << false << "SI"
                                 << "Autorizada: FCA 11 de CAJERO1";
        QTest::newRow("Rechazar") << true << "NO"
                                  << "Rechazada: FCA 11 de CAJERO1";
    }
    void answeredRequestShowsAndTheQueueMovesOn()
    {
        QFETCH(bool, reject);
        QFETCH(QString, aut);
        QFETCH(QString, result);
        select(11);
        reply()->setFocus();
        QTest::keyClicks(reply(), QStringLiteral("motivo"));
        // Tab from the reply reaches Aceptar, and one more Tab reaches Rechazar.
        QTest::keyClick(reply(), Qt::Key_Tab);
        QTRY_VERIFY(aceptar()->hasFocus());
        if (reject) {
            QTest::keyClick(aceptar(), Qt::Key_Tab);
            QTRY_VERIFY(rechazar()->hasFocus());
            // A rejection asks for confirmation, so Yes is queued before Enter.
            op->queue(MsgBox::Yes);
        }
        // Enter presses the button in focus.
        QTest::keyClick(reject ? rechazar() : aceptar(), Qt::Key_Return);
        QCOMPARE(store->answers.size(), 1);
        QCOMPARE(store->find(11)->autorizado, reject ? 2 : 1);

        const RequestRow &answered = w->model()->row(w->model()->rowOfId(11));
        QCOMPARE(answered.aut, aut);
        QCOMPARE(answered.estado, QStringLiteral("Respondida en este puesto"));
        QCOMPARE(child<QLabel>("LblResultado")->text(), result);

        // The next pending request is shown, its reply in focus.
        QCOMPARE(currentId(), 13);
        QCOMPARE(w->shownRequest(), 13);
        QTRY_VERIFY(reply()->hasFocus());
        QVERIFY(aceptar()->isEnabled());
        QTest::keyClicks(reply(), QStringLiteral("ok"));
        QTest::keyClick(reply(), Qt::Key_Tab);
        QTest::keyClick(aceptar(), Qt::Key_Return);
        QCOMPARE(currentId(), 14);
        // 14 is accepted with an empty reply: Aceptar needs no text, unlike Rechazar.
        QTest::keyClick(reply(), Qt::Key_Tab);
        QTest::keyClick(aceptar(), Qt::Key_Return);

        // The last one answered: nothing is left to answer, and going back to one answered here
        // offers nothing either.
        QCOMPARE(store->answers.size(), 3);
        QVERIFY(!aceptar()->isEnabled());
        QVERIFY(!rechazar()->isEnabled());
        QVERIFY(reply()->isReadOnly());
        // Request 11 is shown again after its answer; the click on the disabled Rechazar must
        // store nothing, so the count stays 3.
        select(11);
        QVERIFY(!aceptar()->isEnabled());
        QTest::mouseClick(rechazar(), Qt::LeftButton);
        QCOMPARE(store->answers.size(), 3);
    }

    // After every reload the pane shows the request as the database holds it now, or nothing
    // when the list no longer holds it.
    void reloadRefreshesOrEmptiesTheDetail_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("user filter leaves it out") << "filter";
        QTest::newRow("answered elsewhere") << "answered";
        QTest::newRow("deleted") << "deleted";
    }
    void reloadRefreshesOrEmptiesTheDetail()
    {
        QFETCH(QString, change);
        select(11);
        QTest::keyClicks(reply(), QStringLiteral("autorizo"));
        // Three ways for 11 to leave the pending list before the reload: a user filter, an answer
        // from elsewhere, or deletion.
        if (change == QLatin1String("filter"))
            child<QLineEdit>("TxtFields_2")->setText(QStringLiteral("CAJERO2"));
        else if (change == QLatin1String("answered"))
            store->find(11)->autorizado = 1;
        else
            store->requests.removeFirst();
        reload();
        // shownRequest 0 means the detail pane holds no request, and the typed reply is dropped
        // with it.
        QCOMPARE(w->shownRequest(), 0);
        QVERIFY(child<QPlainTextEdit>("txtMensaje")->toPlainText().isEmpty());
        QVERIFY(reply()->toPlainText().isEmpty());
        QVERIFY(!aceptar()->isEnabled());
        QVERIFY(!rechazar()->isEnabled());
        // The disabled button must ignore a click, leaving `answers` empty.
        QTest::mouseClick(aceptar(), Qt::LeftButton);
        QVERIFY(store->answers.isEmpty());
    }

    void reloadRereadsTheRequestOnScreen()
    {
        // A reply being typed survives a reload while the request still waits for it.
        select(11);
        QTest::keyClicks(reply(), QStringLiteral("autorizo"));
        reload();
        QCOMPARE(w->shownRequest(), 11);
        QCOMPARE(reply()->toPlainText(), QStringLiteral("autorizo"));
        QVERIFY(aceptar()->isEnabled());

        // An answered request's reply, changed since, shows as it is now.
        child<QCheckBox>("ChkPendiente")->setChecked(false);
        reload();
        select(12);
        // The reply is changed in the store behind the window; only the reload may bring it in.
        store->find(12)->mensaje2 = QStringLiteral("corregido");
        reload();
        QCOMPARE(w->shownRequest(), 12);
        QCOMPARE(reply()->toPlainText(), QStringLiteral("corregido"));
    }

    // The answered view holds the rejected requests too; a rejection needs its reason, and one
    // key press alone never rejects.
    void rejectionNeedsAReasonAndAConfirmation()
    {
        select(11);
        // A mnemonic presses its button a moment later, as a click would show.
        op->queue(MsgBox::Ok);
        QTest::keyClick(reply(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(op->shown().size(), 1);
        QCOMPARE(op->last().text,
                 QStringLiteral("Escriba en la respuesta el motivo del rechazo: el puesto se lo "
                                "muestra al cajero."));
        QVERIFY(store->answers.isEmpty());
        QTRY_VERIFY(reply()->hasFocus());

        QTest::keyClicks(reply(), QStringLiteral("sin saldo"));
        // Answering No to the confirmation must leave the store untouched.
        op->queue(MsgBox::No);
        QTest::keyClick(reply(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(op->shown().size(), 2);
        QCOMPARE(op->last().text, QStringLiteral("¿Rechaza la solicitud?"));
        QCOMPARE(op->last().buttonSet(), int(MsgBox::YesNo));
        QVERIFY(store->answers.isEmpty());

        op->queue(MsgBox::Yes);
        QTest::keyClick(reply(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(store->answers.size(), 1);
        QCOMPARE(store->find(11)->autorizado, 2);

        child<QCheckBox>("ChkPendiente")->setChecked(false);
        reload();
        const int rejected = w->model()->rowOfId(11);
        QVERIFY(rejected >= 0);
        QCOMPARE(w->model()->row(rejected).aut, QStringLiteral("NO"));
        QVERIFY(w->model()->rowOfId(12) >= 0);
    }

    // Every key that leaves a date field validates it, and reversed bounds are said, not shown
    // as an empty list.
    void leavingADateFieldValidatesIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Up") << int(Qt::Key_Up);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void leavingADateFieldValidatesIt()
    {
        // The key is fetched as an int, the column's type, and cast back to Qt::Key for the press.
        QFETCH(int, key);
        auto *hasta = child<QLineEdit>("TxtFields_1");
        hasta->setFocus();
        hasta->setText(QStringLiteral("abc"));
        op->queue(MsgBox::Ok);
        // The field holds "abc", not a date, so leaving it by any of the three keys must raise the
        // message and keep focus there.
        QTest::keyClick(hasta, Qt::Key(key));
        QCOMPARE(op->shown().size(), 1);
        QCOMPARE(op->last().text, QStringLiteral("La Fecha Ingresada no es válida!!!"));
        QVERIFY(hasta->hasFocus());
    }

    void reversedDatesAreRefused()
    {
        // The load count is taken first: reversed bounds must stop the reload before the store is
        // asked.
        const int loads = int(store->loads.size());
        child<QLineEdit>("TxtFields_0")->setText(QStringLiteral("20/01/2024"));
        child<QLineEdit>("TxtFields_1")->setText(QStringLiteral("10/01/2024"));
        op->queue(MsgBox::Ok);
        reload();
        QCOMPARE(op->shown().size(), 1);
        QCOMPARE(op->last().text, QStringLiteral("La fecha Hasta es anterior a la fecha Desde."));
        QCOMPARE(store->loads.size(), loads);
        QTRY_VERIFY(child<QLineEdit>("TxtFields_1")->hasFocus());
    }

    // The notice counts every arrival since the supervisor last looked, marks the new rows, and
    // closes from the keyboard.
    void noticeCountsArrivalsAndMarksNewRows()
    {
        // Id 20 is pending and above every id seen, so poll reports it as an arrival.
        store->requests.append({20, QStringLiteral("nueva"), QStringLiteral("00"), QString(), 0, 255});
        QVERIFY(w->watcher()->poll());
        auto *aviso = child<QLabel>("LblAviso");
        QTRY_VERIFY(aviso->text().startsWith(QStringLiteral("1 solicitud nueva")));
        QTRY_VERIFY(w->model()->rowOfId(20) >= 0);
        QVERIFY(w->model()->newIds().contains(20));
        QVERIFY(!w->model()->newIds().contains(11));

        store->requests.append({21, QStringLiteral("otra"), QStringLiteral("00"), QString(), 0, 255});
        QVERIFY(w->watcher()->poll());
        QTRY_VERIFY(aviso->text().startsWith(QStringLiteral("2 solicitudes nuevas")));
        QTRY_VERIFY(w->model()->newIds().contains(21));
        QVERIFY(w->model()->newIds().contains(20));

        auto *cerrar = child<QPushButton>("CmdCerrarAviso");
        QVERIFY(cerrar->focusPolicy() & Qt::TabFocus);
        cerrar->setFocus();
        // Closing the notice resets the count, so the next arrival reads "1 solicitud nueva", not
        // 3.
        QTest::keyClick(cerrar, Qt::Key_Return);
        QVERIFY(aviso->text().isEmpty());
        store->requests.append({22, QStringLiteral("tercera"), QStringLiteral("00"), QString(), 0, 255});
        QVERIFY(w->watcher()->poll());
        QTRY_VERIFY(aviso->text().startsWith(QStringLiteral("1 solicitud nueva")));

        // A full reload clears the new-row marks.
        reload();
        QVERIFY(w->model()->newIds().isEmpty());
    }

    // Nothing overlaps at the minimum size, and with room the list shows every column whole.
    void layoutFitsFromTheMinimumUp()
    {
        auto *lvw = child<QTreeView>("Lvw");
        // A skin, applied when the window loads, makes the controls larger: the minimum follows.
        w->setStyleSheet(QStringLiteral("QPushButton, QCheckBox { padding: 6px 24px; font-size: 14pt; }"));
        QCoreApplication::processEvents();
        w->layout()->activate();
        QVERIFY(w->minimumWidth() > 0 && w->minimumHeight() > 0);
        w->resize(w->minimumSize());
        QTRY_COMPARE(w->size(), w->minimumSize());
        QList<QWidget *> controls;
        for (QWidget *c : w->findChildren<QWidget *>()) {
            if (c->isVisible() &&
                (qobject_cast<QPushButton *>(c) || qobject_cast<QLineEdit *>(c) ||
                 qobject_cast<QCheckBox *>(c) || c == lvw || qobject_cast<QPlainTextEdit *>(c)))
                controls << c;
        }
        // Every pair of visible controls is checked for overlap, skipping a widget and its own
        // children.
        for (QWidget *a : controls) {
            const QRect ra(a->mapTo(w, QPoint(0, 0)), a->size());
            QVERIFY2(w->rect().contains(ra), qPrintable(a->objectName()));
            QVERIFY2(a->width() >= a->minimumSizeHint().width(), qPrintable(a->objectName()));
            for (QWidget *b : controls) {
                if (a == b || a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                const QRect rb(b->mapTo(w, QPoint(0, 0)), b->size());
                QVERIFY2(!ra.intersects(rb),
                         qPrintable(a->objectName() + QLatin1String(" / ") + b->objectName()));
            }
        }
        QHeaderView *header = lvw->header();
        QVERIFY(header->sectionSize(0) >= header->sectionSizeHint(0)); // "Aut." whole

        // At both sizes a horizontal scroll bar maximum of 0 means every column fits, and the list
        // takes over half the width.
        for (const QSize size : {QSize(1280, 720), QSize(1366, 768)}) {
            w->resize(size);
            QTRY_COMPARE(w->size(), size);
            QTRY_COMPARE(lvw->horizontalScrollBar()->maximum(), 0); // "Cuenta" whole
            QVERIFY(lvw->width() > w->width() / 2);
        }
    }
};

QTEST_MAIN(TestAnswers)
#include "tst_answers.moc"
