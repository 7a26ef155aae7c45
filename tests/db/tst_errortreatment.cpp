/*
 * Exercises TratamientoErrores, the database error dialog, through FakeDbFixture. Each test feeds
 * a Failure, queues the operator's answer, and then reads the dialog that was shown and the log
 * file in the fixture's folder. The log defaults to KVERR.LOG there; setArchivoErrores redirects
 * it, and an empty name brings the default back. Log lines are read back and decoded with
 * TextFile.
 */
#include "DbTestSupport.h"
#include "TextFile.h"

#include <QRegularExpression>
#include <QtTest>

// The database error dialog: its texts, the answer, and the log line with its file.
class TestErrorTreatment : public QObject
{
    Q_OBJECT

private:
    // The shared failure has a number, a message with surrounding spaces that the dialog trims
    // away, and a source that starts the dialog title.
    static Failure missingTable()
    {
        return Failure(Ado::DB_E_NOTABLE, QStringLiteral(" Invalid object name 'X'. "),
                       QStringLiteral("Microsoft OLE DB Provider for SQL Server"));
    }

private slots:
    void dialogAndLogLine()
    {
        FakeDbFixture f;
        f.op.queue(MsgBox::Ignore);
        // The routine name follows the source in the title after ' - ', and it also fills the
        // Rutina field of the log line.
        QCOMPARE(f.db.TratamientoErrores(missingTable(), std::nullopt, QStringLiteral("AbrirRecordset")),
                 qint16(5));
        QCOMPARE(f.op.last().text,
                 QStringLiteral("Ha ocurrido el Siguiente Error (-2147217865) Invalid object name 'X'."));
        QCOMPARE(f.op.last().title,
                 QStringLiteral(
                     "Microsoft OLE DB Provider for SQL Server - AbrirRecordset Aviso al operador!!! - 5 "));
        QCOMPARE(f.op.last().buttons, 18);

        QFile log(f.folder.filePath(QStringLiteral("KVERR.LOG")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray bytes = log.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        QVERIFY(bytes.contains("Respondi\xf3 : Ignorar")); // Windows-1252
        const QString line = TextFile::decode(bytes).trimmed();
        // The log line holds the date, time, routine, message and the answer in words, here
        // Ignorar for the queued Ignore.
        static const QRegularExpression format(
            QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d Rutina: - AbrirRecordset Mensaje Ha "
                           "ocurrido el Siguiente Error "
                           "\\(-2147217865\\) Invalid object name 'X'\\. Respondió : Ignorar$"));
        QVERIFY2(format.match(line).hasMatch(), qPrintable(line));
    }

    void buttonsAndNoRoutine()
    {
        FakeDbFixture f;
        f.op.queue(MsgBox::Ok);
        // The function returns the operator's answer; passing OkOnly as the buttons shows up as 0.
        QCOMPARE(f.db.TratamientoErrores(missingTable(), MsgBox::OkOnly), qint16(MsgBox::Ok));
        QCOMPARE(f.op.last().buttons, 0);
        QCOMPARE(f.op.last().title,
                 QStringLiteral("Microsoft OLE DB Provider for SQL Server Aviso al operador!!! - 5 "));
        const auto lines = TextFile::readLines(f.folder.filePath(QStringLiteral("KVERR.LOG")));
        QVERIFY(lines && lines->size() == 1);
        // Without a routine the Rutina field is empty, and an Ok answer leaves nothing after
        // 'Respondió : '.
        QVERIFY(lines->first().contains(QStringLiteral(" Rutina:  Mensaje ")));
        QVERIFY(lines->first().endsWith(QStringLiteral("Respondió : ")));
    }

    void archivoErroresChoosesTheFile()
    {
        FakeDbFixture f;
        const QString chosen = f.folder.filePath(QStringLiteral("otro.log"));
        f.db.setArchivoErrores(chosen);
        QCOMPARE(f.db.ArchivoErrores(), chosen);
        // Two answers are queued for two calls: the first call takes Abort and the second takes
        // Retry.
        f.op.queueAnswers({MsgBox::Abort, MsgBox::Retry});
        f.db.TratamientoErrores(missingTable(), std::nullopt, QStringLiteral("CierraRecordset"));
        QVERIFY(QFile::exists(chosen));
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("KVERR.LOG"))));
        // An empty name goes back to KVERR.LOG, so each of the two files ends up with one line.
        f.db.setArchivoErrores(QString());
        f.db.TratamientoErrores(missingTable(), std::nullopt, QStringLiteral("CierraRecordset"));
        QCOMPARE(TextFile::readLines(chosen)->size(), 1);
        QCOMPARE(TextFile::readLines(f.folder.filePath(QStringLiteral("KVERR.LOG")))->size(), 1);
    }

    void numberZeroShowsNothingAndCreatesNoFile()
    {
        FakeDbFixture f;
        // Number 0 counts as no error: the function returns 0, shows no dialog and creates no log
        // file.
        QCOMPARE(
            f.db.TratamientoErrores(Failure(0, QStringLiteral("nada")), std::nullopt, QStringLiteral("X")),
            qint16(0));
        QCOMPARE(f.op.shown().size(), 0);
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("KVERR.LOG"))));
    }

    void unwritableLogStillAnswers()
    {
        FakeDbFixture f;
        // A log path whose folders do not exist must not block the dialog, and the answer still
        // comes back.
        f.db.setArchivoErrores(f.folder.filePath(QStringLiteral("no/such/folder/KVERR.LOG")));
        f.op.queue(MsgBox::Retry);
        QCOMPARE(f.db.TratamientoErrores(missingTable()), qint16(MsgBox::Retry));
    }
};

QTEST_GUILESS_MAIN(TestErrorTreatment)
#include "tst_errortreatment.moc"
