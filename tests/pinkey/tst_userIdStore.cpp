#include "FSS_Status.h"
#include "ScriptedOperator.h"
#include "UserIdStore.h"
#include "frmMa_Quentis.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The PIN key window over an in-memory user store: what the window asks for and how the answer
// reaches the key, with no database behind it.
class TestUserIdStore : public QObject
{
    Q_OBJECT

    struct MemoryUsers : UserIdStore
    {
        QHash<QString, QString> ids;
        QStringList asked;
        QString userId(const QString &nombre) override
        {
            asked << nombre;
            return ids.value(nombre);
        }
    };

    ScriptedOperator m_operator;

    static QString statusText(QWidget &w)
    {
        return w.findChild<FSS_Status *>(QStringLiteral("FSS_Status1"))
            ->findChild<QLabel *>(QStringLiteral("lblMsn"))
            ->text();
    }

private slots:
    void cleanup()
    {
        QCOMPARE(m_operator.unexpected(), 0);
        m_operator.clear();
    }

    void keyCarriesTheStoredId_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("shown");
        QTest::newRow("known user") << "SUPERVISOR"
                                    << "Clave: 0042-3617-1233";
        QTest::newRow("long ID kept whole") << "CAJERO"
                                            << "Clave: 00123456-3617-1233";
        // The name goes to the store as logged in; matching it is the store's business.
        QTest::newRow("name passed unchanged") << "SUPERVISOR "
                                               << "Clave: 00-3617-1233";
        QTest::newRow("unknown user gives no ID") << "NADIE"
                                                  << "Clave: 00-3617-1233";
    }

    void keyCarriesTheStoredId()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, shown);
        MemoryUsers users;
        users.ids = {{QStringLiteral("SUPERVISOR"), QStringLiteral("42")},
                     {QStringLiteral("CAJERO"), QStringLiteral("123456")}};

        frmMa_Quentis w(users, usuario, m_operator);
        w.setPausa([] {});
        QCOMPARE(users.asked, QStringList{usuario});
        w.show();
        QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("TxtFields_0")), QStringLiteral("1234"));
        QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("TxtFields_1")), QStringLiteral("5678"));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdFields_0")), Qt::LeftButton);

        QTRY_COMPARE(statusText(w), shown);
        // Read once, at the window's load: generating a key does not ask again.
        QCOMPARE(users.asked.size(), 1);
    }
};

QTEST_MAIN(TestUserIdStore)
#include "tst_userIdStore.moc"
