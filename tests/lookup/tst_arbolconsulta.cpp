/*
 * Exercises the tree lookup's node model without a window: nodes are added between comenzar() and
 * terminar(), either by code prefix or by a family's relative code, and the parent links, keys,
 * texts, type-ahead search and check marks are compared. Node 0 is the root, with key A; shape()
 * writes every other node as code>parent so a whole placement fits in one string list. Most slots
 * attach a QAbstractItemModelTester, so each change must also keep Qt's model rules.
 */
#include "ArbolConsulta.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// The tree lookup's nodes without a window: placement rules, type-ahead and check marks.
class TestArbolConsulta : public QObject
{
    Q_OBJECT

    // "code>parent-code" for every node but the root, in the order they were added.
    static QStringList shape(const ArbolConsulta &a)
    {
        QStringList out;
        // Numbering starts at 1 to skip the root; a parent of 0 is written as A, the root's key.
        for (int n = 1; n < a.cantidad(); ++n)
            out.append(a.codigo(n) + QLatin1Char('>') +
                       (a.padre(n) == 0 ? QStringLiteral("A") : a.codigo(a.padre(n))));
        return out;
    }

    static void prefixTree(ArbolConsulta &a, const QStringList &codes)
    {
        // Builds the whole tree in one pass, each description being "d " plus the code.
        a.comenzar();
        for (const QString &c : codes)
            a.agregarPorPrefijo(c, QStringLiteral("d ") + c);
        a.terminar();
    }

private slots:
    void rootAndRowText()
    {
        ArbolConsulta a;
        QAbstractItemModelTester tester(&a, QAbstractItemModelTester::FailureReportingMode::QtTest);
        a.comenzar();
        // A null description is accepted, and the code goes in with its blanks.
        QCOMPARE(a.agregarPorPrefijo(QStringLiteral(" 7 "), QVariant()), ArbolConsulta::Alta::Agregado);
        QCOMPARE(a.agregarPorPrefijo(QStringLiteral("8"), QStringLiteral("Ocho")),
                 ArbolConsulta::Alta::Agregado);
        a.terminar();
        // A node's key is A followed by its code, as given.
        QCOMPARE(a.clave(0), QStringLiteral("A"));
        QCOMPARE(a.texto(0), QStringLiteral("Consulta..."));
        // The code is kept untrimmed; a null description leaves the text ending in " - ".
        QCOMPARE(a.clave(1), QStringLiteral("A 7 "));
        QCOMPARE(a.texto(1), QStringLiteral(" 7  - "));
        QCOMPARE(a.texto(2), QStringLiteral("8 - Ocho"));
        // The model has one top-level row, the root, with both added nodes under it.
        QCOMPARE(a.rowCount(), 1);
        QCOMPARE(a.rowCount(a.index(0, 0)), 2);
        QCOMPARE(a.index(1, 0, a.index(0, 0)).data().toString(), QStringLiteral("8 - Ocho"));
    }

    void familiesByRelative_data()
    {
        // Each row string is code:relative; an empty relative makes a top-level family.
        QTest::addColumn<QStringList>("rows"); // code:relative ("" for null)
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nested") << QStringList{"01:", "0101:01", "0102:01", "02:", "0201:02"}
                                << QStringList{"01>A", "0101>01", "0102>01", "02>A", "0201>02"};
        QTest::newRow("nearest shorter code")
            << QStringList{"01:", "0201:01"} << QStringList{"01>A", "0201>01"};
        // 03 is never added, so 0301 comes back as SinPadre and stays out of the tree, while later
        // rows are still placed.
        QTest::newRow("missing parent left out")
            << QStringList{"01:", "0301:03", "0302:01"} << QStringList{"01>A", "0302>01"};
    }

