#pragma once

// What the two source files of Recordset share: its private state and its failures.
#include "Connection.h"
#include "ProviderFailure.h"
#include "Recordset.h"

#include <Failure.h>

#include <limits>

namespace RecordsetFailures {

inline const char *Source = "ADODB.Recordset";

[[noreturn]] inline void fail(qint32 number, const char *description)
{
    throw Failure(number, QString::fromUtf8(description), QLatin1String(Source));
}

[[noreturn]] inline void failClosed()
{
    fail(Failure::ObjectClosed, "No se permite realizar esta operación si el objeto está cerrado.");
}

[[noreturn]] inline void failNoRow()
{
    fail(Failure::EofOrBof,
         "BOF o EOF es True, o el registro actual se eliminó. Las operaciones solicitadas requieren "
         "un registro actual.");
}

[[noreturn]] inline void failNotSupported()
{
    fail(3251,
         "El conjunto de registros actual no admite esta operación. Puede deberse al proveedor o al tipo de "
         "cursor o de bloqueo seleccionado.");
}

} // namespace RecordsetFailures

struct Recordset::Impl
{
    bool open = false;
    Connection *connection = nullptr;
    std::unique_ptr<ResultCursor> cursor;
    QList<FieldInfo> fields;
    QString baseTable;
    // Forward-only read-only sets read straight from the cursor; the others keep what they read.
    bool buffered = false;
    bool atEnd = false;  // streamed: no current row after the last
    qint64 streamed = 0; // streamed: rows passed so far
    QList<QVector<QVariant>> rows;
    qint64 pos = 0; // buffered: current row; -1 before the first (BOF), rows.size() after the last
    bool exhausted = false;
    int editMode = Ado::adEditNone;
    QVector<QVariant> edit;
    QVector<bool> changed;
    qint64 positionBeforeAdd = 0;

    bool readOne()
    {
        if (exhausted)
            return false;
        if (connection)
            connection->requireIdle();
        if (!cursor || !cursor->fetch()) {
            exhausted = true;
            cursor.reset(); // frees the engine's statement as soon as the rows are all here
            return false;
        }
        QVector<QVariant> row(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row[i] = cursor->value(i);
        rows.append(std::move(row));
        return true;
    }
    void ensure(qint64 index)
    {
        while (rows.size() <= index && readOne()) {
        }
    }
    void readAll() { ensure(std::numeric_limits<qint64>::max() - 1); }
    // Reads through the connection, so that an engine failure lands in its error list.
    bool advanceStream()
    {
        if (connection)
            connection->requireIdle();
        try {
            return cursor->fetch();
        } catch (const ProviderFailure &f) {
            if (connection) {
                connection->errors().clear();
                connection->errors().add(f.error());
            }
            throw;
        }
    }
    bool hasRow() const { return buffered ? pos >= 0 && pos < rows.size() : !atEnd; }
};
