// The login window driven offscreen: the list, the selection, the hints, accepting and cancelling.
#include "AccesoFixture.h"
#include "DB_Dll.h"
#include "FrmAccesoRequest.h"
#include "TkFunctions.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Four records: the first has the encoded "secreto" as password and port 1500 after its server;
// the second has no port; the third repeats the first key with other values; the fourth is quoted
// because its key holds a comma.
const QByteArray Bases = "VENTAS / SRV1,ventas,ana," +
                         TkFunctions::EncodeText(QStringLiteral("secreto")).toLatin1() +
                         ",srv1:1500\r\n"
                         "CAJA / SRV2,caja,luis,00,SRV2\r\n"
                         "VENTAS / SRV1,otra,pepe,00,otro:9\r\n"
                         "\"CONTA, 2024 / SRV3\",conta,u,00,srv3\r\n";

// Runs `action` on the modal window once it shows.
void whenModalShows(std::function<void(frmAcceso *)> action)
{
    // A zero-delay timer fires once the modal window's own event loop is running, so
    // activeModalWidget returns it; a failed QVERIFY here only returns from the lambda.
    QTimer::singleShot(0, [action] {
        auto *w = qobject_cast<frmAcceso *>(QApplication::activeModalWidget());
        QVERIFY(w);
        action(w);
    });
}
} // namespace

class TestFrmAcceso : public QObject
{
    Q_OBJECT
private slots:
    void controls();
    void listShowsEveryRegisteredConnection();
    void selectingFillsServerPortAndDatabase_data();
    void selectingFillsServerPortAndDatabase();
    void serverWithoutPortKeepsThePortShown();
    void missingFileGivesAnEmptyList();
    void hints();
    void emptyValuesWrittenAfterLoadShowHints();
    void acceptingWithHintsShownHandsOverNothing();
    void doubleClickAccepts();
    void cancelEndsTheProgram();
    void acceptHandsTypedParametersToTheConnection();
    void cancelFromTheDatabaseObjectEndsTheProgram();
    void grabarConexionEncodesThePassword();
};

void TestFrmAcceso::controls()
{
    AccesoFixture fx;
    auto w = fx.window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Control de Acceso"));
    const QList<QPair<const char *, QString>> tips{
        {"TxtServidor", "ingrese el nombre del servidor e instancia"},
        {"TxtDbName", "ingrese el nombre de la base de datos"},
        {"TxtUserId", "Ingrese el nombre de usuario"},
        {"TxtUserPassword", QStringLiteral("Ingrese la contraseña")},
        {"TxtPuerto", "Ingrese el Puerto "}};
    // Each box is looked up by object name; a missing box fails with its name.
    for (const auto &[name, tip] : tips) {
        auto *box = w->findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY2(box, name);
        QCOMPARE(box->toolTip(), tip);
    }
    QCOMPARE(w->findChild<QLineEdit *>("TxtUserPassword")->echoMode(), QLineEdit::Password);
    // With no record selected, the port box starts at 1433.
    QCOMPARE(w->findChild<QLineEdit *>("TxtPuerto")->text(), QStringLiteral("1433"));
    auto *cbo = w->findChild<QComboBox *>("CboPlataformaDB");
    QCOMPARE(cbo->count(), 2);
    QCOMPARE(cbo->itemText(0), QStringLiteral("SQL Server"));
    QCOMPARE(cbo->itemText(1), QStringLiteral("ORACLE"));
    const QList<QPair<const char *, QString>> buttons{{"bcAceptar", "Aceptar"},
                                                      {"bcCancelar", "Cancelar"},
                                                      {"CmdRegistrar", "Registrar"},
                                                      {"CmdLineaComando", "Crear Acceso Directo"}};
    for (const auto &[name, caption] : buttons)
        QCOMPARE(w->findChild<QPushButton *>(QLatin1String(name))->text(), caption);
    // The accept button is shown in bold.
    QVERIFY(w->findChild<QPushButton *>("bcAceptar")->font().bold());
}

