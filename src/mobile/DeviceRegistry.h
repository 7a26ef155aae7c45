#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class DB_Dll;

// A phone or tablet paired with the service, on behalf of one supervisor.
struct Device
{
    QString id;
    QString nombre;
    QString usuario;
    QDateTime creado;
    QDateTime ultimoUso;
    bool revocado = false;
};

// The paired devices. A device proves itself with a long random token that only it holds; the
// database keeps the token's hash.
class DeviceRegistry
{
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int MaxNameLength = 60;

    explicit DeviceRegistry(DB_Dll &db, Clock clock = &QDateTime::currentDateTime)
        : m_db(db), m_clock(std::move(clock))
    {
    }

    // Registers a device for `usuario`; its token (to hand to the device, never stored), or ""
    // when the database refused it.
    QByteArray add(const QString &nombre, const QString &usuario, Device *added = nullptr);
    // The device holding this token, when it is paired and not revoked. Records the use.
    std::optional<Device> authenticate(const QByteArray &token);
    // Every device, newest first.
    QVector<Device> list();
    // The IDs of the devices still allowed in.
    QVector<QString> activeIds();
    bool revoke(const QString &id);

private:
    DB_Dll &m_db;
    Clock m_clock;
};
