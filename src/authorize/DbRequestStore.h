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
    std::optional<RequestDetail> detail(qint32 id) override;
    AnswerResult answer(qint32 id, int autorizado, const QString &respuesta) override;
    // Runs on the connection itself, not through the database object's dialogs and recovery: a
    // poll that nobody asked for must not ask the operator anything (see the .cpp).
    std::optional<PendingSummary> pendingSummary(const RequestFilter &filter, qint32 sinceId) override;

    // One list row from the current row of the list statement.
    static RequestRow rowFrom(const Recordset &rs);

private:
    DB_Dll &m_db;
    Operator &m_operator;
};
