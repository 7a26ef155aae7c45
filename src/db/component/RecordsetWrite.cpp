// Row writes of Recordset: adding rows and changing the current one.
#include "RecordsetImpl.h"

using namespace RecordsetFailures;

namespace {

// Wraps a name in square brackets and doubles each ']' inside it, so "a]b" becomes "[a]]b]" and
// can't close the quote early.
QString bracketed(const QString &name)
{
    return QLatin1Char('[') + QString(name).replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
}

// Uses the base column the provider reported when there is one, else the field's own name, so an
// aliased field is written to its source column.
QString columnOf(const FieldInfo &f)
{
    return f.baseColumn.isEmpty() ? f.name : f.baseColumn;
}

} // namespace

// Begins a new row in edit. Any pending edit is written by update() first, and if that fails no
// new row is started. The position is saved so cancelUpdate can return to it.
void Recordset::addNew()
{
    if (!isOpen())
        failClosed();
    // Streamed sets keep no row list, so there is nothing to add the row to or to change.
    if (m_lockType == Ado::adLockReadOnly || !d->buffered)
        failNotSupported();
    if (d->editMode != Ado::adEditNone)
        update();
    d->positionBeforeAdd = d->pos;
    // The new row starts as invalid values with nothing marked changed, so only the fields later
    // set reach the INSERT.
    d->edit = QVector<QVariant>(d->fields.size());
    d->changed = QVector<bool>(d->fields.size(), false);
    d->editMode = Ado::adEditAdd;
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    if (!isOpen())
        failClosed();
    const int index = fieldIndex(name);
    if (index < 0)
        fail(Failure::ItemNotFound,
             "No se encontró el elemento en la colección correspondiente al nombre o al "
             "ordinal solicitado.");
    setValue(index, value);
}

// The first write to an existing row copies it into edit and starts an edit in progress. During an
// add, edit already exists and is only filled in.
void Recordset::setValue(int index, const QVariant &value)
{
    fieldInfo(index);
    if (m_lockType == Ado::adLockReadOnly || !d->buffered)
        failNotSupported();
    if (d->editMode == Ado::adEditNone) {
        // A buffered set has a current row only while pos is in [0, rows.size()), so neither BOF
        // nor EOF can start an edit.
        if (!d->hasRow())
            failNoRow();
        d->edit = d->rows.at(d->pos);
        d->changed = QVector<bool>(d->fields.size(), false);
        d->editMode = Ado::adEditInProgress;
    }
    d->edit[index] = value;
    d->changed[index] = true;
}

void Recordset::cancelUpdate()
{
    if (!isOpen())
        failClosed();
    // Only an add moved the position; an edit in progress never touched rows, so dropping edit and
    // changed is all that undoes it.
    if (d->editMode == Ado::adEditAdd)
        d->pos = d->positionBeforeAdd;
    d->editMode = Ado::adEditNone;
    d->edit.clear();
    d->changed.clear();
}

