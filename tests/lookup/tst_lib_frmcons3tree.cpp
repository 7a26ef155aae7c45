/*
 * Tests the tree lookup window Lib_FrmCons3Tree, and its hand-over from Lib_ClsCons3, over a fresh
 * copy of the demo database for every test. DemoDatabase writes an SQLite file into a temporary
 * folder, opens it through DB_Dll and runs the schema and seed scripts straight on the engine.
 * services() then wires a store, the scripted operator, a config hook and an error recorder into
 * each window. window() sets up, shows and loads a window. The other helpers find nodes by their
 * key 'A' + code in ArbolConsulta and set the selection or a check state, as a click would.
 */
#include "ArbolConsulta.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "DbLookupStore.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "LookupSession.h"
#include "ScriptedOperator.h"
#include "Session.h"
#include "SqliteProvider.h"
#include "TextFile.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <sqlite3.h>

namespace {

// The demo database (data/schema.sql and data/seed.sql) in a temporary folder, opened through the
// database object; each test gets a fresh copy it may change.
struct DemoDatabase
{
    // Removed with the struct, so each test's database disappears in cleanup.
    QTemporaryDir dir;
    ScriptedOperator op;
    std::unique_ptr<DB_Dll> db;
    QStringList errors; // routines that reported an error

    // Returns false at the first step that fails. The environment variables must point at the
    // temporary folder before the database is opened, and the file must exist before
    // OpenServerADODB looks for it.
    bool create()
    {
        if (!dir.isValid())
            return false;
        qputenv("CLAVESAUTORIZA_DATA", QFile::encodeName(dir.path()));
        qputenv("CLAVESAUTORIZA_HOME", QFile::encodeName(dir.path()));
        sqlite3 *empty = nullptr;
        // The file is named after gDBName, VENTAS, so the open below finds it.
        if (sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("VENTAS.db"))).constData(), &empty) !=
            SQLITE_OK)
            return false;
        sqlite3_exec(empty, "PRAGMA user_version = 1", nullptr, nullptr,
                     nullptr); // an empty file is no database
        sqlite3_close(empty);
        // DB_Dll gets the scripted operator, so any dialog it raises is answered from the script.
        db = std::make_unique<DB_Dll>(op);
        db->setProgramFolder(dir.path());
        db->gServidor = QStringLiteral("SQLITE");
        db->gDBName = QStringLiteral("VENTAS");
        db->gUsuario = QStringLiteral("SUPERVISOR");
        // Success is read from gOpenFlag rather than from a return value.
        db->OpenServerADODB(false, 3, QString(), false);
        if (!db->gOpenFlag)
            return false;
        // A scratch database: no need to wait for the disk on every write.
        if (!native(QStringLiteral("PRAGMA synchronous=OFF;")))
            return false;
        // The scripts are in SQLite's own dialect and go to the engine through our collation.
        for (const char *script : {"/data/schema.sql", "/data/seed.sql"})
            if (!native(
                    QString::fromUtf8(readAll(QStringLiteral(PROJECT_SOURCE_DIR) + QLatin1String(script)))))
                return false;
        return true;
    }

    // Gives an empty array when the file cannot be opened.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs SQL on the SQLite handle behind the connection, bypassing DB_Dll, so setup scripts can
    // hold several statements. The static_cast relies on the connection having been opened with
    // the SQLITE server. sqlite3_exec stops at the first failing statement; its message is logged
    // and then freed.
    bool native(const QString &sql)
    {
        auto *sqlite = static_cast<SqliteProvider *>(db->gCnn().provider());
        char *message = nullptr;
        const bool ok =
            sqlite3_exec(sqlite->handle(), sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok)
            qWarning("%s", message);
        sqlite3_free(message);
        return ok;
    }

    // Every call makes a new store on the same database. cfg answers a single space for every key.
    // Each reported failure is appended as "routine:description" and answered with Cancel.
    LookupServices services()
    {
        LookupServices s;
        s.store = std::make_shared<DbLookupStore>(*db);
        s.op = &op;
        s.cfg = [](const QString &) { return QStringLiteral(" "); };
        s.avisoOperador = [this](const Failure &f, const QString &rutina) {
            errors.append(rutina + QLatin1Char(':') + f.description());
            return int(MsgBox::Cancel);
        };
        // Ends with a slash so file names can be appended directly.
        s.programFolder = dir.path() + QLatin1Char('/');
        return s;
    }
};

