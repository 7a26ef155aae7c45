/*
 * Tests the operator error report: AvisoOperador shows a dialog built from a Failure and appends
 * one line to KVERR.LOG, ErrorLog picks the log folder from the environment, and GrabarAuxErr
 * stores a row in the AUX_ERR table. Before each test, init builds a fresh ShellFixture and sets
 * TEMP and TMP so the log lands in the fixture's folder. It also fixes the session clock so
 * timestamps can be compared exactly. The fixture's op records every dialog shown and answers each
 * one from a queue.
 */
#include "ErrorReport.h"
#include "ShellFixture.h"
#include "TextFile.h"
#include "TkSystem.h"

#include <QtTest>

namespace {

// The session clock returns this moment. The log writes it month first as "03-05-2024 07:08:09",
// and AUX_ERR writes it day first as "05/03/24 07:08".
const QDateTime FixedMoment(QDate(2024, 3, 5), QTime(7, 8, 9));

// Returns "<missing>" instead of an empty array, so a log that was never written can't pass for an
// empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestErrorReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void dialogTextsAndLogLine_data();
    void dialogTextsAndLogLine();
    void linesAreAppended();
    void numberZeroOnlyCreatesTheLog();
    void logFolder_data();
    void logFolder();
    void auxErrRowCutsTheDescription();

private:
    std::unique_ptr<ShellFixture> m_f;
};

// Runs before every test. TEMP only has to be non-empty for the TMP folder to be used (see
// logFolder_data), and TMP points at the fixture's folder.
void TestErrorReport::init()
{
    m_f = std::make_unique<ShellFixture>();
    qputenv("TEMP", "set");
    qputenv("TMP", m_f->dir.path().toUtf8());
    m_f->session->setClock([] { return FixedMoment; });
}

// The answer codes 4, 5, 1 and 6 map to the words Reintentar, Ignorar, none and Sí. The title gets
// " - rutina" only when rutina is non-empty. Non-ASCII letters are single bytes in the log file.
void TestErrorReport::dialogTextsAndLogLine_data()
{
    QTest::addColumn<QString>("rutina");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("with routine, retry")
        << "Cfg" << 4 << "Motor - Cfg Aviso al operador!!! - 2 "
        << QByteArray("03-05-2024 07:08:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (3021) "
                      "No hay fila actual Respondi\xF3 : Reintentar\r\n");
    QTest::newRow("without routine, ignore")
        << "" << 5 << "Motor Aviso al operador!!! - 2 "
        << QByteArray("03-05-2024 07:08:09 Rutina:  Mensaje Ha ocurrido el Siguiente Error (3021) "
                      "No hay fila actual Respondi\xF3 : Ignorar\r\n");
    QTest::newRow("OK has no word")
        << "MenuExes" << 1 << "Motor - MenuExes Aviso al operador!!! - 2 "
        << QByteArray("03-05-2024 07:08:09 Rutina: - MenuExes Mensaje Ha ocurrido el Siguiente Error (3021) "
                      "No hay fila actual Respondi\xF3 : \r\n");
    QTest::newRow("yes has its accent")
        << "x" << 6 << "Motor - x Aviso al operador!!! - 2 "
        << QByteArray("03-05-2024 07:08:09 Rutina: - x Mensaje Ha ocurrido el Siguiente Error (3021) "
                      "No hay fila actual Respondi\xF3 : S\xED\r\n");
}

void TestErrorReport::dialogTextsAndLogLine()
{
    QFETCH(QString, rutina);
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(QByteArray, line);

    m_f->op.queue(answer);
    const Failure error(3021, QStringLiteral("  No hay fila actual  "), QStringLiteral("Motor"));
    // AvisoOperador returns the operator's answer unchanged.
    QCOMPARE(int(AvisoOperador(*m_f->session, error, std::nullopt, rutina)), answer);

    QCOMPARE(m_f->op.shown().size(), 1);
    // The description "  No hay fila actual  " is trimmed before it is joined to the number.
    QCOMPARE(m_f->op.last().text, QStringLiteral("Ha ocurrido el Siguiente Error (3021) No hay fila actual"));
    QCOMPARE(m_f->op.last().title, title);
    // 18 = 2 (Abort/Retry/Ignore) + 16 (critical icon), which is the default when no buttons are
    // given.
    QCOMPARE(m_f->op.last().buttons, 18); // Abort, Retry, Ignore with the critical icon
    QCOMPARE(fileBytes(m_f->path("KVERR.LOG")), line);
}

