/*
 * Tests skin selection and application. Skin::entry maps a style number to a file under Styles, or
 * to the iTunes folder plus its INI name. Skin::section names the per-login-and-database section
 * of de000re.ini, and Skin::styleNumber reads that section's Styles value. AplicarSkin loads the
 * chosen sheet onto a window. init gives each test a fresh ShellFixture folder; installSkins and
 * chooseStyle fill that folder before tests compare style sheets and rendered pictures.
 */
#include "DB_Dll.h"
#include "ShellFixture.h"
#include "Skin.h"
#include "TextFile.h"
#include "TkSystem.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A small window with the kinds of controls the program's windows carry.
std::unique_ptr<QDialog> sampleWindow()
{
    // The dialog owns the layout and every child widget through Qt parenting, so the unique_ptr
    // frees the whole tree.
    auto window = std::make_unique<QDialog>();
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLabel(QStringLiteral("Comprobantes Bloqueados")));
    auto *edit = new QLineEdit(QStringLiteral("01/02/2024"));
    layout->addWidget(edit);
    auto *table = new QTableWidget(3, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Usuario"), QStringLiteral("Motivo")});
    table->setAlternatingRowColors(true);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            table->setItem(r, c, new QTableWidgetItem(QStringLiteral("x%1%2").arg(r).arg(c)));
    // A selected row, alternating row colours and a default button put those states in the
    // picture, so a sheet that styles them changes it.
    table->selectRow(1);
    layout->addWidget(table);
    auto *group = new QGroupBox(QStringLiteral("Filtro"));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QCheckBox(QStringLiteral("Solo pendientes")));
    layout->addWidget(group);
    auto *button = new QPushButton(QStringLiteral("Aceptar"));
    button->setDefault(true);
    layout->addWidget(button);
    window->resize(320, 360);
    return window;
}

QImage look(QWidget &window)
{
    // The window is shown before grabbing so it is laid out and polished. The pixmap becomes a
    // QImage so pictures can be compared pixel for pixel.
    window.show();
    return window.grab().toImage();
}

} // namespace

class TestSkin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void styleTable_data();
    void styleTable();
    void sectionNamesLoginAndDatabase();
    void styleNumberFromTheIni_data();
    void styleNumberFromTheIni();
    void appliesTheChosenSkin_data();
    void appliesTheChosenSkin();
    void missingSkinLeavesTheDefaultLook();
    void everySkinLooksDifferent();

private:
    void installSkins();
    void chooseStyle(const QString &value);
    std::unique_ptr<ShellFixture> m_f;
};

void TestSkin::init()
{
    // A new fixture per test keeps INI and Styles files written by one test from reaching the
    // next. The lower-case "ventas" matches the section chooseStyle writes.
    m_f = std::make_unique<ShellFixture>();
    m_f->session->gDB().gDBName = QStringLiteral("ventas");
}

void TestSkin::installSkins()
{
    // PROJECT_SOURCE_DIR is a string macro joined to the literal at compile time.
    const QString from = QStringLiteral(PROJECT_SOURCE_DIR "/data/Styles");
    QDir source(from);
    const QStringList files = {"Vista.cjstyles", "WinXP.Luna.cjstyles", "WinXP.Royale.cjstyles",
                               "iTunes/Normalitunes.ini", "Office2007.cjstyles"};
    // mkpath creates both Styles and its iTunes subfolder, which QFile::copy needs to exist before
    // it can write there.
    QVERIFY(QDir().mkpath(m_f->path("Styles/iTunes")));
    for (const QString &f : files)
        QVERIFY2(QFile::copy(source.filePath(f), m_f->path("Styles/" + f)), qPrintable(f));
}

void TestSkin::chooseStyle(const QString &value)
{
    // The section is built for the current login and "ventas". That is the database init sets, so
    // styleNumber and AplicarSkin look in this section.
    const QString section = Skin::section(TkSystem::LoginName(), QStringLiteral("ventas"));
    // The INI is rewritten whole, with one section holding only the Styles key.
    QVERIFY(TextFile::writeLines(m_f->path("de000re.ini"), {"[" + section + "]", "Styles=" + value}));
}

void TestSkin::styleTable_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("iniName");

    QTest::newRow("1") << 1 << "Styles/Vista.cjstyles"
                       << "";
    QTest::newRow("2") << 2 << "Styles/WinXP.Luna.cjstyles"
                       << "";
    QTest::newRow("3") << 3 << "Styles/WinXP.Royale.cjstyles"
                       << "";
    // Only number 4 names a folder plus an INI file inside it; the others name a single file.
    QTest::newRow("4") << 4 << "Styles/iTunes"
                       << "Normalitunes.ini";
    // 0, 7 and -1 all fall back to Office 2007, so any number outside 1 to 4 gives that entry.
    QTest::newRow("0") << 0 << "Styles/Office2007.cjstyles"
                       << "";
    QTest::newRow("7") << 7 << "Styles/Office2007.cjstyles"
                       << "";
    QTest::newRow("-1") << -1 << "Styles/Office2007.cjstyles"
                        << "";
}

