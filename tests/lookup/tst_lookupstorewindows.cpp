#include "ArbolConsulta.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "LookupListModel.h"
#include "MemoryLookupStore.h"
#include "ScriptedOperator.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

// The lookup windows and their query builder over an in-memory store: what they ask the store
// for, and what they do when a read fails part-way, with no database behind them.
class TestLookupStoreWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ScriptedOperator m_op;
    std::shared_ptr<MemoryLookupStore> m_store;
    QList<int> m_answers; // the error dialog's answers, in order; Cancel once they run out
    QStringList m_errors; // "routine: description" of every failure reported

    LookupServices services()
    {
        LookupServices s;
        s.store = m_store;
        s.op = &m_op;
        s.cfg = [](const QString &key) {
            return key.startsWith(QLatin1String("NOM_PCLASE")) ? QStringLiteral("Lista ") + key.right(1)
                                                               : QStringLiteral(" ");
        };
        s.avisoOperador = [this](const Failure &f, const QString &rutina) {
            m_errors.append(rutina + QStringLiteral(": ") + f.description());
            return m_answers.isEmpty() ? int(MsgBox::Cancel) : m_answers.takeFirst();
        };
        s.programFolder = m_dir.path() + QLatin1Char('/');
        return s;
    }

    static MemoryLookupStore::Result codes(int n)
    {
        MemoryLookupStore::Result r;
        r.fields = {MemoryLookupStore::field(QStringLiteral("Codigo"), Ado::adVarWChar, 10),
                    MemoryLookupStore::field(QStringLiteral("Descripcion"), Ado::adVarWChar, 40),
                    MemoryLookupStore::field(QStringLiteral("Importe"), Ado::adNumeric, 19)};
        for (int i = 0; i < n; ++i)
            r.rows.append({QStringLiteral("C%1").arg(i), QStringLiteral("Cuenta %1").arg(i), i * 1.5});
        return r;
    }

    static QStringList shownRows(const Lib_FrmCons3 &w)
    {
        QStringList out;
        for (int r = 0; r < w.model()->rowCount(); ++r)
            out.append(w.model()->cell(r, 0) + QLatin1Char('|') + w.model()->cell(r, 1) + QLatin1Char('|') +
                       w.model()->cell(r, 2));
        return out;
    }

    static QString row(int i) { return QStringLiteral("C%1|Cuenta %1|%2").arg(i).arg(i * 1.5); }

