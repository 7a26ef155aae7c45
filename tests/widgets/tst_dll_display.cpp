/*
 * Exercises Dll_Display's banner from open to close. CartelInicio creates and shows an
 * Lbf_CtrlDisplay window, which ventana() returns. CartelMostrar replaces up to three lines,
 * reports whether cancel was pressed and lets waiting events run. CartelCerrar drops the window,
 * and ventana() is then null. The tests also step the window's own frame timer, and check that the
 * always-on-top setting reaches both the open banner and later ones.
 */
#include "Dll_Display.h"
#include "Lbf_CtrlDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

// Needed so Linea can serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Dll_Display::Linea)

// Drives the wait banner as the long steps of the program do: open, show lines, look for cancel, close.
class TestDllDisplay : public QObject
{
    Q_OBJECT

private:
    static QPushButton *cancelButton(const Dll_Display &display)
    {
        return display.ventana()->findChild<QPushButton *>(QStringLiteral("CmdDisplayCancelar"));
    }

    static QString line(const Dll_Display &display, int index)
    {
        // The three lines are the labels LblCtrol0 to LblCtrol2.
        return display.ventana()->findChild<QLabel *>(QStringLiteral("LblCtrol%1").arg(index))->text();
    }

    // Calls CartelMostrar with no lines, so the text stays as it is; only the cancel flag it
    // writes back is returned.
    static bool mostrar(Dll_Display &display)
    {
        bool cancelado = false;
        display.CartelMostrar(cancelado);
        return cancelado;
    }

private slots:
    void inicioShowsModelessCentredTranslucentBanner_data()
    {
        QTest::addColumn<bool>("permiteCancelar");
        QTest::newRow("with cancel") << true;
        QTest::newRow("without cancel") << false;
    }

    void inicioShowsModelessCentredTranslucentBanner()
    {
        QFETCH(bool, permiteCancelar);
        Dll_Display display;
        QVERIFY(!display.ventana());
        display.CartelInicio(QStringLiteral("Conectando Base de Datos"), permiteCancelar);

        Lbf_CtrlDisplay *window = display.ventana();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Conectando Base de Datos"));
        QCOMPARE(window->windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());
        // 200/255 is about 0.784; comparing after rounding avoids depending on how the opacity is
        // stored as a floating value.
        QCOMPARE(qRound(window->windowOpacity() * 255), 200);
        QCOMPARE(cancelButton(display)->isVisible(), permiteCancelar);
        QCOMPARE(cancelButton(display)->text(), QStringLiteral("&Cancelar"));

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // For example, a 1920x1080 screen at (0,0) and a 400x200 window give (760, 440).
        const QPoint expected(screen.x() + (screen.width() - window->width()) / 2,
                              screen.y() + (screen.height() - window->height()) / 2);
        QCOMPARE(window->pos(), expected);
    }

    void mostrarReplacesOnlyGivenLines_data()
    {
        QTest::addColumn<Dll_Display::Linea>("l1");
        QTest::addColumn<Dll_Display::Linea>("l2");
        QTest::addColumn<Dll_Display::Linea>("l3");
        QTest::addColumn<QStringList>("expected");
        // A default Linea means the line was not given and stays unchanged. Linea(QVariant())
        // empties the line, and a number is shown as its text, as the rows below expect.
        const Dll_Display::Linea none;
        QTest::newRow("only the second") << none << Dll_Display::Linea(QStringLiteral("Nueva")) << none
                                         << QStringList{"uno", "Nueva", "tres"};
        QTest::newRow("none") << none << none << none << QStringList{"uno", "dos", "tres"};
        QTest::newRow("all") << Dll_Display::Linea(QStringLiteral("a"))
                             << Dll_Display::Linea(QStringLiteral("b"))
                             << Dll_Display::Linea(QStringLiteral("c")) << QStringList{"a", "b", "c"};
        QTest::newRow("null empties")
            << none << none << Dll_Display::Linea(QVariant()) << QStringList{"uno", "dos", ""};
        QTest::newRow("number as text")
            << Dll_Display::Linea(QVariant(42)) << none << none << QStringList{"42", "dos", "tres"};
    }

    void mostrarReplacesOnlyGivenLines()
    {
        QFETCH(Dll_Display::Linea, l1);
        QFETCH(Dll_Display::Linea, l2);
        QFETCH(Dll_Display::Linea, l3);
        QFETCH(QStringList, expected);
        Dll_Display display;
        display.CartelInicio(QStringLiteral("Cargando"), false);
        // Starts true to prove that CartelMostrar writes false when there is no cancel, rather
        // than leaving the flag as it was.
        bool cancelado = true;
        display.CartelMostrar(cancelado, QStringLiteral("uno"), QStringLiteral("dos"),
                              QStringLiteral("tres"));
        QCOMPARE(cancelado, false);

        display.CartelMostrar(cancelado, l1, l2, l3);
        QCOMPARE((QStringList{line(display, 0), line(display, 1), line(display, 2)}), expected);
    }

