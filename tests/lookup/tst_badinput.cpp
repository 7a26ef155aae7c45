/*
 * Checks that damaged lookup files are read without a crash. The definitions file is a run of
 * fixed-length records, and each case cuts or overwrites its last record. The column-widths file
 * is a text file of quoted table names and bar-separated widths, and each case puts a malformed
 * line in it. The helpers build each file as raw bytes in a temporary folder, and then the code
 * under test reads it, rewrites it or saves over it.
 */
#include "ConsultasLen.h"
#include "MascaraConsulta.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Damaged lookup files: definitions and column widths read as the formats say, never a crash.
class TestBadInput : public QObject
{
    Q_OBJECT

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // The file is truncated first, so bytes left by an earlier case never add to the record
        // count.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The record is built through the record type itself, so the layout always matches what find()
    // reads.
    static QByteArray record(const char *titulo, const char *tabla, const char *campos,
                             const char *filtro = "")
    {
        return MascaraConsulta{QString::fromLatin1(titulo), QString::fromLatin1(tabla),
                               QString::fromLatin1(campos), QString::fromLatin1(filtro)}
            .toRecord();
    }

private slots:
    // A record cut short reads as if padded with zero bytes; the table, the column list and the
    // filter are read without them.
    void truncatedDefinitionsRecord_data()
    {
        // Each row keeps only the first keep bytes of the second record. The first record is
        // always whole, so a cut can only damage the second.
        QTest::addColumn<int>("keep"); // bytes of the last record left in the file
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("columnas");
        QTest::addColumn<QString>("filtro");
        // Keeping 704 bytes leaves "Bloq" of the filter "Bloqueada = 0", and that short filter is
        // what is expected back. The bars of the column list come back as a comma list.
        QTest::newRow("cut in the filter") << 704 << "MA_CUENTAS" << true << "DESCRIPCION,CODIGO"
                                           << "Bloq";
        QTest::newRow("cut in the columns") << 209 << "MA_CUENTAS" << true << "DESCRIPC"
                                            << "";
        // The cut falls right where the column text would start, so the column list is empty and
        // reads as "*".
        QTest::newRow("cut after the table") << 200 << "MA_CUENTAS" << true << "*"
                                             << "";
        // After 105 bytes only "MA_CU" of the table name is left, so the full name no longer
        // matches. The next row finds the record by that cut name.
        QTest::newRow("cut in the table name") << 105 << "MA_CUENTAS" << false << ""
                                               << "";
        QTest::newRow("a table named by its cut name") << 105 << "MA_CU" << true << "*"
                                                       << "";
        QTest::newRow("one byte left") << 1 << "MA_CUENTAS" << false << ""
                                       << "";
    }
    void truncatedDefinitionsRecord()
    {
        QFETCH(int, keep);
        QFETCH(QString, tabla);
        QFETCH(bool, found);
        QFETCH(QString, columnas);
        QFETCH(QString, filtro);
        QTemporaryDir dir;
        // The definitions file takes the name that the lookup code itself expects.
        const QString path = dir.filePath(QLatin1String(LookupDefinitions::FileName));
        writeFile(path,
                  record("ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|") +
                      record("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|", "Bloqueada = 0").left(keep));
        const auto m = LookupDefinitions::find(path, tabla);
        QCOMPARE(m.has_value(), found);
        if (found) {
            QCOMPARE(m->columnas(), columnas);
            QCOMPARE(m->filtroLimpio(), filtro);
        }
        // The first record must still be found in every case, so damage to the record after it
        // never hides it.
        QVERIFY(LookupDefinitions::find(path, QStringLiteral("V_MA_ARTICULOS")).has_value());
    }

