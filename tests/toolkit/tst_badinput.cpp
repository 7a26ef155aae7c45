/*
 * Feeds malformed text to CommandLine::parse and TkIniFile::ReadIniValue and checks the value each
 * returns. Command-line rows check server and caja, and that dbName, usuario and password stay
 * empty. INI rows write their bytes to a temporary setup.ini and read Servidor from section
 * Conexion with default "D".
 */
#include "CommandLine.h"
#include "TkIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Bad input handed to the toolkit's readers: the documented reading, never a crash.
class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("caja");
        // With no @Caja key in the line, caja comes back as "1".
        QTest::newRow("only separators") << ";;;;;"
                                         << ""
                                         << "1";
        QTest::newRow("separators and blanks") << " ; ;\t; "
                                               << ""
                                               << "1";
        QTest::newRow("only equals signs") << "===;=="
                                           << ""
                                           << "1";
        QTest::newRow("empty") << ""
                               << ""
                               << "1";
        // A key present without '=' gives an empty value, so caja is "" here rather than the
        // default "1".
        QTest::newRow("keys without values") << "@Server;@Caja"
                                             << ""
                                             << "";
        QTest::newRow("key at the very end") << "@Caja=2;@Server"
                                             << ""
                                             << "2";
        // The key matches in any case. The value runs to the end of the text, is trimmed, and
        // loses its '=' signs: " a=b=c " → "abc".
        QTest::newRow("value without separator") << "@server= a=b=c "
                                                 << "abc"
                                                 << "1";
        // "x@Serverless=1" is not taken as @Server, while the bare @Caja still empties caja.
        QTest::newRow("key inside another word") << "x@Serverless=1;@Caja"
                                                 << ""
                                                 << "";
    }
    void commandLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, server);
        QFETCH(QString, caja);
        const CommandLineValues v = CommandLine::parse(line);
        QCOMPARE(v.server, server);
        QCOMPARE(v.caja, caja);
        QVERIFY(v.dbName.isEmpty() && v.usuario.isEmpty() && v.password.isEmpty());
    }

    void iniFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("value");
        // A section name missing its ']' is still read as Conexion, giving "A".
        QTest::newRow("unclosed section name") << QByteArray("[Conexion\r\nServidor=A\r\n") << "A";
        // A lone '[' names no usable section, so the default "D" comes back.
        QTest::newRow("line of only a bracket") << QByteArray("[\r\nServidor=A\r\n") << "D";
        QTest::newRow("key without equals sign") << QByteArray("[Conexion]\r\nServidor\r\n") << "D";
        // An unmatched quote is kept as part of the value.
        QTest::newRow("lone quote") << QByteArray("[Conexion]\r\nServidor=\"A\r\n") << "\"A";
        // The length is given explicitly because the bytes contain a zero. The count is 10 + 2 + 4
        // + 2 + 10 = 28.
        QTest::newRow("zero bytes and binary")
            << QByteArray::fromRawData("[Conexion]\r\n\0\xff\x80=\r\nServidor=B", 28) << "B";
        // Carriage returns alone do not end lines here, so Servidor is not found and "D" is
        // returned.
        QTest::newRow("lone carriage returns") << QByteArray("[Conexion]\rServidor=A\r") << "D";
    }
    void iniFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setup.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QCOMPARE(TkIniFile().ReadIniValue(path, QStringLiteral("Conexion"), QStringLiteral("Servidor"),
                                          QStringLiteral("D")),
                 value);
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