    void cancelIsSeenByNextMostrarUntilClosed()
    {
        Dll_Display display;
        display.CartelInicio(QStringLiteral("Cargando"), true);
        QVERIFY(!mostrar(display));

        // After the click the button reads Abortado and every later CartelMostrar reports cancel;
        // only closing and reopening brings back &Cancelar and a clear flag.
        QTest::mouseClick(cancelButton(display), Qt::LeftButton);
        QCOMPARE(cancelButton(display)->text(), QStringLiteral("Abortado"));
        QVERIFY(mostrar(display));
        QVERIFY(mostrar(display));

        display.CartelCerrar();
        display.CartelInicio(QStringLiteral("Cargando"), true);
        QCOMPARE(cancelButton(display)->text(), QStringLiteral("&Cancelar"));
        QVERIFY(!mostrar(display));
    }

    void mostrarProcessesPendingEvents()
    {
        Dll_Display display;
        display.CartelInicio(QStringLiteral("Cargando"), true);
        // A click still waiting in the queue is handled inside the call and seen by the next one.
        QMetaObject::invokeMethod(cancelButton(display), "click", Qt::QueuedConnection);
        // The queued click is delivered while this call runs but is not reflected in its result;
        // only the next call reports it.
        QVERIFY(!mostrar(display));
        QVERIFY(mostrar(display));
    }

    void hiddenCancelLeavesBannerRunning()
    {
        Dll_Display display;
        display.CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
        QVERIFY(cancelButton(display)->isHidden());
        QVERIFY(!mostrar(display));
    }

    void closeIsHarmlessAndReopenIsFresh()
    {
        Dll_Display display;
        // Closing with no banner open, and closing twice, must be harmless.
        display.CartelCerrar();
        display.CartelInicio(QStringLiteral("Cargando"), false);
        bool cancelado = false;
        display.CartelMostrar(cancelado, QStringLiteral("Iniciando Aplicacion"));
        display.CartelCerrar();
        QVERIFY(!display.ventana());
        display.CartelCerrar();
        QVERIFY(!display.ventana());

        display.CartelInicio(QStringLiteral("Otra"), false);
        // A reopened banner starts with empty lines and the new title, not the earlier text.
        QCOMPARE(line(display, 0), QString());
        QCOMPARE(display.ventana()->windowTitle(), QStringLiteral("Otra"));
    }

    void mostrarOnClosedBannerCreatesHiddenWindow()
    {
        Dll_Display display;
        bool cancelado = true;
        // With no banner open, CartelMostrar creates a hidden window, still sets the line and
        // clears the flag.
        display.CartelMostrar(cancelado, QStringLiteral("Leyendo"));
        QVERIFY(display.ventana());
        QVERIFY(!display.ventana()->isVisible());
        QCOMPARE(line(display, 0), QStringLiteral("Leyendo"));
        QCOMPARE(cancelado, false);
    }

    void framesRunOneToTwelve()
    {
        Lbf_CtrlDisplay window;
        // The window's own Timer1 beats every 100 ms. Calling the slot directly here makes the
        // sequence exact: 1 before any beat, still 1 after the first, then 2 to 12, then back to
        // 1.
        QCOMPARE(window.findChild<QTimer *>(QStringLiteral("Timer1"))->interval(), 100);
        QCOMPARE(window.cuadroActual(), 1);
        QList<int> seen;
        for (int i = 0; i < 14; ++i) {
            window.Timer1_Timer();
            seen << window.cuadroActual();
        }
        QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2}));
    }

    void animationAdvancesWhileCallerCallsMostrar()
    {
        Dll_Display display;
        display.CartelInicio(QStringLiteral("Cargando"), false);
        const int first = display.ventana()->cuadroActual();
        // Only CartelMostrar lets events run here, as in a long step; the deadline only ends a broken run.
        QElapsedTimer deadline;
        deadline.start();
        // Each pass gives the 100 ms Timer1 a chance to fire inside CartelMostrar; the loop ends
        // when the frame changes or after 10 seconds.
        while (display.ventana()->cuadroActual() == first && deadline.elapsed() < 10000)
            mostrar(display);
        QVERIFY(display.ventana()->cuadroActual() != first);
    }

    void siempreVisibleAppliesToOpenAndLaterBanners()
    {
        Dll_Display display;
        display.CartelInicio(QStringLiteral("Cargando"), false);
        QVERIFY(!display.ventana()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Changing window flags hides a Qt widget, so the check below shows that the banner is
        // shown again after the flag is set.
        display.setSiempre_Visible(true);
        QVERIFY(display.ventana()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(display.ventana()->isVisible());
        display.CartelCerrar();
        display.CartelInicio(QStringLiteral("Cargando"), false);
        // The setting is kept by Dll_Display, so a banner opened after the old one is closed gets
        // it too.
        QVERIFY(display.ventana()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
};

QTEST_MAIN(TestDllDisplay)
#include "tst_dll_display.moc"
