/*
 * Checks the fixed-width file of lookup definitions and the rules that pick a lookup's columns.
 * LookupDefinitions::CrearMascaraConsultas writes the default records, MascaraConsulta turns one
 * record into fields and back, and LookupDefinitions::find scans a file for a table's record. The
 * tests read the bytes the writer leaves and compare them with defaultRecords().
 * Def_QConsulta::ResolverColumnas is checked table by table, with sentinel outputs that show
 * whether it wrote them.
 */
#include "Def_QConsulta.h"
#include "Failure.h"
#include "MascaraConsulta.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestMascaraConsulta : public QObject
{
    Q_OBJECT

private slots:
    // Each record is 1202 bytes: title in 100, table in 100, fields in 500, a filter of 500
    // blanks, then CR LF. Eleven records therefore make 11 × 1202 = 13222 bytes, and every record
    // must parse back to its default and rebuild byte for byte.
    void newFileHoldsTheElevenDefaultsByteExact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("consultas.kvn"));
        LookupDefinitions::CrearMascaraConsultas(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), 13222);
        const auto defaults = LookupDefinitions::defaultRecords();
        QCOMPARE(defaults.size(), 11);
        for (int i = 0; i < 11; ++i) {
            const QByteArray rec = bytes.mid(i * 1202, 1202);
            QCOMPARE(rec.right(2), QByteArray("\r\n"));
            QCOMPARE(rec.left(100), defaults[i].Titulo.toLatin1().leftJustified(100, ' '));
            QCOMPARE(rec.mid(100, 100), defaults[i].Tabla.toLatin1().leftJustified(100, ' '));
            QCOMPARE(rec.mid(200, 500), defaults[i].Campos.toLatin1().leftJustified(500, ' '));
            QCOMPARE(rec.mid(700, 500), QByteArray(500, ' '));
            // Titulo and Campos are compared after trimming, while tablaLimpia and filtroLimpio
            // are compared as returned; an all-blank filter must come back empty.
            const MascaraConsulta back = MascaraConsulta::fromRecord(rec);
            QCOMPARE(back.Titulo.trimmed(), defaults[i].Titulo);
            QCOMPARE(back.tablaLimpia(), defaults[i].Tabla);
            QCOMPARE(back.Campos.trimmed(), defaults[i].Campos);
            QCOMPARE(back.filtroLimpio(), QString());
            QCOMPARE(back.toRecord(), rec);
        }
        // The tenth record's table field starts at 9 × 1202 + 100 = 10918 and must hold
        // V_TA_UnidadNegocio with its mixed case exactly as given.
        QCOMPARE(bytes.mid(9 * 1202 + 100, 18), QByteArray("V_TA_UnidadNegocio"));
    }

    void recordRoundTripsWindows1252()
    {
        // Each non-ASCII character here takes one byte, as Windows-1252 stores it, so the title's
        // five characters fill the first five bytes and the record stays 1202 bytes.
        const MascaraConsulta m{QStringLiteral("Año €"), QStringLiteral("MA_NIÑOS"),
                                QStringLiteral("|Descripción|"), QStringLiteral("Baja = 'ñ'")};
        const QByteArray rec = m.toRecord();
        QCOMPARE(rec.size(), 1202);
        QCOMPARE(rec.left(5), QByteArray("A\xF1o \x80"));
        const MascaraConsulta back = MascaraConsulta::fromRecord(rec);
        QCOMPARE(back.Titulo.trimmed(), m.Titulo);
        QCOMPARE(back.tablaLimpia(), m.Tabla);
        // columnas drops the bars around the stored column list, leaving the single name.
        QCOMPARE(back.columnas(), QStringLiteral("Descripción"));
        QCOMPARE(back.filtroLimpio(), m.Filtro);
    }

    void firstMatchingRecordWinsWithoutRegardToCase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("consultas.kvn"));
        LookupDefinitions::CrearMascaraConsultas(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        // A second record for the same table, in lower case, is appended after the defaults, and
        // the search must still return the earlier default.
        QByteArray second = MascaraConsulta{
            QStringLiteral("X"),
            QStringLiteral("ma_cuentas"),
            QStringLiteral("|A|B|"),
            {}}.toRecord();
        // A record padded with zero and 255 bytes, as other programs of the suite leave them.
        QByteArray padded = MascaraConsulta{
            QStringLiteral("Y"),
            QStringLiteral("MA_OTRA"),
            QStringLiteral("|A|B|"),
            {}}.toRecord();
        // MA_OTRA fills table bytes 100 to 106, so bytes 107 and 108 are the padding right after
        // the name; find must still match it.
        padded[107] = '\0';
        padded[108] = char(0xFF);
        f.write(second + padded);
        f.close();
        // The key is matched ignoring surrounding blanks and case. The default record comes first,
        // so it supplies DESCRIPCION,CODIGO instead of the appended columns.
        const auto m = LookupDefinitions::find(path, QStringLiteral(" Ma_Cuentas "));
        QVERIFY(m);
        QCOMPARE(m->columnas(), QStringLiteral("DESCRIPCION,CODIGO"));
        QVERIFY(LookupDefinitions::find(path, QStringLiteral("MA_OTRA")));
        // An absent table and an absent file both give an empty result.
        QVERIFY(!LookupDefinitions::find(path, QStringLiteral("MA_NADA")));
        QVERIFY(!LookupDefinitions::find(dir.filePath(QStringLiteral("missing.kvn")),
                                         QStringLiteral("MA_CUENTAS")));
    }

    void appendingOverwritesAPartialRecord()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("consultas.kvn"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 300 bytes is less than one record, so the file ends in a partial record. The size
        // afterwards, exactly 11 × 1202, shows those bytes do not stay in front of the defaults.
        f.write(QByteArray(300, 'z'));
        f.close();
        LookupDefinitions::CrearMascaraConsultas(path);
        QCOMPARE(QFileInfo(path).size(), qint64(13222));
    }

    void missingFolderIsAFailure()
    {
        QTemporaryDir dir;
        // The folder no does not exist inside the temporary directory, so the file cannot be
        // created and a Failure is thrown.
        QVERIFY_THROWS_EXCEPTION(Failure, LookupDefinitions::CrearMascaraConsultas(
                                              dir.filePath(QStringLiteral("no/consultas.kvn"))));
    }

    void rules_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("tablaAfter");
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("t");
        // Each row gives the table passed in, the table as it must read afterwards, and the three
        // expected outputs.
        const auto row = [](const char *tag, const char *tabla, const char *after, const char *d,
                            const char *c, const char *t) {
            QTest::newRow(tag) << QString::fromLatin1(tabla) << QString::fromLatin1(after)
                               << QString::fromLatin1(d) << QString::fromLatin1(c) << QString::fromLatin1(t);
        };
        row("users lower case", "ta_usuarios", "ta_usuarios", "NOMBRE", "NOMBRE", "");
        // Both the voucher view and the vouchers table are rewritten to VT_TA_Cpte.
        row("voucher view renamed", "V_TA_Cpte", "VT_TA_Cpte", "Descripcion", "Codigo", "");
        row("vouchers renamed", "ta_comprobantes", "VT_TA_Cpte", "Descripcion", "Codigo", "");
        row("percepcion", "V_TA_PERCEPCION", "V_TA_PERCEPCION", "DESCRIPCION", "IDPERCEPCION", "");
        row("cajas keep s", "V_TA_Cajas", "V_TA_Cajas", "DESCRIPCION", "IDCajas", "");
        row("bancos", "V_TA_Bancos", "V_TA_Bancos", "DESCRIPCION", "IDBanco", "");
        row("tareas", "V_TA_Tareas", "V_TA_Tareas", "DESCRIPCION", "IDTarea", "");
        row("destino", "V_TA_DESTINO", "V_TA_DESTINO", "DESCRIPCION", "IDDESTINO", "");
        row("tecnicos name", "V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", "");
        row("cpra vta", "V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", "");
        row("tipo articulo view", "V_TA_TipoArticulo", "V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", "");
        row("grupos", "P_TA_Grupos", "P_TA_Grupos", "Descripcion", "IDGrupo", "");
        row("empresas", "P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", "");
        row("areas keep s", "P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", "");
        row("funciones", "P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", "");
        row("sindicatos", "P_SINDICATOS", "P_SINDICATOS", "Descripcion", "IdSindicato", "");
        row("rubros", "TA_Rubros", "TA_Rubros", "DESCRIPCION", "IDRubro", "");
        row("tipo articulo", "TA_TipoArticulo", "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", "");
        row("cpte", "TA_Cpte", "TA_Cpte", "DESCRIPCION", "CODIGO", "DESCRIPCION");
        row("articulos view", "V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION");
        row("articulos", "MA_ARTICULOS", "MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION");
        row("vehiculos", "MA_VEHICULOS", "MA_VEHICULOS", "PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO", "PATENTE",
            "MODELO");
        row("other TA_", "TA_MONEDAS", "TA_MONEDAS", "DESCRIPCION", "CODIGO", "DESCRIPCION");
        row("proveedores", "ma_proveedores", "ma_proveedores", "Razon_Social", "Codigo", "Razon_Social");
        row("clientes", "MA_CLIENTES", "MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal");
        row("cuentas", "MA_CUENTAS", "MA_CUENTAS", "Descripcion", "Codigo", "Descripcion");
        row("bracketed", "[MA_CAMIONES]", "[MA_CAMIONES]", "nombre", "Codigo", "nombre");
        row("mv pro", "MV_PROYECTOS", "MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO");
        // Unknown tables, with or without brackets, leave all three outputs at their starting
        // values.
        row("unknown mv", "MV_VENTAS", "MV_VENTAS", "d0", "c0", "t0");
        row("unknown bracket", "[MA_OTRA]", "[MA_OTRA]", "d0", "c0", "t0");
    }

    void rules()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, tablaAfter);
        QFETCH(QString, d);
        QFETCH(QString, c);
        QFETCH(QString, t);
        // The outputs start at sentinels so the test can see which ones the call wrote; the
        // returned flag must be true exactly when the second output changed.
        QString dOut = QStringLiteral("d0"), cOut = QStringLiteral("c0"), tOut = QStringLiteral("t0");
        const bool known = Def_QConsulta::ResolverColumnas(tabla, dOut, cOut, tOut);
        QCOMPARE(known, cOut != QStringLiteral("c0"));
        QCOMPARE(tabla, tablaAfter);
        QCOMPARE(dOut, d);
        QCOMPARE(cOut, c);
        QCOMPARE(tOut, t);
    }
};

QTEST_GUILESS_MAIN(TestMascaraConsulta)
#include "tst_mascaraconsulta.moc"
