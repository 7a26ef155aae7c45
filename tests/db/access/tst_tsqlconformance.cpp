/*
 * Runs every conformance row as data-driven tests, once per engine, each through check(). For each
 * row it drops the two test tables, runs the row's setup, runs its statement and optional query,
 * turns the result into lines of |-joined cells, and compares them with the expected lines cell by
 * cell. Both engines share the rows. Per-engine tallies of rows run, documented answers and
 * required refusals are printed at the end.
 */
#include "ConformanceRows.h"
#include "SqliteTestDatabase.h"

#include <QRegularExpression>
#include <QtTest>

#include <cmath>

// T-SQL whose result SQL Server documents, run through each engine's translation: every row must
// give SQL Server's answer, or, where the row says the engine refuses the construct, fail with an
// error. A wrong answer is never acceptable. The same rows run on SQLite always and on PostgreSQL
// under scripts/pg-test-server (CLAVESAUTORIZA_PG_DSN); without it the PostgreSQL run skips.
class TestTsqlConformance : public QObject
{
    Q_OBJECT

    SqliteTestDatabase m_files;
    // Opened in initTestCase on the file that m_files creates in its temporary folder.
    Connection m_sqlite;
    // Stays closed when no PostgreSQL server is named, and the postgres rows then skip.
    Connection m_postgres;
    // Counters for one engine, keyed by its name in m_tally. documented counts rows that gave the
    // expected lines or the error demanded by "!"; refused counts rows that failed as marked.
    struct Tally
    {
        int rows = 0;
        int documented = 0;
        int refused = 0;
    };
    QHash<QString, Tally> m_tally;

    // Data columns for both engine tests. Each test row carries only its index into the combined
    // list and is named after the conformance row.
    static void rows()
    {
        QTest::addColumn<int>("row");
        const QList<ConformanceRow> &all = ConformanceRows::all();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }

    // One cell as the rows write it: NULL, numbers as written, dates as yyyy-mm-dd hh:mi:ss.mmm.
    static QString cell(const QVariant &v)
    {
        if (v.isNull())
            return u"NULL"_qs;
        switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_qs);
        case QMetaType::QDate:
            return v.toDate().toString(u"yyyy-MM-dd"_qs);
        case QMetaType::Double:
            // Prints 15 significant digits, so a computed 15.2 prints as 15.2 and not with binary
            // noise.
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::Bool:
            return v.toBool() ? u"1"_qs : u"0"_qs;
        case QMetaType::QByteArray:
            // Binary values print as upper-case hex after 0x, so the bytes 0A FF give 0x0AFF.
            return u"0x"_qs + QString::fromLatin1(v.toByteArray().toHex().toUpper());
        default:
            return v.toString();
        }
    }

    // Brings a timestamp to one form before comparing. A T becomes a space, and the fraction is
    // cut or padded to three digits, so 2024-01-15T08:30:05.25 and 2024-01-15 08:30:05.250 match,
    // and a missing fraction becomes .000. Any other text is returned unchanged.
    static QString normalised(QString s)
    {
        static const QRegularExpression stamp(
            u"^(\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d{1,3})\\d*)?$"_qs);
        const QRegularExpressionMatch m = stamp.match(s);
        if (m.hasMatch())
            s = m.captured(1).replace(u'T', u' ') + u'.' + m.captured(2).leftJustified(3, u'0');
        return s;
    }

    // A cell written 'x compares as that exact text; otherwise numbers compare as numbers.
    static bool sameCell(const QString &expected, const QString &actual)
    {
        if (expected.startsWith(u'\''))
            return expected.mid(1) == actual;
        if (normalised(expected) == normalised(actual))
            return true;
        bool a = false;
        bool b = false;
        const double x = expected.toDouble(&a);
        const double y = actual.toDouble(&b);
        // Uses a relative tolerance, with 1 as the smallest scale: 15 matches 15.0, and 40 matches
        // 40.0000000001, but 40 does not match 40.001.
        return a && b && std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x));
    }

    static QStringList resultOf(Recordset &rs)
    {
        QStringList lines;
        // A closed recordset yields no lines, which matches an empty expected text.
        if (!rs.isOpen())
            return lines;
        while (!rs.eof()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells << cell(rs.value(i));
            lines << cells.join(u'|');
            rs.moveNext();
        }
        return lines;
    }

    // Runs a statement and ignores any failure. It is used for drops and for a creation that may
    // fail because the object is missing or already exists.
    static void quietly(Connection &c, const QString &sql)
    {
        try {
            c.execute(sql);
        } catch (const Failure &) {
        }
    }

    void check(Connection &c, const QString &engine)
    {
        QFETCH(int, row);
        const ConformanceRow &r = ConformanceRows::all()[row];
        Tally &tally = m_tally[engine];
        ++tally.rows;
        // Every row starts from fresh tables, whatever the previous row left behind or failed on.
        quietly(c, u"DROP TABLE kv_c"_qs);
        quietly(c, u"DROP TABLE kv_d"_qs);
        // An empty setup, whose first character is NUL, skips this step, as for rows on literal
        // values.
        if (*r.setup) {
            try {
                c.execute(QString::fromUtf8(r.setup));
            } catch (const Failure &f) {
                QFAIL(qPrintable(u"setup failed: "_qs + f.description()));
            }
        }
        const QString refusedOn = QString::fromUtf8(r.refusedOn);
        // refusedOn names the engine that must refuse the statement, or is "both".
        const bool refused = refusedOn == u"both" || refusedOn == engine;
        const QString expected = QString::fromUtf8(r.expected);
        QStringList got;
        QString failure;
        try {
            Recordset rs = c.execute(QString::fromUtf8(r.statement));
            // When a query follows, its result replaces the statement's, so a write is checked by
            // what it left in the tables.
            if (*r.query) {
                rs = c.execute(QString::fromUtf8(r.query));
            }
            got = resultOf(rs);
        } catch (const Failure &f) {
            failure = f.description().isEmpty() ? u"(failed)"_qs : f.description();
        }
        // A row marked as refused, or expecting "!", passes only if something failed, and its
        // expected lines are never compared.
        if (refused || expected == u"!") {
            if (failure.isEmpty())
                QFAIL(qPrintable(u"expected an error, got: "_qs + got.join(u" / "_qs) + u"   ["_qs +
                                 QString::fromUtf8(r.source) + u']'));
            refused ? ++tally.refused : ++tally.documented;
            return;
        }
        if (!failure.isEmpty())
            QFAIL(qPrintable(u"failed: "_qs + failure + u"   ["_qs + QString::fromUtf8(r.source) + u']'));
        // An empty expected text means no rows, not one empty line.
        const QStringList wanted = expected.isEmpty() ? QStringList() : expected.split(u'\n');
        bool same = wanted.size() == got.size();
        for (qsizetype i = 0; same && i < got.size(); ++i) {
            const QStringList a = wanted[i].split(u'|');
            const QStringList b = got[i].split(u'|');
            same = a.size() == b.size();
            for (qsizetype k = 0; same && k < a.size(); ++k)
                same = sameCell(a[k], b[k]);
        }
        if (!same)
            QFAIL(qPrintable(u"SQL Server gives  "_qs + wanted.join(u" / "_qs) +
                             u"\n   this engine gave "_qs + got.join(u" / "_qs) + u"\n   ["_qs +
                             QString::fromUtf8(r.source) + u']'));
        ++tally.documented;
    }

