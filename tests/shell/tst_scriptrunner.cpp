/*
 * Tests GActualizarDatoScript, which runs a list of statements in one transaction, and the
 * session-closing helpers RegistrarEgreso and CerrarSesion. run collects the out parameters into
 * an Outcome whose defaults are sentinels, so a test can tell which outputs were written. init
 * opens the fixture database with row A1 already in ARTICULOS, so inserting A1 again raises
 * duplicate-key error 2627. Checks read through the fixture's separate "fixture" connection, so
 * they only see committed data.
 */
#include "DB_Dll.h"
#include "ScriptRunner.h"
#include "SessionEnd.h"
#include "ShellFixture.h"

#include <QtTest>

namespace {

// EGRESO and AUX_ERR store this moment as "05/03/24 07:08".
const QDateTime FixedMoment(QDate(2024, 3, 5), QTime(7, 8, 9));

QString insert(const QString &codigo)
{
    return QStringLiteral("INSERT INTO ARTICULOS (Codigo, Nombre) VALUES ('%1', 'art %1')").arg(codigo);
}

// Sentinel defaults: -1 and "<unset>" stay as they are unless GActualizarDatoScript writes those
// outputs.
struct Outcome
{
    bool hayError = true;
    qint32 nroError = -1;
    QString sqlEjecutado = QStringLiteral("<unset>");
    QString mensajeError = QStringLiteral("<unset>");
};

// The arguments follow GActualizarDatoScript's order, with foreign-key errors not ignored and
// messages shown unless the caller says otherwise.
Outcome run(Session &s, const QStringList &script, bool ignoraDuplicados, bool ignoraFK = false,
            bool mostrarMensaje = true)
{
    Outcome o;
    GActualizarDatoScript(s, script, o.hayError, o.nroError, ignoraDuplicados, ignoraFK, o.sqlEjecutado,
                          o.mensajeError, mostrarMensaje);
    return o;
}

} // namespace

class TestScriptRunner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void blankItemsSendNothing();
    void goodScriptCommits();
    void earlierErrorsDoNotFailAGoodScript();
    void ignoredDuplicateRollsBackSilently();
    void duplicateIsShownWhenNotIgnored();
    void everyErrorIsShown();
    void registrarEgresoClosesTheSessionRow();
    void cerrarSesionReleasesTheSharedObjects();

private:
    std::unique_ptr<ShellFixture> m_f;
};

void TestScriptRunner::init()
{
    m_f = std::make_unique<ShellFixture>();
    qputenv("TEMP", "set");
    qputenv("TMP", m_f->dir.path().toUtf8());
    m_f->session->setClock([] { return FixedMoment; });
    QVERIFY(m_f->openBoth({insert("A1")}));
}

void TestScriptRunner::blankItemsSendNothing()
{
    // Empty and whitespace-only items are skipped. With nothing left to run, hayError is cleared
    // but nroError and sqlEjecutado are never written.
    const Outcome o = run(*m_f->session, {QString(), QStringLiteral("   "), QStringLiteral("\t")}, false);
    QCOMPARE(o.hayError, false);
    QCOMPARE(o.nroError, -1);                            // not set
    QCOMPARE(o.sqlEjecutado, QStringLiteral("<unset>")); // nothing was sent
    QCOMPARE(m_f->scalar("fixture", "SELECT COUNT(*) FROM AUX_ERR"), QVariant(qint64(0)));
    QVERIFY(m_f->op.shown().isEmpty());
}

void TestScriptRunner::goodScriptCommits()
{
    // sqlEjecutado is "BEGIN TRANSACTION \r\r\r" followed by each non-blank statement ending in
    // "\r". The blank item leaves no trace.
    const Outcome o = run(*m_f->session, {insert("A2"), QStringLiteral("  "), insert("A3")}, false);
    QCOMPARE(o.hayError, false);
    QCOMPARE(o.nroError, 0);
    QCOMPARE(o.sqlEjecutado, QStringLiteral("BEGIN TRANSACTION \r\r\r") + insert("A2") +
                                 QStringLiteral("\r") + insert("A3") + QStringLiteral("\r"));
    // Read through a connection of its own: the rows are committed.
    QCOMPARE(m_f->scalar("fixture", "SELECT COUNT(*) FROM ARTICULOS"), QVariant(qint64(3)));
    QCOMPARE(m_f->scalar("fixture", "SELECT COUNT(*) FROM AUX_ERR"), QVariant(qint64(0)));
    QVERIFY(m_f->op.shown().isEmpty());
}

// Errors left on the connection by an earlier statement must not be counted as errors of the new
// script.
void TestScriptRunner::earlierErrorsDoNotFailAGoodScript()
{
    // A statement that failed earlier leaves its errors on the connection.
    m_f->session->gDB().EjecutaConsultaSQL(insert("A1"));
    QVERIFY(!m_f->session->gDB().gCnn().errors().isEmpty());

    const Outcome o = run(*m_f->session, {insert("A2")}, false);
    QCOMPARE(o.hayError, false);
    QCOMPARE(m_f->scalar("fixture", "SELECT COUNT(*) FROM ARTICULOS"), QVariant(qint64(2)));
}