void TestErrorReport::linesAreAppended()
{
    // One queued answer for each of the two calls, consumed in order.
    m_f->op.queueAnswers({MsgBox::Retry, MsgBox::Yes});
    AvisoOperador(*m_f->session, Failure(-2147467259, QStringLiteral("uno"), QStringLiteral("S")),
                  std::nullopt, QStringLiteral("R"));
    // 4 + 32 requests Yes/No buttons with the question icon, and the 36 checked below shows the
    // value is passed through as given.
    AvisoOperador(*m_f->session, Failure(7, QStringLiteral("dos"), QStringLiteral("S")), 4 + 32,
                  QStringLiteral("R"));
    QCOMPARE(m_f->op.last().buttons, 36); // buttons given are passed on
    const auto lines = TextFile::readLines(m_f->path("KVERR.LOG"));
    QVERIFY(lines);
    QCOMPARE(lines->size(), 2);
    // Negative error numbers are logged as they are, with their sign.
    QVERIFY(lines->at(0).contains(QStringLiteral("(-2147467259) uno Respondió : Reintentar")));
    QVERIFY(lines->at(1).endsWith(QStringLiteral("(7) dos Respondió : Sí")));
}

// Error number 0 shows no dialog and returns 0, but it still creates the log file, left empty.
void TestErrorReport::numberZeroOnlyCreatesTheLog()
{
    QVERIFY(!QFile::exists(m_f->path("KVERR.LOG")));
    QCOMPARE(int(AvisoOperador(*m_f->session, Failure(0, QStringLiteral("nada"), QStringLiteral("S")))), 0);
    QVERIFY(m_f->op.shown().isEmpty());
    QCOMPARE(fileBytes(m_f->path("KVERR.LOG")), QByteArray());
}

// The TMP folder is used only when TEMP is present and non-empty and TMP is set. Variable names
// match in any case and the TMP value is trimmed; '@' becomes the fixture folder. In every other
// case the default directory is used.
void TestErrorReport::logFolder_data()
{
    QTest::addColumn<QStringList>("variables"); // name=value pairs
    QTest::addColumn<bool>("inTmp");

    QTest::newRow("temp set: the tmp folder") << QStringList{"temp=C:/otro", "tmp=@"} << true;
    QTest::newRow("names in any case") << QStringList{"TeMP=1", "TMP=@"} << true;
    QTest::newRow("tmp padded") << QStringList{"TEMP=1", "tmp=  @  "} << true;
    QTest::newRow("temp unset: default folder even with tmp") << QStringList{"TMP=@"} << false;
    QTest::newRow("temp empty") << QStringList{"TEMP=", "TMP=@"} << false;
    QTest::newRow("tmp unset") << QStringList{"TEMP=1"} << false;
}

// Each pair is split at its first '='. "TEMP=" therefore inserts TEMP with an empty value, not an
// unset variable.
void TestErrorReport::logFolder()
{
    QFETCH(QStringList, variables);
    QFETCH(bool, inTmp);
    QProcessEnvironment env;
    for (const QString &pair : variables) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        env.insert(pair.left(eq), pair.mid(eq + 1).replace(QLatin1Char('@'), m_f->dir.path()));
    }
    // The folder comes back with a trailing slash, so the file name is appended directly.
    const QString expected = inTmp ? m_f->dir.path() + QLatin1Char('/') : TkSystem::DefaultDirectory();
    QCOMPARE(ErrorLog::folder(env), expected);
    QCOMPARE(ErrorLog::path(env), expected + QStringLiteral("KVERR.LOG"));
}

// A 251-character description is cut to its first 250, which drops the trailing 'Z'. Proceso is
// always "ClavesAutoriza", Usuario comes from the fixture's session, and no dialog is shown.
void TestErrorReport::auxErrRowCutsTheDescription()
{
    QVERIFY(m_f->openBoth());
    const QString description = QString(250, QLatin1Char('a')) + QLatin1Char('Z');
    const QString script = QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO X VALUES ('1')\r");
    GrabarAuxErr(*m_f->session, script, 2627, description);

    QCOMPARE(m_f->scalar("fixture", "SELECT COUNT(*) FROM AUX_ERR"), QVariant(qint64(1)));
    QCOMPARE(m_f->scalar("fixture", "SELECT Descripcion FROM AUX_ERR"),
             QVariant(QString(250, QLatin1Char('a'))));
    QCOMPARE(m_f->scalar("fixture", "SELECT Proceso FROM AUX_ERR"), QVariant("ClavesAutoriza"));
    QCOMPARE(m_f->scalar("fixture", "SELECT fecha FROM AUX_ERR"), QVariant("05/03/24 07:08"));
    QCOMPARE(m_f->scalar("fixture", "SELECT Error FROM AUX_ERR"), QVariant(qint64(2627)));
    QCOMPARE(m_f->scalar("fixture", "SELECT SQL FROM AUX_ERR"), QVariant(script));
    QCOMPARE(m_f->scalar("fixture", "SELECT PC FROM AUX_ERR"), QVariant(TkSystem::ComputerName()));
    QCOMPARE(m_f->scalar("fixture", "SELECT Usuario FROM AUX_ERR"), QVariant("ana"));
    QVERIFY(m_f->op.shown().isEmpty());
}

QTEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
