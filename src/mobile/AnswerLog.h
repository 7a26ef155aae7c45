#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class DB_Dll;

// Who gave an answer and where: the supervisor's user, and the window's machine with its "Caja" or
// the paired device's name.
struct Answerer
{
    QString usuario;
    QString origen;
};

// One answer as the log keeps it.
struct AnswerEntry
{
    qint32 idSolicitud = 0;
    int autorizado = 0;
    QString respuesta;
    Answerer quien;
    QDateTime fecha;
};

// The answers log of MA_CLAVEPIN, in the main database.
class AnswerLog
{
public:
    using Clock = std::function<QDateTime()>;

    explicit AnswerLog(DB_Dll &db, Clock clock = &QDateTime::currentDateTime)
        : m_db(db), m_clock(std::move(clock))
    {
    }

    // Writes one row; "" when stored, else the database's message.
    QString record(qint32 idSolicitud, int autorizado, const QString &respuesta, const Answerer &quien);
    // The latest answer the log holds for a request.
    std::optional<AnswerEntry> lastFor(qint32 idSolicitud);

    // "<machine> Caja <n>": where the window gives its answers.
    static QString windowOrigin(const QString &machine, const QString &caja);

private:
    DB_Dll &m_db;
    Clock m_clock;
};
