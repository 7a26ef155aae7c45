/*
 * Checks that the PostgreSQL demo database, reached through Connection in the tool's own SQL
 * dialect, matches, orders, guards and limits texts with letter case ignored but accents and ñ
 * kept apart. initTestCase builds the demo with StationFixture::makeDemo, opens the one connection
 * every slot shares and inserts seven MA_FAMILIAS rows, KV1 to KV7, which the queries below look
 * for. column gathers the first field of each result row as text, and failureNumber turns a thrown
 * Failure into its number. Each test slot repeats REQUIRE_PG_SERVER, so every slot skips when no
 * server is given.
 */
#include "Connection.h"
#include "Failure.h"
#include "Recordset.h"
#include "StationFixture.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The PostgreSQL demo compares texts as the suite's SQL Server does (Modern_Spanish_CI_AS): letter
// case ignored, accents counted, ñ a letter after n; the statements are the tool's own dialect,
// translated by the provider. Runs under scripts/pg-test-server; without it, it skips.
class TestDemoPostgres : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Read once from CLAVESAUTORIZA_PG_DSN in initTestCase and checked again at the top of every
    // slot.
    QString m_dsn;
    // Opened in initTestCase and kept for the whole run, so the KV rows inserted there are visible
    // to every slot.
    Connection cnn;

    // Walks the recordset to eof and keeps only column 0 as text; a query with no rows gives an
    // empty list, which is what the "ñ is not n" case expects.
    QStringList column(const QString &sql)
    {
        QStringList values;
        for (Recordset rs = cnn.execute(sql); !rs.eof(); rs.moveNext())
            values.append(rs.value(0).toString());
        return values;
    }
    // Gives the Failure's number when the statement throws one, and 0 when it succeeds; any other
    // exception type passes through.
    qint32 failureNumber(const QString &sql)
    {
        try {
            cnn.execute(sql);
        } catch (const Failure &f) {
            return f.number();
        }
        return 0;
    }