    void familiesByRelative()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        ArbolConsulta a;
        QAbstractItemModelTester tester(&a, QAbstractItemModelTester::FailureReportingMode::QtTest);
        a.comenzar();
        for (const QString &r : rows) {
            const QStringList p = r.split(QLatin1Char(':'));
            const QVariant relative = p.at(1).isEmpty() ? QVariant() : QVariant(p.at(1));
            const auto alta = a.agregarFamilia(p.at(0), QStringLiteral("x"), relative);
            // Only the row whose relative is 03 must come back as SinPadre.
            QCOMPARE(alta == ArbolConsulta::Alta::SinPadre, p.at(1) == QLatin1String("03"));
        }
        a.terminar();
        QCOMPARE(shape(a), expected);
    }

    void prefixRule_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("expected");
        // Each code goes under the longest code already added that is a prefix of it, or under the
        // root when none is.
        QTest::newRow("digits") << QStringList{"1", "11", "111", "12", "2"}
                                << QStringList{"1>A", "11>1", "111>11", "12>1", "2>A"};
        QTest::newRow("ignoring case") << QStringList{"AB", "ab1"} << QStringList{"AB>A", "ab1>AB"};
        // Among keys of equal length the first added wins; a longer code not yet seen does not nest.
        QTest::newRow("longer first") << QStringList{"111", "1", "11"} << QStringList{"111>A", "1>A", "11>1"};
        // A repeated code is not added again, so the tree holds only the first.
        QTest::newRow("repeated code keeps the first")
            << QStringList{"1", "11", "11", "12"} << QStringList{"1>A", "11>1", "12>1"};
    }

    void prefixRule()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, expected);
        ArbolConsulta a;
        QAbstractItemModelTester tester(&a, QAbstractItemModelTester::FailureReportingMode::QtTest);
        prefixTree(a, codes);
        QCOMPARE(shape(a), expected);
    }

    // After terminar() an addition emits rowsInserted, and the tester checks it against the
    // model's new row count.
    void addingOutsideABuildTellsTheView()
    {
        ArbolConsulta a;
        QAbstractItemModelTester tester(&a, QAbstractItemModelTester::FailureReportingMode::QtTest);
        prefixTree(a, {QStringLiteral("1")});
        QSignalSpy inserted(&a, &QAbstractItemModel::rowsInserted);
        QCOMPARE(a.agregarPorPrefijo(QStringLiteral("11"), QStringLiteral("once")),
                 ArbolConsulta::Alta::Agregado);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(a.rowCount(a.indiceDe(1)), 1);
        // Repetido leaves the first description in place.
        QCOMPARE(a.agregarPorPrefijo(QStringLiteral("11"), QStringLiteral("otra")),
                 ArbolConsulta::Alta::Repetido);
        QCOMPARE(a.texto(2), QStringLiteral("11 - once"));
    }

    void typeAhead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("node");
        // Type-ahead returns a node number, or -1 when nothing matches; the root matches by its
        // text "Consulta...".
        QTest::newRow("root by its text") << "con" << 0;
        QTest::newRow("empty selects the root") << "" << 0;
        QTest::newRow("code part") << "010" << 2;
        QTest::newRow("description part, any case") << "FERR" << 4;
        // The code part and the description part are matched separately, so "01 ", which spans
        // both in "01 - Almacén", finds nothing.
        QTest::newRow("untrimmed text") << "01 " << -1;
        QTest::newRow("none") << "zzz" << -1;
        // Node 6 is A-B: split at its first dash, its description part starts "B - b", matched
        // ignoring case.
        QTest::newRow("text after the first dash") << "b - b" << 6;
    }

    void typeAhead()
    {
        QFETCH(QString, typed);
        QFETCH(int, node);
        ArbolConsulta a;
        // Node numbers follow the order of addition: 1 is 01, 2 is 0101, 4 is 02 and 6 is A-B.
        a.comenzar();
        a.agregarFamilia(QStringLiteral("01"), QStringLiteral("Almacén"), QVariant());
        a.agregarFamilia(QStringLiteral("0101"), QStringLiteral("Bebidas"), QStringLiteral("01"));
        a.agregarFamilia(QStringLiteral("0102"), QStringLiteral("Consumo"), QStringLiteral("01"));
        a.agregarFamilia(QStringLiteral("02"), QStringLiteral("Ferretería"), QVariant());
        a.agregarFamilia(QStringLiteral("0201"), QStringLiteral("Tornillería"), QStringLiteral("02"));
        // A dash in the code splits there: "A" is its code part, "B - b-1" its description part.
        a.agregarFamilia(QStringLiteral("A-B"), QStringLiteral("b-1"), QVariant());
        a.terminar();
        QCOMPARE(a.busqueda(typed), node);
    }

    void checkMarksFollowSixGenerations()
    {
        ArbolConsulta a;
        QAbstractItemModelTester tester(&a, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList codes;
        // Codes 1, 11, up to 11111111 form a chain of eight nested nodes, node n at depth n, with
        // 2 as node 9 beside them.
        for (int n = 1; n <= 8; ++n)
            codes.append(QString(n, QLatin1Char('1')));
        codes.append(QStringLiteral("2"));
        prefixTree(a, codes);
        // Check boxes appear only after setCheckable(true).
        a.setCheckable(true);
        QCOMPARE(a.flags(a.indiceDe(1)) & Qt::ItemIsUserCheckable, Qt::ItemIsUserCheckable);
        // The deepest node is checked first: it must keep its mark through the uncheck below.
        QVERIFY(a.setData(a.indiceDe(8), Qt::Checked, Qt::CheckStateRole));
        // Checking node 1 marks it and everything below it; node 9 is not below it.
        QVERIFY(a.setData(a.indiceDe(1), Qt::Checked, Qt::CheckStateRole));
        for (int n = 1; n <= 8; ++n)
            QVERIFY2(a.marcado(n), qPrintable(a.codigo(n)));
        QVERIFY(!a.marcado(9));
        // Unchecking node 1 clears nodes 1 to 7, that is node 1 and six generations under it; node
        // 8 is the seventh.
        QVERIFY(a.setData(a.indiceDe(1), Qt::Unchecked, Qt::CheckStateRole));
        for (int n = 1; n <= 7; ++n)
            QVERIFY2(!a.marcado(n), qPrintable(a.codigo(n)));
        // Seventh generation below the node: its mark stays.
        QVERIFY(a.marcado(8));
        QCOMPARE(a.data(a.indiceDe(8), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Checking the root marks every node down to its sixth generation.
        a.setData(a.indiceDe(0), Qt::Checked, Qt::CheckStateRole);
        // Node 6 lies six generations below the root and node 9 one.
        QVERIFY(a.marcado(6) && a.marcado(9));
    }

    void manyNodesBuildOnce()
    {
        // No tester here: 5000 codes added inside one build must give exactly one modelReset and
        // no rowsInserted.
        ArbolConsulta a;
        QSignalSpy reset(&a, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&a, &QAbstractItemModel::rowsInserted);
        a.comenzar();
        for (int n = 0; n < 5000; ++n)
            a.agregarPorPrefijo(QString::number(n), QStringLiteral("x"));
        a.terminar();
        // 5000 added nodes plus the root.
        QCOMPARE(a.cantidad(), 5001);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(inserted.size(), 0);
        // 123 lies under 12, under 1.
        const int n123 = a.nodoDeClave(QStringLiteral("A123"));
        QCOMPARE(a.codigo(a.padre(n123)), QStringLiteral("12"));
    }
};

QTEST_MAIN(TestArbolConsulta)
#include "tst_arbolconsulta.moc"
