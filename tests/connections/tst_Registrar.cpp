// Registering a connection from the login window, the data-source tool and the desktop shortcut.
#include "AccesoFixture.h"
#include "DB_Dll.h"
#include "DesktopShortcut.h"
#include "TextFile.h"
#include "TkFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {
// Expected notice when registration cannot connect; %1 takes the server exactly as typed, so the
// failing test passes the fetched value unchanged.
const QString NoConnection =
    QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR %1 VERIFIQUE EL NOMBRE DE USUARIO Y "
                   "PASSWORD INGRESADO");

// Fills the four login boxes with setText; the user and password defaults are the values later
// checked never to reach BASES.TXT or the shortcut.
void type(frmAcceso &w, const QString &server, const QString &db, const QString &user = QStringLiteral("ana"),
          const QString &password = QStringLiteral("clave"))
{
    w.TxtServidor->setText(server);
    w.TxtDbName->setText(db);
    w.TxtUserId->setText(user);
    w.TxtUserPassword->setText(password);
}

// Builds the expected BASES.TXT record: key, database, the database again as user, the encoded
// database as password, then server, joined by commas, passed through TextFile::encode and ended
// by CR LF. For example line("DEMO / SQLITE", "demo", "sqlite") encodes "DEMO /
// SQLITE,demo,demo,<EncodeText(demo)>,sqlite".
QByteArray line(const QString &key, const QString &db, const QString &server)
{
    return TextFile::encode(key + QLatin1Char(',') + db + QLatin1Char(',') + db + QLatin1Char(',') +
                            TkFunctions::EncodeText(db) + QLatin1Char(',') + server) +
           "\r\n";
}

// Splits on LF and drops empty pieces, so a file of N CR LF ended records gives N entries, each
// keeping its CR; empty bytes give an empty list.
QStringList fileLines(const AccesoFixture &fx, const QString &name)
{
    return QString::fromUtf8(fx.readFile(name)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A stand-in for the data-source tool: each start appends its argument to starts.txt.
void installTool(const AccesoFixture &fx, bool executable)
{
    // The script appends its first argument to starts.txt in the fixture folder, so each start
    // leaves one line that shows the argument it was given.
    fx.writeFile(QStringLiteral("Tarvel"), QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n")
                                               .arg(fx.path(QStringLiteral("starts.txt")))
                                               .toUtf8());
    // Owner read and write are always set; owner execute only when executable is true, so
    // installTool(fx, false) leaves a tool that cannot be started.
    QFile::setPermissions(fx.path(QStringLiteral("Tarvel")),
                          QFile::ReadOwner | QFile::WriteOwner |
                              (executable ? QFile::ExeOwner : QFile::Permissions()));
}
} // namespace

class TestRegistrar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void existingKeyIsNotRegisteredAgain_data();
    void existingKeyIsNotRegisteredAgain();
    void newConnectionIsWrittenOnce();
    void unwritableNameIsRefusedWithItsReason_data();
    void unwritableNameIsRefusedWithItsReason();
    void failedConnectionLeavesTheFileUnchanged_data();
    void failedConnectionLeavesTheFileUnchanged();
    void dataSourceToolStartsOncePerRegistration();
    void dataSourceToolThatFailsIsNotRestarted();
    void commandRunsToItsEnd();
    void shortcutOnTheDesktop();
    void shortcutFailureIsShown();
};

void TestRegistrar::initTestCase()
{
    // Switches QStandardPaths to its test locations for every test in this run, so writable
    // standard folders point away from the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
}

void TestRegistrar::existingKeyIsNotRegisteredAgain_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("db");
    QTest::newRow("same key") << "sqlite"
                              << "demo";
    // The typed "Srv1:1500" and " Ventas " must yield the stored key "VENTAS / SRV1": the port is
    // dropped, blanks trimmed and letters upper-cased before comparing.
    QTest::newRow("port and letter case do not count") << "Srv1:1500"
                                                       << " Ventas ";
}

