/*
 * Makes and redeems one-time pairing codes that the database holds only as SHA-256 hashes, each
 * with its user, expiry and a used flag. create clears used and expired rows, inserts the new hash
 * with an expiry ValidSeconds ahead, and returns the plain code only when exactly one row was
 * written. consume normalises the typed code, claims it with a guarded UPDATE, then reads back the
 * user stored under that hash. Both methods take the time from the injected clock, so a test clock
 * controls expiry.
 */
#include "PairingCodes.h"

#include "DB_Dll.h"
#include "MobileSchema.h"
#include "Secrets.h"
#include "TkFunctions.h"

namespace {

QString quoted(const QString &text)
{
    // Values are put into the SQL as quoted literals, with their quotes escaped by
    // TkFunctions::EscapeQuotes.
    return QLatin1Char('\'') + TkFunctions::EscapeQuotes(text) + QLatin1Char('\'');
}

} // namespace

QString PairingCodes::create(const QString &usuario)
{
    const QString code = Secrets::randomCode();
    const QDateTime now = m_clock();
    // Spent and expired codes are of no further use; they go with every new one.
    m_db.EjecutaConsultaSQL(QStringLiteral("DELETE FROM ") + MobileSchema::PairingCodes +
                            QStringLiteral(" WHERE USADO <> 0 OR VENCE < ") +
                            MobileSchema::dateTimeLiteral(now));
    const QString sql = QStringLiteral("INSERT INTO ") + MobileSchema::PairingCodes +
                        QStringLiteral(" (CODIGO_HASH, USUARIO, VENCE, USADO) VALUES (") +
                        quoted(Secrets::hash(code.toLatin1())) + QStringLiteral(", ") + quoted(usuario) +
                        QStringLiteral(", ") + MobileSchema::dateTimeLiteral(now.addSecs(ValidSeconds)) +
                        QStringLiteral(", 0)");
    qint64 rows = 0;
    // Anything but exactly one inserted row gives "", and the caller then has no code to show.
    if (!m_db.EjecutaConsultaSQL(sql, &rows) || rows != 1)
        return {};
    return code;
}

std::optional<QString> PairingCodes::consume(const QString &code)
{
    // Trimming and upper-casing make "  abc2def3 " hash the same as "ABC2DEF3", the form
    // randomCode produces. Empty or over-16 input is refused without a query.
    const QString normalized = code.trimmed().toUpper();
    if (normalized.isEmpty() || normalized.size() > 16)
        return std::nullopt;
    const QString h = quoted(Secrets::hash(normalized.toLatin1()));
    // Marking it used and checking it in one guarded statement: of two phones presenting the same
    // code at once, one wins.
    qint64 rows = 0;
    const QString take = QStringLiteral("UPDATE ") + MobileSchema::PairingCodes +
                         QStringLiteral(" SET USADO = 1 WHERE CODIGO_HASH = ") + h +
                         QStringLiteral(" AND USADO = 0 AND VENCE >= ") +
                         MobileSchema::dateTimeLiteral(m_clock());
    // Zero rows covers an unknown hash, a used code and an expired one alike.
    if (!m_db.EjecutaConsultaSQL(take, &rows) || rows != 1)
        return std::nullopt;
    Recordset rs;
    m_db.AbrirRecordset(QStringLiteral("SELECT USUARIO FROM ") + MobileSchema::PairingCodes +
                            QStringLiteral(" WHERE CODIGO_HASH = ") + h,
                        rs);
    std::optional<QString> usuario;
    // If the read-back finds nothing, the result is empty even though the code has already been
    // marked used.
    if (rs.isOpen() && !rs.eof())
        usuario = TkFunctions::NullToEmpty(rs.value(0)).trimmed();
    m_db.CierraRecordset(rs);
    return usuario;
}
