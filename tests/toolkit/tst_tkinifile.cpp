/*
 * Reads INI values through TkIniFile from files with CR LF endings in a temporary folder that
 * CLAVESAUTORIZA_HOME points to. initTestCase writes one file with a mixed-case name and sections,
 * keys, comments, blanks and quotes. Later tests look values up by any casing of file, section and
 * key. Absent files, sections and keys give the caller's default. TkAppHost::SetAppPath, or a name
 * that includes its own folder, changes where the file is looked for.
 */
#include "TextFile.h"
#include "TkAppHost.h"
#include "TkIniFile.h"

#include <QTemporaryDir>
#include <QTest>

// INI files come from Windows machines: any letter case, Windows-1252 text.
class TestTkIniFile : public QObject
{
    Q_OBJECT

private:
    // The folder lives as long as the test object, so the file written in initTestCase stays in
    // place for every test.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // This is set before any lookup so that the bare file names in later tests resolve to this
        // folder.
        qputenv("CLAVESAUTORIZA_HOME", m_home.path().toLocal8Bit());
        // The file holds every case the rows need. Otra repeats the key Servidor, and one key has
        // blanks on both sides. There is also a commented duplicate, an empty value, a quoted
        // value and a section name with blanks inside its brackets.
        QVERIFY(TextFile::writeLines(
            m_home.filePath(QStringLiteral("De000Re.Ini")),
            {QStringLiteral("; configuración de la caja"), QStringLiteral("[Otra]"),
             QStringLiteral("Servidor=equivocado"), QStringLiteral(""),
             QStringLiteral("[CAJA1|OPERADORBaseDeDatos]"), QStringLiteral("  Servidor = srv01  "),
             QStringLiteral(";Servidor=comentado"), QStringLiteral("BaseDeDatos=año"),
             QStringLiteral("Vacio="), QStringLiteral("Citado=\" con blancos \""), QStringLiteral("[ Skin ]"),
             QStringLiteral("Estilo=3")}));
    }

    void valuesAreFoundIgnoringCase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("as written") << "De000Re.Ini"
                                    << "CAJA1|OPERADORBaseDeDatos"
                                    << "Servidor"
                                    << "srv01";
        QTest::newRow("file in upper case") << "DE000RE.INI"
                                            << "CAJA1|OPERADORBaseDeDatos"
                                            << "Servidor"
                                            << "srv01";
        QTest::newRow("file in lower case") << "de000re.ini"
                                            << "caja1|operadorbasededatos"
                                            << "SERVIDOR"
                                            << "srv01";
        QTest::newRow("Windows-1252 value") << "de000re.ini"
                                            << "CAJA1|OPERADORBASEDEDATOS"
                                            << "basededatos"
                                            << "año";
        QTest::newRow("other section") << "de000re.ini"
                                       << "otra"
                                       << "servidor"
                                       << "equivocado";
        QTest::newRow("blanks around section name") << "de000re.ini"
                                                    << "skin"
                                                    << "estilo"
                                                    << "3";
        // A key with nothing after = gives empty text, not the default, so a blank entry is told
        // apart from a missing one.
        QTest::newRow("empty value is not the default") << "de000re.ini"
                                                        << "CAJA1|OPERADORBaseDeDatos"
                                                        << "Vacio"
                                                        << "";
        // Surrounding quotes are dropped but the blanks inside them are kept. An unquoted value
        // such as the Servidor line loses the blanks around it.
        QTest::newRow("quotes are removed") << "de000re.ini"
                                            << "CAJA1|OPERADORBaseDeDatos"
                                            << "Citado"
                                            << " con blancos ";
    }

    void valuesAreFoundIgnoringCase()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(TkIniFile().ReadIniValue(file, section, key, QStringLiteral("defecto")), value);
    }

    void absentThingsGiveTheDefault_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("missing file") << "noexiste.ini"
                                      << "Skin"
                                      << "Estilo";
        QTest::newRow("missing section") << "de000re.ini"
                                         << "Nada"
                                         << "Estilo";
        // Keys belong to their section: Servidor exists elsewhere but not under Skin.
        QTest::newRow("key of another section") << "de000re.ini"
                                                << "Skin"
                                                << "Servidor";
        // A line starting with ; is a comment, so its text can't be looked up as a key.
        QTest::newRow("commented key") << "de000re.ini"
                                       << "Otra"
                                       << ";Servidor";
        QTest::newRow("empty file name") << ""
                                         << "Skin"
                                         << "Estilo";
    }

    void absentThingsGiveTheDefault()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QCOMPARE(TkIniFile().ReadIniValue(file, section, key, QStringLiteral("defecto")),
                 QStringLiteral("defecto"));
    }

    void appPathOverridesProgramFolder()
    {
        QTemporaryDir other;
        QVERIFY(TextFile::writeLines(other.filePath(QStringLiteral("DE000RE.INI")),
                                     {QStringLiteral("[Skin]"), QStringLiteral("Estilo=7")}));
        TkAppHost host;
        TkIniFile ini(&host);
        // With no app path set, the lookup finds the file in the home folder, giving 3.
        QCOMPARE(
            ini.ReadIniValue(QStringLiteral("de000re.ini"), QStringLiteral("Skin"), QStringLiteral("Estilo")),
            QStringLiteral("3"));
        host.SetAppPath(other.path());
        // AppPath comes back with a trailing slash. From then on, the file in that folder, with
        // value 7, is read instead.
        QCOMPARE(host.AppPath(), other.path() + QLatin1Char('/'));
        QCOMPARE(
            ini.ReadIniValue(QStringLiteral("de000re.ini"), QStringLiteral("Skin"), QStringLiteral("Estilo")),
            QStringLiteral("7"));
    }

    void fileWithFolderIsUsedAsGiven()
    {
        QTemporaryDir other;
        QVERIFY(TextFile::writeLines(other.filePath(QStringLiteral("Config.INI")),
                                     {QStringLiteral("[A]"), QStringLiteral("b=c")}));
        // A name that already includes a folder is looked up in that folder, still matching the
        // file name regardless of case.
        QCOMPARE(TkIniFile().ReadIniValue(other.filePath(QStringLiteral("config.ini")), QStringLiteral("a"),
                                          QStringLiteral("B")),
                 QStringLiteral("c"));
    }
};

QTEST_GUILESS_MAIN(TestTkIniFile)
#include "tst_tkinifile.moc"
