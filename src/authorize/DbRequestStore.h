#pragma once

#include "FieldRef.h"
#include "RepeatedTexts.h"
#include "RequestStore.h"

#include <initializer_list>
#include <vector>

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
    // The list's rows from the list statement's result. Texts that repeat down a list (the user,
    // the reason, the customer) are kept once for all their rows.
    class ListRowReader
    {
    public:
        explicit ListRowReader(const Recordset &rs);
        // The row of the result's current row.
        RequestRow row(const Recordset &rs);

    private:
        int integer(const Recordset &rs, int index) const;
        ListDate date(const Recordset &rs, int index) const;
        // The texts of `columns` joined by a space, in a buffer reused for every text of every row.
        const QString &written(const Recordset &rs, std::initializer_list<int> columns);

        ListColumns m_columns;
        std::vector<FieldRef> m_refs; // the current row's values as the engine holds them
        std::vector<bool> m_textual;  // per field: a column of texts
        RepeatedTexts m_usuarios, m_motivos, m_cuentas;
        QString m_writing;
    };

private:
    static constexpr int LostConnection = 11; // the server's "general network error"
    // Whether the request holds this answer, read on the connection itself: no dialog, no
    // reconnection, the error list left as it was; false when it cannot be read.
    bool holdsAnswer(qint32 id, int autorizado, const QString &respuesta);

    DB_Dll &m_db;
    Operator &m_operator;
};
