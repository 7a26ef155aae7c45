#pragma once

#include "RequestStore.h"

class DB_Dll;
class Operator;
class Recordset;

// The requests of MA_CLAVEPIN through the shared database object.
class DbRequestStore : public RequestStore
{
public:
    DbRequestStore(DB_Dll &db, Operator &op) : m_db(db), m_operator(op) {}

    QVector<RequestRow> load(const RequestFilter &filter) override;
    bool loadEach(const RequestFilter &filter, const std::function<bool(RequestRow &&)> &take,
                  const std::function<bool()> &whileWaiting) override;
    bool isWorking() const override;
    std::optional<RequestDetail> detail(qint32 id) override;
    AnswerResult answer(qint32 id, int autorizado, const QString &respuesta) override;
    // Runs on the connection itself, not through the database object's dialogs and recovery: a
    // poll that nobody asked for must not ask the operator anything (see the .cpp).
    std::optional<PendingSummary> pendingSummary(const RequestFilter &filter, qint32 sinceId) override;

    // Positions of the list's columns in the list statement's result, found once per load.
    struct ListColumns
    {
        ListColumns() = default;
        explicit ListColumns(const Recordset &rs);
        int id = -1, autorizado = -1, horaSolicitud = -1, fechaSolicitud = -1, motivo = -1, tc = -1,
            idComprobante = -1, usuario = -1, hora = -1, cuenta = -1, nombre = -1;
    };
    // One list row from the current row of the list statement.
    static RequestRow rowFrom(const Recordset &rs);
    static RequestRow rowFrom(const Recordset &rs, const ListColumns &columns);

private:
    static constexpr int LostConnection = 11; // the server's "general network error"
    // Whether the request holds this answer, read on the connection itself: no dialog, no
    // reconnection, the error list left as it was; false when it cannot be read.
    bool holdsAnswer(qint32 id, int autorizado, const QString &respuesta);

    DB_Dll &m_db;
    Operator &m_operator;
};
