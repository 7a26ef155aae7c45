// The login window's registration over an in-memory store: which database work it asks for, in
// what order, and what each answer leads to, with no database behind it.
#include "AccesoFixture.h"
#include "RegistrationStore.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
struct MemoryRegistration : RegistrationStore
{
    bool databaseAnswers = false; // the test connection with the database's own name
    bool loginOpens = false;
    int loginFailure = 0; // a Failure number login throws; 0 for none
    bool open = false;
    QStringList calls;

    bool existeBaseDeDatos(const QString &servidor, const QString &dbName, const QString &usuario,
                           const QString &password, const QString &proveedor) override
    {
        calls << QStringLiteral("existe %1 %2 %3 %4 %5").arg(servidor, dbName, usuario, password, proveedor);
        return databaseAnswers;
    }
    bool connectionOpen() override { return open; }
    void closeConnection() override
    {
        calls << QStringLiteral("close");
        open = false;
    }
    void login(const QString &servidor, const QString &usuario, const QString &password,
               const QString &dbName) override
    {
        calls << QStringLiteral("login %1 %2 %3 %4").arg(servidor, usuario, password, dbName);
        if (loginFailure != 0)
            throw Failure(loginFailure, QStringLiteral("Login failed"), QStringLiteral("DB_Dll"));
        open = loginOpens;
    }
    bool loggedIn() override { return open; }
};

const QString NoConnection =
    QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR srv1 VERIFIQUE EL NOMBRE DE USUARIO Y "
                   "PASSWORD INGRESADO");
} // namespace

class TestRegistrationStore : public QObject
{
    Q_OBJECT
private slots:
    void databaseThatAnswersIsRegisteredWithoutLogin()
    {
        AccesoFixture fx;
        MemoryRegistration store;
        store.databaseAnswers = true;
        auto w = fx.window();
        w->setRegistrationStore(store);
        w->TxtServidor->setText(QStringLiteral(" srv1 "));
        w->TxtDbName->setText(QStringLiteral(" Ventas "));
        w->TxtUserId->setText(QStringLiteral("ana"));
        w->TxtUserPassword->setText(QStringLiteral("clave"));
        w->CmdRegistrar->click();

        QCOMPARE(fx.op.shown().size(), 0);
        // The test uses the database's name, upper-cased, as user and password.
        QCOMPARE(store.calls, (QStringList{QStringLiteral("existe srv1 VENTAS VENTAS VENTAS SQLOLEDB"),
                                           QStringLiteral("close")}));
        QCOMPARE(w->lstBases->count(), 1);
        QCOMPARE(w->lstBases->item(0)->text(), QStringLiteral("VENTAS / SRV1"));
    }

    void loginDecidesTheRegistration_data()
    {
        QTest::addColumn<bool>("loginOpens");
        QTest::addColumn<int>("loginFailure");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closedAtEnd"); // the closing steps ran
        QTest::newRow("login opens") << true << 0 << true << QString() << true;
        // "No connection" stops the registration where it is.
        QTest::newRow("login leaves it closed") << false << 0 << false << NoConnection << false;
        // A code the suite's registration tolerates is passed over: the open connection decides.
        QTest::newRow("tolerated failure") << false << 1056 << false << NoConnection << false;
        // Any other failure is shown and the registration goes on with its closing steps.
        QTest::newRow("other failure")
            << false << 3709 << false
            << QStringLiteral("SQL Server start failed.  \rSQL-DMO error:   3709 Login failed") << true;
    }

    void loginDecidesTheRegistration()
    {
        QFETCH(bool, loginOpens);
        QFETCH(int, loginFailure);
        QFETCH(bool, registered);
        QFETCH(QString, message);
        QFETCH(bool, closedAtEnd);
        AccesoFixture fx;
        MemoryRegistration store;
        store.open = true; // left open by an earlier login: closed before this one
        store.loginOpens = loginOpens;
        store.loginFailure = loginFailure;
        auto w = fx.window();
        w->setRegistrationStore(store);
        w->TxtServidor->setText(QStringLiteral("srv1"));
        w->TxtDbName->setText(QStringLiteral("ventas"));
        w->TxtUserId->setText(QStringLiteral(" ana "));
        w->TxtUserPassword->setText(QStringLiteral(" clave "));
        if (!message.isEmpty())
            fx.op.queue(MsgBox::Ok);
        w->CmdRegistrar->click();

        QCOMPARE(fx.op.unexpected(), 0);
        QCOMPARE(fx.op.shown().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(fx.op.last().text, message);
        // The typed user and password, trimmed, log in, on a connection closed first.
        QStringList calls{QStringLiteral("existe srv1 VENTAS VENTAS VENTAS SQLOLEDB"),
                          QStringLiteral("close"), QStringLiteral("login srv1 ana clave ventas")};
        if (closedAtEnd)
            calls << QStringLiteral("close");
        QCOMPARE(store.calls, calls);
        QVERIFY(!store.open);
        QCOMPARE(w->lstBases->count(), registered ? 1 : 0);
        QCOMPARE(!fx.readFile(QStringLiteral("BASES.TXT")).isEmpty(), registered);
    }
};

QTEST_MAIN(TestRegistrationStore)
#include "tst_RegistrationStore.moc"