void TestFrmAcceso::listShowsEveryRegisteredConnection()
{
    AccesoFixture fx;
    // The file is written in lower case and still found.
    fx.writeFile(QStringLiteral("bases.txt"), Bases); // found in any letter case
    auto w = fx.window();
    auto *lst = w->findChild<QListWidget *>("lstBases");
    QStringList items;
    for (int i = 0; i < lst->count(); ++i)
        items << lst->item(i)->text();
    // Duplicate keys stay as separate items, and the quoted key is shown without its quotes.
    QCOMPARE(items, (QStringList{"VENTAS / SRV1", "CAJA / SRV2", "VENTAS / SRV1", "CONTA, 2024 / SRV3"}));
    // Loading selects the first row.
    QCOMPARE(lst->currentRow(), 0);
    QCOMPARE(fx.op.shown().size(), 0);
}

void TestFrmAcceso::selectingFillsServerPortAndDatabase_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("database");
    QTest::newRow("port after the colon") << 0 << "SRV1"
                                          << "1500"
                                          << "ventas";
    // Row 2 shares row 0's key and fills from row 0's record, so selection looks up the first
    // record with that key, not the row's own record.
    QTest::newRow("duplicate name fills from the first") << 2 << "SRV1"
                                                         << "1500"
                                                         << "ventas";
    // srv3 has no port, so the box keeps the 1500 filled in when row 0 was selected at load.
    QTest::newRow("quoted name with a comma") << 3 << "srv3"
                                              << "1500"
                                              << "conta";
}

void TestFrmAcceso::selectingFillsServerPortAndDatabase()
{
    QFETCH(int, row);
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, database);
    AccesoFixture fx;
    fx.writeFile(QStringLiteral("BASES.TXT"), Bases);
    auto w = fx.window();
    w->show();
    auto *lst = w->findChild<QListWidget *>("lstBases");
    // Typed values that selecting must wipe.
    w->TxtUserId->setText(QStringLiteral("typed"));
    w->TxtUserPassword->setText(QStringLiteral("typed"));
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, lst->visualItemRect(lst->item(row)).center());
    QCOMPARE(w->TxtServidor->text(), server);
    QCOMPARE(w->TxtPuerto->text(), port);
    QCOMPARE(w->TxtDbName->text(), database);
    // The stored user and password are never shown.
    QCOMPARE(w->TxtUserId->text(), QString());
    QCOMPARE(w->TxtUserPassword->text(), QString());
    // Rows 0 and 2 both resolve to the first record, whose decoded password is "secreto".
    if (row != 3)
        QCOMPARE(w->seleccion().Password, QStringLiteral("secreto"));
}

void TestFrmAcceso::serverWithoutPortKeepsThePortShown()
{
    AccesoFixture fx;
    fx.writeFile(QStringLiteral("BASES.TXT"), Bases);
    auto w = fx.window();
    w->show();
    auto *lst = w->findChild<QListWidget *>("lstBases");
    lst->setFocus();
    // Moving to row 1, whose server has no port, keeps the 1500 left by row 0.
    QTest::keyClick(lst, Qt::Key_Down);
    QCOMPARE(lst->currentRow(), 1);
    QCOMPARE(w->TxtServidor->text(), QStringLiteral("SRV2"));
    QCOMPARE(w->TxtDbName->text(), QStringLiteral("caja"));
    QCOMPARE(w->TxtPuerto->text(), QStringLiteral("1500"));
}

void TestFrmAcceso::missingFileGivesAnEmptyList()
{
    AccesoFixture fx;
    auto w = fx.window();
    QCOMPARE(w->findChild<QListWidget *>("lstBases")->count(), 0);
    // With no file the port stays at 1433 and no message is shown.
    QCOMPARE(w->TxtPuerto->text(), QStringLiteral("1433"));
    QCOMPARE(fx.op.shown().size(), 0);
}

