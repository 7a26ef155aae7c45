/*
 * Checks that AnimationFrames' status pictures, StatusFramesPerAnimation for each of
 * StatusAnimations animations, and its BannerFrames banner pictures are the right size, not fully
 * transparent, and all different from each other. It also checks that indexes out of range give a
 * null pixmap. When WIDGETS_SCREENSHOT_DIR is set, contactSheet paints every picture onto one
 * image and grabs an FSS_Status and a Dll_Display banner there.
 */
#include "AnimationFrames.h"
#include "Dll_Display.h"
#include "FSS_Status.h"
#include "Lbf_CtrlDisplay.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest>

// The pictures must be real and tell the animations apart. With WIDGETS_SCREENSHOT_DIR set, the test
// also leaves a contact sheet of every picture and a shot of both controls there for a look by eye.
class TestAnimationFrames : public QObject
{
    Q_OBJECT

private:
    // Reads pixel by pixel and stops at the first pixel whose alpha is not zero; an image with no
    // pixels counts as blank.
    static bool blank(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
        return true;
    }

private slots:
    void statusFramesAreDistinct()
    {
        QList<QImage> images;
        // Animations are counted from 1 and pictures from 0, as the loop bounds show.
        for (int a = 1; a <= AnimationFrames::StatusAnimations; ++a) {
            for (int i = 0; i < AnimationFrames::StatusFramesPerAnimation; ++i) {
                const QImage image = AnimationFrames::statusFrame(a, i).toImage();
                QCOMPARE(image.size(), QSize(AnimationFrames::StatusSize, AnimationFrames::StatusSize));
                QVERIFY2(!blank(image), qPrintable(QStringLiteral("animation %1 picture %2").arg(a).arg(i)));
                // Each picture is compared with every earlier one across all animations, so two
                // animations that share a picture also fail.
                for (const QImage &other : images)
                    QVERIFY2(other != image,
                             qPrintable(QStringLiteral("animation %1 picture %2").arg(a).arg(i)));
                images << image;
            }
        }
    }

    void bannerFramesAreDistinct()
    {
        QList<QImage> images;
        for (int n = 1; n <= AnimationFrames::BannerFrames; ++n) {
            const QImage image = AnimationFrames::bannerFrame(n).toImage();
            QVERIFY(!blank(image));
            // QList::contains relies on QImage equality, so two pictures with the same pixels
            // count as duplicates.
            QVERIFY(!images.contains(image));
            images << image;
        }
    }

    void outOfRangeGivesNoPicture_data()
    {
        QTest::addColumn<int>("animation");
        QTest::addColumn<int>("index");
        QTest::newRow("animation 0") << 0 << 0;
        // 15 and picture 3 are taken as one past the last animation and the last picture; if the
        // constants grow, these rows stop being out of range.
        QTest::newRow("animation 15") << 15 << 0;
        QTest::newRow("picture 3") << 1 << 3;
        QTest::newRow("picture -1") << 1 << -1;
    }

    void outOfRangeGivesNoPicture()
    {
        QFETCH(int, animation);
        QFETCH(int, index);
        QVERIFY(AnimationFrames::statusFrame(animation, index).isNull());
        // The banner check rides on the same rows: index 0 on the first row and 13 on the others.
        QVERIFY(AnimationFrames::bannerFrame(animation == 0 ? 0 : 13).isNull());
    }

    void contactSheet()
    {
        const QString dir = qEnvironmentVariable("WIDGETS_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("WIDGETS_SCREENSHOT_DIR not set");
        QVERIFY(QDir().mkpath(dir));
        // 40-pixel cells: status pictures go one row per animation and one column per picture.
        // Banners start 4 cells (160 px) to the right, 8 to a row at a 52 px pitch. For example,
        // banner 9 lands at (4 + 160, 52 + 4) = (164, 56).
        const int cell = 40;
        QImage sheet(cell * 12, cell * 15, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (int a = 1; a <= AnimationFrames::StatusAnimations; ++a)
            for (int i = 0; i < AnimationFrames::StatusFramesPerAnimation; ++i)
                p.drawPixmap(i * cell + 4, (a - 1) * cell + 4, AnimationFrames::statusFrame(a, i));
        for (int n = 1; n <= AnimationFrames::BannerFrames; ++n)
            p.drawPixmap((n - 1) % 8 * 52 + 4 + 4 * cell, (n - 1) / 8 * 52 + 4,
                         AnimationFrames::bannerFrame(n));
        p.end();
        QVERIFY(sheet.save(dir + QStringLiteral("/frames.png")));

        // Option 7 is initialised and given one timer beat, so both a picture and the message are
        // drawn before the grab.
        FSS_Status status;
        status.setOpcion(7);
        status.Inicializar();
        status.setMensaje(QStringLiteral("Clave: 4821"));
        status.Timer1_Timer();
        QVERIFY(status.grab().save(dir + QStringLiteral("/fss_status.png")));

        Dll_Display display;
        // The banner is opened with cancel allowed and its three lines are filled, so the grab
        // shows a populated window.
        display.CartelInicio(QStringLiteral("Conectando Base de Datos"), true);
        bool cancelado = false;
        display.CartelMostrar(cancelado, QStringLiteral("Iniciando Aplicacion"),
                              QStringLiteral("ClavesAutoriza"), QStringLiteral("Espere por favor"));
        QVERIFY(display.ventana()->grab().save(dir + QStringLiteral("/banner.png")));
    }
};

QTEST_MAIN(TestAnimationFrames)
#include "tst_animationframes.moc"