void Recordset::update()
{
    if (!isOpen())
        failClosed();
    // With no pending edit there is nothing to write, so update returns without error.
    if (d->editMode == Ado::adEditNone)
        return;
    Connection *connection = d->connection;
    if (!connection || !connection->isOpen())
        fail(Failure::ConnectionUnusable,
             "No se puede usar la conexión para realizar esta operación. Está cerrada o "
             "no es válida en este contexto.");
    if (d->baseTable.isEmpty())
        fail(3251, "No hay información suficiente de la tabla base para actualizar el registro.");
    Provider *provider = connection->provider();
    const QString table = bracketed(d->baseTable);

    // Only changed columns are inserted. With fields Id and Name and only Name set, this gives
    // "INSERT INTO [T] ([Name]) VALUES (?)" with one value. With nothing set, the row takes its
    // defaults.
    if (d->editMode == Ado::adEditAdd) {
        QStringList names, marks;
        QVariantList values;
        for (int i = 0; i < d->fields.size(); ++i) {
            if (!d->changed.at(i))
                continue;
            names << bracketed(columnOf(d->fields.at(i)));
            marks << QStringLiteral("?");
            values << d->edit.at(i);
        }
        const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(table, names.join(QLatin1String(", ")),
                                                       marks.join(QLatin1String(", ")));
        // The provider may fill identity. It is copied only into auto-increment fields the caller
        // didn't set, so the stored row matches the table.
        QVariant identity;
        connection->guarded([&](ErrorList &errors) {
            return provider->executeWithParameters(sql, values, errors, &identity);
        });
        // The row shows the number the engine gave it.
        if (identity.isValid())
            for (int i = 0; i < d->fields.size(); ++i)
                if (d->fields.at(i).autoIncrement && !d->changed.at(i))
                    d->edit[i] = identity;
        // All rows the cursor still holds are read first, so the new row goes after them and pos
        // points at it.
        d->readAll();
        d->rows.append(d->edit);
        d->pos = d->rows.size() - 1;
    } else {
        // The row as last read: its values, not the edited ones, are what find the row in the
        // table.
        const QVector<QVariant> &original = d->rows.at(d->pos);
        QStringList sets, conditions;
        QVariantList values;
        for (int i = 0; i < d->fields.size(); ++i) {
            if (!d->changed.at(i))
                continue;
            sets << bracketed(columnOf(d->fields.at(i))) + QLatin1String(" = ?");
            values << d->edit.at(i);
        }
        // If no field changed, no statement is sent and the edit is simply dropped.
        if (sets.isEmpty()) {
            cancelUpdate();
            return;
        }
        // The row is found by its primary key when the set holds it, else by all its original values.
        QList<int> where;
        bool byKey = true;
        // Each key column must match a field, compared without letter case. If one is missing,
        // where is emptied and the row is found by its values.
        const QStringList key = connection->guarded(
            [&](ErrorList &errors) { return provider->primaryKey(d->baseTable, errors); });
        for (const QString &column : key) {
            int found = -1;
            for (int i = 0; i < d->fields.size() && found < 0; ++i)
                if (columnOf(d->fields.at(i)).compare(column, Qt::CaseInsensitive) == 0)
                    found = i;
            if (found < 0) {
                where.clear();
                break;
            }
            where << found;
        }
        if (where.isEmpty()) {
            byKey = false;
            // Expressions cannot find a row; when the provider tells base columns apart, only those count.
            bool knowsBase = false;
            for (const FieldInfo &f : d->fields)
                knowsBase = knowsBase || !f.baseColumn.isEmpty();
            for (int i = 0; i < d->fields.size(); ++i)
                if (!knowsBase || !d->fields.at(i).baseColumn.isEmpty())
                    where << i;
        }
        QVariantList conditionValues;
        for (int i : where) {
            const QString column = bracketed(columnOf(d->fields.at(i)));
            // A NULL original becomes IS NULL, since "= NULL" matches nothing, and it adds no
            // parameter. This keeps the values in step with the "?" marks.
            if (original.at(i).isNull()) {
                conditions << column + QLatin1String(" IS NULL");
            } else {
                conditions << column + QLatin1String(" = ?");
                conditionValues << original.at(i);
            }
        }
        const QString condition = conditions.join(QLatin1String(" AND "));
        QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1String(", ")), condition);
        // Parameters follow the order of the marks: the SET values, then the WHERE values.
        values << conditionValues;
        if (!byKey) {
            // Without a key, identical rows cannot be told apart: change the row only when it is the only
            // one.
            sql += QStringLiteral(" AND (SELECT COUNT(*) FROM %1 WHERE %2) = 1").arg(table, condition);
            // The subquery repeats the condition, so its values go in again. One changed field
            // with two conditions gives 1 + 2 + 2 = 5 parameters.
            values << conditionValues;
        }
        const qint64 affected = connection->guarded(
            [&](ErrorList &errors) { return provider->executeWithParameters(sql, values, errors); });
        // Zero rows affected means no row matched: it was removed, a value changed since it was
        // read, or, without a key, several rows were identical.
        if (affected == 0)
            connection->raise(Ado::DB_E_ROWNOTFOUND,
                              QStringLiteral("No se encuentra la fila para actualizar, o hay "
                                             "varias iguales. Puede que se hayan cambiado "
                                             "algunos valores desde la última lectura."));
        // The stored row takes the edited values only after the write; pos stays on it.
        d->rows[d->pos] = d->edit;
    }
    // Reached only after a write succeeds, so a failed update leaves the edit pending, to be tried
    // again or cancelled.
    d->editMode = Ado::adEditNone;
    d->edit.clear();
    d->changed.clear();
}