void TestFrmAcceso::hints()
{
    AccesoFixture fx;
    auto w = fx.window();
    const QList<QPair<QLineEdit *, QString>> boxes{
        {w->TxtUserId, "Ingrese el usuario"},
        {w->TxtDbName, "ingrese el nombre de la base de datos"},
        {w->TxtServidor, "ingrese el nombre del servidor e instancia"},
        {w->TxtUserPassword, ""}};
    // A hint is a placeholder, never the box's text.
    for (const auto &[box, hint] : boxes) {
        QCOMPARE(box->text(), QString());
        QCOMPARE(box->placeholderText(), hint);
    }
    // Clicking into a box and typing gives what was typed; clearing it shows the hint again.
    w->show();
    QTest::mouseClick(w->TxtServidor, Qt::LeftButton, {}, w->TxtServidor->rect().center());
    QTest::keyClicks(w->TxtServidor, QStringLiteral("SQLITE"));
    QCOMPARE(w->TxtServidor->text(), QStringLiteral("SQLITE"));
    w->TxtServidor->selectAll();
    QTest::keyClick(w->TxtServidor, Qt::Key_Backspace);
    QCOMPARE(w->TxtServidor->text(), QString());
    QCOMPARE(w->TxtServidor->placeholderText(), QStringLiteral("ingrese el nombre del servidor e instancia"));
    // A value that is the hint's own text, or blanks, is no value: the box shows the hint.
    w->TxtDbName->setText(QStringLiteral("ingrese el nombre de la base de datos"));
    // Setting the hint's own text leaves the box empty.
    QCOMPARE(w->TxtDbName->text(), QString());
    w->TxtUserId->setText(QStringLiteral("   "));
    w->TxtUserId->setFocus();
    // Blanks are cleared only after the box takes focus, so QTRY_COMPARE waits for the focus
    // event.
    QTRY_COMPARE(w->TxtUserId->text(), QString());
}

void TestFrmAcceso::emptyValuesWrittenAfterLoadShowHints()
{
    AccesoFixture fx;
    fx.writeFile(QStringLiteral("BASES.TXT"), Bases);
    auto w = fx.window();
    // Loading fills the database from the first record.
    QCOMPARE(w->TxtDbName->text(), QStringLiteral("ventas"));
    w->TxtDbName->setText(QString());
    w->TxtServidor->setText(QString());
    w->TxtUserId->setText(QString());
    QCOMPARE(w->TxtDbName->text(), QString());
    QCOMPARE(w->TxtDbName->placeholderText(), QStringLiteral("ingrese el nombre de la base de datos"));
    QCOMPARE(w->TxtServidor->placeholderText(), QStringLiteral("ingrese el nombre del servidor e instancia"));
    QCOMPARE(w->TxtUserId->text(), QString());
    // Clearing the boxes keeps the list's selection.
    QCOMPARE(w->findChild<QListWidget *>("lstBases")->currentRow(), 0);
}

void TestFrmAcceso::acceptingWithHintsShownHandsOverNothing()
{
    AccesoFixture fx;
    // ask shows the window modally and, on accept, copies its values into p.
    FrmAccesoRequest request(*fx.session, fx.terminator());
    ConnectionParameters p;
    whenModalShows([](frmAcceso *w) {
        w->TxtUserId->setFocus();
        QTest::keyClicks(w->TxtUserId, QStringLiteral("ana"));
        QTest::mouseClick(w->bcAceptar, Qt::LeftButton);
    });
    // Only the typed user comes back; boxes showing hints hand over empty strings.
    QVERIFY(request.ask(p));
    QCOMPARE(p.Servidor, QString());
    QCOMPARE(p.DbName, QString());
    QCOMPARE(p.UserId, QStringLiteral("ana"));
    QCOMPARE(p.UserPassword, QString());
}

void TestFrmAcceso::doubleClickAccepts()
{
    AccesoFixture fx;
    fx.writeFile(QStringLiteral("BASES.TXT"), Bases);
    auto w = fx.window();
    w->show();
    auto *lst = w->findChild<QListWidget *>("lstBases");
    const QPoint at = lst->visualItemRect(lst->item(1)).center();
    // A single click selects row 1 before the double click accepts it.
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(lst->viewport(), Qt::LeftButton, {}, at);
    // Accepting sets Aceptar and hides the window.
    QVERIFY(w->Aceptar);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->TxtServidor->text(), QStringLiteral("SRV2"));
}

