#include "../db/FakeProvider.h"
#include "ConfigStore.h"
#include "DB_Dll.h"
#include "ScriptedOperator.h"
#include "Session.h"
#include "Settings.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// The one list of settings: one row per key and place, and the rows of the start-up load are the
// keys the loader really reads.
class TestSettings : public QObject
{
    Q_OBJECT

    static bool loadedByTheLoader(const Settings::Setting &s)
    {
        return s.reader.startsWith(QLatin1String("CargarConfiguracion"));
    }

private slots:
    void oneRowPerKeyAndPlace()
    {
        QSet<QString> seen;
        for (const Settings::Setting &s : Settings::all()) {
            // TA_CONFIGURACION matches keys without regard to letter case; so does the list.
            const QString id = Settings::storeName(s.store) + QLatin1Char('|') + s.place + QLatin1Char('|') +
                               s.key.toUpper();
            QVERIFY2(!seen.contains(id), qPrintable(id));
            seen.insert(id);
            QVERIFY2(!s.key.isEmpty() && !s.type.isEmpty() && !s.reader.isEmpty(), qPrintable(s.key));
            QCOMPARE(s.place.isEmpty(), s.store != Settings::Store::IniFile);
        }
    }

    void rowsReadByNameAreListed()
    {
        for (const Settings::Setting *named :
             {&Settings::SegundosAvisoSolicitudes, &Settings::TimeOut, &Settings::IniServidor,
              &Settings::IniDbName, &Settings::IniUsuario, &Settings::IniUserPassWord, &Settings::Styles,
              &Settings::CheckStartup}) {
            const auto &all = Settings::all();
            const bool listed = std::any_of(all.begin(), all.end(), [named](const Settings::Setting &s) {
                return s.key == named->key && s.store == named->store && s.place == named->place;
            });
            QVERIFY2(listed, qPrintable(named->key));
        }
    }

    // Only what this tool acts on is not marked as loaded for the suite's sake.
    void onlyConfidentialityIsActedOn()
    {
        QStringList actedOn;
        for (const Settings::Setting &s : Settings::all())
            if (loadedByTheLoader(s) && !s.suiteOnly)
                actedOn << s.key;
        QCOMPARE(actedOn, QStringList{QStringLiteral("SS_CONFIDENCIALIDAD")});
    }

    void loaderReadsTheListedKeys()
    {
        auto database = std::make_shared<FakeDatabase>();
        ScriptedOperator op;
        Session session(op, fakeFactory(database));
        DB_Dll &db = session.gDB();
        db.gServidor = QStringLiteral("SRV1");
        db.gDBName = QStringLiteral("VENTAS");
        db.gUsuario = QStringLiteral("ana");
        db.gUserPassWord = QStringLiteral("x");
        db.OpenServerADODB(false, 3, QString(), false, false);
        QVERIFY(db.gOpenFlag);

        CargarConfiguracion(session, QStringLiteral("/programa/"));

        QSet<QString> read;
        static const QRegularExpression key(QStringLiteral("WHERE CLAVE = '([^']*)'"),
                                            QRegularExpression::CaseInsensitiveOption);
        for (const QString &sql : database->executed) {
            const auto match = key.match(sql);
            if (match.hasMatch())
                read.insert(match.captured(1).toUpper());
        }
        QSet<QString> listed;
        for (const Settings::Setting &s : Settings::all())
            if (loadedByTheLoader(s))
                listed.insert(s.key.toUpper());
        // Read only by the suite's sales programs, whose names this tool does not carry.
        listed.remove(QStringLiteral("CANTIDADDECIMALESVENTAS"));
        QCOMPARE(read, listed);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
