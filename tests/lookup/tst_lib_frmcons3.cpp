/*
 * Drives the list lookup window Lib_FrmCons3 through its widgets against the fixture's SQLite
 * database, and checks the resulting model cells, rebuilt SQL and returned values. Each test
 * builds a window from a SELECT statement with window(), calls Load(), then sends keys, mouse
 * clicks or button clicks. The fixture is created once for the whole run. init() empties its
 * operator log, error list and launch list before every test, so each test sees only its own
 * dialogs, reported failures and started programs. Most tests also require m_fx.errors to stay
 * empty, which means no routine reported a failure through the fixture.
 */
#include "Lib_FrmCons3.h"
#include "LookupFixture.h"
#include "LookupListModel.h"
#include "TkFunctions.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

// The list window driven through its widgets over a small SQLite database.
class TestLibFrmCons3 : public QObject
{
    Q_OBJECT

    LookupFixture m_fx;

    // Builds a window on the fixture's services but does not load it, so callers can set more
    // options before calling Load(). OrdenarPorLwv is switched on only when the statement carries
    // no ORDER BY of its own, matched without regard to case. CampoDevuelto names Codigo, the
    // column the accept tests read back from ValorDevuelto.
    std::unique_ptr<Lib_FrmCons3> window(const QString &sql)
    {
        auto w = std::make_unique<Lib_FrmCons3>(m_fx.services());
        w->SQL = sql;
        w->OrdenarPorLwv = !sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
        w->CampoDevuelto = QStringLiteral("Codigo");
        return w;
    }

    // The base statement most tests start from. f5AccumulatesConditions compares the trimmed SQL
    // against this exact text after Nueva Busqueda, so its spacing, TOP and with(nolock) must stay
    // as they are.
    static QString statement()
    {
        return QStringLiteral(
            "SELECT TOP 1000 Descripcion,Codigo FROM MA_CUENTAS  with(nolock)  ORDER BY Descripcion");
    }

