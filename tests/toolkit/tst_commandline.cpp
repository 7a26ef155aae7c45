/*
 * Checks CommandLine::parse on semicolon-separated @key=value text and that a line from
 * CommandLine::build parses back to its server, database, user and default caja. Also checks that
 * NombreServidor drops a leading path and a trailing port.
 */
#include "CommandLine.h"

#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // server, db, user, password, logeado, caja, parametro
        // Values are trimmed ("@dbname= VENTAS" → "VENTAS"). The trailing "vexa@" item sets
        // nothing, and an empty @ParametroAdicional gives "".
        QTest::newRow("as the suite writes it") << "@server=SRV; @dbname= VENTAS; @usuario= ana; @Password= "
                                                   "x1; @ParametroAdicional=; @Caja=3;vexa@"
                                                << QStringList{"SRV", "VENTAS", "ana", "x1", "", "3", ""};
        // Without @Caja the caja value is "1".
        QTest::newRow("no caja gives 1") << "@server=SRV;@dbname=V;@usuario=u;@password=p;"
                                         << QStringList{"SRV", "V", "u", "p", "", "1", ""};
        // Trimming and '=' removal both apply: " a=b==c " → "abc".
        QTest::newRow("equals inside the password are removed")
            << "@server=S;@Password= a=b==c ;" << QStringList{"S", "", "", "abc", "", "1", ""};
        QTest::newRow("keys in capitals")
            << "@SERVER=S2;@DBNAME=D;@USUARIO=U;" << QStringList{"S2", "D", "U", "", "", "1", ""};
        // "@UsuarioLogeado" begins with "Usuario" but fills only usuarioLogeado; usuario comes
        // from the later @Usuario item.
        QTest::newRow("logeado before usuario is not taken for it")
            << "@UsuarioLogeado=pedro;@Usuario=ana;" << QStringList{"", "", "ana", "", "pedro", "1", ""};
        QTest::newRow("reordered items") << "@Caja=2;@Password=p;@DbName=D;@Server=S;@Usuario=u;"
                                         << QStringList{"S", "D", "u", "p", "", "2", ""};
        QTest::newRow("last item without semicolon")
            << "@server=S;@dbname=VENTAS" << QStringList{"S", "VENTAS", "", "", "", "1", ""};
        // Spaces inside the value survive; only the ends are trimmed: " ABC 123" → "ABC 123".
        QTest::newRow("parametro adicional")
            << "@ParametroAdicional= ABC 123;@Menu=M;" << QStringList{"", "", "", "", "", "1", "ABC 123"};
        QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", "1", ""};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const CommandLineValues v = CommandLine::parse(text);
        QCOMPARE((QStringList{v.server, v.dbName, v.usuario, v.password, v.usuarioLogeado, v.caja,
                              v.parametroAdicional}),
                 expected);
    }

    void builtLineParsesBack()
    {
        // The password contains ';', the item separator; only server, database, user and caja are
        // compared.
        const CommandLineValues v = CommandLine::parse(CommandLine::build("SRV", "VENTAS", "ana", "p;w"));
        QCOMPARE(v.server, QStringLiteral("SRV"));
        QCOMPARE(v.dbName, QStringLiteral("VENTAS"));
        QCOMPARE(v.usuario, QStringLiteral("ana"));
        QCOMPARE(v.caja, QStringLiteral("1"));
    }

    void nombreServidor_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Text up to the '/' and from the ':' is dropped: "a/b:1433" → "b".
        QTest::newRow("path and port") << "a/b:1433"
                                       << "b";
        QTest::newRow("port") << "b:1433"
                              << "b";
        QTest::newRow("plain") << "b"
                               << "b";
        // A name with neither path nor port comes back unchanged.
        QTest::newRow("embedded") << "SQLITE"
                                  << "SQLITE";
    }
    void nombreServidor()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(NombreServidor(in), out);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
