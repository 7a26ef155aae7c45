// The connection list file: reading values five at a time, writing lines that read back the same.
#include "BasesReader.h"
#include "BasesWriter.h"
#include "TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using List = QList<ConexionRegistrada>;
// Registering the type lets ConexionRegistrada be a QTest data column and be held in a QVariant.
Q_DECLARE_METATYPE(ConexionRegistrada)

namespace {
ConexionRegistrada conexion(const QString &n, const QString &d, const QString &u, const QString &p,
                            const QString &s)
{
    return ConexionRegistrada{n, d, u, p, s};
}
} // namespace

namespace QTest {
// QCOMPARE prints failing connections with this function as their five fields joined by |. QTest
// releases the returned buffer, so it is allocated with qstrdup.
template <> char *toString(const ConexionRegistrada &c)
{
    return qstrdup(
        QStringList{c.Nombre, c.Dbname, c.Usuario, c.Password, c.Servidor}.join(QLatin1Char('|')).toUtf8());
}
} // namespace QTest

class TestBasesFile : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void roundTripIsByteExact_data();
    void roundTripIsByteExact();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void appendNeverJoinsTheLastLine_data();
    void appendNeverJoinsTheLastLine();
    void appendRefusesWhatCannotBeReadBack();
    void anyBytesAreRead();
};

void TestBasesFile::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<List>("expected");

    QTest::newRow("two lines")
        << QByteArray("VENTAS / SRV1,ventas,ana,AB12,srv1:1500\r\nCAJA / SRV2,caja,luis,CD34,SRV2\r\n")
        << List{conexion("VENTAS / SRV1", "ventas", "ana", "AB12", "srv1:1500"),
                conexion("CAJA / SRV2", "caja", "luis", "CD34", "SRV2")};
    // Values are taken five at a time, without regard to line ends. The first line has only four
    // values, so "B / S" becomes its server, each later connection shifts by one, and the last one
    // gets an empty server.
    QTest::newRow("short line shifts the next connections")
        << QByteArray("A / S,a,u,P\r\nB / S,b,u,P,S\r\nC / S,c,u,P,S\r\n")
        << List{conexion("A / S", "a", "u", "P", "B / S"), conexion("b", "u", "P", "S", "C / S"),
                conexion("c", "u", "P", "S", "")};
    QTest::newRow("quoted value keeps its commas and loses its quotes")
        << QByteArray("\"X, Y / S\",x,u,P,\"srv,1\"\r\n")
        << List{conexion("X, Y / S", "x", "u", "P", "srv,1")};
    // Leading spaces and tabs are skipped, but trailing ones are kept, so " a " reads as "a ".
    QTest::newRow("leading blanks skipped, trailing kept")
        << QByteArray("  A / S,  a ,\tu,P, S\r\n") << List{conexion("A / S", "a ", "u", "P", "S")};
    // Text after a closing quote, up to the comma, is discarded.
    QTest::newRow("text after a closing quote is dropped")
        << QByteArray("\"A\"junk,b,c,d,e\r\n") << List{conexion("A", "b", "c", "d", "e")};
    // An unclosed quote ends at the CR LF, which is not part of the value. The next line starts
    // the next value.
    QTest::newRow("unclosed quote ends at the line end")
        << QByteArray("\"A,b\r\nc,d,e,f\r\n") << List{conexion("A,b", "c", "d", "e", "f")};
    QTest::newRow("lone LF and last line without line end")
        << QByteArray("A,b,c,d,e\nF,g,h,i,j")
        << List{conexion("A", "b", "c", "d", "e"), conexion("F", "g", "h", "i", "j")};
    QTest::newRow("windows-1252 text")
        << QByteArray("PEQUE\xD1"
                      "A / S,peque\xF1"
                      "a,u,P,S\r\n")
        << List{conexion(QStringLiteral("PEQUEÑA / S"), QStringLiteral("pequeña"), "u", "P", "S")};
    // An empty file gives no connections.
    QTest::newRow("empty file") << QByteArray() << List{};
}

void TestBasesFile::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(List, expected);
    QCOMPARE(BasesReader::parse(bytes), expected);
}

void TestBasesFile::roundTripIsByteExact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Parsing and writing back must reproduce the input byte for byte. That includes CR LF, the
    // quotes around values that hold commas, and the windows-1252 bytes.
    QTest::newRow("plain") << QByteArray("VENTAS / SRV1,ventas,ventas,9F3A,srv1:1500\r\n");
    QTest::newRow("quoted commas and ñ")
        << QByteArray("\"A\xD1O, 2024 / S\",a\xF1o,u,P,\"srv,1\"\r\nB / #ORA,b,b,00FF,#ORA\r\n");
    QTest::newRow("every windows-1252 letter")
        << QByteArray("\xC1\xC9\xCD\xD3\xDA\xDC / S,\xE1\xE9\xED\xF3\xFA\xFC,\x80,P,S\r\n");
}

