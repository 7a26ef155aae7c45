/*
 * Drives the authorization window against an in-memory store and a scripted operator, reaching
 * every widget through its object name. init builds a fresh store of three requests (11 and 13
 * with last field 0, 12 with 1), a scripted operator, and a window whose table lookup hook records
 * the table asked for and returns a padded user name. cleanup deletes the window before the
 * operator and store it was built on. Each test acts through widgets or window calls, then reads
 * the model, the store's recorded loads and answers, and the operator's shown messages.
 */
#include "FrmClavesAutoriza.h"
#include "MemoryRequestStore.h"
#include "ScriptedOperator.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

class TestFrmClavesAutoriza : public QObject
{
    Q_OBJECT

    MemoryRequestStore *store = nullptr;
    ScriptedOperator *op = nullptr;
    FrmClavesAutoriza *w = nullptr;
    QString lookedUp;

    // Q_ASSERT drops out of release builds, so there a wrong name returns null instead of stopping
    // the test.
    template <typename T> T *child(const char *name) const
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        Q_ASSERT(c);
        return c;
    }
    // Sets the current index instead of clicking, since the window updates its detail text and
    // Accept button from the current row.
    void clickRow(int row)
    {
        auto *lvw = child<QTreeView>("Lvw");
        lvw->setCurrentIndex(w->model()->index(row, 0));
    }

