/*
 * Creates, checks, lists and revokes paired devices in the devices table, reading rows through one
 * shared column list and deviceFrom. add stores only Secrets::hash of a fresh token and hands the
 * plain token back once, and authenticate finds a device by hashing the presented token the same
 * way. authenticate also moves ULTIMO_USO forward, at most once a minute. Every statement is built
 * as text, with string values passed through quoted.
 */
#include "DeviceRegistry.h"

#include "DB_Dll.h"
#include "MobileSchema.h"
#include "Secrets.h"
#include "TkFunctions.h"

namespace {

// Wraps text in single quotes after TkFunctions::EscapeQuotes. Every string value placed in a
// statement in this file goes through here.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + TkFunctions::EscapeQuotes(text) + QLatin1Char('\'');
}

// The order here is the order deviceFrom reads by index, 0 to 5. Changing one means changing the
// other.
const QString Columns = QStringLiteral("ID, NOMBRE, USUARIO, CREADO, ULTIMO_USO, REVOCADO");

// The recordset must be positioned on a row. ID and USUARIO are trimmed and NOMBRE is not. A null
// ULTIMO_USO gives an invalid QDateTime, which authenticate reads as never used.
Device deviceFrom(const Recordset &rs)
{
    Device d;
    d.id = TkFunctions::NullToEmpty(rs.value(0)).trimmed();
    d.nombre = TkFunctions::NullToEmpty(rs.value(1));
    d.usuario = TkFunctions::NullToEmpty(rs.value(2)).trimmed();
    d.creado = rs.value(3).toDateTime();
    d.ultimoUso = rs.value(4).toDateTime();
    d.revocado = rs.value(5).toInt() != 0;
    return d;
}

// A token is base64url text of a fixed length; anything else is refused before any statement.
bool plausibleToken(const QByteArray &token)
{
    // Only exactly 43 characters from the base64url alphabet pass, so a malformed cookie costs no
    // query.
    if (token.size() != 43)
        return false;
    for (const char c : token)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            return false;
    return true;
}

} // namespace

QByteArray DeviceRegistry::add(const QString &nombre, const QString &usuario, Device *added)
{
    // ultimoUso is left invalid and revocado false, matching the NULL and 0 the INSERT writes.
    Device d;
    d.id = QString::fromLatin1(Secrets::randomToken(12));
    // simplified() collapses inner whitespace and left() caps the name at MaxNameLength (60), the
    // width of NOMBRE.
    d.nombre = nombre.simplified().left(MaxNameLength);
    d.usuario = usuario;
    d.creado = m_clock();
    const QByteArray token = Secrets::randomToken(32);
    const QString sql = QStringLiteral("INSERT INTO ") + MobileSchema::Devices +
                        QStringLiteral(" (ID, NOMBRE, USUARIO, TOKEN_HASH, CREADO, REVOCADO) VALUES (") +
                        quoted(d.id) + QStringLiteral(", ") + quoted(d.nombre) + QStringLiteral(", ") +
                        quoted(usuario) + QStringLiteral(", ") + quoted(Secrets::hash(token)) +
                        QStringLiteral(", ") + MobileSchema::dateTimeLiteral(d.creado) +
                        QStringLiteral(", 0)");
    qint64 rows = 0;
    // Success needs exactly one inserted row. On failure the token is discarded and `added` is
    // left untouched.
    if (!m_db.EjecutaConsultaSQL(sql, &rows) || rows != 1)
        return {};
    if (added)
        *added = d;
    return token;
}

std::optional<Device> DeviceRegistry::authenticate(const QByteArray &token)
{
    // Returns nothing for a malformed token, and for one whose hash matches no row that is still
    // allowed in.
    if (!plausibleToken(token))
        return std::nullopt;
    Recordset rs;
    m_db.AbrirRecordset(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM ") +
                            MobileSchema::Devices + QStringLiteral(" WHERE TOKEN_HASH = ") +
                            quoted(Secrets::hash(token)) + QStringLiteral(" AND REVOCADO = 0"),
                        rs);
    std::optional<Device> device;
    if (rs.isOpen() && !rs.eof())
        device = deviceFrom(rs);
    m_db.CierraRecordset(rs);
    if (device) {
        const QDateTime now = m_clock();
        // One write a minute is enough to tell when a device was last seen.
        if (!device->ultimoUso.isValid() || device->ultimoUso.secsTo(now) >= 60) {
            m_db.EjecutaConsultaSQL(
                QStringLiteral("UPDATE ") + MobileSchema::Devices + QStringLiteral(" SET ULTIMO_USO = ") +
                MobileSchema::dateTimeLiteral(now) + QStringLiteral(" WHERE ID = ") + quoted(device->id));
            device->ultimoUso = now;
        }
    }
    return device;
}

QVector<Device> DeviceRegistry::list()
{
    QVector<Device> devices;
    Recordset rs;
    m_db.AbrirRecordset(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM ") +
                            MobileSchema::Devices + QStringLiteral(" ORDER BY CREADO DESC"),
                        rs);
    // An unopened recordset gives an empty list rather than an error.
    while (rs.isOpen() && !rs.eof()) {
        devices.append(deviceFrom(rs));
        rs.moveNext();
    }
    m_db.CierraRecordset(rs);
    return devices;
}

QVector<QString> DeviceRegistry::activeIds()
{
    QVector<QString> ids;
    Recordset rs;
    m_db.AbrirRecordset(QStringLiteral("SELECT ID FROM ") + MobileSchema::Devices +
                            QStringLiteral(" WHERE REVOCADO = 0"),
                        rs);
    while (rs.isOpen() && !rs.eof()) {
        // Trimmed like deviceFrom's ID, so these IDs compare equal to Device::id.
        ids.append(TkFunctions::NullToEmpty(rs.value(0)).trimmed());
        rs.moveNext();
    }
    m_db.CierraRecordset(rs);
    return ids;
}

bool DeviceRegistry::revoke(const QString &id)
{
    qint64 rows = 0;
    // True only when exactly one row was updated, so an unknown ID gives false.
    return m_db.EjecutaConsultaSQL(QStringLiteral("UPDATE ") + MobileSchema::Devices +
                                       QStringLiteral(" SET REVOCADO = 1 WHERE ID = ") + quoted(id),
                                   &rows) &&
           rows == 1;
}
