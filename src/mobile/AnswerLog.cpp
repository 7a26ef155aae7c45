/*
 * Writes and reads the answers to mobile requests in the MobileSchema::Answers table through
 * DB_Dll. record inserts one answer stamped with the clock's time and returns an error text, empty
 * on success. lastFor reads back the newest answer of a request. windowOrigin builds an origin
 * text from a machine name and a caja.
 */
#include "AnswerLog.h"

#include "DB_Dll.h"
#include "MobileSchema.h"
#include "TkFunctions.h"

namespace {

QString quoted(const QString &text, int maxLength)
{
    // The text is cut before it is escaped, so the limit applies to the text itself and doubled
    // quotes do not shorten it.
    return QLatin1Char('\'') + TkFunctions::EscapeQuotes(text.left(maxLength)) + QLatin1Char('\'');
}

} // namespace

QString AnswerLog::record(qint32 idSolicitud, int autorizado, const QString &respuesta, const Answerer &quien)
{
    // The lengths are the table's: a longer user or place name is cut, never refused, since the
    // answer itself is already stored when this runs.
    const QString sql =
        QStringLiteral("INSERT INTO ") + MobileSchema::Answers +
        QStringLiteral(" (ID_SOLICITUD, AUTORIZADO, RESPUESTA, USUARIO, ORIGEN, FECHA) VALUES (") +
        QString::number(idSolicitud) + QStringLiteral(", ") + QString::number(autorizado) +
        QStringLiteral(", ") + quoted(respuesta, 255) + QStringLiteral(", ") + quoted(quien.usuario, 30) +
        QStringLiteral(", ") + quoted(quien.origen, 60) + QStringLiteral(", ") +
        MobileSchema::dateTimeLiteral(m_clock()) + QStringLiteral(")");
    // Errors are cleared first so that the message returned below belongs to this statement; "sin
    // detalle" is returned when the statement fails but the connection recorded no error.
    m_db.gCnn().errors().clear();
    if (m_db.EjecutaConsultaSQL(sql))
        return {};
    return m_db.gCnn().errors().isEmpty() ? QStringLiteral("sin detalle")
                                          : m_db.gCnn().errors().first().description;
}

std::optional<AnswerEntry> AnswerLog::lastFor(qint32 idSolicitud)
{
    Recordset rs;
    m_db.AbrirRecordset(
        QStringLiteral("SELECT TOP 1 ID_SOLICITUD, AUTORIZADO, RESPUESTA, USUARIO, ORIGEN, FECHA FROM ") +
            MobileSchema::Answers + QStringLiteral(" WHERE ID_SOLICITUD = ") + QString::number(idSolicitud) +
            QStringLiteral(" ORDER BY FECHA DESC"),
        rs);
    std::optional<AnswerEntry> entry;
    // A set that did not open and a set with no row both give nullopt, and the set is closed in
    // either case.
    if (rs.isOpen() && !rs.eof()) {
        AnswerEntry e;
        e.idSolicitud = rs.value(0).toInt();
        e.autorizado = rs.value(1).toInt();
        e.respuesta = TkFunctions::NullToEmpty(rs.value(2));
        e.quien.usuario = TkFunctions::NullToEmpty(rs.value(3)).trimmed();
        e.quien.origen = TkFunctions::NullToEmpty(rs.value(4)).trimmed();
        e.fecha = rs.value(5).toDateTime();
        entry = e;
    }
    m_db.CierraRecordset(rs);
    return entry;
}

QString AnswerLog::windowOrigin(const QString &machine, const QString &caja)
{
    // For example, " pc1 " and "3" give "PC1 Caja 3".
    return machine.trimmed().toUpper() + QStringLiteral(" Caja ") + caja.trimmed();
}