private slots:
    void init()
    {
        m_store = std::make_shared<MemoryLookupStore>();
        m_op.clear();
        m_answers.clear();
        m_errors.clear();
    }

    void cleanup() { QCOMPARE(m_op.unexpected(), 0); }

    // Each field's type and defined size set its column's width in characters, and the suite's
    // price columns of an articles lookup are named by the configuration.
    void columnsFollowTheFields_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("valoresDefault");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("characters");
        const QString plain = QStringLiteral("select * from MA_VARIOS");
        QTest::newRow("sizes, capped at 60, numbers 12")
            << plain << QString() << QStringList{"Corto", "Largo", "Importe", "Precio", "Cantidad", "PRECIO1"}
            << QList<int>{10, 60, 12, 12, 4, 8};
        QTest::newRow("@10 widens every column")
            << plain << QStringLiteral("@10")
            << QStringList{"Corto", "Largo", "Importe", "Precio", "Cantidad", "PRECIO1"}
            << QList<int>{20, 70, 22, 22, 14, 18};
        QTest::newRow("articles: price names, no @10")
            << QStringLiteral("select * from V_MA_ARTICULOS") << QStringLiteral("@10")
            << QStringList{"Corto", "Largo", "Importe", "Precio", "Cantidad", "Lista 1"}
            << QList<int>{10, 60, 12, 12, 4, 8};
    }
    void columnsFollowTheFields()
    {
        QFETCH(QString, statement);
        QFETCH(QString, valoresDefault);
        QFETCH(QStringList, headers);
        QFETCH(QList<int>, characters);
        MemoryLookupStore::Result r;
        r.fields = {MemoryLookupStore::field(QStringLiteral("Corto"), Ado::adVarWChar, 10),
                    MemoryLookupStore::field(QStringLiteral("Largo"), Ado::adVarChar, 255),
                    MemoryLookupStore::field(QStringLiteral("Importe"), Ado::adCurrency, 8),
                    MemoryLookupStore::field(QStringLiteral("Precio"), Ado::adNumeric, 19),
                    MemoryLookupStore::field(QStringLiteral("Cantidad"), Ado::adInteger, 4),
                    MemoryLookupStore::field(QStringLiteral("PRECIO1"), Ado::adVarWChar, 8)};
        m_store->setResult(statement, r);
        Lib_FrmCons3 w(services());
        w.SQL = statement;
        w.ValoresDefault = valoresDefault;
        w.Load();
        QCOMPARE(w.model()->headers(), headers);
        const QFontMetrics fm(w.font());
        for (int i = 0; i < characters.size(); ++i) {
            QCOMPARE(w.listView()->horizontalHeader()->sectionSize(i),
                     fm.horizontalAdvance(QString(characters.at(i), QLatin1Char('X'))));
            // The search box over the column knows the field it searches by its own name.
            QCOMPARE(w.searchBox(i)->property("Tag").toString(), r.fields.at(i).name);
        }
        QCOMPARE(w.CantRegistros(), 0);
        QCOMPARE(m_errors, QStringList());
    }

    // A read that fails part-way is put to the operator with its own message; the answer decides
    // whether the row is read again, skipped or the load ends there. A row whose reading failed
    // never shows in part: every row shown is whole and in its place.
    void readFailingPartWay_data()
    {
        QTest::addColumn<int>("failColumn"); // -1: the move onto the row fails
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("value, leave") << 2 << int(MsgBox::Cancel) << QList<int>{0, 1, 2};
        QTest::newRow("value, retry") << 2 << int(MsgBox::Retry) << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("value, skip the row") << 2 << int(MsgBox::Ignore) << QList<int>{0, 1, 2, 4, 5};
        QTest::newRow("move, leave") << -1 << int(MsgBox::Cancel) << QList<int>{0, 1, 2};
        QTest::newRow("move, retry") << -1 << int(MsgBox::Retry) << QList<int>{0, 1, 2, 3, 4, 5};
    }
    void readFailingPartWay()
    {
        QFETCH(int, failColumn);
        QFETCH(int, answer);
        QFETCH(QList<int>, rows);
        MemoryLookupStore::Result r = codes(6);
        r.failRow = 3;
        r.failColumn = failColumn;
        r.failTimes = 1;
        r.failure =
            Failure(-2147467259, QStringLiteral("[SQLite] disk I/O error"), QStringLiteral("Provider"));
        const QString statement = QStringLiteral("select Codigo, Descripcion, Importe from MA_CUENTAS");
        m_store->setResult(statement, r);
        m_answers = {answer};
        Lib_FrmCons3 w(services());
        w.SQL = statement;
        w.Load();
        QStringList expected;
        for (int i : rows)
            expected.append(row(i));
        QCOMPARE(shownRows(w), expected);
        QCOMPARE(w.CantRegistros(), int(rows.size()));
        QCOMPARE(m_errors, QStringList{QStringLiteral("FORM_LOAD: [SQLite] disk I/O error")});
        QCOMPARE(m_store->opened, QStringList{statement + QLatin1Char(' ')});
    }

    // A statement the store could not open leaves the list empty, with no second report: the store
    // has told the operator already.
    void statementThatDoesNotOpen()
    {
        Lib_FrmCons3 w(services());
        w.SQL = QStringLiteral("select * from NO_EXISTE");
        w.Load();
        QCOMPARE(w.model()->rowCount(), 0);
        QCOMPARE(w.CantRegistros(), 0);
        QCOMPARE(m_errors, QStringList());
        QCOMPARE(m_store->opened.size(), 1);
    }

    // A table lookup without definitions shows the columns the store reports for the table.
    void queryBuilderTakesTheTablesColumns()
    {
        MemoryLookupStore::Result table;
        table.fields = {MemoryLookupStore::field(QStringLiteral("ID")),
                        MemoryLookupStore::field(QStringLiteral("CODIGO")),
                        MemoryLookupStore::field(QStringLiteral("DESCRIPCION"))};
        m_store->setTable(QStringLiteral("MA_ZONAS"), table);
        Lib_ClsCons3 engine(services());
        QString statement;
        engine.setWindowHook([&statement](Lib_FrmCons3 &w) {
            QTimer::singleShot(0, &w, [&w, &statement] {
                statement = w.SQL;
                w.CmdCancelar_Click();
            });
        });
        engine.ConsultaSearch(QStringLiteral("MA_ZONAS"));
        QVERIFY2(statement.startsWith(QLatin1String("SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_ZONAS")),
                 qPrintable(statement));
        QCOMPARE(m_store->opened, QStringList{statement});
    }

    // F12 on an article reports it once the person says yes, with its code and description as
    // the list shows them; "No" reports nothing.
    void shortageGoesToTheStore()
    {
        const QString statement = QStringLiteral("select IDARTICULO, DESCRIPCION from VT_MA_ARTICULOS");
        MemoryLookupStore::Result r;
        r.fields = {MemoryLookupStore::field(QStringLiteral("IDARTICULO")),
                    MemoryLookupStore::field(QStringLiteral("DESCRIPCION"))};
        r.rows = {{QStringLiteral("A4"), QStringLiteral(" Clavo O'Brien ")}};
        m_store->setResult(statement, r);
        Lib_FrmCons3 w(services());
        w.SQL = statement;
        w.show();
        w.Load();
        w.listView()->selectRow(0);
        m_op.queueAnswers({int(MsgBox::No), int(MsgBox::Yes)});
        QTest::keyClick(w.listView(), Qt::Key_F12);
        QCOMPARE(m_store->shortages, QStringList());
        QTest::keyClick(w.listView(), Qt::Key_F12);
        QCOMPARE(m_store->shortages, QStringList{QStringLiteral("A4|Clavo O'Brien")});
    }

    // The tree asks the master tables in their order for the chosen code; a lookup that fails is
    // reported and the window stays open.
    void treeLooksTheCodeUpInTheMasterTables_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("looked");
        QTest::addColumn<QString>("error");
        QTest::newRow("second table")
            << "CODIGO"
            << "K1"
            << " K1 " << QStringList{"TA_CCOSTO.CODIGO=K1", "MA_CUENTAS.CODIGO=K1"} << QString();
        QTest::newRow("first table") << "codigo"
                                     << "200"
                                     << "200" << QStringList{"TA_CCOSTO.CODIGO=200"} << QString();
        QTest::newRow("in neither") << "CODIGO"
                                    << "zz"
                                    << "" << QStringList{"TA_CCOSTO.CODIGO=zz", "MA_CUENTAS.CODIGO=zz"}
                                    << QString();
        QTest::newRow("lookup fails")
            << "CODIGO"
            << "K1"
            << "" << QStringList{"TA_CCOSTO.CODIGO=K1"} << "CmdAceptar_Click: Conexión perdida";
    }
    void treeLooksTheCodeUpInTheMasterTables()
    {
        QFETCH(QString, campo);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QFETCH(QStringList, looked);
        QFETCH(QString, error);
        const QString statement = QStringLiteral("SELECT Codigo, Descripcion FROM T_CODIGOS");
        MemoryLookupStore::Result codes;
        codes.fields = {MemoryLookupStore::field(QStringLiteral("Codigo")),
                        MemoryLookupStore::field(QStringLiteral("Descripcion"))};
        for (const char *c : {"200", "K1", "zz"})
            codes.rows.append({QString::fromLatin1(c), QStringLiteral("d")});
        m_store->setResult(statement, codes);
        MemoryLookupStore::Result centres;
        centres.fields = {MemoryLookupStore::field(QStringLiteral("CODIGO"))};
        centres.rows = {{QStringLiteral("200")}};
        m_store->setTable(QStringLiteral("TA_CCOSTO"), centres);
        MemoryLookupStore::Result accounts;
        accounts.fields = {MemoryLookupStore::field(QStringLiteral("CODIGO"))};
        accounts.rows = {{QStringLiteral(" K1 ")}};
        m_store->setTable(QStringLiteral("MA_CUENTAS"), accounts);
        if (!error.isEmpty())
            m_store->lookupFailure = Failure(-2147467259, QStringLiteral("Conexión perdida"));

        Lib_FrmCons3Tree w(services());
        w.setup(statement, campo, false);
        w.show();
        w.Load();
        const int node = w.arbol()->nodoDeClave(QLatin1Char('A') + code);
        QVERIFY(node >= 0);
        w.treeView()->setCurrentIndex(w.arbol()->indiceDe(node));
        w.CmdAceptar_Click();
        QCOMPARE(m_store->looked, looked);
        QCOMPARE(w.ValorDevuelto().toString(), expected);
        QCOMPARE(m_errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(w.isVisible(), !error.isEmpty());
    }

    // The tree reads its rows through the store too: a row that cannot be read is reported under
    // the routine that builds the tree, and the rows before it stay.
    void treeReadFailingPartWay()
    {
        MemoryLookupStore::Result r = codes(5);
        r.failRow = 2;
        r.failColumn = 1;
        r.failTimes = 1;
        r.failure = Failure(3021, QStringLiteral("Fila perdida"));
        const QString statement = QStringLiteral("SELECT Codigo, Descripcion FROM T_CODIGOS");
        m_store->setResult(statement, r);
        Lib_FrmCons3Tree w(services());
        w.setup(statement, QStringLiteral("CODIGO"), false);
        w.Load();
        QCOMPARE(m_errors, QStringList{QStringLiteral("ArmarTreeVAutomatico: Fila perdida")});
        QStringList nodes;
        for (int n = 1; n < w.arbol()->cantidad(); ++n)
            nodes.append(w.arbol()->codigo(n));
        QCOMPARE(nodes, (QStringList{"C0", "C1"}));
    }
};

QTEST_MAIN(TestLookupStoreWindows)
#include "tst_lookupstorewindows.moc"