private slots:
    void initTestCase()
    {
        m_files.create();
        m_sqlite.open(SqliteTestDatabase::connectionString());
        const QString dsn = qEnvironmentVariable("CLAVESAUTORIZA_PG_DSN");
        if (!dsn.isEmpty()) {
            // The DSN is passed in as the server name, and the database defaults to kvprueba.
            m_postgres.open(u"PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=SUPERVISOR;Pwd=x;"_qs.arg(
                dsn, qEnvironmentVariable("CLAVESAUTORIZA_PG_DATABASE", u"kvprueba"_qs)));
            // The collation the suite's PostgreSQL databases declare (data/postgres/schema.sql).
            quietly(
                m_postgres,
                u"CREATE COLLATION es_ci_as (provider = icu, locale = 'es-u-ks-level2', deterministic = false)"_qs);
        }
    }

    void sqlite_data() { rows(); }
    void sqlite() { check(m_sqlite, u"sqlite"_qs); }

    void postgres_data() { rows(); }
    void postgres()
    {
        if (!m_postgres.isOpen())
            QSKIP("CLAVESAUTORIZA_PG_DSN is not set: no PostgreSQL test server (scripts/pg-test-server)");
        check(m_postgres, u"postgres"_qs);
    }

    void cleanupTestCase()
    {
        for (auto it = m_tally.cbegin(); it != m_tally.cend(); ++it)
            qInfo("%s: %d rows run, %d with SQL Server's documented result, %d refused with an error",
                  qPrintable(it.key()), it->rows, it->documented, it->refused);
        // Only the PostgreSQL tables outlive the run; the SQLite file is removed with the
        // temporary folder.
        if (m_postgres.isOpen()) {
            quietly(m_postgres, u"DROP TABLE kv_c"_qs);
            quietly(m_postgres, u"DROP TABLE kv_d"_qs);
        }
    }
};

QTEST_GUILESS_MAIN(TestTsqlConformance)
#include "tst_tsqlconformance.moc"
