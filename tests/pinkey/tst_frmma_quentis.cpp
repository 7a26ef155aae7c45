/*
 * Drives the PIN key window offscreen against one shared connection. initTestCase builds a
 * temporary SQLite file holding three users in TA_USUARIOS, points both environment folders at it
 * and opens one DB_Dll, and every test's window reads from that connection. Each test builds a
 * window, types into the two PIN boxes found by object name, presses the generate button and reads
 * the label inside the status control. A Probe hooked in through setPausa records what the status
 * shows while the key is being made. The scripted operator records each message box: init clears
 * it, cleanup fails on any unexpected one, and tests that expect a message clear it themselves.
 */
#include "DB_Dll.h"
#include "FSS_Status.h"
#include "ScriptedOperator.h"
#include "frmMa_Quentis.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

#include <memory>

// The PIN key window driven offscreen against a small SQLite database with the suite's users.
class TestFrmMaQuentis : public QObject
{
    Q_OBJECT

private:
    // Holds the database file and serves as the program folder; it lives as long as the test
    // object, so the file outlives every test.
    QTemporaryDir m_dir;
    // Passed to both the connection and every window, so one record of shown messages covers them
    // all.
    ScriptedOperator m_operator;
    // Created in initTestCase only after the database file exists.
    std::unique_ptr<DB_Dll> m_db;

    // The file is created as this name plus ".db", and the connection is given the bare name, so
    // both uses must stay in step.
    static constexpr const char *DbName = "pines";