void TestFrmAcceso::cancelEndsTheProgram()
{
    AccesoFixture fx;
    auto w = fx.window();
    w->show();
    // Setting Aceptar first lets the later check show that cancel clears it.
    w->Aceptar = true;
    // Cancelling must throw ApplicationTerminated and count one termination.
    QVERIFY_THROWS_EXCEPTION(ApplicationTerminated, w->bcCancelar->click());
    QCOMPARE(fx.terminations, 1);
    QVERIFY(!w->Aceptar);
    QVERIFY(!w->isVisible());
}

// An empty command line leaves server and user empty: the database object asks with the window.
void TestFrmAcceso::acceptHandsTypedParametersToTheConnection()
{
    AccesoFixture fx;
    fx.createDatabase(QStringLiteral("demo"));
    fx.writeFile(QStringLiteral("BASES.TXT"), Bases);
    FrmAccesoRequest request(*fx.session, fx.terminator());
    DB_Dll &db = fx.session->gDB();
    db.setParametersRequest(&request);
    whenModalShows([](frmAcceso *w) {
        // A failed check here only returns from the lambda; the opened connection below would then
        // fail.
        QVERIFY(w->findChild<QListWidget *>("lstBases")->count() == 4);
        QCOMPARE(w->TxtServidor->text(), QString());
        w->TxtServidor->setText(QStringLiteral("sqlite"));
        w->TxtDbName->setText(QStringLiteral("demo"));
        w->TxtUserId->setText(QStringLiteral("ana"));
        w->TxtUserPassword->setText(QStringLiteral("clave"));
        QTest::mouseClick(w->bcAceptar, Qt::LeftButton);
    });
    // With no server or user given, opening asks through the request, which shows the modal
    // window.
    db.OpenServerADODB(true);
    QVERIFY(db.gOpenFlag);
    QVERIFY(db.gCnn().isOpen());
    QCOMPARE(db.gServidor, QStringLiteral("sqlite"));
    QCOMPARE(db.gDBName, QStringLiteral("demo"));
    QCOMPARE(db.gUsuario, QStringLiteral("ana"));
    QCOMPARE(db.gUserPassWord, QStringLiteral("clave"));
    // The provider is pSQLOLEDB.
    QCOMPARE(db.gProveedor, DB_Dll::pSQLOLEDB);
    QCOMPARE(fx.terminations, 0);
}

void TestFrmAcceso::cancelFromTheDatabaseObjectEndsTheProgram()
{
    AccesoFixture fx;
    FrmAccesoRequest request(*fx.session, fx.terminator());
    DB_Dll &db = fx.session->gDB();
    db.setParametersRequest(&request);
    whenModalShows([](frmAcceso *w) { w->bcCancelar->click(); });
    // Cancelling through the database object also throws and leaves the connection closed.
    QVERIFY_THROWS_EXCEPTION(ApplicationTerminated, db.OpenServerADODB(true));
    QCOMPARE(fx.terminations, 1);
    QVERIFY(!db.gCnn().isOpen());
}

void TestFrmAcceso::grabarConexionEncodesThePassword()
{
    AccesoFixture fx;
    auto w = fx.window();
    // The key and server are passed with surrounding blanks; the expected record has them trimmed,
    // the password encoded and the server written as "#ora".
    QVERIFY(w->GrabarConexion(QStringLiteral(" B / ORA "), QStringLiteral("b"), QStringLiteral("u"),
                              QStringLiteral("clave"), QStringLiteral("ora "), true));
    QCOMPARE(fx.readFile(QStringLiteral("BASES.TXT")),
             "B / ORA,b,u," + TkFunctions::EncodeText(QStringLiteral("clave")).toLatin1() + ",#ora\r\n");
}

QTEST_MAIN(TestFrmAcceso)
#include "tst_frmAcceso.moc"
