/*
 * Checks how ConsultaStatement chooses the way it builds a lookup's SQL and what statement each
 * way gives. The Route value names the way: the definitions file, a fallback over the table's
 * fields, the caller's own statement, a call for configuration, or the bare table name. A
 * definitions file is built once with the defaults plus two extra records. fieldsOf stands in for
 * the database's field list, so the fallback cases need no connection. Each case passes a Request
 * and fieldsOf to build() and compares the route, the statement and the search field.
 */
#include "ConsultaStatement.h"
#include "Failure.h"
#include "MascaraConsulta.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Route = ConsultaStatement::Route;
Q_DECLARE_METATYPE(ConsultaStatement::Route)

class TestConsultaStatement : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the shared definitions file, set in initTestCase and read by every row.
    QString m_kvn;

    // MA_BROKEN throws a Failure, as an unreadable table would. MA_SKIPPED offers only fields that
    // the fallback leaves out. Every other table gets the same four fields.
    static QStringList fieldsOf(const QString &table)
    {
        if (table.compare(QStringLiteral("MA_BROKEN"), Qt::CaseInsensitive) == 0)
            throw Failure(-2147217865, QStringLiteral("no existe"));
        if (table.compare(QStringLiteral("MA_SKIPPED"), Qt::CaseInsensitive) == 0)
            return {QStringLiteral("ID"), QStringLiteral("FECHAHORA_GRABACION")};
        return {QStringLiteral("ID"), QStringLiteral("Codigo"), QStringLiteral("DESCRIPCION"),
                QStringLiteral("Activo")};
    }

