#include "BasesReader.h"
#include "BasesWriter.h"

#include <QtTest>

// Bad connection lists: the reader takes the values as the format says, and nothing is lost.
class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void basesFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("values"); // the five values of each connection, in order
        // A value opened by a quote runs to its line end; the rest of the connection comes from
        // the next line.
        QTest::newRow("lone quote")
            << QByteArray("\"VENTAS,DB1,sa,x,SRV1\r\nB,DB2,u,p,SRV2\r\n")
            << QStringList{"VENTAS,DB1,sa,x,SRV1", "B", "DB2", "u", "p", "SRV2", "", "", "", ""};
        QTest::newRow("lone quote at the end")
            << QByteArray("A,B,C,D,\"") << QStringList{"A", "B", "C", "D", ""};
        QTest::newRow("text after the closing quote")
            << QByteArray("\"A\"xyz,B,C,D,E") << QStringList{"A", "B", "C", "D", "E"};
        QTest::newRow("short last connection")
            << QByteArray("A,B,C\r\n") << QStringList{"A", "B", "C", "", ""};
        QTest::newRow("only separators")
            << QByteArray(",,,,,\r\n") << QStringList{"", "", "", "", "", "", "", "", "", ""};
        QTest::newRow("zero bytes") << QByteArray("A\0B,C,D,E,F", 11)
                                    << QStringList{QString::fromLatin1("A\0B", 3), "C", "D", "E", "F"};
    }
    void basesFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, values);
        QStringList got;
        for (const ConexionRegistrada &c : BasesReader::parse(bytes))
            got << c.Nombre << c.Dbname << c.Usuario << c.Password << c.Servidor;
        QCOMPARE(got, values);
    }

    // A connection the format cannot hold is refused, and the file is left as it was.
    void unwritableConnectionLeavesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BASES.TXT"));
        QVERIFY(BasesWriter::append(path, {"A", "B", "C", "D", "E"}));
        QVERIFY(!BasesWriter::append(path, {"\"quoted, with comma\"", "B", "C", "D", "E"}));
        QVERIFY(!BasesWriter::append(path, {"two\r\nlines", "B", "C", "D", "E"}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("A,B,C,D,E\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
