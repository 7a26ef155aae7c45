#pragma once

#include "Failure.h"
#include "LookupStore.h"
#include "Provider.h"

#include <QHash>
#include <QList>
#include <QVector>
#include <memory>

// The lookups' data held in memory. Rows come out through a result set over an in-memory cursor,
// as the database's come through one over the engine's, so the windows read them by the same
// calls; a fault planted in a result fails a read part-way through the rows, as a dropped
// connection or a value the engine cannot convert would.
class MemoryLookupStore : public LookupStore
{
public:
    struct Result
    {
        QList<FieldInfo> fields;
        QList<QVector<QVariant>> rows;
        // The fault: reading row failRow (0-based) fails failTimes times with `failure`; in the
        // value of column failColumn, or in the move onto that row when failColumn is -1.
        int failRow = -1;
        int failColumn = -1;
        int failTimes = 0;
        Failure failure;
    };

    static FieldInfo field(const QString &name, int type = Ado::adVarWChar, int definedSize = 50)
    {
        FieldInfo f;
        f.name = name;
        f.type = type;
        f.definedSize = definedSize;
        return f;
    }

    // Results by statement, matched once trimmed; tables by name, letter case ignored.
    void setResult(const QString &statement, Result result) { m_results.insert(statement.trimmed(), result); }
    void setTable(const QString &name, Result table) { m_tables.insert(name.toUpper(), table); }

    QStringList opened;    // every statement asked for, as asked
    QStringList looked;    // "table.keyField=key" of every row looked up
    QStringList shortages; // "code|description" of every shortage reported
    QString connection = QStringLiteral("Provider=Memoria");
    std::optional<Failure> lookupFailure; // every row lookup fails with it

    LookupRows open(const QString &statement, ProgressHandler) override
    {
        opened.append(statement);
        const auto found = m_results.constFind(statement.trimmed());
        if (found == m_results.constEnd())
            return LookupRows(); // as a statement the database refused
        Recordset set;
        set.attach(std::make_unique<Cursor>(*found), nullptr, statement);
        return LookupRows(std::move(set));
    }

    QStringList columnsOf(const QString &table) override
    {
        QStringList names;
        for (const FieldInfo &f : m_tables.value(table.toUpper()).fields)
            names.append(f.name);
        return names;
    }

    std::optional<QVariant> valueInRow(const QString &table, const QString &keyField, const QString &key,
                                       const QString &field) override
    {
        looked.append(table + QLatin1Char('.') + keyField + QLatin1Char('=') + key);
        if (lookupFailure)
            throw *lookupFailure;
        const Result t = m_tables.value(table.toUpper());
        const int keyAt = indexOf(t, keyField);
        for (const QVector<QVariant> &row : t.rows) {
            if (keyAt < 0 || row.at(keyAt).toString().trimmed() != key.trimmed())
                continue;
            const int at = indexOf(t, field);
            if (at < 0)
                throw Failure(Failure::ItemNotFound,
                              QStringLiteral("No se encontró el elemento en la colección correspondiente al "
                                             "nombre o al ordinal solicitado."),
                              QStringLiteral("ADODB.Recordset"));
            return row.at(at);
        }
        return std::nullopt;
    }

    void reportShortage(const QString &code, const QString &description) override
    {
        shortages.append(code + QLatin1Char('|') + description);
    }

    QString connectionString() const override { return connection; }

private:
    static int indexOf(const Result &t, const QString &name)
    {
        for (int i = 0; i < t.fields.size(); ++i)
            if (t.fields.at(i).name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    class Cursor : public ResultCursor
    {
    public:
        explicit Cursor(Result r) : m_r(std::move(r)), m_failsLeft(m_r.failTimes) {}
        const QList<FieldInfo> &fields() const override { return m_r.fields; }
        bool fetch() override
        {
            if (m_r.failColumn < 0 && m_current + 1 == m_r.failRow)
                fail();
            return ++m_current < m_r.rows.size();
        }
        QVariant value(int column) const override
        {
            if (column == m_r.failColumn && m_current == m_r.failRow)
                fail();
            return m_r.rows.at(m_current).at(column);
        }
        // The failing value has no cheap form: the reader has to take it with value().
        FieldRef valueRef(int column) const override
        {
            if (column == m_r.failColumn && m_current == m_r.failRow && m_failsLeft > 0)
                return FieldRef::other();
            return FieldRef::of(m_r.rows.at(m_current).at(column));
        }

    private:
        void fail() const
        {
            if (m_failsLeft > 0) {
                --m_failsLeft;
                throw m_r.failure;
            }
        }

        Result m_r;
        mutable int m_failsLeft;
        qsizetype m_current = -1;
    };

    QHash<QString, Result> m_results;
    QHash<QString, Result> m_tables;
};
