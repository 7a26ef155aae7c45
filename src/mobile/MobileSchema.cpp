/*
 * Builds date literals and creates the service's own tables when missing, stopping at the first
 * CREATE that fails. It also reads MENSAJE_2's length from the schema, returning 0 on any failure.
 */
#include "MobileSchema.h"

#include "DB_Dll.h"

#include <QDateTime>

namespace MobileSchema {

namespace {

struct TableDefinition
{
    // Holds a reference to one of the header's inline name constants, which live for the whole
    // program.
    const QString &name;
    QString columns;
};

} // namespace

QString dateTimeLiteral(const QDateTime &moment)
{
    // Seconds are kept and milliseconds dropped, in the "yyyy-MM-dd HH:mm:ss" form that style 120
    // reads.
    return QStringLiteral("CONVERT(DATETIME, '%1', 120)")
        .arg(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString ensure(DB_Dll &db)
{
    // Secrets are kept only as SHA-256 hashes (64 hexadecimal characters); RESPUESTA holds what
    // MENSAJE_2 can hold.
    const TableDefinition tables[] = {
        {Devices,
         QStringLiteral("ID varchar(32) NOT NULL PRIMARY KEY, NOMBRE varchar(60) NOT NULL, "
                        "USUARIO varchar(30) NOT NULL, TOKEN_HASH varchar(64) NOT NULL, "
                        "CREADO datetime NOT NULL, ULTIMO_USO datetime NULL, REVOCADO int NOT NULL")},
        {PairingCodes,
         QStringLiteral("CODIGO_HASH varchar(64) NOT NULL PRIMARY KEY, USUARIO varchar(30) NOT NULL, "
                        "VENCE datetime NOT NULL, USADO int NOT NULL")},
        {Answers,
         QStringLiteral("ID_SOLICITUD int NOT NULL, AUTORIZADO int NOT NULL, RESPUESTA varchar(255) NULL, "
                        "USUARIO varchar(30) NOT NULL, ORIGEN varchar(60) NOT NULL, "
                        "FECHA datetime NOT NULL")},
        // Where the running service is, so the window's pairing can point phones to it.
        {Service, QStringLiteral(
                      "DIRECCION varchar(200) NOT NULL, HUELLA varchar(100) NULL, INICIO datetime NOT NULL")},
    };
    for (const TableDefinition &t : tables) {
        // An existing table is left as it is. Its columns are neither checked nor altered.
        if (db.ExisteTablaDB(t.name))
            continue;
        // Cleared first, so that the message read after a failed CREATE belongs to that statement.
        db.gCnn().errors().clear();
        if (!db.EjecutaConsultaSQL(QStringLiteral("CREATE TABLE ") + t.name + QStringLiteral(" (") +
                                   t.columns + QStringLiteral(")"))) {
            const QString why = db.gCnn().errors().isEmpty() ? QStringLiteral("sin detalle")
                                                             : db.gCnn().errors().first().description;
            // Returns at the first failure. Tables created before it stay, and a later ensure
            // skips them.
            return QStringLiteral("No se pudo crear la tabla %1: %2").arg(t.name, why);
        }
    }
    return {};
}

} // namespace MobileSchema

namespace MobileSchema {

int replyLength(DB_Dll &db)
{
    try {
        Recordset rs = db.gCnn().openSchemaColumns(QStringLiteral("MA_CLAVEPIN"));
        const int name = rs.fieldIndex(QStringLiteral("COLUMN_NAME"));
        const int length = rs.fieldIndex(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
        // Stops with 0 when either field is missing or the rows run out without a MENSAJE_2. The
        // name is compared trimmed and case-insensitively.
        while (name >= 0 && length >= 0 && !rs.eof()) {
            if (rs.value(name).toString().trimmed().compare(QLatin1String("MENSAJE_2"),
                                                            Qt::CaseInsensitive) == 0)
                return rs.value(length).toInt();
            rs.moveNext();
        }
    } catch (const Failure &) {
    }
    return 0;
}

} // namespace MobileSchema
