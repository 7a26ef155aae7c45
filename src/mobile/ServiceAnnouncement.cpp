/*
 * Keeps the service's address, certificate fingerprint and start time as the single row of
 * MobileSchema::Service. publish deletes every earlier row and inserts the new one, returning the
 * database's first error text on failure. read returns the first row, or nothing when the table is
 * missing or empty.
 */
#include "ServiceAnnouncement.h"

#include "DB_Dll.h"
#include "MobileSchema.h"
#include "TkFunctions.h"

QString ServiceAnnouncement::publish(DB_Dll &db, const QString &direccion, const QString &huella)
{
    // The connection's errors are cleared first, so the message returned below comes from these
    // two statements only.
    db.gCnn().errors().clear();
    // The && skips the insert when the delete fails.
    const bool ok = db.EjecutaConsultaSQL(QStringLiteral("DELETE FROM ") + MobileSchema::Service) &&
                    db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO ") + MobileSchema::Service +
                                          QStringLiteral(" (DIRECCION, HUELLA, INICIO) VALUES ('") +
                                          TkFunctions::EscapeQuotes(direccion) + QStringLiteral("', '") +
                                          TkFunctions::EscapeQuotes(huella) + QStringLiteral("', ") +
                                          MobileSchema::dateTimeLiteral(QDateTime::currentDateTime()) +
                                          QStringLiteral(")"));
    if (ok)
        return {};
    // "sin detalle" is returned when a statement failed without recording an error.
    return db.gCnn().errors().isEmpty() ? QStringLiteral("sin detalle")
                                        : db.gCnn().errors().first().description;
}

std::optional<ServiceAnnouncement> ServiceAnnouncement::read(DB_Dll &db)
{
    // A missing table answers "no announcement" without issuing a query.
    if (!db.ExisteTablaDB(MobileSchema::Service))
        return std::nullopt;
    Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT DIRECCION, HUELLA, INICIO FROM ") + MobileSchema::Service, rs);
    std::optional<ServiceAnnouncement> a;
    if (rs.isOpen() && !rs.eof())
        a = ServiceAnnouncement{TkFunctions::NullToEmpty(rs.value(0)).trimmed(),
                                TkFunctions::NullToEmpty(rs.value(1)).trimmed(), rs.value(2).toDateTime()};
    db.CierraRecordset(rs);
    return a;
}
