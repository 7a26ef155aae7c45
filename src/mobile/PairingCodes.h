#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class DB_Dll;

// One-time codes that bind a phone to the supervisor who asked for them in the window. A code is
// valid for two minutes and once; the database keeps only its hash.
class PairingCodes
{
public:
    static constexpr int ValidSeconds = 120;
    using Clock = std::function<QDateTime()>;

    explicit PairingCodes(DB_Dll &db, Clock clock = &QDateTime::currentDateTime)
        : m_db(db), m_clock(std::move(clock))
    {
    }

    // A new code for `usuario`; "" when the database refused it.
    QString create(const QString &usuario);
    // The user the code was made for, when it is known, unused and not expired; it cannot be used
    // again afterwards.
    std::optional<QString> consume(const QString &code);

private:
    DB_Dll &m_db;
    Clock m_clock;
};
