/*
 * Checks the text RequestQuery builds for the database, together with ListDate values and
 * RequestListModel sorting, with no connection open. The data functions pair each input with the
 * exact expected string, including spaces, so any change to the generated SQL, the date parsing or
 * the motive texts shows up here. The sorting tests parse date texts into ListDate values and show
 * that the model orders them by moment rather than by text. They also show that a chosen order is
 * reapplied when new rows are set, and that user texts follow Spanish order. The last pair shows
 * the text and moment ListDate::fromValue gives for null, date, time, zoned and textual values.
 */
#include "RequestListModel.h"
#include "RequestQuery.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <QTimeZone>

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
        // Pending requests have AUTORIZADO = 0. With pendientes false, the clause selects every
        // request whose AUTORIZADO is not zero.
        QTest::newRow("pending only") << ""
                                      << ""
                                      << "" << true << " WHERE (AUTORIZADO = 0) ";
        QTest::newRow("answered: authorized and rejected") << ""
                                                           << ""
                                                           << "" << false << " WHERE (AUTORIZADO <> 0 )";
        // Blanks around the user text are removed before it is wrapped in % on both sides, so it
        // matches anywhere in USUARIO.
        QTest::newRow("user anywhere, trimmed")
            << ""
            << ""
            << " caja " << true << " WHERE (AUTORIZADO = 0)  AND (USUARIO LIKE '%caja%' ESCAPE '!')";
        // Traced: ' becomes '' for SQL, and _, %, [ and ! itself each get a ! before them. So
        // "o'b_1%[!" becomes "o''b!_1!%![!!", and ESCAPE '!' makes LIKE read them as plain
        // characters.
        QTest::newRow("quote and wildcards taken literally")
            << ""
            << ""
            << "o'b_1%[!" << true
            << " WHERE (AUTORIZADO = 0)  AND (USUARIO LIKE '%o''b!_1!%![!!%' ESCAPE '!')";
        // The dates go out as yyyymmdd with CONVERT style 112. The upper bound is the day after
        // hasta (21/01) with <, so requests at any time on 20/01 are included.
        QTest::newRow("date range as dates, last day included")
            << "10/01/2024"
            << "20/01/2024"
            << "" << true
            << " WHERE (AUTORIZADO = 0)  AND FECHASOLICITUD >= CONVERT(DATETIME, '20240110', 112)  AND "
               "FECHASOLICITUD < CONVERT(DATETIME, '20240121', 112) ";
        // "31/02/2024" is no real date and "hoy" is no date at all. Each bound is dropped on its
        // own, leaving only the status condition.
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
        // The filter is built in the field order desde, hasta, usuario, pendientes.
        QCOMPARE(RequestQuery::clause({desde, hasta, usuario, pendientes}), expected);
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("dd/mm/yyyy") << "07/03/2026" << QDate(2026, 3, 7);
        // Two-digit years are accepted: 26 becomes 2026 here, while 95 becomes 1995 in the "old
        // century" row.
        QTest::newRow("d/m/yy") << "7/3/26" << QDate(2026, 3, 7);
        QTest::newRow("dashes") << "07-03-2026" << QDate(2026, 3, 7);
        QTest::newRow("iso") << "2026-03-07" << QDate(2026, 3, 7);
        QTest::newRow("old century") << "01/01/95" << QDate(1995, 1, 1);
        // Parsing rejects impossible dates such as 30/02 and returns an invalid QDate, like plain
        // text or empty input.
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
        // The extra AUTORIZADO = 0 condition lets the UPDATE touch a request only while it is
        // still pending. The message's quote is doubled for SQL.
        QCOMPARE(RequestQuery::answerStatement(42, RequestQuery::Autorizado, QStringLiteral("Ok de O'Brien")),
                 QStringLiteral(
                     "UPDATE MA_CLAVEPIN SET AUTORIZADO = 1, MENSAJE_2 = 'Ok de O''Brien' WHERE ID = 42 AND "
                     "AUTORIZADO = 0"));
    }

    void motives_data()
    {
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("text");
        // Known motive codes map to fixed texts that begin with a space. A code with no text, such
        // as 03, gives an empty string.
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
            r.fechaHora = ListDate::fromValue(QString::fromLatin1(fecha));
            // fechaHoraKey is the value the date column sorts by, so it gets the parsed moment.
            r.fechaHoraKey = r.fechaHora;
            r.usuario = QStringLiteral("u%1").arg(id);
            return r;
        };
        // By text 15/03 would sort between 10/01 and 20/01.
        model.setRows(
            {row(1, "20/01/2024 10:00:00"), row(2, "15/03/2024 09:00:00"), row(3, "10/01/2024 08:00:00")});
        // By moment the order is 10/01 (3), 20/01 (1), 15/03 (2).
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
        // Letter case is ignored ("nora" comes before "Ñato", and "Zoe" is last), and Ñ sorts
        // after n but before o.
        QCOMPARE(ids, (QList<qint32>{5, 4, 3, 2, 6, 1}));
    }

    // A date of the list: the text it shows and the moment it sorts by, from each kind of value.
    void listDates_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment"); // invalid: sorts as no date
        const QDateTime none;
        // Both null and an invalid QDateTime give an empty text and no moment.
        QTest::newRow("null") << QVariant() << "" << none;
        QTest::newRow("invalid date time") << QVariant(QDateTime()) << "" << none;
        // A date with a time shows a two-digit year and hours and minutes, without the seconds.
        QTest::newRow("date time") << QVariant(QDateTime(QDate(2026, 12, 12), QTime(9, 5, 3)))
                                   << "12/12/26 09:05" << QDateTime(QDate(2026, 12, 12), QTime(9, 5, 3));
        // At midnight only the date shows, with a four-digit year.
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2026, 12, 12), QTime(0, 0))) << "12/12/2026"
                                  << QDateTime(QDate(2026, 12, 12), QTime(0, 0));
        // With this date, only the time shows, with its seconds.
        QTest::newRow("time alone") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(9, 5, 3))) << "09:05:03"
                                    << QDateTime(QDate(1899, 12, 30), QTime(9, 5, 3));
        // The wall-clock time is kept as read: 23:30 stays 23:30 on 01/07, and is not converted
        // into another zone.
        QTest::newRow("a zone's time as read")
            << QVariant(QDateTime(QDate(2026, 7, 1), QTime(23, 30), Qt::OffsetFromUTC, -3 * 3600))
            << "01/07/26 23:30" << QDateTime(QDate(2026, 7, 1), QTime(23, 30));
        // A QDate on the same day as the "time alone" row shows as a date, not as a time.
        QTest::newRow("date alone") << QVariant(QDate(1899, 12, 30)) << "30/12/1899"
                                    << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("text of a time")
            << QVariant(QStringLiteral("10:35")) << "10:35"
            << QDateTime::fromString(QStringLiteral("10:35"), QStringLiteral("HH:mm"));
        QTest::newRow("text of a date")
            << QVariant(QStringLiteral(" 2024-03-15 08:00:00")) << " 2024-03-15 08:00:00"
            << QDateTime(QDate(2024, 3, 15), QTime(8, 0));
        const QDateTime skipped(QDate(2024, 3, 31), QTime(2, 30), QTimeZone("Europe/Madrid"));
        // A wall-clock time inside the zone's forward shift is invalid while still holding its
        // time. This happens only when the zone's rules are available, so the row is added only
        // then. Its moment is the time as read.
        if (!skipped.isValid() && skipped.time().isValid()) // with the zone's rules at hand
            QTest::newRow("an hour summer time skips")
                << QVariant(skipped) << "31/03/24 02:30" << QDateTime(QDate(2024, 3, 31), QTime(2, 30));
        // Text that reads as no date keeps its text but gives no moment.
        QTest::newRow("text of no date") << QVariant(QStringLiteral("ayer")) << "ayer" << none;
        // A Julian day of 2 to the power 40 is beyond the range the list sorts by: it shows in ISO
        // text and counts as no date.
        QTest::newRow("beyond the day numbers")
            << QVariant(QDateTime(QDate::fromJulianDay(qint64(1) << 40), QTime(1, 2, 3), Qt::UTC))
            << QDateTime(QDate::fromJulianDay(qint64(1) << 40), QTime(1, 2, 3), Qt::UTC).toString(Qt::ISODate)
            << none;
    }
    void listDates()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        const ListDate d = ListDate::fromValue(value);
        QCOMPARE(d.text(), text);
        QCOMPARE(d.isValid(), moment.isValid());
        if (moment.isValid()) {
            QCOMPARE(d.day(), moment.date());
            QCOMPARE(d.time(), moment.time());
        }
        // A copy shows the same (a text kept once for both).
        const ListDate copy = d;
        QCOMPARE(copy.text(), text);
    }
};

// No widgets are created, so the test runs without a window system.
QTEST_GUILESS_MAIN(TestRequestQuery)
#include "tst_requestquery.moc"
