#pragma once

#include <QDateTime>
#include <QString>

class DB_Dll;

// The tables of the shop-floor service in the main database: paired devices, pairing codes and the
// answers log. Nothing of MA_CLAVEPIN changes, so the stations never notice them.
namespace MobileSchema {

inline const QString Devices = QStringLiteral("TA_DISPOSITIVOS_MOVILES");
inline const QString PairingCodes = QStringLiteral("AUX_EMPAREJAMIENTOS");
inline const QString Answers = QStringLiteral("MV_RESPUESTAS_CLAVEPIN");
inline const QString Service = QStringLiteral("AUX_SERVICIO_MOVIL");

// Creates whichever table is missing, on any engine (the statements are translated like all
// others). "" when all are there; otherwise the database's message.
QString ensure(DB_Dll &db);

// A moment as a statement literal every engine reads the same way (style 120).
QString dateTimeLiteral(const QDateTime &moment);

} // namespace MobileSchema

namespace MobileSchema {
// The length MENSAJE_2 of MA_CLAVEPIN admits, from the database's schema; 0 when it cannot be read.
int replyLength(DB_Dll &db);
} // namespace MobileSchema