void TestRegistrar::existingKeyIsNotRegisteredAgain()
{
    QFETCH(QString, server);
    QFETCH(QString, db);
    AccesoFixture fx;
    // Only demo exists, yet the Ventas row also expects just the duplicate notice, so the
    // duplicate check must come before any connection attempt.
    fx.createDatabase(QStringLiteral("demo"));
    const QByteArray bases =
        line(QStringLiteral("DEMO / SQLITE"), QStringLiteral("demo"), QStringLiteral("sqlite")) +
        line(QStringLiteral("VENTAS / SRV1"), QStringLiteral("ventas"), QStringLiteral("srv1:1500"));
    fx.writeFile(QStringLiteral("BASES.TXT"), bases);
    auto w = fx.window();
    type(*w, server, db);
    w->CmdRegistrar->click();
    // Exactly one notice plus a byte-for-byte unchanged file show that a duplicate stops
    // registration before anything is written.
    QCOMPARE(fx.op.shown().size(), 1);
    QCOMPARE(fx.op.last().text, QStringLiteral("La conexion que intenta registrar ya existe "));
    QCOMPARE(fx.op.last().title, QStringLiteral("Atencion"));
    QCOMPARE(fx.op.last().icon(), int(MsgBox::Information));
    QCOMPARE(fx.readFile(QStringLiteral("BASES.TXT")), bases);
}

void TestRegistrar::newConnectionIsWrittenOnce()
{
    AccesoFixture fx;
    fx.createDatabase(QStringLiteral("demo"));
    auto w = fx.window();
    // Blanks around server and database are typed on purpose; the expected record has them trimmed
    // and the key upper-cased.
    type(*w, QStringLiteral(" sqlite "), QStringLiteral(" demo "));
    w->TxtPuerto->clear(); // an empty port does not block the registration
    w->CmdRegistrar->click();
    // A successful registration shows no message at all.
    QCOMPARE(fx.op.shown().size(), 0);
    // The database name is stored as user and, encoded, as password; the typed ones are not.
    QCOMPARE(fx.readFile(QStringLiteral("BASES.TXT")),
             line(QStringLiteral("DEMO / SQLITE"), QStringLiteral("demo"), QStringLiteral("sqlite")));
    // The typed password "clave" must not appear anywhere in the file.
    QVERIFY(!fx.readFile(QStringLiteral("BASES.TXT")).contains("clave"));
    auto *lst = w->findChild<QListWidget *>("lstBases");
    // After writing, the list is refilled from the file and shows the one new key.
    QCOMPARE(lst->count(), 1);
    QCOMPARE(lst->item(0)->text(), QStringLiteral("DEMO / SQLITE"));
    // Registration leaves the session's connection closed when it ends.
    QVERIFY(!fx.session->gDB().gCnn().isOpen());
    // Registering it again finds it.
    type(*w, QStringLiteral("sqlite"), QStringLiteral("demo"));
    w->CmdRegistrar->click();
    QCOMPARE(fx.op.last().text, QStringLiteral("La conexion que intenta registrar ya existe "));
    // The second attempt is refused and the file still holds one record.
    QCOMPARE(fileLines(fx, QStringLiteral("BASES.TXT")).size(), 1);
}

void TestRegistrar::unwritableNameIsRefusedWithItsReason_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("message");
    // The message quotes the offending value inside its own quotes, so the expected text has
    // doubled quotes.
    QTest::newRow("comma and quote")
        << "sqlite"
        << "de,\"mo"
        << "El nombre de la base de datos \"de,\"mo\" contiene a la vez comas y comillas: "
           "la conexion no se puede registrar en BASES.TXT.";
    QTest::newRow("leading quote")
        << "\"srv"
        << "demo"
        << "El servidor \"\"srv\" empieza con comillas: la conexion no se puede registrar "
           "en BASES.TXT.";
}

void TestRegistrar::unwritableNameIsRefusedWithItsReason()
{
    QFETCH(QString, server);
    QFETCH(QString, db);
    QFETCH(QString, message);
    AccesoFixture fx;
    // The database is created under the awkward name itself, so a refusal cannot come from a
    // failed connection.
    fx.createDatabase(db);
    auto w = fx.window();
    type(*w, server, db);
    // Answers the one message box the refusal shows.
    fx.op.queue(MsgBox::Ok);
    w->CmdRegistrar->click();
    QCOMPARE(fx.op.shown().size(), 1);
    QCOMPARE(fx.op.last().text, message);
    // An empty result means nothing was written.
    QCOMPARE(fx.readFile(QStringLiteral("BASES.TXT")), QByteArray());
    QVERIFY(!fx.session->gDB().gCnn().isOpen());
}

void TestRegistrar::failedConnectionLeavesTheFileUnchanged_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("db");
    // Both rows fail to connect: a missing embedded database, and a server name that cannot be
    // reached.
    QTest::newRow("embedded engine, no such database") << "sqlite"
                                                       << "nada";
    QTest::newRow("server this build cannot reach") << "srvx"
                                                    << "demo";
}