private slots:
    void init()
    {
        store = new MemoryRequestStore;
        store->requests = {{11, QStringLiteral("Factura A 150"), QStringLiteral("02"), QString(), 0},
                           {12, QStringLiteral("Remito 7"), QStringLiteral("03"), QStringLiteral("ok"), 1},
                           {13, QStringLiteral("Factura B 9"), QStringLiteral("00"), QString(), 0}};
        op = new ScriptedOperator;
        ClavesAutorizaHooks hooks;
        // The padding is deliberate: the F5 test expects the user field to read "CAJA2", so the
        // window has to trim the hook's reply.
        hooks.consultarTabla = [this](const QString &table) {
            lookedUp = table;
            return QStringLiteral("  CAJA2  ");
        };
        w = new FrmClavesAutoriza(*store, *op, hooks);
        w->formLoad();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void cleanup()
    {
        delete w;
        delete op;
        delete store;
    }

    void loadsTodaysPendingRequests()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Comprobantes Bloqueados ON-Line"));
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(store->loads.size(), 1);
        QCOMPARE(store->loads[0].fechaDesde, today);
        QCOMPARE(store->loads[0].fechaHasta, today);
        QVERIFY(store->loads[0].soloPendientes);
        // Only requests 11 and 13 pass the pending-only filter of the first load.
        QCOMPARE(w->model()->rowCount(), 2);
        QVERIFY(!child<QPushButton>("CmdAceptar")->isEnabled());
        QVERIFY(child<QPlainTextEdit>("TxtRespuesta")->isReadOnly());

        // Unchecked, the refreshed list holds only request 12, the one whose last field is 1.
        child<QCheckBox>("ChkPendiente")->setChecked(false);
        QTest::mouseClick(child<QPushButton>("cmdActualizar"), Qt::LeftButton);
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(w->model()->row(0).id, 12);
    }

    void detailShowsMotiveAndAcceptStoresTheReply()
    {
        clickRow(w->model()->rowOfId(11));
        // Motive "02" appends " CREDITO EXCEDIDO" on a line below the request's message.
        QCOMPARE(child<QPlainTextEdit>("txtMensaje")->toPlainText(),
                 QStringLiteral("Factura A 150\n CREDITO EXCEDIDO"));
        QVERIFY(child<QPushButton>("CmdAceptar")->isEnabled());
        auto *respuesta = child<QPlainTextEdit>("TxtRespuesta");
        QVERIFY(!respuesta->isReadOnly());
        // The apostrophe must reach the store unchanged; the recorded answer is compared character
        // for character.
        respuesta->setPlainText(QStringLiteral("Autorizado por O'Brien"));
        QTest::mouseClick(child<QPushButton>("CmdAceptar"), Qt::LeftButton);
        QCOMPARE(store->answers.size(), 1);
        QCOMPARE(store->answers[0], qMakePair(qint32(11), QStringLiteral("Autorizado por O'Brien")));
        QCOMPARE(op->shown().size(), 0);

        // The request shows as answered and the window moved on to the next pending one.
        QCOMPARE(w->model()->row(w->model()->rowOfId(11)).aut, QStringLiteral("SI"));
        // After accepting 11, the window shows 13, the remaining pending request.
        QCOMPARE(w->shownRequest(), 13);
    }

    void unknownMotiveShowsTheMessageAlone()
    {
        child<QCheckBox>("ChkPendiente")->setChecked(false);
        w->Cargar();
        clickRow(0);
        // Motive "03" adds no text, so only the message shows; the stored reply "ok" fills the
        // answer box.
        QCOMPARE(child<QPlainTextEdit>("txtMensaje")->toPlainText(), QStringLiteral("Remito 7"));
        QCOMPARE(child<QPlainTextEdit>("TxtRespuesta")->toPlainText(), QStringLiteral("ok"));
        // Accept stays disabled for a request that is already answered.
        QVERIFY(!child<QPushButton>("CmdAceptar")->isEnabled());
    }

    void invalidDateIsRefusedAndKeepsTheFocus()
    {
        auto *desde = child<QLineEdit>("TxtFields_0");
        desde->setFocus();
        desde->setText(QStringLiteral("32/01/2024"));
        // The queued Ok closes the critical message that the invalid date raises; without it the
        // scripted operator has no reply to give.
        op->queue(MsgBox::Ok);
        QTest::keyClick(desde, Qt::Key_Return);
        QCOMPARE(op->shown().size(), 1);
        QCOMPARE(op->last().text, QStringLiteral("La Fecha Ingresada no es válida!!!"));
        QCOMPARE(op->last().title, QStringLiteral("Aviso al operador..."));
        QCOMPARE(op->last().icon(), int(MsgBox::Critical));
        QVERIFY(desde->hasFocus());
        QCOMPARE(desde->text(), QStringLiteral("32/01/2024"));

        desde->setText(QStringLiteral("01/01/2024"));
        QTest::keyClick(desde, Qt::Key_Return);
        // A valid date raises no second message and moves focus to the next field; QTRY waits
        // because the focus change may arrive after keyClick returns.
        QCOMPARE(op->shown().size(), 1);
        QTRY_VERIFY(child<QLineEdit>("TxtFields_1")->hasFocus());
    }

    void f5OpensThePickerOfTheFieldInFocus()
    {
        auto *hasta = child<QLineEdit>("TxtFields_1");
        hasta->setFocus();
        op->queue(QDate(2026, 2, 3));
        QTest::keyClick(hasta, Qt::Key_F5);
        QCOMPARE(op->last().kind, QStringLiteral("date"));
        QCOMPARE(hasta->text(), QStringLiteral("03/02/2026"));
        QTRY_VERIFY(child<QLineEdit>("TxtFields_2")->hasFocus());

        // Nothing chosen leaves the field as it was.
        hasta->setFocus();
        // Nothing is queued this time, so the picker returns no date and the field keeps its text.
        QTest::keyClick(hasta, Qt::Key_F5);
        QCOMPARE(hasta->text(), QStringLiteral("03/02/2026"));

        auto *usuario = child<QLineEdit>("TxtFields_2");
        usuario->setFocus();
        // Consultar looks up the field in focus; for the user field the hook is asked for
        // TA_USUARIOS.
        QTest::mouseClick(child<QPushButton>("CmdConsultar"), Qt::LeftButton);
        QCOMPARE(lookedUp, QStringLiteral("TA_USUARIOS"));
        QCOMPARE(usuario->text(), QStringLiteral("CAJA2"));
    }

    void headerClicksToggleTheOrder()
    {
        QCOMPARE(w->model()->sortOrder(), Qt::AscendingOrder);
        auto *lvw = child<QTreeView>("Lvw");
        QHeaderView *header = lvw->header();
        // Clicks 5 pixels inside section 2 (motive), halfway down the header.
        const QPoint motivo(header->sectionViewportPosition(2) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, motivo);
        QCOMPARE(w->model()->sortColumn(), 2);
        // The first click on the column sorts it descending, so "02" precedes "00"; the second
        // click flips it back to ascending.
        QCOMPARE(w->model()->sortOrder(), Qt::DescendingOrder);
        QCOMPARE(w->model()->row(0).motivo, QStringLiteral("02"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, motivo);
        QCOMPARE(w->model()->sortOrder(), Qt::AscendingOrder);
        QCOMPARE(w->model()->row(0).motivo, QStringLiteral("00"));
    }
};

QTEST_MAIN(TestFrmClavesAutoriza)
#include "tst_frmclavesautoriza.moc"