    // Writes the users table through raw sqlite3 so the window's lookup sees a known set:
    // SUPERVISOR as 15, D'ANGELO (quote doubled in the SQL) as 7 and OTRO as 3.
    void createDatabase()
    {
        const QByteArray path =
            QDir(m_dir.path()).filePath(QLatin1String(DbName) + QStringLiteral(".db")).toUtf8();
        sqlite3 *db = nullptr;
        // On failure QCOMPARE and QVERIFY2 return from this helper only; QTest still records the
        // failure against initTestCase.
        QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
        const char *script =
            "CREATE TABLE TA_USUARIOS (ID INTEGER, NOMBRE VARCHAR(50), Administrador INTEGER);"
            "INSERT INTO TA_USUARIOS VALUES (15, 'SUPERVISOR', 1);"
            "INSERT INTO TA_USUARIOS VALUES (7, 'D''ANGELO', 0);"
            "INSERT INTO TA_USUARIOS VALUES (3, 'OTRO', 0);";
        char *error = nullptr;
        const int rc = sqlite3_exec(db, script, nullptr, nullptr, &error);
        // The error text is copied before sqlite3_free releases it, and the database is closed
        // before the check, so a failure leaves no handle open.
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(message));
    }

    // Index 0 is the PIN1 box and index 1 the PIN2 box, as windowLoad confirms through their
    // DataField property.
    QLineEdit *field(QWidget &w, int index)
    {
        return w.findChild<QLineEdit *>(QStringLiteral("TxtFields_%1").arg(index));
    }
    QPushButton *button(QWidget &w, const char *name)
    {
        return w.findChild<QPushButton *>(QLatin1String(name));
    }
    FSS_Status *status(QWidget &w) { return w.findChild<FSS_Status *>(QStringLiteral("FSS_Status1")); }
    QString statusText(QWidget &w)
    {
        // Reads the label rather than Mensaje(), so it also sees the transient "Generando Clave
        // ..." text shown while the key is being made.
        return status(w)->findChild<QLabel *>(QStringLiteral("lblMsn"))->text();
    }

    // A window whose pause records what the status control shows while the key is being made.
    struct Probe
    {
        // Counts how often the window paused; several tests require exactly one pause per accepted
        // press.
        int pauses = 0;
        QString textDuringPause;
        // Starts true, so if the pause never runs the check that the control was busy during it
        // fails.
        bool stopDuringPause = true;
    };
    void probePause(frmMa_Quentis &w, Probe &probe)
    {
        // The lambda holds the window and probe by reference, so the probe must outlive every
        // press on w; each test keeps both in the same scope.
        w.setPausa([this, &w, &probe] {
            ++probe.pauses;
            probe.textDuringPause = statusText(w);
            probe.stopDuringPause = status(w)->gStop();
        });
    }

    void typePins(frmMa_Quentis &w, const QString &pin1, const QString &pin2)
    {
        // Typing goes through key events, so the boxes' four-character limit and edit handling
        // apply as they would for a user.
        QTest::keyClicks(field(w, 0), pin1);
        QTest::keyClicks(field(w, 1), pin2);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Both folders point at the temporary directory, so nothing is read or written outside it.
        qputenv("CLAVESAUTORIZA_HOME", m_dir.path().toUtf8());
        qputenv("CLAVESAUTORIZA_DATA", m_dir.path().toUtf8());
        createDatabase();

        m_db = std::make_unique<DB_Dll>(m_operator);
        m_db->setProgramFolder(m_dir.path() + QLatin1Char('/'));
        m_db->gServidor = QStringLiteral("SQLITE");
        m_db->gDBName = QLatin1String(DbName);
        m_db->gUsuario = QStringLiteral("SUPERVISOR");
        m_db->OpenServerADODB();
        QVERIFY(m_db->gOpenFlag);
        // Opening must show no message at all.
        QCOMPARE(m_operator.shown().size(), 0);
    }

    void init() { m_operator.clear(); }

    void cleanup() { QCOMPARE(m_operator.unexpected(), 0); }

    // The window reads the user's ID when it is built: SUPERVISOR gives "15" before the window is
    // shown.
    void windowLoad()
    {
        frmMa_Quentis w(*m_db, QStringLiteral("SUPERVISOR"), m_operator);
        QCOMPARE(w.windowTitle(), QStringLiteral("Generador de Claves - PIN"));
        QCOMPARE(button(w, "cmdFields_0")->text(), QStringLiteral("GENERAR CLAVE"));
        QCOMPARE(button(w, "CmdSalir")->text(), QStringLiteral("SALIR"));
        QCOMPARE(field(w, 0)->property("DataField").toString(), QStringLiteral("PIN1"));
        QCOMPARE(field(w, 1)->property("DataField").toString(), QStringLiteral("PIN2"));
        QCOMPARE(status(w)->Opcion(), qint16(5));
        QVERIFY(status(w)->gStop());
        QCOMPARE(w.userId(), QStringLiteral("15"));
    }

    // The shown text is "Clave: ", a two-digit index, the user's ID, then the PIN key; with index
    // "00" and ID "15" the front is "0015", and 1234/5678 gives "3617-1233".
    void generatesTheKey_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("pin1");
        QTest::addColumn<QString>("pin2");
        QTest::addColumn<QString>("shown");
        // Keys worked out in tst_pinkey.cpp.
        QTest::newRow("ordinary") << "SUPERVISOR"
                                  << "1234"
                                  << "5678"
                                  << "Clave: 0015-3617-1233";
        // "12" is padded to "0012" and "7" to "0007", giving 2051 and 2066 instead of the unpadded
        // 1261 and 5061.
        QTest::newRow("short PINs padded") << "SUPERVISOR"
                                           << "12"
                                           << "7"
                                           << "Clave: 0015-2066-2051";
        // The letter counts as 0, so that position takes the seed's digit: "1A34" gives 1033.
        QTest::newRow("letters go through") << "SUPERVISOR"
                                            << "1A34"
                                            << "5678"
                                            << "Clave: 0015-3617-1033";
        QTest::newRow("PINs equal to the seed") << "SUPERVISOR"
                                                << "2061"
                                                << "2061"
                                                << "Clave: 0015-0000-0000";
        // The quote in the name still finds ID 7, so the front is "00" plus "7", that is "007".
        QTest::newRow("name with a quote") << "D'ANGELO"
                                           << "1234"
                                           << "5678"
                                           << "Clave: 007-3617-1233";
        // The trailing blank still matches OTRO, giving ID 3 and "003".
        QTest::newRow("name compared trimmed") << "OTRO "
                                               << "1234"
                                               << "5678"
                                               << "Clave: 003-3617-1233";
        // With no matching row the ID is empty, leaving only "00" in front.
        QTest::newRow("user missing from TA_USUARIOS") << "NADIE"
                                                       << "1234"
                                                       << "5678"
                                                       << "Clave: 00-3617-1233";
    }

    // The pause runs exactly once, after the status switches to the working text and while the
    // control is busy; the key appears afterwards and the control is idle again.
    void generatesTheKey()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, pin1);
        QFETCH(QString, pin2);
        QFETCH(QString, shown);

        frmMa_Quentis w(*m_db, usuario, m_operator);
        Probe probe;
        probePause(w, probe);
        w.show();
        typePins(w, pin1, pin2);
        QTest::mouseClick(button(w, "cmdFields_0"), Qt::LeftButton);

        QCOMPARE(probe.pauses, 1);
        QCOMPARE(probe.textDuringPause, QStringLiteral("Generando Clave ..."));
        QVERIFY(!probe.stopDuringPause);
        // Polls, since the final text may be set after the click returns.
        QTRY_COMPARE(statusText(w), shown);
        QCOMPARE(status(w)->Mensaje(), shown);
        QVERIFY(status(w)->gStop());
        // A successful key shows no message box.
        QCOMPARE(m_operator.shown().size(), 0);
    }

    // A PIN made only of blanks is refused like an empty one, even though the key formula itself
    // would treat blanks as zeros.
    void emptyPinRefused_data()
    {
        QTest::addColumn<QString>("pin1");
        QTest::addColumn<QString>("pin2");
        QTest::newRow("PIN1 empty") << ""
                                    << "1234";
        QTest::newRow("PIN2 empty") << "1234"
                                    << "";
        QTest::newRow("both empty") << ""
                                    << "";
        QTest::newRow("PIN1 blanks") << "    "
                                     << "1234";
        QTest::newRow("PIN2 one blank") << "1234"
                                        << " ";
    }

    // The refusal comes before any work: one information box with only OK, no pause, the status
    // text unchanged and the control still idle.
    void emptyPinRefused()
    {
        QFETCH(QString, pin1);
        QFETCH(QString, pin2);

        frmMa_Quentis w(*m_db, QStringLiteral("SUPERVISOR"), m_operator);
        Probe probe;
        probePause(w, probe);
        w.show();
        typePins(w, pin1, pin2);
        const QString before = statusText(w);
        QTest::mouseClick(button(w, "cmdFields_0"), Qt::LeftButton);

        QCOMPARE(m_operator.shown().size(), 1);
        QCOMPARE(m_operator.last().kind, QStringLiteral("message"));
        QCOMPARE(m_operator.last().text, QStringLiteral("El PIN ingresado es incorrecto."));
        QCOMPARE(m_operator.last().title, QStringLiteral("Aviso al Usuario"));
        QCOMPARE(m_operator.last().icon(), int(MsgBox::Information));
        QCOMPARE(m_operator.last().buttonSet(), int(MsgBox::OkOnly));
        QCOMPARE(probe.pauses, 0);
        QCOMPARE(statusText(w), before);
        QVERIFY(status(w)->gStop());
        m_operator.clear(); // the OK answer was expected
    }

    // A key on screen always belongs to the PINs on screen: any change to a PIN takes it away,
    // whether it was shown already, is being made, or a refused PIN follows.
    void changedPinTakesTheKeyAway_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("duringPause");
        // Each row first shows the key for 1234/5678, then changes one box.
        QTest::newRow("PIN1 edited") << 0 << "9" << false;
        QTest::newRow("PIN2 edited") << 1 << "9" << false;
        // An empty typed text leaves the box cleared; pressing generate afterwards must be refused
        // without bringing the old key back.
        QTest::newRow("PIN2 emptied, then refused") << 1 << "" << false;
        QTest::newRow("PIN1 edited while the key is made") << 0 << "9" << true;
    }

    void changedPinTakesTheKeyAway()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(bool, duringPause);

        frmMa_Quentis w(*m_db, QStringLiteral("SUPERVISOR"), m_operator);
        // The first key is made with an empty pause; only the during-pause row installs the edit
        // as the pause later.
        w.setPausa({});
        w.show();
        typePins(w, QStringLiteral("1234"), QStringLiteral("5678"));
        QTest::mouseClick(button(w, "cmdFields_0"), Qt::LeftButton);
        QTRY_COMPARE(statusText(w), QStringLiteral("Clave: 0015-3617-1233"));

        // selectAll then Backspace clears the box first, so the typed text replaces the PIN
        // instead of being appended and cut off by the four-character limit.
        auto edit = [&] {
            QLineEdit *box = this->field(w, field);
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, typed);
        };
        // In this row the edit runs inside the second generation, while the working text is shown,
        // so the key that press would produce must not end up on screen.
        if (duringPause) {
            w.setPausa(edit);
            QTest::mouseClick(button(w, "cmdFields_0"), Qt::LeftButton);
        } else {
            edit();
        }
        // Both the label and the control's stored message must lose the key.
        QVERIFY(!statusText(w).contains(QStringLiteral("Clave")));
        QVERIFY(status(w)->Mensaje().isEmpty());
        if (typed.isEmpty()) {
            QTest::mouseClick(button(w, "cmdFields_0"), Qt::LeftButton);
            QCOMPARE(m_operator.last().text, QStringLiteral("El PIN ingresado es incorrecto."));
            QVERIFY(!statusText(w).contains(QStringLiteral("Clave")));
            m_operator.clear();
        }
    }

    // Extra characters are dropped, so a key is never built from more than four characters per
    // PIN.
    void pinBoxesTakeFourCharacters()
    {
        frmMa_Quentis w(*m_db, QStringLiteral("SUPERVISOR"), m_operator);
        w.show();
        QTest::keyClicks(field(w, 0), QStringLiteral("123456"));
        QTest::keyClicks(field(w, 1), QStringLiteral("ABCDE"));
        QCOMPARE(field(w, 0)->text(), QStringLiteral("1234"));
        QCOMPARE(field(w, 1)->text(), QStringLiteral("ABCD"));
    }

    void enterMovesOnWithoutGenerating_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void enterMovesOnWithoutGenerating()
    {
        QFETCH(int, key);
        frmMa_Quentis w(*m_db, QStringLiteral("SUPERVISOR"), m_operator);
        Probe probe;
        probePause(w, probe);
        w.show();
        // The window must be active for the focus moves below to happen; QTRY waits for focus,
        // which arrives through events.
        QApplication::setActiveWindow(&w);
        QTRY_VERIFY(field(w, 0)->hasFocus());

        QTest::keyClicks(field(w, 0), QStringLiteral("1234"));
        // Enter keeps the typed text and moves focus to the next box.
        QTest::keyClick(field(w, 0), Qt::Key(key));
        QCOMPARE(field(w, 0)->text(), QStringLiteral("1234"));
        QTRY_VERIFY(field(w, 1)->hasFocus());

        // Enter in the last box, with both PINs typed, still generates nothing.
        QTest::keyClicks(field(w, 1), QStringLiteral("5678"));
        QTest::keyClick(field(w, 1), Qt::Key(key));
        QCOMPARE(field(w, 1)->text(), QStringLiteral("5678"));
        QTRY_VERIFY(button(w, "cmdFields_0")->hasFocus());
        // No pause means Enter in the last box moved focus to the button without generating.
        QCOMPARE(probe.pauses, 0);
        QVERIFY(!statusText(w).startsWith(QStringLiteral("Clave")));
        QCOMPARE(m_operator.shown().size(), 0);

        // On the button itself Enter presses it.
        QTest::keyClick(button(w, "cmdFields_0"), Qt::Key(key));
        // Enter on the focused button generates exactly once.
        QCOMPARE(probe.pauses, 1);
        QTRY_COMPARE(statusText(w), QStringLiteral("Clave: 0015-3617-1233"));
    }

    // No setPausa here, so the window's own pause runs. The zero-delay timer can fire during the
    // click only if that pause handles events, which extraClicks reaching 1 right after the click
    // shows.
    void pauseKeepsTheWindowResponsive()
    {
        // The real pause: events posted before the click are handled while it lasts.
        frmMa_Quentis w(*m_db, QStringLiteral("SUPERVISOR"), m_operator);
        w.show();
        typePins(w, QStringLiteral("1234"), QStringLiteral("5678"));
        QString seenDuringPause;
        int extraClicks = 0;
        // The timer is parented to the window, so it cannot fire after the window is gone.
        QTimer::singleShot(0, &w, [&] {
            seenDuringPause = statusText(w);
            // A second press while the key is being made is ignored.
            QTest::mouseClick(button(w, "cmdFields_0"), Qt::LeftButton);
            ++extraClicks;
        });
        QTest::mouseClick(button(w, "cmdFields_0"), Qt::LeftButton);
        QCOMPARE(extraClicks, 1);
        QCOMPARE(seenDuringPause, QStringLiteral("Generando Clave ..."));
        // One key is shown, even though the button was pressed twice.
        QTRY_COMPARE(statusText(w), QStringLiteral("Clave: 0015-3617-1233"));
        QCOMPARE(m_operator.shown().size(), 0);
    }

    // Mostrar runs the window modally and returns only when it closes, so a zero-delay timer
    // queued before each call drives the window, finding it as the active modal widget.
    void eachOpeningStartsFresh()
    {
        QStringList onOpening;
        QStringList afterGenerating;
        auto driveOpenWindow = [&] {
            auto *w = qobject_cast<frmMa_Quentis *>(QApplication::activeModalWidget());
            if (!w)
                return; // Mostrar would then wait forever; the count below reports it first
            // The two boxes and the status text are joined with '|' as the window first appears,
            // so one string compares both openings.
            onOpening << field(*w, 0)->text() + QLatin1Char('|') + field(*w, 1)->text() + QLatin1Char('|') +
                             statusText(*w);
            w->setPausa({});
            typePins(*w, QStringLiteral("1234"), QStringLiteral("5678"));
            QTest::mouseClick(button(*w, "cmdFields_0"), Qt::LeftButton);
            afterGenerating << statusText(*w);
            // Leaving through CmdSalir makes Mostrar return Rejected.
            QTest::mouseClick(button(*w, "CmdSalir"), Qt::LeftButton);
        };
        for (int opening = 0; opening < 2; ++opening) {
            QTimer::singleShot(0, this, driveOpenWindow);
            QCOMPARE(frmMa_Quentis::Mostrar(*m_db, QStringLiteral("SUPERVISOR"), m_operator),
                     int(QDialog::Rejected));
        }
        QCOMPARE(onOpening.size(), 2);
        QCOMPARE(onOpening[0], onOpening[1]);
        // A leading "||" means both PIN boxes opened empty.
        QVERIFY(onOpening[1].startsWith(QStringLiteral("||")));
        QVERIFY(!onOpening[1].contains(QStringLiteral("Clave")));
        QCOMPARE(afterGenerating, QStringList(2, QStringLiteral("Clave: 0015-3617-1233")));
        // After both openings no window of this class remains among the top-level widgets.
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmMa_Quentis *>(top));
    }
};

QTEST_MAIN(TestFrmMaQuentis)
#include "tst_frmma_quentis.moc"
