#include "DbUserIdStore.h"

#include "DB_Dll.h"

QString DbUserIdStore::userId(const QString &nombre)
{
    // By NOMBRE as text (type 8), trimmed, and a failure reported to the operator.
    return m_db
        .DatosTabla(QStringLiteral("TA_USUARIOS"), nombre, QStringLiteral("ID"), QStringLiteral("NOMBRE"), 8,
                    QString(), true, false)
        .toString();
}