void TestRegistrar::failedConnectionLeavesTheFileUnchanged()
{
    QFETCH(QString, server);
    QFETCH(QString, db);
    AccesoFixture fx;
    fx.createDatabase(QStringLiteral("demo"));
    // The tool is installed and executable, so starts.txt being absent at the end proves it was
    // never started rather than unable to start.
    installTool(fx, true);
    const QByteArray bases =
        line(QStringLiteral("DEMO / SQLITE"), QStringLiteral("demo"), QStringLiteral("sqlite"));
    fx.writeFile(QStringLiteral("BASES.TXT"), bases);
    auto w = fx.window();
    type(*w, server, db);
    // unexpected() at 0 checks that no box appeared without a queued answer.
    fx.op.queueAnswers({MsgBox::No, MsgBox::Ok}); // the connection layer's "try again?", then ours
    w->CmdRegistrar->click();
    QCOMPARE(fx.op.unexpected(), 0);
    QCOMPARE(fx.op.shown().size(), 2);
    // The first box is the connection layer's error; the last is the window's notice naming the
    // server.
    QCOMPARE(fx.op.shown().first().title, QStringLiteral(" Error de Conexion a Base de Datos"));
    QCOMPARE(fx.op.last().text, NoConnection.arg(server));
    QCOMPARE(fx.op.last().title, QStringLiteral("AVISO AL OPERADOR"));
    QCOMPARE(fx.op.last().icon(), int(MsgBox::Information));
    // The seeded record stays byte for byte as it was.
    QCOMPARE(fx.readFile(QStringLiteral("BASES.TXT")), bases);
    QVERIFY(!QFile::exists(fx.path(QStringLiteral("starts.txt"))));
}

void TestRegistrar::dataSourceToolStartsOncePerRegistration()
{
    AccesoFixture fx;
    fx.createDatabase(QStringLiteral("demo"));
    fx.createDatabase(QStringLiteral("otra"));
    installTool(fx, true);
    auto w = fx.window();
    type(*w, QStringLiteral("sqlite"), QStringLiteral("demo"));
    w->CmdRegistrar->click();
    // QTRY_COMPARE retries until the tool's line appears; the argument is
    // "Server=<server>;DB=<database>;" built from the typed values.
    QTRY_COMPARE(fileLines(fx, QStringLiteral("starts.txt")),
                 QStringList{QStringLiteral("Server=sqlite;DB=demo;")});
    type(*w, QStringLiteral("sqlite"), QStringLiteral("otra"));
    w->CmdRegistrar->click();
    // Each registration starts the tool once more, so two registrations leave exactly two lines,
    // in order.
    QTRY_COMPARE(
        fileLines(fx, QStringLiteral("starts.txt")),
        (QStringList{QStringLiteral("Server=sqlite;DB=demo;"), QStringLiteral("Server=sqlite;DB=otra;")}));
    QCOMPARE(fx.op.shown().size(), 0);
    // Both connections were written, one record each.
    QCOMPARE(fileLines(fx, QStringLiteral("BASES.TXT")).size(), 2);
}

void TestRegistrar::dataSourceToolThatFailsIsNotRestarted()
{
    AccesoFixture fx;
    fx.createDatabase(QStringLiteral("demo"));
    // The tool exists but lacks execute permission, so starting it fails.
    installTool(fx, false);
    auto w = fx.window();
    type(*w, QStringLiteral("sqlite"), QStringLiteral("demo"));
    w->CmdRegistrar->click();
    // The only message is the start failure, carrying error number 5, with an Ok button alone.
    QCOMPARE(fx.op.shown().size(), 1);
    QCOMPARE(
        fx.op.last().text,
        QStringLiteral("SQL Server start failed.  \rSQL-DMO error:   5 Invalid procedure call or argument"));
    QCOMPARE(fx.op.last().buttonSet(), int(MsgBox::OkOnly));
    // The line was written before the tool's turn, and the list still refilled.
    QCOMPARE(fileLines(fx, QStringLiteral("BASES.TXT")).size(), 1);
    QCOMPARE(w->findChild<QListWidget *>("lstBases")->count(), 1);
}

