/*
 * Drives FSS_Status by calling Timer1_Timer directly, then checks its getters, the lblMsn text,
 * and which pictures from imagen(animation, i) are not hidden. After setOpcion picks animation 1
 * to 14, Inicializar places that animation's pictures and shows picture 0. Each beat then shows
 * one picture, cycling 0, 1, 2, and copies Mensaje into the label. With gStop set, the picture
 * stays where it is, but the message still updates.
 */
#include "FSS_Status.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

// Drives the status control by its timer slot, one beat per call, and checks what a person would see.
class TestFssStatus : public QObject
{
    Q_OBJECT

private:
    // Index of the one picture of `animation` that is shown, -1 for none, -2 for several.
    static int shownPicture(const FSS_Status &status, int animation)
    {
        // The first visible picture sets its index, and any further one sets -2, which then
        // sticks. For example, with pictures 0 and 2 visible, shown goes 0, then -2.
        int shown = -1;
        for (int i = 0; i < FSS_Status::Cuadros; ++i) {
            if (!status.imagen(animation, i)->isHidden())
                shown = shown == -1 ? i : -2;
        }
        return shown;
    }

    static int shownPictureCount(const FSS_Status &status)
    {
        // Counts across all animations, so a picture left visible in another animation is caught
        // as well.
        int count = 0;
        for (int a = 1; a <= FSS_Status::Animaciones; ++a)
            for (int i = 0; i < FSS_Status::Cuadros; ++i)
                count += status.imagen(a, i)->isHidden() ? 0 : 1;
        return count;
    }

    static QString message(const FSS_Status &status)
    {
        return status.findChild<QLabel *>(QStringLiteral("lblMsn"))->text();
    }

private slots:
    void startsEmptyWithRunningTimer()
    {
        FSS_Status status;
        status.show();
        QCOMPARE(status.Opcion(), qint16(0));
        QCOMPARE(status.Mensaje(), QString());
        QCOMPARE(status.gStop(), false);
        // The label shows three dots before any message is given.
        QCOMPARE(message(status), QStringLiteral("..."));
        QCOMPARE(shownPictureCount(status), 0);
        auto *timer = status.findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        // The real timer beats every 1000 ms and runs from construction, with no call needed.
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(timer->isActive());
    }

    void inicializarPlacesAndShowsFirstPicture()
    {
        FSS_Status status;
        status.setOpcion(5);
        status.Inicializar();
        QCOMPARE(shownPicture(status, 5), 0);
        QCOMPARE(shownPictureCount(status), 1);
        // 1380/360 and 1260/105 twips at 15 twips a pixel.
        QCOMPARE(status.imagen(5, 0)->pos(), QPoint(92, 24));
        QCOMPARE(status.imagen(5, 1)->pos(), QPoint(92, 24));
        QCOMPARE(status.imagen(5, 2)->pos(), QPoint(84, 7));
        QCOMPARE(status.imagenActual(), qint16(0));
    }

    void picturesCycle_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::newRow("first") << 1;
        QTest::newRow("five") << 5;
        QTest::newRow("last") << 14;
    }

    void picturesCycle()
    {
        QFETCH(int, opcion);
        FSS_Status status;
        status.show();
        status.setOpcion(qint16(opcion));
        status.Inicializar();
        // The first beat after Inicializar still shows picture 0, then the cycle runs 1, 2, 0;
        // each step must show exactly one picture.
        const int expected[] = {0, 1, 2, 0, 1, 2, 0};
        for (int shown : expected) {
            status.Timer1_Timer();
            QCOMPARE(shownPicture(status, opcion), shown);
            QCOMPARE(shownPictureCount(status), 1);
        }
    }

    void stopFreezesPictureButMessageFollows()
    {
        FSS_Status status;
        status.setOpcion(5);
        status.Inicializar();
        status.setMensaje(QStringLiteral("Generando"));
        status.Timer1_Timer();
        status.Timer1_Timer();
        // Two beats after Inicializar show picture 1.
        QCOMPARE(shownPicture(status, 5), 1);
        QCOMPARE(message(status), QStringLiteral("Generando"));

        status.setGStop(true);
        status.setMensaje(QStringLiteral("Clave: 1234"));
        for (int i = 0; i < 4; ++i)
            status.Timer1_Timer();
        // Four stopped beats leave picture 1 in place while the new message is still shown.
        QCOMPARE(shownPicture(status, 5), 1);
        QCOMPARE(message(status), QStringLiteral("Clave: 1234"));

        // A restart continues with the picture after the one last shown.
        status.setGStop(false);
        status.Timer1_Timer();
        // The cycle resumes at 2 rather than starting again at 0.
        QCOMPARE(shownPicture(status, 5), 2);
    }

    void outOfRangeOpcionShowsOnlyMessage_data()
    {
        QTest::addColumn<int>("opcion");
        // 0, 15 and -1 fall outside 1 to 14, so no picture is ever shown, but the message still
        // follows.
        QTest::newRow("zero") << 0;
        QTest::newRow("fifteen") << 15;
        QTest::newRow("negative") << -1;
    }

    void outOfRangeOpcionShowsOnlyMessage()
    {
        QFETCH(int, opcion);
        FSS_Status status;
        status.setOpcion(qint16(opcion));
        status.Inicializar();
        status.setMensaje(QStringLiteral("Procesando"));
        for (int i = 0; i < 4; ++i)
            status.Timer1_Timer();
        QCOMPARE(shownPictureCount(status), 0);
        QCOMPARE(message(status), QStringLiteral("Procesando"));
    }

    void realTimerDrivesControl()
    {
        FSS_Status status;
        status.show();
        status.setOpcion(3);
        status.Inicializar();
        status.setMensaje(QStringLiteral("Esperando"));
        QTRY_COMPARE_WITH_TIMEOUT(message(status), QStringLiteral("Esperando"), 10000);
        // With the real 1000 ms timer, picture 1 appears after about two beats; the 10-second
        // limit only bounds a run that goes wrong.
        QTRY_COMPARE_WITH_TIMEOUT(shownPicture(status, 3), 1, 10000);
    }
};

QTEST_MAIN(TestFssStatus)
#include "tst_fss_status.moc"