// With ignoraDuplicados set, a 2627 error still sets hayError and nroError, and the transaction is
// rolled back. No dialog appears, mensajeError holds the bare description, and the AUX_ERR row
// gets an empty Descripcion. The connection's error list is cleared.
void TestScriptRunner::ignoredDuplicateRollsBackSilently()
{
    const Outcome o = run(*m_f->session, {insert("A2"), insert("A1")}, true);
    QCOMPARE(o.hayError, true);
    QCOMPARE(o.nroError, 2627);
    QVERIFY(!o.mensajeError.isEmpty());
    QVERIFY(!o.mensajeError.contains(QStringLiteral("2627 : "))); // the description alone
    QVERIFY(m_f->op.shown().isEmpty());
    // Rolled back: A2 is not there.
    QCOMPARE(m_f->scalar("fixture", "SELECT COUNT(*) FROM ARTICULOS"), QVariant(qint64(1)));
    QCOMPARE(m_f->scalar("fixture", "SELECT COUNT(*) FROM AUX_ERR"), QVariant(qint64(1)));
    QCOMPARE(m_f->scalar("fixture", "SELECT Error FROM AUX_ERR"), QVariant(qint64(2627)));
    QCOMPARE(m_f->scalar("fixture", "SELECT Descripcion FROM AUX_ERR"), QVariant(QString()));
    QCOMPARE(m_f->scalar("fixture", "SELECT SQL FROM AUX_ERR"), QVariant(o.sqlEjecutado));
    QVERIFY(m_f->session->gDB().gCnn().errors().isEmpty());
}

// When not ignored, the message is "2627 : description\r\n". It is shown with OkOnly|Critical and
// stored as the AUX_ERR description.
void TestScriptRunner::duplicateIsShownWhenNotIgnored()
{
    const Outcome o = run(*m_f->session, {insert("A1")}, false);
    QCOMPARE(o.nroError, 2627);
    QVERIFY(o.mensajeError.startsWith(QStringLiteral("2627 : ")));
    QVERIFY(o.mensajeError.endsWith(QStringLiteral("\r\n")));
    QCOMPARE(m_f->op.shown().size(), 1);
    QCOMPARE(m_f->op.last().text, o.mensajeError);
    QCOMPARE(m_f->op.last().title, QStringLiteral("Aviso al Operador!"));
    QCOMPARE(m_f->op.last().buttons, MsgBox::OkOnly | MsgBox::Critical);
    QCOMPARE(m_f->scalar("fixture", "SELECT Descripcion FROM AUX_ERR"), QVariant(o.mensajeError));

    // Not shown when the caller says so; still recorded.
    m_f->op.clear();
    // mostrarMensaje false hides the dialog, but a second AUX_ERR row is still written.
    run(*m_f->session, {insert("A1")}, false, false, false);
    QVERIFY(m_f->op.shown().isEmpty());
    QCOMPARE(m_f->scalar("fixture", "SELECT COUNT(*) FROM AUX_ERR"), QVariant(qint64(2)));
}

// Every error of the script is listed, one per "\r\n" line. nroError keeps the number of the first
// error.
void TestScriptRunner::everyErrorIsShown()
{
    const Outcome o =
        run(*m_f->session, {insert("A1"), QStringLiteral("INSERT INTO NO_EXISTE (x) VALUES (1)")}, false);
    QCOMPARE(o.nroError, 2627);
    const QStringList lines = o.mensajeError.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("2627 : ")));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("208 : "))); // invalid object name
    QCOMPARE(m_f->op.last().text, o.mensajeError);
}

// Only the row whose ID equals gIdAcceso gets EGRESO, and row 1 stays null.
void TestScriptRunner::registrarEgresoClosesTheSessionRow()
{
    Session &s = *m_f->session;
    s.gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO CONTROL_ACCESO (ID, Usuario) VALUES (1, 'a')"));
    s.gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO CONTROL_ACCESO (ID, Usuario) VALUES (2, 'b')"));
    s.gIdAcceso = 2;
    RegistrarEgreso(s);
    QCOMPARE(m_f->scalar("fixture", "SELECT EGRESO FROM CONTROL_ACCESO WHERE ID = 2"),
             QVariant("05/03/24 07:08"));
    QCOMPARE(m_f->scalar("fixture", "SELECT EGRESO FROM CONTROL_ACCESO WHERE ID = 1"), QVariant());

    // A second call finds no open row and changes nothing.
    s.setClock([] { return FixedMoment.addDays(1); });
    RegistrarEgreso(s);
    QCOMPARE(m_f->scalar("fixture", "SELECT EGRESO FROM CONTROL_ACCESO WHERE ID = 2"),
             QVariant("05/03/24 07:08"));
    QVERIFY(m_f->op.shown().isEmpty());
}

void TestScriptRunner::cerrarSesionReleasesTheSharedObjects()
{
    Session &s = *m_f->session;
    s.gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO CONTROL_ACCESO (ID, Usuario) VALUES (7, 'a')"));
    s.gIdAcceso = 7;
    // Creates the wait banner so the test can see CerrarSesion release it.
    s.waitBanner();
    // Records the exit time, then drops the database object and the wait banner. The statistics
    // connection is left open.
    CerrarSesion(s);
    QCOMPARE(m_f->scalar("fixture", "SELECT EGRESO FROM CONTROL_ACCESO WHERE ID = 7"),
             QVariant("05/03/24 07:08"));
    QVERIFY(!s.hasDB());
    QVERIFY(!s.hasWaitBanner());
    // Touching the database object afterwards makes a fresh, unopened one.
    QVERIFY(!s.gDB().gOpenFlag);
    // The statistics connection stays until the session ends.
    QVERIFY(s.gCnnEstadisticas().gOpenFlag);
}

QTEST_MAIN(TestScriptRunner)
#include "tst_scriptrunner.moc"