private slots:
    void initTestCase()
    {
        m_kvn = m_dir.filePath(QStringLiteral("consultas.kvn"));
        // The defaults are written first, and then the two records below are added after them.
        LookupDefinitions::CrearMascaraConsultas(m_kvn);
        QFile f(m_kvn);
        QVERIFY(f.open(QIODevice::Append));
        // A record with one column, used to reach the call for configuration.
        f.write(MascaraConsulta{
            QStringLiteral("UNA"),
            QStringLiteral("MA_UNA"),
            QStringLiteral("|DESCRIPCION|"),
            {}}.toRecord());
        // A record with its own filter, used to show that the filter wins over the caller's where.
        f.write(MascaraConsulta{QStringLiteral("F"), QStringLiteral("MA_FILTRADA"),
                                QStringLiteral("|NOMBRE|CODIGO|"), QStringLiteral("ACTIVO = 1")}
                    .toRecord());
    }

    void normalisedWhere_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        // Text that does not start with "(" is wrapped in parentheses with a blank on each side.
        QTest::newRow("wrapped") << "a = 1"
                                 << " (a = 1) ";
        QTest::newRow("parenthesised") << "(a = 1)"
                                       << "(a = 1)";
        QTest::newRow("empty") << ""
                               << "";
        // " x " comes back unchanged.
        QTest::newRow("one char") << " x "
                                  << " x ";
        // The leading blank means the text does not start with "(", so it is wrapped even though
        // it holds parentheses.
        QTest::newRow("leading blank then paren") << " (a)"
                                                  << " ( (a)) ";
    }
    void normalisedWhere()
    {
        QFETCH(QString, where);
        QFETCH(QString, expected);
        QCOMPARE(ConsultaStatement::NormalizarWhere(where), expected);
    }

    void statements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("opcional");
        QTest::addColumn<bool>("mascaras");
        QTest::addColumn<QString>("top");
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("campoAfter");

        // The record for V_MA_ARTICULOS reads from VT_MA_ARTICULOS with its SUSPENDIDO filter. Its
        // first column becomes both the order and the search field.
        QTest::newRow("definitions articles")
            << "V_MA_ARTICULOS"
            << ""
            << ""
            << "" << true << "" << Route::Definitions
            << "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO "
               "= 0 ORDER BY DESCRIPCION"
            << "DESCRIPCION";
        // The lower-case name still finds its record, and top "250" replaces the default 1000.
        QTest::newRow("definitions top 250 lower case name")
            << "ma_cuentas"
            << ""
            << ""
            << "" << true << "250" << Route::Definitions
            << "SELECT TOP 250 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY DESCRIPCION"
            << "DESCRIPCION";
        // A top of "0" falls back to 1000. The caller's CODIGO sets ORDER BY and stays the search
        // field, in place of the first column.
        QTest::newRow("definitions clients default filter, caller's order")
            << "VT_CLIENTES"
            << ""
            << "CODIGO"
            << "" << true << "0" << Route::Definitions
            << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE "
               "Dada_De_Baja = 0 ORDER BY CODIGO"
            << "CODIGO";
        // This record has no filter, so the caller's where is used after being wrapped as in
        // NormalizarWhere.
        QTest::newRow("definitions where used when record has no filter")
            << "MA_CUENTAS"
            << "Codigo > 5"
            << ""
            << "" << true << "" << Route::Definitions
            << "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  WHERE  (Codigo > 5)  ORDER "
               "BY DESCRIPCION"
            << "DESCRIPCION";
        // The record's own filter is used and the caller's where is dropped. The top "x" is not a
        // number and gives 1000.
        QTest::newRow("record filter wins over where") << "MA_FILTRADA"
                                                       << "Codigo > 5"
                                                       << ""
                                                       << "" << true << "x" << Route::Definitions
                                                       << "SELECT TOP 1000 NOMBRE,CODIGO FROM MA_FILTRADA  "
                                                          "with(nolock)  WHERE ACTIVO = 1 ORDER BY NOMBRE"
                                                       << "NOMBRE";
        // A record with only one column gives no statement and asks for configuration.
        QTest::newRow("single column needs configuration")
            << "MA_UNA"
            << ""
            << ""
            << "" << true << "" << Route::NeedsConfiguration << ""
            << "";
        // MA_COSAS has no record, so the statement lists the table's fields. ID is left out and
        // the rest come sorted without regard to case. The fallback adds no with(nolock).
        QTest::newRow("fallback over fields")
            << "MA_COSAS"
            << ""
            << ""
            << "" << true << "" << Route::Fallback
            << "SELECT TOP 1000 Activo,DESCRIPCION,Codigo FROM MA_COSAS  ORDER BY DESCRIPCION"
            << "DESCRIPCION";
        // With the definitions switched off, even a table that has a record goes through the
        // fallback, and the where comes after WHERE.
        QTest::newRow("fallback with definitions off")
            << "MA_CUENTAS"
            << "a=1"
            << ""
            << "" << false << "" << Route::Fallback
            << "SELECT TOP 1000 Activo,DESCRIPCION,Codigo FROM MA_CUENTAS WHERE   (a=1)  ORDER BY DESCRIPCION"
            << "DESCRIPCION";
        // The expected fields and order are not the ones fieldsOf gives.
        QTest::newRow("fallback deposit")
            << "V_TA_DEPOSITO"
            << ""
            << ""
            << "" << false << "" << Route::Fallback
            << "SELECT TOP 1000 Descripcion,IdDeposito,UnidadNegocio FROM V_TA_DEPOSITO  ORDER BY IDDEPOSITO"
            << "IDDEPOSITO";
        // An optional statement is used as it is, and the search field stays empty.
        QTest::newRow("fallback optional statement")
            << "MA_CUENTAS_X"
            << ""
            << ""
            << "select a,b from t" << true << "" << Route::Fallback << "select a,b from t"
            << "";
        // When reading the fields throws, the statement selects "*" with no ORDER BY, and the
        // search field is empty.
        QTest::newRow("fallback unreadable table")
            << "MA_BROKEN"
            << ""
            << ""
            << "" << false << "" << Route::Fallback << "SELECT TOP 1000  *  FROM MA_BROKEN "
            << "";
        // When every field is left out, the result is the same "*" statement as for an unreadable
        // table.
        QTest::newRow("fallback all fields skipped leaves order out")
            << "MA_SKIPPED"
            << ""
            << ""
            << "" << false << "" << Route::Fallback << "SELECT TOP 1000  *  FROM MA_SKIPPED "
            << "";
        // A statement that is already a SELECT keeps its own text. The view name is changed to
        // VT_MA_ARTICULOS and the wrapped where is added.
        QTest::newRow("caller's statement with where")
            << "select descripcion, idarticulo from v_ma_articulos"
            << "stock > 0"
            << ""
            << "" << true << "" << Route::Caller
            << "select descripcion, idarticulo from VT_MA_ARTICULOS WHERE  (stock > 0) "
            << "";
        // This where already contains WHERE, so it is added without a WHERE keyword of its own.
        QTest::newRow("caller's where with WHERE kept")
            << "SELECT * FROM T"
            << "(where x)"
            << ""
            << "" << true << "" << Route::Caller << "SELECT * FROM T(where x)"
            << "";
    }

    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, where);
        QFETCH(QString, campo);
        QFETCH(QString, opcional);
        QFETCH(bool, mascaras);
        QFETCH(QString, top);
        ConsultaStatement::Request req{sql, where, campo, opcional, mascaras, m_kvn, top};
        const auto r = ConsultaStatement::build(req, &fieldsOf);
        QFETCH(Route, route);
        QFETCH(QString, statement);
        QFETCH(QString, campoAfter);
        QCOMPARE(r.route, route);
        QCOMPARE(r.statement, statement);
        QCOMPARE(r.CampoBusqueda, campoAfter);
    }

    // When the definitions file does not exist, the route is PlainName and the statement is just
    // the table name.
    void missingFileKeepsThePlainName()
    {
        ConsultaStatement::Request req{
            QStringLiteral("MA_CUENTAS"), {}, {}, {}, true, m_dir.filePath(QStringLiteral("none.kvn")), {}};
        const auto r = ConsultaStatement::build(req, &fieldsOf);
        QCOMPARE(r.route, Route::PlainName);
        QCOMPARE(r.statement, QStringLiteral("MA_CUENTAS"));
    }

    // For v_mv_mutuales, ID is kept in the field list, unlike the MA_COSAS row where it is left
    // out.
    void fallbackKeepsSkippedFieldsForMutuales()
    {
        ConsultaStatement::Request req{QStringLiteral("v_mv_mutuales"), {}, {}, {}, false, {}, {}};
        const auto r = ConsultaStatement::build(req, &fieldsOf);
        QCOMPARE(
            r.statement,
            QStringLiteral(
                "SELECT TOP 1000 Activo,DESCRIPCION,Codigo,ID FROM v_mv_mutuales  ORDER BY DESCRIPCION"));
    }
};

QTEST_GUILESS_MAIN(TestConsultaStatement)
#include "tst_consultastatement.moc"