void TestBasesFile::roundTripIsByteExact()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(BasesWriter::write(BasesReader::parse(bytes)), bytes);
}

void TestBasesFile::writtenValuesReadBack_data()
{
    QTest::addColumn<ConexionRegistrada>("conexion");
    QTest::addColumn<ConexionRegistrada>("readBack");
    // The writer trims blanks from each value, so what reads back is the trimmed text.
    QTest::newRow("trimmed") << conexion(" A / S ", " a", "u ", "P", " S ")
                             << conexion("A / S", "a", "u", "P", "S");
    QTest::newRow("commas") << conexion("A, B / S", "a,b", "u", "P", "s,1")
                            << conexion("A, B / S", "a,b", "u", "P", "s,1");
    QTest::newRow("quote inside") << conexion("A\"B / S", "a\"b", "u", "P", "S")
                                  << conexion("A\"B / S", "a\"b", "u", "P", "S");
    QTest::newRow("ñ and €") << conexion(QStringLiteral("Ñ€ / S"), QStringLiteral("ñ"), "u", "P", "S")
                             << conexion(QStringLiteral("Ñ€ / S"), QStringLiteral("ñ"), "u", "P", "S");
}

void TestBasesFile::writtenValuesReadBack()
{
    QFETCH(ConexionRegistrada, conexion);
    QFETCH(ConexionRegistrada, readBack);
    QVERIFY(BasesWriter::canWrite(conexion));
    // canWrite must accept the connection, and the written line must read back as exactly one
    // connection.
    QCOMPARE(BasesReader::parse(BasesWriter::line(conexion)), List{readBack});
}

void TestBasesFile::appendNeverJoinsTheLastLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray line("B / S,b,b,P,S\r\n");
    // With no file present, append creates it holding just the new line.
    QTest::newRow("missing file") << QByteArray() << line;
    QTest::newRow("ended by CR LF") << QByteArray("A / S,a,a,P,S\r\n")
                                    << QByteArray("A / S,a,a,P,S\r\n") + line;
    // When the last line has no line end, CR LF is added before the new line so the two do not
    // merge.
    QTest::newRow("last line without line end")
        << QByteArray("A / S,a,a,P,S") << QByteArray("A / S,a,a,P,S\r\n") + line;
}

void TestBasesFile::appendNeverJoinsTheLastLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BASES.TXT"));
    if (!before.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    QVERIFY(BasesWriter::append(path, conexion("B / S", "b", "b", "P", "S")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
}

void TestBasesFile::appendRefusesWhatCannotBeReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BASES.TXT"));
    // Each of these holds something the reader could not return unchanged: a quote combined with a
    // comma, a leading quote, a line break, or characters outside the file's code page.
    const List refused{conexion("A / S", "a,\"b", "u", "P", "S"), conexion("A / S", "\"a", "u", "P", "S"),
                       conexion("A / S", "a\r\nb", "u", "P", "S"),
                       conexion("A / S", QStringLiteral("数据"), "u", "P", "S")};
    for (const ConexionRegistrada &c : refused) {
        QVERIFY(!BasesWriter::canWrite(c));
        QVERIFY(!BasesWriter::append(path, c));
    }
    // A refused append does not even create the file.
    QVERIFY(!QFile::exists(path));
}

void TestBasesFile::anyBytesAreRead()
{
    // Every byte value, separators and quotes among them, in a few arrangements: the reader ends
    // and takes every value (five per connection).
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    for (const QByteArray &bytes :
         {all, all + all, QByteArray("\"\"\",,,\r\r\n\n\""), QByteArray(",,,,,,,,,,")}) {
        BasesReader reader(bytes);
        int values = 0;
        // The 100000 cap stops the loop even if the reader never reaches its end. atEnd is then
        // checked, so a stuck reader fails the test.
        while (!reader.atEnd() && values < 100000) {
            reader.nextValue();
            ++values;
        }
        QVERIFY(reader.atEnd());
        // The number of values read may not exceed the number of bytes in the input.
        QVERIFY(values <= bytes.size());
    }
}

QTEST_GUILESS_MAIN(TestBasesFile)
#include "tst_BasesFile.moc"
