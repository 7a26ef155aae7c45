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

    // One list row from the current row of the list statement.
    static RequestRow rowFrom(const Recordset &rs);

private:
    DB_Dll &m_db;
    Operator &m_operator;
};
