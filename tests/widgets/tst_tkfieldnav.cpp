/*
 * Tests TkFieldNav's helpers on a real, shown window. Its three line edits carry a data field name
 * under DataFieldProperty, a disabled edit sits between the second and third, and a button comes
 * last. The tests cover which keys count as confirm keys, how MoveFocusByKey moves focus and
 * clears the key it used, which characters FilterKeyPress swallows, and how FindFieldIndex matches
 * a data field name without regard to case.
 */
#include "TkFieldNav.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Field navigation driven on real line edits offscreen.
class TestTkFieldNav : public QObject
{
    Q_OBJECT

private:
    // Layout order: FECHADESDE, FECHAHASTA, the disabled edit, USUARIO, then the button. The
    // object names TxtFields0 to TxtFields2 are what the focus rows expect; the disabled edit has
    // neither a name nor a data field.
    struct Window
    {
        QWidget window;
        QList<QLineEdit *> TxtFields;
        QLineEdit *disabled = nullptr;
        QPushButton *button = nullptr;

        Window()
        {
            auto *layout = new QVBoxLayout(&window);
            const QStringList names{QStringLiteral("FECHADESDE"), QStringLiteral("FECHAHASTA"),
                                    QStringLiteral("USUARIO")};
            for (int i = 0; i < names.size(); ++i) {
                auto *field = new QLineEdit(&window);
                field->setObjectName(QStringLiteral("TxtFields%1").arg(i));
                // These are the names that FindFieldIndex searches.
                field->setProperty(TkFieldNav::DataFieldProperty, names[i]);
                layout->addWidget(field);
                TxtFields.append(field);
                if (i == 1) { // a disabled field between two others is skipped
                    disabled = new QLineEdit(&window);
                    disabled->setEnabled(false);
                    layout->addWidget(disabled);
                }
            }
            button = new QPushButton(QStringLiteral("Aceptar"), &window);
            layout->addWidget(button);
        }
    };

private slots:
    void confirmKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirms");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << true;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << true;
        QTest::newRow("Down") << int(Qt::Key_Down) << false;
        QTest::newRow("F5") << int(Qt::Key_F5) << false;
        QTest::newRow("letter") << int(Qt::Key_A) << false;
    }

    void confirmKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, confirms);
        // The key is passed by reference, and IsConfirmKey must not change it.
        int k = key;
        QCOMPARE(TkFieldNav::IsConfirmKey(k), confirms);
        QCOMPARE(k, key);
    }

    void keysMoveTheFocus_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focused");
        QTest::newRow("Return to next") << 0 << int(Qt::Key_Return) << "TxtFields1";
        QTest::newRow("Enter to next") << 0 << int(Qt::Key_Enter) << "TxtFields1";
        QTest::newRow("Tab to next") << 0 << int(Qt::Key_Tab) << "TxtFields1";
        // Down moves forward and Up moves back, even though arrows are not confirm keys; the
        // disabled edit is skipped in both directions.
        QTest::newRow("Down to next") << 0 << int(Qt::Key_Down) << "TxtFields1";
        QTest::newRow("disabled field skipped") << 1 << int(Qt::Key_Return) << "TxtFields2";
        QTest::newRow("Up to previous") << 2 << int(Qt::Key_Up) << "TxtFields1";
        QTest::newRow("Shift+Tab to previous") << 1 << int(Qt::Key_Backtab) << "TxtFields0";
        QTest::newRow("previous skips disabled") << 2 << int(Qt::Key_Backtab) << "TxtFields1";
    }

    void keysMoveTheFocus()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(QString, focused);
        Window w;
        w.window.show();
        w.window.activateWindow();
        // Keyboard focus only lands in an active window, and QTRY waits for focus events that
        // arrive later.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.TxtFields[start]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.TxtFields[start]);

        int k = key;
        TkFieldNav::MoveFocusByKey(k, w.TxtFields[start]);
        // A key that moves focus is cleared to 0, so the caller does not handle it again.
        QCOMPARE(k, 0);
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    void lastFieldGoesOnToTheButton()
    {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.TxtFields[2]->setFocus();
        int k = Qt::Key_Return;
        TkFieldNav::MoveFocusByKey(k, w.TxtFields[2]);
        // Moving on from the last field goes to the next widget in the window, here the button,
        // not back to the first field.
        QTRY_COMPARE(QApplication::focusWidget(), w.button);
    }

    void otherKeysLeaveFocusAndKeyAlone()
    {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.TxtFields[0]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.TxtFields[0]);
        int k = Qt::Key_F5;
        TkFieldNav::MoveFocusByKey(k, w.TxtFields[0]);
        // A key that is not a navigation key stays unchanged, and focus stays where it was.
        QCOMPARE(k, int(Qt::Key_F5));
        QCOMPARE(QApplication::focusWidget(), w.TxtFields[0]);
    }

    void filterKeyPress_data()
    {
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<QChar>("result");
        QTest::newRow("letter") << QChar(u'a') << QChar(u'a');
        QTest::newRow("digit") << QChar(u'7') << QChar(u'7');
        QTest::newRow("enye") << QChar(u'ñ') << QChar(u'ñ');
        QTest::newRow("slash of a date") << QChar(u'/') << QChar(u'/');
        QTest::newRow("backspace") << QChar(8) << QChar(8);
        // Carriage return and line feed become 0, so they never reach the edit as characters;
        // backspace passes through.
        QTest::newRow("Enter swallowed") << QChar(13) << QChar(0);
        QTest::newRow("line feed swallowed") << QChar(10) << QChar(0);
    }

    void filterKeyPress()
    {
        QFETCH(QChar, typed);
        QFETCH(QChar, result);
        QLineEdit field;
        QChar ch = typed;
        TkFieldNav::FilterKeyPress(&field, ch);
        QCOMPARE(ch, result);
    }

    void findFieldIndexByDataField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("as written") << "FECHADESDE" << 0;
        QTest::newRow("lower case") << "fechahasta" << 1;
        QTest::newRow("mixed case") << "Usuario" << 2;
        QTest::newRow("absent") << "PIN1" << -1;
        // An empty name matches no field.
        QTest::newRow("empty") << "" << -1;
    }

    void findFieldIndexByDataField()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        Window w;
        QCOMPARE(TkFieldNav::FindFieldIndex(name, w.TxtFields), index);
        // The QLineEdit list and the QWidget list must give the same index.
        QList<QWidget *> widgets(w.TxtFields.begin(), w.TxtFields.end());
        QCOMPARE(TkFieldNav::FindFieldIndex(name, widgets), index);
    }

    void findFieldIndexSkipsMissingElements()
    {
        QLineEdit pin;
        pin.setProperty(TkFieldNav::DataFieldProperty, QStringLiteral("PIN2"));
        // A null entry is skipped but still counts as a position, so PIN2 is found at index 1.
        const QList<QWidget *> fields{nullptr, &pin};
        QCOMPARE(TkFieldNav::FindFieldIndex(QStringLiteral("pin2"), fields), 1);
    }
};

QTEST_MAIN(TestTkFieldNav)
#include "tst_tkfieldnav.moc"