void TestSkin::styleTable()
{
    QFETCH(int, number);
    QFETCH(QString, path);
    QFETCH(QString, iniName);
    QCOMPARE(Skin::entry(number).path, path);
    QCOMPARE(Skin::entry(number).iniName, iniName);
}

void TestSkin::sectionNamesLoginAndDatabase()
{
    // The login and database are upper-cased and joined with '_', and "Styles" is appended:
    // operador + ventas → OPERADOR_VENTASStyles.
    QCOMPARE(Skin::section(QStringLiteral("operador"), QStringLiteral("ventas")),
             QStringLiteral("OPERADOR_VENTASStyles"));
}

void TestSkin::styleNumberFromTheIni_data()
{
    QTest::addColumn<QString>("value"); // null: no INI file
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("expected");

    // With no INI file at all the number is 4, the iTunes entry.
    QTest::newRow("no INI: iTunes") << QString() << "ventas" << 4;
    QTest::newRow("chosen") << "2"
                            << "ventas" << 2;
    // Only the leading digits count: "3 xp" reads as 3, while "x" reads as 0.
    QTest::newRow("leading number") << "3 xp"
                                    << "ventas" << 3;
    QTest::newRow("text") << "x"
                          << "ventas" << 0;
    // The value is written under the ventas section, so a session on compras finds none and gets
    // 4, as with no file.
    QTest::newRow("other database: its own section") << "2"
                                                     << "compras" << 4;
    // "VENTAS" finds the section written for "ventas" because the section name upper-cases the
    // database.
    QTest::newRow("database in any case") << "1"
                                          << "VENTAS" << 1;
}

void TestSkin::styleNumberFromTheIni()
{
    QFETCH(QString, value);
    QFETCH(QString, database);
    QFETCH(int, expected);
    // A null value leaves the INI file unwritten.
    if (!value.isNull())
        chooseStyle(value);
    // This is set after chooseStyle, which always writes the section for "ventas"; only
    // styleNumber sees the row's database.
    m_f->session->gDB().gDBName = database;
    QCOMPARE(Skin::styleNumber(*m_f->session), expected);
}

void TestSkin::appliesTheChosenSkin_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("file");

    QTest::newRow("Vista") << "1"
                           << "Styles/Vista.cjstyles";
    QTest::newRow("Luna") << "2"
                          << "Styles/WinXP.Luna.cjstyles";
    QTest::newRow("Royale") << "3"
                            << "Styles/WinXP.Royale.cjstyles";
    QTest::newRow("iTunes") << "4"
                            << "Styles/iTunes/Normalitunes.ini";
    QTest::newRow("Office 2007 for any other") << "x"
                                               << "Styles/Office2007.cjstyles";
}

void TestSkin::appliesTheChosenSkin()
{
    QFETCH(QString, value);
    QFETCH(QString, file);
    installSkins();
    chooseStyle(value);
    auto window = sampleWindow();
    AplicarSkin(*m_f->session, window.get());
    // For the iTunes row the sheet is the text of Normalitunes.ini inside the folder.
    const auto sheet = TextFile::read(m_f->path(file));
    QVERIFY(sheet && !sheet->isEmpty());
    QCOMPARE(window->styleSheet(), *sheet);
    // Only bit 0 of the options property is checked; other bits may take any value.
    QCOMPARE(window->property(Skin::ApplyOptionsProperty).toInt() & 1, 1);
}

void TestSkin::missingSkinLeavesTheDefaultLook()
{
    auto plain = sampleWindow();
    const QImage before = look(*plain);
    auto window = sampleWindow();
    AplicarSkin(*m_f->session, window.get()); // no Styles folder at all
    QVERIFY(window->styleSheet().isEmpty());
    // The picture must match an untouched window, and the operator must be shown no message.
    QCOMPARE(look(*window), before);
    QVERIFY(m_f->op.shown().isEmpty());
}

void TestSkin::everySkinLooksDifferent()
{
    installSkins();
    auto plain = sampleWindow();
    // The plain window's picture is listed first, so each skin must also differ from the default
    // look.
    QList<QImage> looks{look(*plain)};
    // SKIN_SHOTS=<folder> keeps the pictures, for a look by eye.
    const QString shots = qEnvironmentVariable("SKIN_SHOTS");
    // "5" is outside 1 to 4 and so selects Office 2007, giving five distinct sheets.
    const QStringList values = {"1", "2", "3", "4", "5"};
    for (const QString &value : values) {
        chooseStyle(value);
        auto window = sampleWindow();
        AplicarSkin(*m_f->session, window.get());
        QVERIFY(!window->styleSheet().isEmpty());
        const QImage image = look(*window);
        if (!shots.isEmpty())
            image.save(shots + "/skin" + value + ".png");
        // Each picture is compared with every earlier one, so no two skins, nor any skin and the
        // plain window, may render the same.
        for (const QImage &other : std::as_const(looks))
            QVERIFY2(image != other, qPrintable("style " + value + " looks like another"));
        looks.append(image);
    }
}

QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
