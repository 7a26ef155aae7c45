/*
 * Tests MenuExes, which starts the program named by a menu designation and passes it one
 * command-line argument built from the session's database and login fields. install copies the
 * ARG_RECORDER helper to the expected place, and that program writes its argument count and
 * arguments to "<program>.args" for the test to read back. When the program can't start, the tests
 * check the retry/ignore dialog, the cap on retries and the "not implemented" message that
 * follows. init fills the session fields that appear in Expected.
 */
#include "DB_Dll.h"
#include "ProgramLauncher.h"
#include "ShellFixture.h"

#include <QtTest>

namespace {

// The argument the started program must receive, where %1 is parametro after MenuExes has changed
// it. The password "p=1" keeps its '=' as is.
const QString Expected = QStringLiteral(" ; @server=SRV; @dbname=VENTAS; @usuario=ana; @Password=p=1; "
                                        "@ParametroAdicional=%1; vexa@ ; @UsuarioLogeado = pepe; @Caja=3;");

} // namespace

class TestProgramLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startsTheProgramWithTheCommandLine_data();
    void startsTheProgramWithTheCommandLine();
    void missingProgram_data();
    void missingProgram();
    void retriesAreCapped();

private:
    // Copies the recorder into the program folder under `name`.
    QString install(const QString &name);
    std::unique_ptr<ShellFixture> m_f;
};

void TestProgramLauncher::init()
{
    m_f = std::make_unique<ShellFixture>();
    qputenv("TEMP", "set");
    qputenv("TMP", m_f->dir.path().toUtf8());
    Session &s = *m_f->session;
    s.gDB().gServidor = QStringLiteral("SRV");
    s.gDB().gDBName = QStringLiteral("VENTAS");
    s.gDB().gUsuario = QStringLiteral("ana");
    s.gDB().gUserPassWord = QStringLiteral("p=1");
    s.gUsuarioLogeado = QStringLiteral("pepe");
    s.gCaja = QStringLiteral("3");
}

// Creates parent folders for nested names such as "otra/Y" and copies the helper's permissions so
// the copy stays executable. It returns an empty string when the copy fails, which the caller
// checks.
QString TestProgramLauncher::install(const QString &name)
{
    const QString target = m_f->path(name);
    QDir().mkpath(QFileInfo(target).path());
    if (!QFile::copy(QStringLiteral(ARG_RECORDER), target))
        return {};
    QFile::setPermissions(target, QFile::permissions(QStringLiteral(ARG_RECORDER)));
    return target;
}

// With a "SHELL:" prefix in any case, parametro loses its first word ("ABC 123" → "123", "uno dos
// tres" → "dos tres"). A single word such as "7" is kept. A bare name leaves an empty parametro
// empty.
void TestProgramLauncher::startsTheProgramWithTheCommandLine_data()
{
    QTest::addColumn<QString>("designation"); // "@" stands for the program folder
    QTest::addColumn<QString>("installedAs");
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<QString>("parametroAfter");

    QTest::newRow("bare name") << "V_X"
                               << "V_X"
                               << ""
                               << "";
    QTest::newRow("SHELL: name") << "SHELL:V_X"
                                 << "V_X"
                                 << "ABC 123"
                                 << "123";
    QTest::newRow("shell: in any case") << "shell:V_X"
                                        << "V_X"
                                        << "uno dos tres"
                                        << "dos tres";
    QTest::newRow("SHELL: full path") << "SHELL:@/otra/Y"
                                      << "otra/Y"
                                      << "7"
                                      << "7";
}

void TestProgramLauncher::startsTheProgramWithTheCommandLine()
{
    QFETCH(QString, designation);
    QFETCH(QString, installedAs);
    QFETCH(QString, parametro);
    QFETCH(QString, parametroAfter);
    const QString program = install(installedAs);
    QVERIFY(!program.isEmpty());

    qint32 id = 0;
    // replace changes the fetched copy in place, turning "@" into the fixture folder before the
    // call.
    MenuExes(*m_f->session, designation.replace(QLatin1Char('@'), m_f->dir.path()), parametro, id);
    QCOMPARE(parametro, parametroAfter);
    // A started program reports a positive id.
    QVERIFY(id > 0);
    QVERIFY(m_f->op.shown().isEmpty());

    // The program received the command line as its one argument.
    QTRY_VERIFY(QFile::exists(program + QStringLiteral(".args")));
    // The program runs on its own, so the test waits for the file to appear before opening it.
    QFile args(program + QStringLiteral(".args"));
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(args.readAll()),
             QStringLiteral("1\n") + Expected.arg(parametroAfter) + QLatin1Char('\n'));
}

// The operator's answer to the "could not start" dialog decides whether the "not implemented"
// message follows.
void TestProgramLauncher::missingProgram_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("notImplementedShown");

    QTest::newRow("Ignorar goes on to the message") << int(MsgBox::Ignore) << true;
    QTest::newRow("Abortar ends silently") << int(MsgBox::Abort) << false;
}

// id starts at 99 so the test can see that a failed start resets it to 0.
void TestProgramLauncher::missingProgram()
{
    QFETCH(int, answer);
    QFETCH(bool, notImplementedShown);
    m_f->op.queue(answer);
    QString parametro;
    qint32 id = 99;
    MenuExes(*m_f->session, QStringLiteral("SHELL:NO_EXISTE"), parametro, id);
    QCOMPARE(id, 0);

    QCOMPARE(m_f->op.shown().size(), notImplementedShown ? 2 : 1);
    const auto &dialog = m_f->op.shown().at(0);
    // The failure goes through the operator-report dialog with "MenuExes" as its routine and the
    // default 18 buttons.
    QVERIFY(dialog.title.endsWith(QStringLiteral(" - MenuExes Aviso al operador!!! - 2 ")));
    QCOMPARE(dialog.buttons, 18);
    if (notImplementedShown) {
        QCOMPARE(m_f->op.last().text,
                 QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"));
        QCOMPARE(m_f->op.last().title, QStringLiteral("Atención"));
        QCOMPARE(m_f->op.last().buttons, MsgBox::OkOnly | MsgBox::Critical);
    }
}

// More Retry answers are queued than needed, so the cap, not the queue, decides how many dialogs
// appear.
void TestProgramLauncher::retriesAreCapped()
{
    m_f->op.queueAnswers({MsgBox::Retry, MsgBox::Retry, MsgBox::Retry, MsgBox::Retry, MsgBox::Retry});
    QString parametro;
    qint32 id = 99;
    MenuExes(*m_f->session, QStringLiteral("NO_EXISTE"), parametro, id);
    QCOMPARE(id, 0);
    // Every retry the operator asks for is made, up to the cap; the start that still fails after
    // the last one goes on to the message without asking again.
    const auto &shown = m_f->op.shown();
    QCOMPARE(shown.size(), ProgramLauncher::MaxStartRetries + 1);
    for (int i = 0; i < ProgramLauncher::MaxStartRetries; ++i)
        QVERIFY(shown.at(i).title.endsWith(QStringLiteral(" - MenuExes Aviso al operador!!! - 2 ")));
    QVERIFY(m_f->op.last().text.startsWith(QStringLiteral("Opcion no Implementada!")));
}

QTEST_MAIN(TestProgramLauncher)
#include "tst_programlauncher.moc"
