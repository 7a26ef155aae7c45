#include "LookupButtonBar.h"

#include <QPushButton>
#include <QTest>

// Where the lookup list's bottom buttons go as the window is resized.
class TestLookupButtonBar : public QObject
{
    Q_OBJECT

    // One pixel a twip keeps the expected places readable: margins 100 left, 150 right.
    static constexpr double PerTwip = 1.0;

private slots:
    void places_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("nuevaShown");
        QTest::addColumn<int>("aceptarLeft");
        QTest::addColumn<int>("aceptarWidth");
        QTest::addColumn<int>("cancelarLeft");
        QTest::addColumn<int>("cancelarWidth");
        QTest::addColumn<int>("nuevaLeft");
        // Aceptar 200 wide, Cancelar 180, Nueva Busqueda 300.
        QTest::newRow("search: Cancelar centred, Nueva at the right")
            << 2000 << true << 100 << 200 << 910 << 180 << 1550;
        QTest::newRow("search, narrow window: same rules") << 900 << true << 100 << 200 << 360 << 180 << 450;
        QTest::newRow("picker: Cancelar takes Nueva's place")
            << 2000 << false << 100 << 200 << 1670 << 180 << -1;
        QTest::newRow("picker just wide enough") << 780 << false << 100 << 200 << 450 << 180 << -1;
        QTest::newRow("picker too narrow: both at half of Aceptar")
            << 779 << false << 100 << 100 << 529 << 100 << -1;
    }

    void places()
    {
        QFETCH(int, width);
        QFETCH(bool, nuevaShown);
        QFETCH(int, aceptarLeft);
        QFETCH(int, aceptarWidth);
        QFETCH(int, cancelarLeft);
        QFETCH(int, cancelarWidth);
        QFETCH(int, nuevaLeft);
        const auto p = LookupButtonBar::place(width, 40, QSize(200, 24), QSize(150, 24), QSize(180, 24),
                                              QSize(300, 24), false, nuevaShown, PerTwip);
        QCOMPARE(p.aceptar.left(), aceptarLeft);
        QCOMPARE(p.aceptar.width(), aceptarWidth);
        QCOMPARE(p.cancelar.left(), cancelarLeft);
        QCOMPARE(p.cancelar.width(), cancelarWidth);
        if (nuevaLeft >= 0)
            QCOMPARE(p.nueva.left(), nuevaLeft);
        QCOMPARE(p.aceptar.top(), 8); // centred in the bar's height
    }

    // The bar places its real buttons on every resize and when a button is hidden; narrowing is
    // computed from the natural width each time, so resizing back and forth does not shrink it.
    void barFollowsResizesAndHiddenButtons()
    {
        QWidget window;
        auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"));
        auto *marcar = new QPushButton(QStringLiteral("&Marcar"));
        auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"));
        auto *nueva = new QPushButton(QStringLiteral("&Nueva Busqueda"));
        marcar->hide();
        auto *bar = new LookupButtonBar(aceptar, marcar, cancelar, nueva, &window);
        bar->resize(1000, bar->sizeHint().height());
        window.show();
        QVERIFY(aceptar->geometry().left() < cancelar->geometry().left());
        QVERIFY(cancelar->geometry().right() < nueva->geometry().left());
        QVERIFY(nueva->geometry().right() < 1000);
        QVERIFY(qAbs(cancelar->geometry().center().x() - 500) <= 1);

        nueva->hide();
        QVERIFY(cancelar->geometry().right() < 1000);
        QVERIFY(cancelar->geometry().left() > 500); // at the right now
        const int natural = aceptar->sizeHint().width();
        bar->resize(60, bar->height());
        QCOMPARE(aceptar->width(), natural / 2);
        bar->resize(50, bar->height());
        QCOMPARE(aceptar->width(), natural / 2);
        bar->resize(1000, bar->height());
        QCOMPARE(aceptar->width(), natural);
    }
};

QTEST_MAIN(TestLookupButtonBar)
#include "tst_lookupbuttonbar.moc"