void TestRegistrar::commandRunsToItsEnd()
{
    AccesoFixture fx;
    auto w = fx.window();
    QString error;
    const QString marker = fx.path(QStringLiteral("done.txt"));
    // sh -c runs the whole echo in a shell; the marker path is single-quoted inside the
    // double-quoted command.
    QVERIFY(w->EjecutarCmdRegDB(QStringLiteral("sh -c \"echo hecho > '%1'\"").arg(marker), error));
    // The call returns only once the command has ended.
    QCOMPARE(fx.readFile(QStringLiteral("done.txt")), QByteArray("hecho\n"));
    QCOMPARE(error, QString());
    // A program that does not exist makes the call return false and set the generic error text.
    QVERIFY(!w->EjecutarCmdRegDB(fx.path(QStringLiteral("no-such-program")), error));
    QCOMPARE(error, QStringLiteral("Error al ejecutar el comando"));
}

void TestRegistrar::shortcutOnTheDesktop()
{
    AccesoFixture fx;
    // HOME points at the fixture folder, so the desktop folder resolves inside it, as the
    // startsWith check confirms.
    qputenv("HOME", fx.dir.path().toUtf8());
    auto w = fx.window();
    type(*w, QStringLiteral("sqlite"), QStringLiteral("demo"));
    w->CmdLineaComando->click();
    QCOMPARE(fx.op.shown().size(), 0);
    const QString path = QDir(DesktopShortcut::desktopFolder()).filePath(QStringLiteral("Quolder.desktop"));
    QVERIFY2(path.startsWith(fx.dir.path()), qPrintable(path));
    const QFileInfo info(path);
    QVERIFY(info.isFile());
    // The shortcut file must carry an execute bit.
    QVERIFY(info.isExecutable());
    // readFile takes a path relative to the fixture folder.
    const QString text = QString::fromUtf8(fx.readFile(QDir(fx.dir.path()).relativeFilePath(path)));
    QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    QVERIFY(text.contains(QStringLiteral("\nName=Quolder\n")));
    // Takes the text after the first "\nExec=" up to the next LF: the value of the Exec line.
    const QString exec = text.section(QStringLiteral("\nExec="), 1).section(QLatin1Char('\n'), 0, 0);
    // The program folder is named by the environment (as scripts/run-demo does): the shortcut
    // starts the program that runs now, told the same folders.
    const QString expectedStart =
        QStringLiteral("env CLAVESAUTORIZA_HOME=%1 CLAVESAUTORIZA_DATA=%1 %2 \"@server=sqlite;")
            .arg(fx.dir.path(), QCoreApplication::applicationFilePath());
    QVERIFY2(exec.startsWith(expectedStart), qPrintable(exec));
    // Splitting on spaces, env and the two assignments are fields 0 to 2, so field 3 is the
    // program path.
    const QString program = exec.section(QLatin1Char(' '), 3, 3);
    QVERIFY2(QFileInfo(program).isFile() && QFileInfo(program).isExecutable(), qPrintable(program));
    // The database goes in as "@dbname= demo;", with a blank after the equals sign.
    QVERIFY2(exec.contains(QStringLiteral("@dbname= demo;")), qPrintable(exec));
    QVERIFY(!exec.contains(QStringLiteral("clave")));
    const QString icon = text.section(QStringLiteral("\nIcon="), 1).section(QLatin1Char('\n'), 0, 0);
    // The Icon line must name an existing file.
    QVERIFY2(QFileInfo(icon).isFile(), qPrintable(icon));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The validator is optional; without it the remaining checks are skipped rather than failed.
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    QProcess p;
    p.start(validator, {path});
    QVERIFY(p.waitForFinished());
    // Validation passes only with exit code 0 and nothing printed.
    QVERIFY2(p.exitCode() == 0 && p.readAllStandardOutput().trimmed().isEmpty(), p.readAllStandardOutput());
}

void TestRegistrar::shortcutFailureIsShown()
{
    AccesoFixture fx;
    qputenv("HOME", fx.dir.path().toUtf8());
    // A file where the desktop folder should be: nothing can be written there.
    fx.writeFile(QDir(fx.dir.path()).relativeFilePath(DesktopShortcut::desktopFolder()), "not a folder");
    auto w = fx.window();
    w->CmdLineaComando->click();
    QCOMPARE(fx.op.shown().size(), 1);
    // The failure is one critical message that names the desktop folder.
    QCOMPARE(fx.op.last().icon(), int(MsgBox::Critical));
    QVERIFY2(fx.op.last().text.contains(DesktopShortcut::desktopFolder()), qPrintable(fx.op.last().text));
}

QTEST_MAIN(TestRegistrar)
#include "tst_Registrar.moc"
