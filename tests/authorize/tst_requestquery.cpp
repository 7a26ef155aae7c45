#include "RequestListModel.h"
#include "RequestQuery.h"

#include <QAbstractItemModelTester>
#include <QTest>

class TestRequestQuery : public QObject
{
    Q_OBJECT

private slots:
    void clause_data()
    {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("pendientes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pending only") << ""
                                      << ""
                                      << "" << true << " WHERE (AUTORIZADO = 0) ";
        QTest::newRow("answered: authorized and rejected") << ""
                                                           << ""
                                                           << "" << false << " WHERE (AUTORIZADO <> 0 )";
        QTest::newRow("user anywhere, trimmed")
            << ""
            << ""
            << " caja " << true << " WHERE (AUTORIZADO = 0)  AND (USUARIO LIKE '%caja%' ESCAPE '!')";
        QTest::newRow("quote and wildcards taken literally")
            << ""
            << ""
            << "o'b_1%[!" << true
            << " WHERE (AUTORIZADO = 0)  AND (USUARIO LIKE '%o''b!_1!%![!!%' ESCAPE '!')";
        QTest::newRow("date range as dates, last day included")
            << "10/01/2024"
            << "20/01/2024"
            << "" << true
            << " WHERE (AUTORIZADO = 0)  AND FECHASOLICITUD >= CONVERT(DATETIME, '20240110', 112)  AND "
               "FECHASOLICITUD < CONVERT(DATETIME, '20240121', 112) ";
        QTest::newRow("not a date drops the bound") << "31/02/2024"
                                                    << "hoy"
                                                    << "" << false << " WHERE (AUTORIZADO <> 0 )";
    }
    void clause()
    {
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, usuario);
        QFETCH(bool, pendientes);
        QFETCH(QString, expected);
        QCOMPARE(RequestQuery::clause({desde, hasta, usuario, pendientes}), expected);
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("dd/mm/yyyy") << "07/03/2026" << QDate(2026, 3, 7);
        QTest::newRow("d/m/yy") << "7/3/26" << QDate(2026, 3, 7);
        QTest::newRow("dashes") << "07-03-2026" << QDate(2026, 3, 7);
        QTest::newRow("iso") << "2026-03-07" << QDate(2026, 3, 7);
        QTest::newRow("old century") << "01/01/95" << QDate(1995, 1, 1);
        QTest::newRow("impossible day") << "30/02/2026" << QDate();
        QTest::newRow("text") << "ayer" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(RequestQuery::parseDate(text), expected);
    }

    void answerOnlyTouchesPendingRows()
    {
        QCOMPARE(RequestQuery::answerStatement(42, RequestQuery::Autorizado, QStringLiteral("Ok de O'Brien")),
                 QStringLiteral(
                     "UPDATE MA_CLAVEPIN SET AUTORIZADO = 1, MENSAJE_2 = 'Ok de O''Brien' WHERE ID = 42 AND "
                     "AUTORIZADO = 0"));
    }

    void motives_data()
    {
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("text");
        QTest::newRow("00") << "00"
                            << " BAJO STOCK MINIMO";
        QTest::newRow("01") << "01"
                            << " MKUP REAL INFERIOR AL BASE";
        QTest::newRow("02") << "02"
                            << " CREDITO EXCEDIDO";
        QTest::newRow("10") << "10"
                            << " DEUDA VENCIDA";
        QTest::newRow("03 has none") << "03"
                                     << "";
    }
    void motives()
    {
        QFETCH(QString, motivo);
        QFETCH(QString, text);
        QCOMPARE(RequestQuery::motiveText(motivo), text);
    }

    void sortingTogglesAndSortsDatesAsDates()
    {
        RequestListModel model;
        QAbstractItemModelTester tester(&model);
        auto row = [](qint32 id, const char *fecha) {
            RequestRow r;
            r.id = id;
            r.fechaHora = QString::fromLatin1(fecha);
            r.fechaHoraKey = RequestListModel::dateKey(r.fechaHora);
            r.usuario = QStringLiteral("u%1").arg(id);
            return r;
        };
        // By text 15/03 would sort between 10/01 and 20/01.
        model.setRows(
            {row(1, "20/01/2024 10:00:00"), row(2, "15/03/2024 09:00:00"), row(3, "10/01/2024 08:00:00")});
        model.sort(RequestListModel::FechaHora, Qt::AscendingOrder);
        QCOMPARE(model.row(0).id, 3);
        QCOMPARE(model.row(1).id, 1);
        QCOMPARE(model.row(2).id, 2);
        model.sort(RequestListModel::FechaHora, Qt::DescendingOrder);
        QCOMPARE(model.row(0).id, 2);
        // The order stays in force for the next load.
        model.setRows({row(7, "01/01/2024 00:00:01"), row(8, "02/01/2024 00:00:01")});
        QCOMPARE(model.row(0).id, 8);
        QCOMPARE(model.rowOfId(7), 1);
    }

    // Texts sort as a Spanish list: "ñ" after "n", accented letters beside their base letter.
    void sortingTextsInSpanishOrder()
    {
        RequestListModel model;
        auto row = [](qint32 id, const char *usuario) {
            RequestRow r;
            r.id = id;
            r.usuario = QString::fromUtf8(usuario);
            return r;
        };
        model.setRows({row(1, "Zoe"), row(2, "Ñato"), row(3, "nora"), row(4, "Álvaro"), row(5, "ana"),
                       row(6, "oscar")});
        model.sort(RequestListModel::Usuario, Qt::AscendingOrder);
        QList<qint32> ids;
        for (int r = 0; r < model.rowCount(); ++r)
            ids << model.row(r).id;
        QCOMPARE(ids, (QList<qint32>{5, 4, 3, 2, 6, 1}));
    }

    void displayText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("date time") << QVariant(QDateTime(QDate(2026, 12, 12), QTime(9, 5, 3)))
                                   << "12/12/26 09:05";
        QTest::newRow("time alone") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(9, 5, 3))) << "09:05:03";
        QTest::newRow("text") << QVariant(QStringLiteral("10:35")) << "10:35";
    }
    void displayText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(RequestListModel::displayText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestRequestQuery)
#include "tst_requestquery.moc"