    // Creating the defaults over a file that ends in a partial record writes over that part.
    void defaultsWriteOverAPartialRecord()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(LookupDefinitions::FileName));
        // The file is one whole record followed by 300 bytes of a second one.
        writeFile(path, record("MIA", "MI_TABLA", "|A|") + record("CUENTAS", "MA_CUENTAS", "|X|").left(300));
        LookupDefinitions::CrearMascaraConsultas(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file ends up as exactly twelve whole records, so nothing of the 300-byte tail is
        // left.
        QCOMPARE(f.size(), qint64(12 * MascaraConsulta::RecordLength));
        // The record that was already in the file keeps its own columns, while MA_CUENTAS now
        // reads with the default columns.
        QCOMPARE(LookupDefinitions::find(path, QStringLiteral("MI_TABLA"))->columnas(), QStringLiteral("A"));
        QCOMPARE(LookupDefinitions::find(path, QStringLiteral("MA_CUENTAS"))->columnas(),
                 QStringLiteral("DESCRIPCION,CODIGO"));
    }

    // Widths that are not numbers read as the suite reads them: their leading number, else 0.
    void widthThatIsNotANumber_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<double>>("widths");
        // "abc" has no leading number and reads as 0, and the valid 1440 after it is kept.
        QTest::newRow("letters") << QByteArray("\"MA_CUENTAS\",\"abc|1440|\"") << QList<double>{0, 1440};
        // "12x" gives its leading 12, while "x12" starts with a letter and gives 0.
        QTest::newRow("number then letters")
            << QByteArray("\"MA_CUENTAS\",\"12x|x12|\"") << QList<double>{12, 0};
        // Three empty pieces between bars give three zero widths, not none.
        QTest::newRow("empty widths") << QByteArray("\"MA_CUENTAS\",\"|||\"") << QList<double>{0, 0, 0};
        // The dot is read as a thousands separator and the comma as the decimal mark, so "1.234,5"
        // gives 1234.5.
        QTest::newRow("decimal comma") << QByteArray("\"MA_CUENTAS\",\"1.234,5|\"") << QList<double>{1234.5};
        // The text after the last bar is dropped, so "100|200" gives only 100.
        QTest::newRow("no bar after the last")
            << QByteArray("\"MA_CUENTAS\",\"100|200\"") << QList<double>{100};
        // The table name needs no quotes, and a width list with an opening quote but no closing
        // one still reads.
        QTest::newRow("unquoted, lone quote") << QByteArray("MA_CUENTAS,\"300|") << QList<double>{300};
        // A negative width reads as 0, and both a 20-digit value and 2000000000 are held to
        // ConsultasLen::MaxTwips.
        QTest::newRow("negative, huge, overflowing")
            << QByteArray("\"MA_CUENTAS\",\"-50|99999999999999999999|2000000000|\"")
            << QList<double>{0, ConsultasLen::MaxTwips, ConsultasLen::MaxTwips};
    }
    void widthThatIsNotANumber()
    {
        QFETCH(QByteArray, line);
        QFETCH(QList<double>, widths);
        QTemporaryDir dir;
        // The other table's line comes first, then a bare MA_CUENTAS line with no widths, then the
        // case's line. Lines end in CRLF.
        writeFile(dir.filePath(QLatin1String(ConsultasLen::FileName)),
                  "\"OTRA\",\"5|\"\r\n\"MA_CUENTAS\"\r\n" + line + "\r\n");
        // The name is looked up in lower case and still matches. The result holds one list, so the
        // bare name line adds no entry.
        QCOMPARE(ConsultasLen::read(dir.path(), QStringLiteral("ma_cuentas")), QList<QList<double>>{widths});
        // Saving over the damaged line keeps the other table's line.
        QVERIFY(ConsultasLen::save(dir.path(), QStringLiteral("MA_CUENTAS"), {700}));
        // After saving, only the saved widths are read back for MA_CUENTAS, with nothing left from
        // the damaged line or the bare name line.
        QCOMPARE(ConsultasLen::read(dir.path(), QStringLiteral("MA_CUENTAS")), (QList<QList<double>>{{700}}));
        QCOMPARE(ConsultasLen::read(dir.path(), QStringLiteral("OTRA")), (QList<QList<double>>{{5}}));
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
