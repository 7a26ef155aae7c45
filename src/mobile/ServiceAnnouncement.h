#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class DB_Dll;

// The address of the running service and its certificate's fingerprint, as the service leaves them
// in the main database for the window that pairs phones (they seldom run on one machine).
struct ServiceAnnouncement
{
    QString direccion; // "https://192.168.0.5:8443"
    QString huella;    // empty in plain HTTP
    QDateTime inicio;

    // Replaces what an earlier start left; "" when stored, else the database's message.
    static QString publish(DB_Dll &db, const QString &direccion, const QString &huella);
    static std::optional<ServiceAnnouncement> read(DB_Dll &db);
};
