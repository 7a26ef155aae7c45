/*
 * Checks the query builder Lib_ClsCons3 end to end, over the fixture's database and a definitions
 * file created with the defaults. The engine opens the list window Lib_FrmCons3 modally through a
 * window hook. drive() turns a test's steps into such a hook, so the steps run once the window's
 * loop has started and can type, choose rows, accept or cancel. After the window closes, the test
 * reads the engine's result fields: ValorDevuelto, Valores and CampoDevuelto.
 */
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "LookupFixture.h"
#include "LookupListModel.h"
#include "MascaraConsulta.h"
#include "TextFile.h"

#include <QComboBox>
#include <QFile>
#include <QTableView>
#include <QTimer>

// The query builder end to end: statement, modal list window, results.
class TestLibClsCons3 : public QObject
{
    Q_OBJECT

    LookupFixture m_fx;

    // Drives the next list window once it runs modally.
    static std::function<void(Lib_FrmCons3 &)> drive(std::function<void(Lib_FrmCons3 &)> steps)
    {
        // A zero-time single shot runs the steps from inside the modal loop. Called directly, they
        // would run before the window was shown, and the modal call would then never return.
        return [steps](Lib_FrmCons3 &w) { QTimer::singleShot(0, &w, [&w, steps] { steps(w); }); };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fx.create());
        // The defaults are written into the fixture folder. singleColumnRecordAsksForConfiguration
        // later adds a record to this same file.
        LookupDefinitions::CrearMascaraConsultas(m_fx.folder() + QStringLiteral("consultas.kvn"));
    }

    void consultarTablaReturnsTheChosenUser()
    {
        Lib_ClsCons3 engine(m_fx.services());
        engine.gUsarMascarasConsultas = true;
        engine.gRutaMascaraConsultas = m_fx.folder() + QStringLiteral("consultas.kvn");
        QString statement;
        int shownColumns = 0;
        // The hook saves the statement and the number of columns the list shows, then types "sup"
        // in the first search box and presses Return to take the row it leaves.
        engine.setWindowHook(drive([&statement, &shownColumns](Lib_FrmCons3 &w) {
            statement = w.SQL;
            shownColumns = w.listView()->model()->columnCount();
            QTest::keyClicks(w.searchBox(0), QStringLiteral("sup"));
            QTest::keyClick(w.listView(), Qt::Key_Return);
        }));
        QCOMPARE(engine.ConsultarTabla(QStringLiteral("ta_usuarios")), QStringLiteral("supervisor"));
        // NOMBRE is both what is shown and what is returned: one column.
        QCOMPARE(statement.trimmed(), QStringLiteral("select NOMBRE from ta_usuarios"));
        QCOMPARE(shownColumns, 1);
        // The plain table call leaves CampoDevuelto empty.
        QCOMPARE(engine.CampoDevuelto, QString());

        engine.setWindowHook(drive([](Lib_FrmCons3 &w) { w.CmdCancelar_Click(); }));
        QString tabla = QStringLiteral("TA_USUARIOS"), d, c, t, cond;
        // On cancel the overload returns an empty string, clears its out parameter c and leaves
        // Valores unset.
        QCOMPARE(engine.ConsultarTabla(tabla, d, c, t, false, cond), QString());
        QCOMPARE(c, QString());
        QVERIFY(!engine.Valores);
    }

    void definitionsRouteStatement()
    {
        Lib_ClsCons3 engine(m_fx.services());
        engine.gUsarMascarasConsultas = true;
        engine.gRutaMascaraConsultas = m_fx.folder() + QStringLiteral("consultas.kvn");
        // IDARTICULO is chosen as the field to return. The value comes from that column, while
        // Valores holds the shown description.
        engine.CampoDevuelto = QStringLiteral("IDARTICULO");
        QString statement;
        int shownColumns = 0;
        engine.setWindowHook(drive([&statement, &shownColumns](Lib_FrmCons3 &w) {
            statement = w.SQL;
            shownColumns = w.listView()->model()->columnCount();
            // Row 1 is the article A4, "Clavo O'Brien".
            w.listView()->selectRow(1);
            w.CmdAceptar_Click();
        }));
        std::optional<QStringList> columns = QStringList{QStringLiteral("DESCRIPCION")};
        engine.ConsultaSearch(QStringLiteral("V_MA_ARTICULOS"), &columns);
        QCOMPARE(statement.trimmed(),
                 QStringLiteral("SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  "
                                "WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION"));
        QCOMPARE(engine.ValorDevuelto.toString(), QStringLiteral("A4"));
        QCOMPARE(*engine.Valores, QStringList{QStringLiteral("Clavo O'Brien")});
        // The columns passed in are consumed, and the optional is empty after the call.
        QVERIFY(!columns);
    }

    void singleColumnRecordAsksForConfiguration()
    {
        QFile f(m_fx.folder() + QStringLiteral("consultas.kvn"));
        QVERIFY(f.open(QIODevice::Append));
        // The single-column record is added to the shared file, so it stays there for any test
        // that runs later.
        f.write(MascaraConsulta{
            QStringLiteral("UNA"),
            QStringLiteral("MA_UNA"),
            QStringLiteral("|DESCRIPCION|"),
            {}}.toRecord());
        f.close();
        Lib_ClsCons3 engine(m_fx.services());
        engine.gUsarMascarasConsultas = true;
        engine.gRutaMascaraConsultas = f.fileName();
        // A value set before the call, to show that the configuration notice does not touch it.
        engine.ValorDevuelto = QStringLiteral("antes");
        m_fx.op.clear();
        engine.ConsultaSearch(QStringLiteral("MA_UNA"));
        QCOMPARE(m_fx.op.last().text, QStringLiteral("Debe configurar la consulta para esta tabla"));
        QCOMPARE(m_fx.op.last().title, QStringLiteral("Aviso al operador"));
        QCOMPARE(m_fx.op.last().icon(), int(MsgBox::Information));
        QCOMPARE(engine.ValorDevuelto.toString(), QStringLiteral("antes"));
    }

    void optionPickers()
    {
        Lib_ClsCons3 engine(m_fx.services());
        engine.setWindowHook(drive([](Lib_FrmCons3 &w) {
            QCOMPARE(w.model()->rowCount(), 2);
            // The leading "1" of "1Uno" marks the option as checked and "0" marks it as unchecked.
            // The option is shown without that first character.
            QVERIFY(w.model()->isChecked(0));
            QVERIFY(!w.model()->isChecked(1));
            QCOMPARE(w.model()->cell(0, 0), QStringLiteral("Uno"));
            w.CmdAceptar_Click();
        }));
        // CheckOpciones returns an empty string, and the checked options come back in Valores.
        QCOMPARE(engine.CheckOpciones(QStringLiteral("Opciones"),
                                      {QStringLiteral("1Uno"), QStringLiteral("0Dos")}),
                 QString());
        QCOMPARE(*engine.Valores, QStringList{QStringLiteral("Uno")});

        engine.setWindowHook(drive([](Lib_FrmCons3 &w) {
            // With a single option, the menu window shows no rows.
            QCOMPARE(w.model()->rowCount(), 0);
            w.CmdAceptar_Click();
        }));
        QCOMPARE(engine.MenuOpciones(QStringLiteral("Menu"), {QStringLiteral("Sola")}), QString());

        engine.setWindowHook(drive([](Lib_FrmCons3 &w) {
            QTest::keyClicks(w.searchBox(0), QStringLiteral("seg"));
            w.CmdAceptar_Click();
        }));
        QVERIFY(TextFile::writeLines(m_fx.folder() + QStringLiteral("lineas.txt"),
                                     {QStringLiteral("primera"), QStringLiteral("segunda")}));
        // The path may be wrapped in double quotes. Typing "seg" leaves "segunda" as the row that
        // is accepted.
        QCOMPARE(engine.ConsultaDesdeArchivo(QStringLiteral("Archivo"), QLatin1Char('"') + m_fx.folder() +
                                                                            QStringLiteral("lineas.txt\"")),
                 QStringLiteral("segunda"));
        m_fx.op.clear();
        QCOMPARE(engine.ConsultaDesdeArchivo(QStringLiteral("Archivo"), QStringLiteral("/no/existe.txt")),
                 QString());
        // A file that does not exist shows this notice naming the path, and the call returns an
        // empty string.
        QCOMPARE(m_fx.op.last().text,
                 QStringLiteral("No existe el archivo /no/existe.txt que desea consultar consulta "));
    }
};

QTEST_MAIN(TestLibClsCons3)
#include "tst_lib_clscons3.moc"
