/*
 * Checks how TextFile converts between QString and Windows-1252 bytes, writes and reads line files
 * with CR LF endings, appends, treats a missing file and finds names without regard to case. Also
 * checks the date and time patterns of DatePatterns.
 */
#include "DatePatterns.h"
#include "TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void windows1252RoundTrip()
    {
        const QString text = QStringLiteral("ñÑáé€");
        // The expected bytes pin the single-byte form of each character, including the euro sign,
        // so a change of codec fails here.
        QCOMPARE(TextFile::encode(text), QByteArray("\xF1\xD1\xE1\xE9\x80"));
        QCOMPARE(TextFile::decode(TextFile::encode(text)), text);
    }

    void unmappableCharacterBecomesQuestionMark()
    {
        // A character with no single-byte form becomes one question mark, so the byte count still
        // matches the character count.
        QCOMPARE(TextFile::encode(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    }

    void linesAreWrittenWithCrLfAndReadBackExactly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BASES.TXT"));
        const QStringList lines{QStringLiteral("\"año\",uno"), QString(), QStringLiteral("€ fin")};
        QVERIFY(TextFile::writeLines(path, lines));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\"a\xF1o\",uno\r\n\r\n\x80 fin\r\n"));
        // The empty middle line comes back as an empty entry, so readLines keeps blank lines.
        QCOMPARE(*TextFile::readLines(path), lines);
    }

    void appendCreatesThenAppends()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KVERR.LOG"));
        QVERIFY(TextFile::appendLine(path, QStringLiteral("uno")));
        QVERIFY(TextFile::appendLine(path, QStringLiteral("dos")));
        QCOMPARE(*TextFile::read(path), QStringLiteral("uno\r\ndos\r\n"));
    }

    void missingFileReadsAsNothing()
    {
        QVERIFY(!TextFile::readLines(QStringLiteral("/nonexistent/x.txt")).has_value());
    }

    void findsFilesWithoutRegardToCase()
    {
        QTemporaryDir dir;
        QVERIFY(TextFile::touch(dir.filePath(QStringLiteral("Consultas.KVN"))));
        QCOMPARE(TextFile::findCaseInsensitive(dir.path(), QStringLiteral("consultas.kvn")),
                 dir.filePath(QStringLiteral("Consultas.KVN")));
        // When no name matches, the path is built from the name as asked, so the caller can still
        // create the file there.
        QCOMPARE(TextFile::findCaseInsensitive(dir.path(), QStringLiteral("otro.txt")),
                 dir.filePath(QStringLiteral("otro.txt")));
    }

    void datePatterns()
    {
        const QDateTime moment(QDate(2026, 3, 7), QTime(9, 5, 4));
        // The pattern letters are not Qt's. FormatoFechaHora gives day/month/two-digit year and
        // then hours:minutes. In the last row, mm is read as the month before dd and as minutes
        // after hh, giving 03 and 05.
        QCOMPARE(DatePatterns::format(moment, FormatoFechaHora()), QStringLiteral("07/03/26 09:05"));
        QCOMPARE(DatePatterns::format(moment, FormatoFecha() + QLatin1Char(' ') + FormatoHora()),
                 DatePatterns::format(moment, FormatoFechaHora()));
        QCOMPARE(DatePatterns::format(moment, FormatoHora()), QStringLiteral("09:05"));
        QCOMPARE(DatePatterns::format(moment, QStringLiteral("mm-dd-yyyy hh:mm:ss")),
                 QStringLiteral("03-07-2026 09:05:04"));
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
