#include "ConsultasLen.h"
#include "LookupListModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestLookupListModel : public QObject
{
    Q_OBJECT

    static LookupListModel::Row row(std::initializer_list<const char *> cells)
    {
        LookupListModel::Row r;
        for (const char *c : cells)
            r.cells.append(QString::fromUtf8(c));
        return r;
    }

private slots:
    void modelIsConsistentAndSortsKeepingSelection()
    {
        LookupListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.reset({QStringLiteral("NOMBRE"), QStringLiteral("CODIGO")});
        m.appendRows({row({"beta", "2"}), row({"Alfa", "1"}), row({"gamma", "3"})});
        QPersistentModelIndex beta = m.index(0, 0);
        m.sort(0, Qt::AscendingOrder);
        QCOMPARE(m.cell(0, 0), QStringLiteral("Alfa"));
        QCOMPARE(beta.row(), 1);
        m.sort(1, Qt::DescendingOrder);
        QCOMPARE(m.cell(0, 1), QStringLiteral("3"));
        m.setCheckable(true);
        QVERIFY(m.setData(m.index(2, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(m.isChecked(2));
        m.invertChecks();
        QVERIFY(!m.isChecked(2) && m.isChecked(0));
        QCOMPARE(m.IndiceColumna(QStringLiteral(" codigo ")), 2);
        QCOMPARE(m.IndiceColumna(QStringLiteral("x")), 0);
    }

    void prefixSearch_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        QTest::newRow("empty matches first") << 0 << "" << 0;
        QTest::newRow("case ignored") << 0 << "ga" << 1;
        QTest::newRow("inside is no match") << 0 << "mma" << -1;
        QTest::newRow("second column trimmed") << 1 << " 20 " << 1;
        QTest::newRow("none") << 1 << "9" << -1;
    }
    void prefixSearch()
    {
        LookupListModel m;
        m.reset({QStringLiteral("A"), QStringLiteral("B")});
        m.appendRows({row({"alfa", " 10"}), row({"Gamma", " 20 "}), row({"gato", "30"})});
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, found);
        QCOMPARE(m.findPrefix(column, text), found);
    }

    void widthsFileRoundTrip()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QFile f(folder + QStringLiteral("consultaslen.kvn"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\"MA_OTRA\",\"100|200|\"\r\n\"MA_CUENTAS\",\"1|2|3|\"\r\n\"ma_cuentas\",\"7|\"\r\n");
        f.close();
        const auto before = ConsultasLen::read(folder, QStringLiteral("MA_CUENTAS"));
        QCOMPARE(before.size(), 2);
        QCOMPARE(before.at(1), (QList<double>{7}));
        QVERIFY(ConsultasLen::save(folder, QStringLiteral("Ma_Cuentas"), {1500, 900.4}));
        QFile back(folder + QStringLiteral("CONSULTASLEN.KVN"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("\"MA_OTRA\",\"100|200|\"\r\n\"Ma_Cuentas\",\"1500|900|\"\r\n"));
        QVERIFY(!QFile::exists(folder + QStringLiteral("consultaslen.kvn")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("CONSULTASLEN.AUX")));
        QCOMPARE(ConsultasLen::read(folder, QStringLiteral("MA_CUENTAS")), (QList<QList<double>>{{1500, 900}}));
    }
};

QTEST_GUILESS_MAIN(TestLookupListModel)
#include "tst_lookuplistmodel.moc"