// A family statement: the window replaces it with sentenciaFamilias() and builds the tree by code
// prefixes.
const QString Familias =
    QStringLiteral("SELECT TOP 1000 IdFamilia,Descripcion FROM V_TA_FAMILIAS ORDER BY IdFamilia");
const QString CentrosDeCosto =
    QStringLiteral("SELECT TOP 1000 CODIGO,DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO");
const QString Posiciones =
    QStringLiteral("SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES ORDER BY IDPOSICION");

} // namespace

// The tree lookup window over the demo database, driven through its widgets.
class TestLibFrmCons3Tree : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoDatabase> m_demo;

    // Tests get a window that is already visible and loaded; campo defaults to empty and check
    // boxes default to off.
    std::unique_ptr<Lib_FrmCons3Tree> window(const QString &sql, const QString &campo = {},
                                             bool checks = false)
    {
        auto w = std::make_unique<Lib_FrmCons3Tree>(m_demo->services());
        w->setup(sql, campo, checks);
        w->show();
        w->Load();
        return w;
    }

    // "code>parent-code" for every node but the root, in the order they were added.
    static QStringList shape(const Lib_FrmCons3Tree &w)
    {
        // Node 0 is the root and is skipped; a parent of 0 is written as A.
        const ArbolConsulta &a = *w.arbol();
        QStringList out;
        for (int n = 1; n < a.cantidad(); ++n)
            out.append(a.codigo(n) + QLatin1Char('>') +
                       (a.padre(n) == 0 ? QStringLiteral("A") : a.codigo(a.padre(n))));
        return out;
    }

    // QVERIFY2 leaves only this helper, so the test is marked failed but the caller goes on with
    // its next step.
    static void select(Lib_FrmCons3Tree &w, const QString &code)
    {
        const int n = w.arbol()->nodoDeClave(QLatin1Char('A') + code);
        QVERIFY2(n >= 0, qPrintable(code));
        w.treeView()->setCurrentIndex(w.arbol()->indiceDe(n));
    }

    static void check(Lib_FrmCons3Tree &w, const QString &code, bool on)
    {
        const int n = w.arbol()->nodoDeClave(QLatin1Char('A') + code);
        QVERIFY2(n >= 0, qPrintable(code));
        // What a click on the node's check box does.
        QVERIFY(
            w.arbol()->setData(w.arbol()->indiceDe(n), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }

    // The box is cleared first, so F5 searches only for the typed text.
    static void f5(Lib_FrmCons3Tree &w, const QString &typed)
    {
        w.searchBox()->lineEdit()->clear();
        QTest::keyClicks(w.searchBox()->lineEdit(), typed);
        QTest::keyClick(w.searchBox()->lineEdit(), Qt::Key_F5);
    }

    // Returns "(none)" when nothing is selected, so no selection differs from a selected node
    // whose code is empty.
    static QString selectedCode(const Lib_FrmCons3Tree &w)
    {
        const int n = w.nodoSeleccionado();
        return n < 0 ? QStringLiteral("(none)") : w.arbol()->codigo(n);
    }

private slots:
    // A new database per test, so changes made by native() do not leak into the next test.
    void init()
    {
        m_demo = std::make_unique<DemoDatabase>();
        QVERIFY(m_demo->create());
    }

    void cleanup()
    {
        // Fails the test when the scripted operator was asked for anything it held no answer for.
        QCOMPARE(m_demo->op.unexpected(), 0);
        m_demo.reset();
    }

    // The root shows the window title, 0101 and 0102 nest under 01, and node text reads "code -
    // description". The statement is swapped for sentenciaFamilias(), the root is expanded, and
    // the node with an empty code is selected.
    void familiesNestOnTheDemoDatabase()
    {
        auto w = window(Familias);
        QCOMPARE(w->windowTitle(), QStringLiteral("Consulta..."));
        QCOMPARE(w->arbol()->texto(0), QStringLiteral("Consulta..."));
        QCOMPARE(shape(*w), (QStringList{"01>A", "0101>01", "0102>01", "02>A", "0201>02"}));
        QCOMPARE(w->arbol()->texto(1), QStringLiteral("01 - Almacén"));
        QCOMPARE(w->SQL, Lib_FrmCons3Tree::sentenciaFamilias());
        QVERIFY(w->treeView()->isExpanded(w->arbol()->indiceDe(0)));
        QCOMPARE(selectedCode(*w), QString());
        QCOMPARE(m_demo->errors, QStringList());
        QCOMPARE(m_demo->op.shown().size(), 0);
    }

    // With family 02 removed (its articles detached first so the delete can go through), 0201 is
    // expected under 01, the nearest shorter code left.
    void familyWithoutItsParentGoesUnderTheNearestShorterCode()
    {
        QVERIFY(
            m_demo->native(QStringLiteral("UPDATE MA_ARTICULOS SET IdFamilia = NULL WHERE IdFamilia = '02';"
                                          "DELETE FROM MA_FAMILIAS WHERE IdFamilia = '02';")));
        auto w = window(Familias);
        QCOMPARE(shape(*w), (QStringList{"01>A", "0101>01", "0102>01", "0201>01"}));
        QCOMPARE(m_demo->errors, QStringList());
    }

    void prefixTreeOverPositions()
    {
        auto w = window(Posiciones, QStringLiteral("IDPOSICION"));
        // Codes nest by prefix: 111 sits under 11, and 2 sits at the root. ab1 lands under AB, so
        // the prefix match ignores case.
        QCOMPARE(shape(*w), (QStringList{"1>A", "11>1", "111>11", "12>1", "2>A", "AB>A", "ab1>AB"}));
        QCOMPARE(m_demo->errors, QStringList());
    }

    void repeatedCodeKeepsItsFirstNode()
    {
        QVERIFY(m_demo->native(
            QStringLiteral("CREATE TABLE T_REPETIDOS (Codigo TEXT, Descripcion TEXT);"
                           "INSERT INTO T_REPETIDOS VALUES ('1','uno'),('11','once'),('11','otra'),"
                           "('12','doce');")));
        auto w = window(QStringLiteral("SELECT Codigo, Descripcion FROM T_REPETIDOS"));
        // The second '11' row adds no node, and node 2 keeps the first row's text, "11 - once".
        QCOMPARE(shape(*w), (QStringList{"1>A", "11>1", "12>1"}));
        QCOMPARE(w->arbol()->texto(2), QStringLiteral("11 - once"));
        QCOMPARE(m_demo->errors, QStringList());
        QCOMPARE(m_demo->op.shown().size(), 0);
    }

    void typeAheadSelectsAsThePersonTypes()
    {
        auto w = window(Familias);
        QLineEdit *box = w->searchBox()->lineEdit();
        // "torn" matches a description and selects 0201. "con" then matches the root's text, which
        // selects the node with an empty code.
        QTest::keyClicks(box, QStringLiteral("torn"));
        QCOMPARE(selectedCode(*w), QStringLiteral("0201"));
        box->clear();
        QTest::keyClicks(box, QStringLiteral("con"));
        QCOMPARE(selectedCode(*w), QString());
        QTest::keyClicks(box, QStringLiteral("zz"));
        // No node matches "conzz": the selection stays.
        QCOMPARE(selectedCode(*w), QString());
        box->clear();
        // "010" matches the start of a code and selects 0101, the first of 0101 and 0102.
        QTest::keyClicks(box, QStringLiteral("010"));
        QCOMPARE(selectedCode(*w), QStringLiteral("0101"));
        // Down moves focus to the tree without changing the selection.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(w->focusWidget(), w->treeView());
        QCOMPARE(selectedCode(*w), QStringLiteral("0101"));
    }

    void f5NarrowsByDescription()
    {
        auto w = window(CentrosDeCosto);
        // The root plus four cost centres.
        QCOMPARE(w->arbol()->cantidad(), 5);
        f5(*w, QStringLiteral("ven"));
        const QString once =
            QStringLiteral("SELECT TOP 1000 CODIGO,DESCRIPCION FROM TA_CCOSTO  where Descripcion like "
                           "'%ven%' ORDER BY CODIGO");
        // F5 inserts "where Descripcion like '%text%'" before ORDER BY; SQLActual reports the same
        // text.
        QCOMPARE(w->SQL, once);
        QCOMPARE(w->SQLActual(), once);
        QCOMPARE(w->searchBox()->currentText(), QString());
        QCOMPARE(w->searchBox()->property("Tag").toString(), QStringLiteral("Descripcion"));
        QCOMPARE(shape(*w), (QStringList{"200>A", "210>A"}));
        // Searches accumulate.
        f5(*w, QStringLiteral("may"));
        QCOMPARE(w->SQL,
                 QStringLiteral("SELECT TOP 1000 CODIGO,DESCRIPCION FROM TA_CCOSTO  where Descripcion like "
                                "'%ven%'  and Descripcion like '%may%' ORDER BY CODIGO"));
        QCOMPARE(shape(*w), QStringList{"210>A"});
        // Nueva Busqueda goes back to the first statement.
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("CmdNueva")), Qt::LeftButton);
        QCOMPARE(w->SQL.trimmed(), CentrosDeCosto);
        QCOMPARE(w->arbol()->cantidad(), 5);
        QCOMPARE(m_demo->errors, QStringList());
    }

    void f5WithoutOrderByAndWithAQuote()
    {
        // Without an ORDER BY, the condition is appended at the end, followed by a trailing space.
        auto w = window(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO"));
        f5(*w, QStringLiteral("adm"));
        QCOMPARE(w->SQL,
                 QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO where Descripcion like '%adm%' "));
        QCOMPARE(shape(*w), QStringList{"100>A"});
        // The quote is doubled. Nothing matches both conditions, so only the root is left, and no
        // dialog is shown.
        f5(*w, QStringLiteral("o'b"));
        QCOMPARE(w->SQL, QStringLiteral(
                             "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO where Descripcion like '%adm%'  and "
                             "Descripcion like '%o''b%' "));
        QCOMPARE(w->arbol()->cantidad(), 1);
        QCOMPARE(m_demo->op.shown().size(), 0);
    }

    void f5AndNuevaBusquedaOnFamiliesRebuildTheWholeTree()
    {
        auto w = window(Familias);
        // With the family statement, F5 still empties the box but keeps the statement and rebuilds
        // the whole tree.
        f5(*w, QStringLiteral("beb"));
        QCOMPARE(w->searchBox()->currentText(), QString());
        QCOMPARE(w->SQL, Lib_FrmCons3Tree::sentenciaFamilias());
        QCOMPARE(shape(*w), (QStringList{"01>A", "0101>01", "0102>01", "02>A", "0201>02"}));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("CmdNueva")), Qt::LeftButton);
        QCOMPARE(shape(*w), (QStringList{"01>A", "0101>01", "0102>01", "02>A", "0201>02"}));
        QCOMPARE(m_demo->errors, QStringList());
    }

    void singleAccept_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // T_CODIGOS, created in singleAccept, lists codes from several sources for the same
        // window.
        const QString codigos = QStringLiteral("SELECT Codigo, Descripcion FROM T_CODIGOS ORDER BY Codigo");
        QTest::newRow("family") << Familias << "IdFamilia"
                                << "0102"
                                << "0102";
        QTest::newRow("position") << Posiciones << "IDPOSICION"
                                  << "ab1"
                                  << "ab1";
        QTest::newRow("cost centre") << codigos << "CODIGO"
                                     << "200"
                                     << "200";
        // Both tables hold K1 once trimmed; the cost centre's stored value comes back.
        QTest::newRow("cost centre before account") << codigos << "codigo"
                                                    << "K1"
                                                    << " K1";
        QTest::newRow("account") << codigos << "CODIGO"
                                 << "C0001"
                                 << "C0001";
        // A code found in neither table returns empty, even though the statement lists it.
        QTest::newRow("neither") << codigos << "CODIGO"
                                 << "zz"
                                 << "";
        // Accepting the root returns empty.
        QTest::newRow("root") << codigos << "CODIGO"
                              << ""
                              << "";
        // When campo names a column other than the code, the value is empty.
        QTest::newRow("other column") << Familias << "Descripcion"
                                      << "01"
                                      << "";
    }

    void singleAccept()
    {
        QFETCH(QString, statement);
        QFETCH(QString, campo);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        // ' K1' is stored with a leading space in TA_CCOSTO, and K1 also exists in MA_CUENTAS;
        // these rows back the expectations in the data table.
        QVERIFY(m_demo->native(QStringLiteral(
            "CREATE TABLE T_CODIGOS (Codigo TEXT, Descripcion TEXT);"
            "INSERT INTO T_CODIGOS VALUES ('200','cc'),('K1','ambas'),('C0001','cuenta'),('zz','ninguna');"
            "INSERT INTO TA_CCOSTO VALUES (' K1','Centro K1');"
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('K1','Cuenta K1');")));
        auto w = window(statement, campo);
        QSignalSpy finished(w.get(), &QDialog::finished);
        select(*w, code);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        // Accepting closes the window once, with Accepted. In single-pick mode, Valores is set to
        // an empty list.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QVERIFY(!w->isVisible());
        QCOMPARE(w->ValorDevuelto().toString(), expected);
        QCOMPARE(w->Valores(), std::optional<QStringList>(QStringList()));
        QCOMPARE(m_demo->errors, QStringList());
    }

    void doubleClickAccepts()
    {
        // campo is written in upper case, yet it is expected to pick the family code.
        auto w = window(Familias, QStringLiteral("IDFAMILIA"));
        const QModelIndex i = w->arbol()->indiceDe(w->arbol()->nodoDeClave(QStringLiteral("A02")));
        const QPoint at = w->treeView()->visualRect(i).center();
        QTest::mouseClick(w->treeView()->viewport(), Qt::LeftButton, {}, at);
        // The click selects node 02 first, so the double-click accepts it.
        QTest::mouseDClick(w->treeView()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w->ValorDevuelto().toString(), QStringLiteral("02"));
        QVERIFY(!w->isVisible());
    }

    void checkBoxAccept_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("campo");
        // An empty code after the sign names the root, whose code is empty.
        QTest::addColumn<QStringList>("checks"); // "+code" checks, "-code" unchecks, in order
        QTest::addColumn<QStringList>("expected");
        // With the root checked, 01 unchecked and '03 ' checked, the result lists the root's empty
        // code, 02, 0201 and 03 trimmed.
        QTest::newRow("families, root checked") << Familias << "IDFAMILIA" << QStringList{"+", "-01", "+03 "}
                                                << QStringList{"", "02", "0201", "03"};
        // Checking AB brings in its child ab1. The values follow tree order, not the order of the
        // clicks; the codes row shows the same, with 100 before 300.
        QTest::newRow("positions from the table")
            << Posiciones << "IDPOSICION" << QStringList{"+AB", "+12"} << QStringList{"12", "AB", "ab1"};
        QTest::newRow("codes") << CentrosDeCosto << "CODIGO" << QStringList{"+300", "+100"}
                               << QStringList{"100", "300"};
        QTest::newRow("other column adds nothing")
            << CentrosDeCosto << "DESCRIPCION" << QStringList{"+100"} << QStringList{};
    }

    void checkBoxAccept()
    {
        QFETCH(QString, statement);
        QFETCH(QString, campo);
        QFETCH(QStringList, checks);
        QFETCH(QStringList, expected);
        // Adds a family whose code has a trailing space.
        QVERIFY(m_demo->native(QStringLiteral("INSERT INTO MA_FAMILIAS VALUES ('03 ', 'Librería');")));
        auto w = window(statement, campo, true);
        QVERIFY(w->arbol()->checkable());
        for (const QString &c : checks)
            check(*w, c.mid(1), c.startsWith(QLatin1Char('+')));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->Valores(), std::optional<QStringList>(expected));
        // In check-box mode, ValorDevuelto stays null.
        QCOMPARE(w->ValorDevuelto(), QVariant());
        QCOMPARE(m_demo->errors, QStringList());
    }

    void cancelAndCloseBox()
    {
        auto w = window(Familias, QStringLiteral("IDFAMILIA"), true);
        check(*w, QStringLiteral("01"), true);
        // Cancel, even with a box checked, leaves Valores and CmpsDevueltos unset.
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("CmdCancelar")), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->ValorDevuelto().toString(), QString());
        QVERIFY(!w->Valores());
        QVERIFY(!w->CmpsDevueltos);

        auto closed = window(Familias, QStringLiteral("IDFAMILIA"));
        select(*closed, QStringLiteral("01"));
        // Closing with close() drops the selection, but unlike Cancel it sets Valores to an empty
        // list.
        closed->close();
        QVERIFY(closed->ValorDevuelto().toString().isEmpty());
        QCOMPARE(closed->Valores(), std::optional<QStringList>(QStringList()));
    }

    void handsBackToConsultaSearch()
    {
        Lib_ClsCons3 engine(m_demo->services());
        QString shown;
        // The factory stands in for the engine's tree window. Its zero-delay timer acts once the
        // window runs: without checks it types "pan", which selects 0102; with checks it checks
        // 02, which brings in 0201. Then it accepts.
        engine.setTreeWindowFactory([this, &shown]() -> std::unique_ptr<LookupTreeWindow> {
            auto w = std::make_unique<Lib_FrmCons3Tree>(m_demo->services());
            Lib_FrmCons3Tree *p = w.get();
            QTimer::singleShot(0, p, [p, &shown] {
                shown = p->SQLInicial();
                if (p->CheckBoxes) {
                    check(*p, QStringLiteral("02"), true);
                } else {
                    QTest::keyClicks(p->searchBox()->lineEdit(), QStringLiteral("pan"));
                }
                p->CmdAceptar_Click();
            });
            return w;
        });
        engine.CampoDevuelto = QStringLiteral("IDFAMILIA");
        engine.ConsultaSearch(Familias, nullptr, {}, nullptr, nullptr, {}, true);
        // SQLInicial is expected to be the statement passed to ConsultaSearch, apart from
        // surrounding spaces.
        QCOMPARE(shown.trimmed(), Familias);
        QCOMPARE(engine.ValorDevuelto.toString(), QStringLiteral("0102"));
        // The engine empties CampoDevuelto after a search, and turns Checks off after one; both
        // are set again before the second call.
        QCOMPARE(engine.CampoDevuelto, QString());

        engine.CampoDevuelto = QStringLiteral("IDFAMILIA");
        engine.Checks = true;
        engine.ConsultaSearch(Familias, nullptr, {}, nullptr, nullptr, {}, true);
        QCOMPARE(engine.Valores, std::optional<QStringList>(QStringList{"02", "0201"}));
        QVERIFY(!engine.Checks);
        QCOMPARE(m_demo->errors, QStringList());
    }

    // Goes through a real Session with no factory, so the engine makes its own window. Session
    // gets its own scripted operator, whose dialog count must stay at zero.
    void sessionEngineShowsTheTreeWindow()
    {
        ScriptedOperator op;
        Session session(op);
        DB_Dll &db = session.gDB();
        db.setProgramFolder(m_demo->dir.path());
        db.gServidor = QStringLiteral("SQLITE");
        db.gDBName = QStringLiteral("VENTAS");
        db.gUsuario = QStringLiteral("SUPERVISOR");
        db.OpenServerADODB(false, 3, QString(), false);
        QVERIFY(db.gOpenFlag);
        Lib_ClsCons3 &engine = LookupSession::engine(session);
        QString shownClass;
        int nodes = 0;
        // Waits for the window to run modally: the load may pass events on before that.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *w = qobject_cast<Lib_FrmCons3Tree *>(QApplication::activeModalWidget())) {
                poll.stop();
                shownClass = QString::fromLatin1(w->metaObject()->className());
                nodes = w->arbol()->cantidad();
                w->CmdCancelar_Click();
            }
        });
        poll.start();
        engine.ConsultaSearch(Familias, nullptr, {}, nullptr, nullptr, {}, true);
        QCOMPARE(shownClass, QStringLiteral("Lib_FrmCons3Tree"));
        QCOMPARE(engine.ValorDevuelto.toString(), QString());
        QVERIFY(!engine.Valores);
        // 6 nodes: the root and the five families listed in the other tests.
        QCOMPARE(nodes, 6);
        QCOMPARE(op.shown().size(), 0);
    }
};

QTEST_MAIN(TestLibFrmCons3Tree)
#include "tst_lib_frmcons3tree.moc"