    // QItemSelectionModel::selectedRows reports only rows whose columns are all selected. The
    // helper returns -1 when nothing is selected, so a missing selection makes the following
    // cell() lookup fail the comparison instead of reading row 0.
    static int selectedRow(Lib_FrmCons3 &w)
    {
        const auto rows = w.listView()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    // keyClicks sends each character as its own key press, so type-ahead reacts after every
    // letter. setEditText, used elsewhere, replaces the whole text in one step.
    static void type(QWidget *w, const QString &text) { QTest::keyClicks(w, text); }

private slots:
    // A failure in initTestCase stops the whole run, since no test can work without the database.
    void initTestCase() { QVERIFY(m_fx.create()); }
    // The fixture is shared by every test, so its recorded dialogs, errors and launches are reset
    // here to keep one test's traces out of the next one's checks.
    void init()
    {
        m_fx.op.clear();
        m_fx.errors.clear();
        m_fx.launched.clear();
    }

    // Expects the headers taken from the column names and the 6 rows of MA_CUENTAS. The table name
    // must be found after FROM despite TOP and with(nolock), and search box 1 must be tagged with
    // its column's name. Bancos comes first because the statement sorts by Descripcion.
    void loadsColumnsAndRows()
    {
        auto w = window(statement());
        w->Load();
        QCOMPARE(w->windowTitle(), QStringLiteral("Consulta..."));
        QCOMPARE(w->model()->headers(),
                 (QStringList{QStringLiteral("Descripcion"), QStringLiteral("Codigo")}));
        QCOMPARE(w->CantRegistros(), 6);
        QCOMPARE(w->NombreTabla(), QStringLiteral("MA_CUENTAS"));
        QCOMPARE(w->searchBox(1)->property("Tag").toString(), QStringLiteral("Codigo"));
        QCOMPARE(w->model()->cell(0, 0), QStringLiteral("Bancos"));
        QVERIFY(m_fx.errors.isEmpty());
    }

    // A NULL Saldo must render as empty text without a reported error and without any operator
    // dialog; op.shown() counts the dialogs.
    void nullShowsAsEmptyWithoutDialog()
    {
        auto w = window(QStringLiteral("select Codigo, Saldo from MA_CUENTAS where Codigo = '210'"));
        w->Load();
        QCOMPARE(w->CantRegistros(), 1);
        QCOMPARE(w->model()->cell(0, 1), QString());
        QVERIFY(m_fx.errors.isEmpty());
        QCOMPARE(m_fx.op.shown().size(), 0);
    }

    // Texts go from the engine straight into the list; every other value through its text. Either
    // way a cell reads as the value's text would: the first column trimmed, the others cut to 255.
    void cellsReadAsTheirValuesText_data()
    {
        QTest::addColumn<QString>("expression"); // the columns and the rest of the statement
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Example of the trimming rule: column 0 drops the spaces around 'Año Ñandú', while '
        // Caja  ' in column 1 keeps them.
        QTest::newRow("texts") << "'  Año Ñandú  ', '  Caja  ' FROM MA_CUENTAS WHERE Codigo = '110'"
                               << "Año Ñandú"
                               << "  Caja  ";
        // REPLICATE yields 300 characters; the second cell keeps only the first 255.
        QTest::newRow("long text") << "'x', REPLICATE('é', 300) FROM MA_CUENTAS WHERE Codigo = '110'"
                                   << "x" << QString(255, QChar(0xE9));
        // Saldo of account 110 is 10 in the fixture, so 10 × 1.5 must read "15", with no trailing
        // decimals.
        QTest::newRow("numbers") << "Saldo, Saldo * 1.5 FROM MA_CUENTAS WHERE Codigo = '110'"
                                 << "10"
                                 << "15";
        // A typed NULL and an untyped NULL both read as empty.
        QTest::newRow("nulls") << "CAST(NULL AS varchar(5)), NULL FROM MA_CUENTAS WHERE Codigo = '110'"
                               << ""
                               << "";
        // Digits stored as text and the same digits cast to int must read alike.
        QTest::newRow("number in a text column")
            << "Codigo, CAST(Codigo AS int) FROM MA_CUENTAS WHERE Codigo = '110'"
            << "110"
            << "110";
        // MA_FECHAS holds one row. The date-only column shows no time part, while the date-time
        // column adds the time of day.
        QTest::newRow("dates") << "Alta, Cierre FROM MA_FECHAS"
                               << "02/01/2024"
                               << "02/01/2024 08:30:00";
    }

    void cellsReadAsTheirValuesText()
    {
        QFETCH(QString, expression);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // expression is spliced in after "select ", so each data row supplies both the columns and
        // the FROM and WHERE clauses.
        auto w = window(QStringLiteral("select %1").arg(expression));
        w->Load();
        QCOMPARE(w->CantRegistros(), 1);
        QCOMPARE(w->model()->cell(0, 0), first);
        QCOMPARE(w->model()->cell(0, 1), second);
        QVERIFY(m_fx.errors.isEmpty());
    }

    // Numbers are written into the list without their value; the text must be the value's all
    // the same, whatever the engine holds in the column row by row (an integer where a real is
    // declared reads as a double: 100000 is "1e+05" there and "100000" in an INT column).
    void numbersReadAsTheirValuesText()
    {
        // Opens demo.db directly with SQLite to add a table the fixture lacks. Libre has no
        // declared type, so each of its values keeps the storage class it was inserted with; the
        // INT and NUMERIC columns convert by their affinity.
        sqlite3 *s = nullptr;
        QCOMPARE(
            sqlite3_open(QFile::encodeName(m_fx.dir.filePath(QStringLiteral("demo.db"))).constData(), &s),
            SQLITE_OK);
        const bool made = LookupFixture::exec(
            s, "CREATE TABLE MA_NUMEROS (Orden INT, Importe NUMERIC(18,4), Cantidad INT, Libre);"
               "INSERT INTO MA_NUMEROS VALUES (1, 10, 100000, 100000), (2, 1.5, -7, 1.5),"
               " (3, 100000, 2147483648, 'x'), (4, NULL, NULL, NULL), (5, 0.1 + 0.2, 0, 1e-5),"
               " (6, 1e20, 9223372036854775807, 12345678901234567), (7, -0.0001, -1, -3),"
               " (8, 123456789012, 1, 0.00012), (9, 1234.5, 12, 1e300)");
        // The handle is closed before the result is checked, so a failed creation does not leave
        // the file open.
        sqlite3_close(s);
        QVERIFY(made);
        const QString sql =
            QStringLiteral("SELECT Orden, Importe, Cantidad, Libre FROM MA_NUMEROS ORDER BY Orden");
        // The expected texts come from the database object's own recordset passed through
        // NullToEmpty, rather than being written out by hand. The window must match them cell by
        // cell, in row-major order.
        QStringList expected;
        {
            Recordset rs;
            m_fx.db->AbrirRecordset(sql, rs);
            for (; !rs.eof(); rs.moveNext())
                for (int i = 0; i < rs.fieldCount(); ++i)
                    expected.append(TkFunctions::NullToEmpty(rs.value(i)));
            m_fx.db->CierraRecordset(rs);
        }
        // 9 inserted rows × 4 columns = 36 values.
        QCOMPARE(expected.size(), 9 * 4);
        // Index 2 * 4 + 1 = 9 is the third row's Importe, where 100000 sits in a NUMERIC column.
        QCOMPARE(expected.at(2 * 4 + 1), QStringLiteral("1e+05")); // the case the comment names
        auto w = window(sql);
        w->Load();
        QStringList shown;
        // Reads every row the model holds and compares the result as one flat list, so an extra or
        // missing row fails as well as a wrong cell.
        for (int r = 0; r < w->model()->rowCount(); ++r)
            for (int c = 0; c < 4; ++c)
                shown.append(w->model()->cell(r, c));
        QCOMPARE(shown, expected);
    }

    // show() is needed because focus and key handling only work on a visible window.
    void typeAheadInBoxesZeroAndOne()
    {
        auto w = window(statement());
        w->show();
        w->Load();
        // "CA" selects Caja, so the match is on the start of the cell and ignores case.
        type(w->searchBox(0), QStringLiteral("CA"));
        QCOMPARE(w->model()->cell(selectedRow(*w), 0), QStringLiteral("Caja"));
        // "CAj" still starts Caja, so the selection stays on it.
        type(w->searchBox(0), QStringLiteral("j"));
        QCOMPARE(w->model()->cell(selectedRow(*w), 0), QStringLiteral("Caja"));
        // "pital" is inside "Capital" but no cell starts with it: the selection stays.
        w->searchBox(0)->setEditText(QStringLiteral("pital"));
        QCOMPARE(w->model()->cell(selectedRow(*w), 0), QStringLiteral("Caja"));
        // Clearing the box puts the selection back on row 0.
        w->searchBox(0)->setEditText(QString());
        QCOMPARE(selectedRow(*w), 0);
        // The window must be active before setFocus takes effect and key clicks reach the box.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->searchBox(1)->setFocus();
        // Box 1 searches the Codigo column: "41" selects the row whose code starts with 41, which
        // is Ventas.
        type(w->searchBox(1), QStringLiteral("41"));
        QCOMPARE(w->model()->cell(selectedRow(*w), 0), QStringLiteral("Ventas"));
        // Letters typed in the list go on in the active box.
        w->listView()->setFocus();
        // Backspace pressed in the list shortens box 1 from "41" to "4", which shows that box 1 is
        // still the active box.
        QTest::keyClick(w->listView(), Qt::Key_Backspace);
        QCOMPARE(w->searchBox(1)->currentText(), QStringLiteral("4"));
    }

    // With LIKE off, the typed text becomes a prefix pattern '1%' that matches 3 codes. With LIKE
    // on, it is wrapped as '%1%' and matches 5.
    void f5AccumulatesConditions_data()
    {
        QTest::addColumn<bool>("like");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("rowsAfterFirst");
        QTest::newRow("like off") << false
                                  << "SELECT TOP 1000 Descripcion,Codigo FROM MA_CUENTAS  with(nolock)   "
                                     "where Codigo like '1%' ORDER BY Descripcion  "
                                  << 3;
        QTest::newRow("like on") << true
                                 << "SELECT TOP 1000 Descripcion,Codigo FROM MA_CUENTAS  with(nolock)   "
                                    "where Codigo like '%1%' ORDER BY Descripcion  "
                                 << 5;
    }
    // F5 in a box adds a condition on that box's column before ORDER BY, reloads the list and
    // empties the box.
    void f5AccumulatesConditions()
    {
        QFETCH(bool, like);
        auto w = window(statement());
        w->CfgUsaConsultaLIKE = like;
        w->show();
        w->Load();
        w->searchBox(1)->setEditText(QStringLiteral("1"));
        QTest::keyClick(w->searchBox(1), Qt::Key_F5);
        QFETCH(QString, first);
        QCOMPARE(w->SQL, first);
        QFETCH(int, rowsAfterFirst);
        QCOMPARE(w->CantRegistros(), rowsAfterFirst);
        QCOMPARE(w->searchBox(1)->currentText(), QString());
        // The second F5 joins its condition with " and ". The quote in "o'" is doubled in the
        // statement, and the search finds no rows without reporting an error.
        w->searchBox(0)->setEditText(QStringLiteral("caja o'"));
        QTest::keyClick(w->searchBox(0), Qt::Key_F5);
        QVERIFY(w->SQL.contains(QLatin1String(" and Descripcion like '")));
        QVERIFY(w->SQL.contains(QLatin1String("o''")));
        QCOMPARE(w->CantRegistros(), 0);
        QVERIFY(m_fx.errors.isEmpty());
        // CmdNueva goes back to the first statement. The comparison is trimmed because the
        // surrounding spacing may differ, and all 6 rows come back.
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("CmdNueva")), Qt::LeftButton);
        QCOMPARE(w->SQL.trimmed(), statement());
        QCOMPARE(w->CantRegistros(), 6);
    }

    void enterAndDoubleClickAccept()
    {
        auto w = window(statement());
        // The second name matches no column in the statement.
        w->CmpsDevueltos = QStringList{QStringLiteral("Descripcion"), QStringLiteral("NoExiste")};
        w->show();
        w->Load();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // "ban" selects Bancos. Down then moves focus into the list and moves the selection one
        // row, to Caja.
        type(w->searchBox(0), QStringLiteral("ban"));
        QTest::keyClick(w->searchBox(0), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w->listView());
        QCOMPARE(w->model()->cell(selectedRow(*w), 0), QStringLiteral("Caja"));
        // Counts finished signals, so Return must close the window exactly once.
        QSignalSpy done(w.get(), &QDialog::finished);
        QTest::keyClick(w->listView(), Qt::Key_Return);
        QCOMPARE(done.size(), 1);
        QCOMPARE(w->ValorDevuelto.toString(), QStringLiteral("110"));
        // One value is expected for each name in CmpsDevueltos. The name with no matching column
        // is expected to yield the same Descripcion text, Caja.
        QCOMPARE(*w->Valores, (QStringList{QStringLiteral("Caja"), QStringLiteral("Caja")}));

        auto w2 = window(statement());
        w2->show();
        w2->Load();
        const QModelIndex third = w2->model()->index(2, 0);
        const QRect r = w2->listView()->visualRect(third);
        // A single click first selects the third row, so the following double-click acts on it;
        // the value returned is that row's Codigo cell.
        QTest::mouseClick(w2->listView()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w2->listView()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(w2->ValorDevuelto.toString(), w2->model()->cell(2, 1));
    }

    // Mostrar blocks while the window runs, so the checks run in a zero-delay timer that fires
    // once its event loop is running.
    void keyboardAloneTypesAndPicks()
    {
        // Shown for real: the focus starts in the first search box and Enter takes the row found.
        auto w = window(statement());
        bool inFirstBox = false;
        QTimer::singleShot(0, w.get(), [&] {
            QWidget *f = w->focusWidget();
            // The focus may sit on the combo box itself or on its line edit; either counts as the
            // first box.
            inFirstBox =
                f && (f == w->searchBox(0) || f == static_cast<QWidget *>(w->searchBox(0)->lineEdit()));
            QTest::keyClicks(f, QStringLiteral("ban"));
            // focusWidget is read again here because typing may have moved the focus.
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(w->Mostrar(), int(QDialog::Accepted));
        QVERIFY(inFirstBox);
        // "ban" found row 0, Bancos, and Return returned that row's Codigo.
        QCOMPARE(w->ValorDevuelto.toString(), w->model()->cell(0, 1));
        QCOMPARE(w->model()->cell(0, 0), QStringLiteral("Bancos"));
    }

    void acceptWithoutSelectionAndCancel()
    {
        auto w = window(statement());
        w->show();
        w->Load();
        // Accepting with nothing selected returns an empty value and sets Valores to an empty
        // list.
        w->CmdAceptar_Click();
        QCOMPARE(w->ValorDevuelto.toString(), QString());
        QCOMPARE(*w->Valores, QStringList());
        auto c = window(statement());
        c->show();
        c->Load();
        // "v" selects a row, but Cancel throws the choice away. Valores stays unset, not empty,
        // and the dialog result is Rejected.
        type(c->searchBox(0), QStringLiteral("v"));
        QTest::mouseClick(c->findChild<QPushButton *>(QStringLiteral("CmdCancelar")), Qt::LeftButton);
        QCOMPARE(c->ValorDevuelto.toString(), QString());
        QVERIFY(!c->Valores);
        QCOMPARE(c->result(), int(QDialog::Rejected));
    }

    void headerClickSorts()
    {
        // The statement has no ORDER BY, so window() turns OrdenarPorLwv on; before any click the
        // test expects Bancos first.
        auto w = window(QStringLiteral("select Descripcion, Codigo from MA_CUENTAS"));
        w->show();
        w->Load();
        QCOMPARE(w->model()->cell(0, 0), QStringLiteral("Bancos"));
        QHeaderView *h = w->listView()->horizontalHeader();
        // Clicking 5 pixels inside section 1 sorts by Codigo, putting 410 first. The second click
        // reverses the order, putting 110 first.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(w->model()->cell(0, 1), QStringLiteral("410"));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(w->model()->cell(0, 1), QStringLiteral("110"));
    }

    void checkBoxesWithDefaultsAndMarcar()
    {
        auto w = window(statement());
        w->CheckBoxes = true;
        // A comma-separated list of codes to check at load; the checked rows are read back from
        // column 1 in row order.
        w->ValoresDefault = QStringLiteral("110,300");
        w->show();
        w->Load();
        QStringList checked;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            if (w->model()->isChecked(r))
                checked.append(w->model()->cell(r, 1));
        QCOMPARE(checked, (QStringList{QStringLiteral("110"), QStringLiteral("300")}));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("CmdTodos")), Qt::LeftButton);
        QCOMPARE(w->model()->isChecked(0), true); // Bancos 120 was unchecked
        // With CampoDevuelto empty, Valores is expected to hold four Descripcion texts, Bancos
        // first.
        w->CampoDevuelto.clear();
        w->CmdAceptar_Click();
        QCOMPARE(w->Valores->size(), 4);
        QCOMPARE(w->Valores->first(), QStringLiteral("Bancos"));
    }

    void quantityKeys()
    {
        // The third column is an alias wrapped in asterisks holding the text 0.00; the header must
        // keep the asterisks.
        auto w = window(QStringLiteral("select IDARTICULO, DESCRIPCION, '0.00' as [**Cantidad**] from "
                                       "VT_MA_ARTICULOS order by IDARTICULO"));
        w->UsaCantidades = true;
        w->CheckBoxes = true;
        w->show();
        w->Load();
        QCOMPARE(w->model()->headers().value(2), QStringLiteral("**Cantidad**"));
        w->listView()->setFocus();
        w->listView()->selectRow(0);
        // Insert on the selected row puts 1.0 in the quantity cell and checks the row. Delete puts
        // back 0.00 and clears the check.
        QTest::keyClick(w->listView(), Qt::Key_Insert);
        QCOMPARE(w->model()->cell(0, 2), QStringLiteral("1.0"));
        QVERIFY(w->model()->isChecked(0));
        QTest::keyClick(w->listView(), Qt::Key_Delete);
        QCOMPARE(w->model()->cell(0, 2), QStringLiteral("0.00"));
        QVERIFY(!w->model()->isChecked(0));
        // The answer is queued before Shift+Insert, because that key asks the operator for a
        // quantity through a prompt.
        m_fx.op.queue(QStringLiteral("0"));
        QTest::keyClick(w->listView(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(m_fx.op.last().text, QStringLiteral("Ingrese la Cantidad del Articulo..."));
        QCOMPARE(m_fx.op.last().title, QStringLiteral("Carga de Datos"));
        QCOMPARE(w->model()->cell(0, 2), QStringLiteral("0.######"));
        QVERIFY(w->model()->isChecked(0));
        // The comma in "2,5" is read as a decimal separator, and the cell shows 2.50.
        m_fx.op.queue(QStringLiteral("2,5"));
        QTest::keyClick(w->listView(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(w->model()->cell(0, 2), QStringLiteral("2.50"));
    }

    void f12ReportsShortageWithQuotes()
    {
        auto w = window(
            QStringLiteral("select IDARTICULO, DESCRIPCION from VT_MA_ARTICULOS where IDARTICULO = 'A4'"));
        w->show();
        w->Load();
        // A statement over VT_MA_ARTICULOS makes the window treat its rows as articles.
        QVERIFY(w->EsArticulos());
        w->listView()->selectRow(0);
        // Yes is queued for the question, so F12 goes on to record the shortage.
        m_fx.op.queue(int(MsgBox::Yes));
        QTest::keyClick(w->listView(), Qt::Key_F12);
        QCOMPARE(m_fx.op.last().text,
                 QStringLiteral("Desea informar el articulo A4 Clavo O'Brien\ncomo un faltante de stock?"));
        QCOMPARE(m_fx.op.last().title, QStringLiteral("Atención!"));
        QCOMPARE(m_fx.op.last().buttons, int(MsgBox::YesNo | MsgBox::Question));
        // The recorded row keeps the quote in the description and the fixture's user, and it
        // carries a timestamp.
        Recordset rs;
        m_fx.db->AbrirRecordset(
            QStringLiteral("select IdArticulo, Descripcion, Usuario, FechaHora from V_MV_FALTANTES"), rs);
        QVERIFY(rs.isOpen() && !rs.eof());
        QCOMPARE(rs.value(0).toString(), QStringLiteral("A4"));
        QCOMPARE(rs.value(1).toString(), QStringLiteral("Clavo O'Brien"));
        QCOMPARE(rs.value(2).toString(), QStringLiteral("jefe"));
        QVERIFY(!rs.value(3).toString().isEmpty());

        auto other = window(statement());
        other->show();
        other->Load();
        other->listView()->selectRow(0);
        // Over MA_CUENTAS, F12 must show no dialog, so the count of shown dialogs is taken before
        // the key and compared after it.
        const int shown = int(m_fx.op.shown().size());
        QTest::keyClick(other->listView(), Qt::Key_F12);
        QCOMPARE(int(m_fx.op.shown().size()), shown);
    }

    void stockColours_data()
    {
        // Checks both cases: with stock levels configured, and with all levels blank.
        QTest::addColumn<bool>("levelsPresent");
        QTest::newRow("levels configured") << true;
        QTest::newRow("levels missing") << false;
    }
    void stockColours()
    {
        QFETCH(bool, levelsPresent);
        auto w = window(QStringLiteral(
            "select IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock from VT_MA_ARTICULOS order by IDARTICULO"));
        // With MuestraStock "SI" and levels configured, the first four rows are bold and get one
        // level colour each, in row order. With blank levels they are not bold and have no colour
        // set.
        w->MuestraStock = QStringLiteral("SI");
        if (levelsPresent) {
            w->StkNivel1 = QStringLiteral("255");      // red
            w->StkNivel2 = QStringLiteral("65280");    // green
            w->StkNivel3 = QStringLiteral("16711680"); // blue
            w->StkNivel4 = 0;
        } else {
            w->StkNivel1 = w->StkNivel2 = w->StkNivel3 = w->StkNivel4 = QStringLiteral(" ");
        }
        w->Load();
        const QList<QColor> expected{Qt::red, Qt::green, Qt::blue, Qt::black};
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(w->model()->row(r).bold, levelsPresent);
            if (levelsPresent)
                QCOMPARE(w->model()->row(r).color, expected.at(r));
            else
                QVERIFY(!w->model()->row(r).color.isValid());
        }
    }

    void widthsSavedAndApplied()
    {
        auto w = window(statement());
        // With GrabarCfg on, Unload writes the column widths to CONSULTASLEN.KVN in the program
        // folder.
        w->GrabarCfg = true;
        w->Load();
        w->listView()->horizontalHeader()->resizeSection(0, 150);
        w->listView()->horizontalHeader()->resizeSection(1, 77);
        w->Unload();
        QVERIFY(QFile::exists(m_fx.folder() + QStringLiteral("CONSULTASLEN.KVN")));
        auto again = window(statement());
        again->Load();
        QCOMPARE(again->listView()->horizontalHeader()->sectionSize(0), 150);
        QCOMPARE(again->listView()->horizontalHeader()->sectionSize(1), 77);
        // A new window reads the widths back and places search box 1 one column-0 width, 150, to
        // the right of box 0.
        QCOMPARE(again->searchBox(1)->x() - again->searchBox(0)->x(), 150);
    }

    void nuevoStartsMaintenance()
    {
        auto w = window(QStringLiteral("SELECT TOP 10 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock) "));
        w->Load();
        // Load's errors and dialogs are cleared so only the two CmdNuevo calls matter; the launch
        // list keeps both, in order.
        m_fx.errors.clear();
        m_fx.op.clear();
        w->CmdNuevo_Click();
        auto c = window(statement());
        c->Load();
        c->CmdNuevo_Click();
        // Each launch is recorded as SHELL: followed by a program and an argument separated by
        // '|'. The VT_CLIENTES window passes 1; the MA_CUENTAS window passes its table name.
        QCOMPARE(m_fx.launched, (QStringList{QStringLiteral("SHELL:Cadrimo|1"),
                                             QStringLiteral("SHELL:Brenlow|MA_CUENTAS")}));
    }
};

QTEST_MAIN(TestLibFrmCons3)
#include "tst_lib_frmcons3.moc"
