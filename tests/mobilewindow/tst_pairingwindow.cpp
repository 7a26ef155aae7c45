/*
 * Checks PairingWindow's widgets over a demo database. These are the QR image and the link,
 * fingerprint and expiry labels built from the published announcement, the new-code button, the
 * state with no service published, and revoking a listed device. ScriptedOperator answers the
 * revoke confirmation. Widgets are found by object name through child, and each slot builds its
 * own PairingCodes and DeviceRegistry on the one connection.
 */
#include "DeviceRegistry.h"
#include "MobileFixture.h"
#include "PairingWindow.h"
#include "ScriptedOperator.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace MobileFixture;

// The window that pairs phones: a code that works once for the supervisor, shown with the service's
// address and fingerprint, and the devices it revokes.
class TestPairingWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    ScriptedOperator op;
    std::unique_ptr<DB_Dll> db;

    // Q_ASSERT stops a debug build if a widget was renamed; in a release build a missing child
    // comes back null.
    template <typename T> static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        Q_ASSERT(c);
        return c;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        qputenv("CLAVESAUTORIZA_HOME", dir.path().toUtf8());
        qputenv("CLAVESAUTORIZA_DATA", dir.path().toUtf8());
        QCOMPARE(makeDemo({dir.path()}), QString());
        db = openDemo(op);
        QVERIFY(db->gOpenFlag);
        QCOMPARE(MobileSchema::ensure(*db), QString());
    }

    void codeForTheSupervisor()
    {
        QCOMPARE(ServiceAnnouncement::publish(*db, QStringLiteral("https://192.168.0.5:8443"),
                                              QStringLiteral("AB:CD")),
                 QString());
        PairingCodes codes(*db);
        DeviceRegistry devices(*db);
        // The link and fingerprint come from what publish stored, read back from the database.
        PairingWindow w(codes, devices, ServiceAnnouncement::read(*db), QStringLiteral("JEFE"), op);
        w.show();
        const QString code = w.code();
        QVERIFY(!code.isEmpty());
        QVERIFY(!child<QLabel>(&w, "LblQr")->pixmap().isNull());
        // The link is the published address followed by /emparejar#codigo= and the shown code.
        QCOMPARE(child<QLabel>(&w, "LblEnlace")->text(),
                 QStringLiteral("https://192.168.0.5:8443/emparejar#codigo=") + code);
        QVERIFY(child<QLabel>(&w, "LblHuella")->text().endsWith(QLatin1String("AB:CD")));
        QCOMPARE(child<QLabel>(&w, "LblVence")->text(), QStringLiteral("Vence en 2:00"));
        // A new code replaces the shown one; the code shown binds a phone to the supervisor, once.
        QTest::mouseClick(child<QPushButton>(&w, "CmdNuevoCodigo"), Qt::LeftButton);
        // The new code differs. Consuming it yields the supervisor given to the window, and a
        // second consume yields nothing.
        QVERIFY(w.code() != code);
        QCOMPARE(codes.consume(w.code()), std::optional<QString>(QStringLiteral("JEFE")));
        QCOMPARE(codes.consume(w.code()), std::nullopt);
    }

    void withoutService()
    {
        // With the service table emptied, the window must show no code, no QR image, a link label
        // mentioning kvmovil and a disabled new-code button.
        db->EjecutaConsultaSQL(QStringLiteral("DELETE FROM ") + MobileSchema::Service);
        PairingCodes codes(*db);
        DeviceRegistry devices(*db);
        PairingWindow w(codes, devices, ServiceAnnouncement::read(*db), QStringLiteral("JEFE"), op);
        QVERIFY(w.code().isEmpty());
        QVERIFY(child<QLabel>(&w, "LblQr")->pixmap().isNull());
        QVERIFY(child<QLabel>(&w, "LblEnlace")->text().contains(QLatin1String("kvmovil")));
        QVERIFY(!child<QPushButton>(&w, "CmdNuevoCodigo")->isEnabled());
    }

    void revokeDevice_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MsgBox::Yes);
        QTest::newRow("no") << int(MsgBox::No);
    }
    void revokeDevice()
    {
        QFETCH(int, answer);
        PairingCodes codes(*db);
        DeviceRegistry devices(*db);
        // Devices are cleared first so the one added phone is row 0 in both data rows.
        db->EjecutaConsultaSQL(QStringLiteral("DELETE FROM ") + MobileSchema::Devices);
        const QByteArray token = devices.add(QStringLiteral("Telefono de Ana"), QStringLiteral("JEFE"));
        PairingWindow w(codes, devices, std::nullopt, QStringLiteral("JEFE"), op);
        w.show();
        auto *list = child<QTreeView>(&w, "LvwDispositivos");
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Telefono de Ana"));
        QCOMPARE(list->model()->index(0, 4).data().toString(), QStringLiteral("Activo"));
        list->setCurrentIndex(list->model()->index(0, 0));
        // The scripted operator answers the next confirmation with the row's Yes or No, and
        // op.last() then holds that box's text.
        op.queue(answer);
        QTest::mouseClick(child<QPushButton>(&w, "CmdRevocar"), Qt::LeftButton);
        QVERIFY(op.last().text.contains(QLatin1String("Telefono de Ana")));
        const bool revoked = answer == MsgBox::Yes;
        // Column 4 holds the state; only Yes turns it to Revocado and stops the token from
        // authenticating.
        QCOMPARE(list->model()->index(0, 4).data().toString(),
                 revoked ? QStringLiteral("Revocado") : QStringLiteral("Activo"));
        QCOMPARE(devices.authenticate(token).has_value(), !revoked);
    }
};

QTEST_MAIN(TestPairingWindow)
#include "tst_pairingwindow.moc"