private slots:
    void initTestCase()
    {
        m_dsn = qEnvironmentVariable("CLAVESAUTORIZA_PG_DSN");
        REQUIRE_PG_SERVER(m_dsn);
        QVERIFY(home.isValid());
        // Set before makeDemo, so anything reading CLAVESAUTORIZA_HOME points into the temporary
        // directory.
        qputenv("CLAVESAUTORIZA_HOME", home.path().toUtf8());
        // makeDemo returns an empty text on success, otherwise a message that QVERIFY2 prints.
        const QString failure = StationFixture::makeDemo({u"--postgres"_qs, m_dsn});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        cnn.open(StationFixture::postgresDemoConnection(m_dsn));
        QVERIFY(cnn.isOpen());
        // The rows form pairs that differ only in letter case (KV1/KV2) and only in an accent
        // (KV5/KV6), and 'nzz' should sort between 'nube' and the ñ words.
        cnn.execute(
            u"INSERT INTO MA_FAMILIAS (IdFamilia, Descripcion) VALUES ('KV1', 'Ñandú'), ('KV2', 'ñandú'), "
            "('KV3', 'nube'), ('KV4', 'oso'), ('KV5', 'Árbol'), ('KV6', 'arbol'), ('KV7', 'nzz')"_qs);
    }

    void comparisonsIgnoreLetterCaseButNotAccents_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("equal") << u"Descripcion = 'ÑANDÚ'"_qs << QStringList{u"KV1"_qs, u"KV2"_qs};
        // 'ARBOL' equals 'arbol' once case is ignored, but not 'Árbol', whose accent still counts.
        QTest::newRow("accent counts") << u"Descripcion = 'ARBOL'"_qs << QStringList{u"KV6"_qs};
        // No row matches, because 'nandu' has an n where the stored words have ñ.
        QTest::newRow("ñ is not n") << u"Descripcion = 'nandu'"_qs << QStringList{};
        QTest::newRow("not equal") << u"Descripcion <> 'árbol' AND IdFamilia IN ('KV5', 'KV6')"_qs
                                   << QStringList{u"KV6"_qs};
        QTest::newRow("in a list") << u"Descripcion IN ('NUBE', 'OSO')"_qs
                                   << QStringList{u"KV3"_qs, u"KV4"_qs};
        QTest::newRow("like") << u"Descripcion LIKE 'ñ%'"_qs << QStringList{u"KV1"_qs, u"KV2"_qs};
        QTest::newRow("like keeps accents")
            << u"Descripcion LIKE 'a%' AND IdFamilia LIKE 'kv%'"_qs << QStringList{u"KV6"_qs};
        // Case is ignored, so 'N' also matches a lowercase n: Ñandú, ñandú, nube and nzz all
        // contain one, leaving oso, Árbol and arbol.
        QTest::newRow("not like") << u"IdFamilia LIKE 'KV%' AND Descripcion NOT LIKE '%N%'"_qs
                                  << QStringList{u"KV4"_qs, u"KV5"_qs, u"KV6"_qs};
        QTest::newRow("key") << u"IdFamilia = 'kv3'"_qs << QStringList{u"KV3"_qs};
        // CHARINDEX counts from 1: in 'Ñandú' the Ñ is at 1, so 'an' starts at 2, and only the two
        // ñandú rows qualify.
        QTest::newRow("charindex") << u"CHARINDEX('AN', Descripcion) = 2 AND IdFamilia LIKE 'KV%'"_qs
                                   << QStringList{u"KV1"_qs, u"KV2"_qs};
        // The EXISTS is not tied to the outer row; it is true because 'oso' matches 'OS_'
        // regardless of case, so IdFamilia alone picks KV4.
        QTest::newRow("a guard of the old form")
            << u"IdFamilia = 'KV4' AND EXISTS (SELECT 1 FROM MA_FAMILIAS F WHERE F.Descripcion LIKE 'OS_')"_qs
            << QStringList{u"KV4"_qs};
    }
    void comparisonsIgnoreLetterCaseButNotAccents()
    {
        REQUIRE_PG_SERVER(m_dsn);
        QFETCH(QString, where);
        QFETCH(QStringList, codes);
        // ORDER BY IdFamilia makes the list order comparable with the expected codes.
        QCOMPARE(column(u"SELECT IdFamilia FROM MA_FAMILIAS WHERE "_qs + where + u" ORDER BY IdFamilia"_qs),
                 codes);
    }

    // Substring searches refuse the collation; the translation runs them under the database's own.
    void replaceWorksOnTheTexts()
    {
        REQUIRE_PG_SERVER(m_dsn);
        // Only the lowercase accented ú is replaced; the leading Ñ stays, giving 'Ñandu' followed
        // by the concatenated '!'.
        QCOMPARE(
            column(
                u"SELECT REPLACE(Descripcion, 'ú', 'u') + '!' FROM MA_FAMILIAS WHERE IdFamilia = 'KV1'"_qs),
            QStringList{u"Ñandu!"_qs});
    }

    void loginsAreFoundWhateverTheirCase()
    {
        REQUIRE_PG_SERVER(m_dsn);
        cnn.execute(u"INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, MOTIVO, MENSAJE_1) "
                    "VALUES ('JEFE', GETDATE(), '02', 'Prueba de mayúsculas')"_qs);
        QCOMPARE(column(u"SELECT USUARIO FROM MA_CLAVEPIN WHERE USUARIO = 'jefe'"_qs),
                 QStringList{u"JEFE"_qs});
        // A key that differs only in letter case is the same key, as on the server.
        QCOMPARE(failureNumber(u"INSERT INTO MA_FAMILIAS (IdFamilia, Descripcion) VALUES ('kv1', 'otra')"_qs),
                 Ado::DB_E_INTEGRITYVIOLATION);
    }

    // The suite's "IF NOT EXISTS (...) INSERT" becomes one guarded INSERT: its guard sees the key as
    // the server does, whatever its letter case.
    void guardedInsertFindsTheKeyWhateverItsCase()
    {
        REQUIRE_PG_SERVER(m_dsn);
        // Both %1 markers take the same argument, so the guard and the insert always name the same
        // key.
        const QString insert = u"IF NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE Clave = '%1') "
                               "INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('%1', 'x')"_qs;
        cnn.execute(insert.arg(u"KV_Guarda"_qs));
        // Differs from the first key only in letter case, so the guard finds it and nothing is
        // inserted; the LIKE then returns just the first spelling.
        cnn.execute(insert.arg(u"kv_guarda"_qs));
        QCOMPARE(column(u"SELECT Clave FROM TA_CONFIGURACION WHERE Clave LIKE 'kv_guarda'"_qs),
                 QStringList{u"KV_Guarda"_qs});
    }

    void orderKeepsLetterCasesTogetherAndEnieAfterN()
    {
        REQUIRE_PG_SERVER(m_dsn);
        const QStringList ordered = column(u"SELECT Descripcion FROM MA_FAMILIAS WHERE IdFamilia LIKE 'KV%' "
                                           "ORDER BY Descripcion"_qs);
        QCOMPARE(ordered.size(), 7);
        QCOMPARE(ordered.mid(0, 2), (QStringList{u"arbol"_qs, u"Árbol"_qs}));
        QCOMPARE(ordered.mid(2, 2), (QStringList{u"nube"_qs, u"nzz"_qs}));
        // The two ñandú spellings are equal under this comparison, so their relative order is left
        // open and checked as a set.
        QCOMPARE(QSet<QString>(ordered.begin() + 4, ordered.begin() + 6),
                 (QSet<QString>{u"ñandú"_qs, u"Ñandú"_qs}));
        QCOMPARE(ordered.last(), u"oso"_qs);
        // Seven rows but six distinct texts: Ñandú and ñandú collapse into one, while Árbol and
        // arbol stay apart.
        QCOMPARE(column(u"SELECT COUNT(DISTINCT Descripcion) FROM MA_FAMILIAS WHERE IdFamilia LIKE 'KV%'"_qs),
                 QStringList{u"6"_qs});
        // Only the ñandú group has more than one row, so the query gives one row with count 2.
        QCOMPARE(column(u"SELECT COUNT(*) FROM MA_FAMILIAS WHERE IdFamilia LIKE 'KV%' GROUP BY Descripcion "
                        "HAVING COUNT(*) > 1"_qs),
                 QStringList{u"2"_qs});
    }

    void aTextLongerThanItsColumnIsStillRefused()
    {
        REQUIRE_PG_SERVER(m_dsn);
        QCOMPARE(failureNumber(
                     u"INSERT INTO MA_FAMILIAS (IdFamilia, Descripcion) VALUES ('KV12345678901', 'x')"_qs),
                 Ado::DB_E_DATAOVERFLOW);
        // Beyond the Failure number, the first entry of the connection's error list must carry
        // native code 8152.
        QCOMPARE(cnn.errors().first().nativeError, 8152);
    }
};

QTEST_MAIN(TestDemoPostgres)
#include "tst_demo_postgres.moc"
