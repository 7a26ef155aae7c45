#pragma once

#include "AnswerLog.h"
#include "DeviceRegistry.h"
#include "LoggingRequestStore.h"
#include "PairingCodes.h"
#include "RateLimiter.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <functional>
#include <memory>

class DB_Dll;
class HttpExchange;
class HttpServer;
class RequestEvents;
class RequestStore;
struct ServiceCertificate;

// The shop-floor service: today's pending requests on a paired phone, live, answered through the
// same store and rules as the window, every answer written to the answers log with the device.
class MobileService : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        int pollMs = 1000;        // period of the light poll while a page listens
        int replyMaxLength = 255; // the size of MENSAJE_2
        int maxBodyBytes = 4096;
        int pairingPerMinute = 5;    // pairing attempts per address
        int answersPerMinute = 30;   // answers per device
        int refusedPerMinute = 30;   // refused requests per address before it is turned away
        int requestsPerMinute = 600; // every request per address
    };

    MobileService(DB_Dll &db, RequestStore &store, Settings settings, QObject *parent = nullptr);
    ~MobileService() override;

    // Listens with TLS when `certificate` is given, in plain HTTP otherwise. "" when listening.
    QString listen(const QHostAddress &address, quint16 port, const ServiceCertificate *certificate);
    quint16 port() const;
    int eventStreams() const;

    // Where refused attempts and failures are reported (one line each).
    std::function<void(const QString &line)> log;

    static constexpr const char *CookieSecure = "__Host-kvmovil";
    static constexpr const char *CookiePlain = "kvmovil";

private:
    void handle(HttpExchange *exchange);
    void refuse(HttpExchange *exchange, int status, const QString &why, const QString &message);
    bool sameOrigin(HttpExchange *exchange);
    std::optional<Device> device(HttpExchange *exchange);
    void sendJson(HttpExchange *exchange, int status, const QJsonObject &object,
                  const QList<QPair<QByteArray, QByteArray>> &headers = {});
    void serveFile(HttpExchange *exchange, const QString &resource, const QByteArray &type);
    void pair(HttpExchange *exchange);
    void list(HttpExchange *exchange);
    void detail(HttpExchange *exchange, qint32 id);
    void answer(HttpExchange *exchange, const Device &device, qint32 id);
    QByteArray cookieName() const;

    DB_Dll &m_db;
    Settings m_settings;
    AnswerLog m_answers;
    Answerer m_answerer;
    LoggingRequestStore m_store;
    DeviceRegistry m_devices;
    PairingCodes m_codes;
    RateLimiter m_pairing;
    RateLimiter m_pairingAll; // from every address together: many addresses guessing at once
    RateLimiter m_answering;
    RateLimiter m_refused;
    RateLimiter m_requests;
    HttpServer *m_server;
    RequestEvents *m_events;
};
