#pragma once

#include "Provider.h"

#include <QVector>

// Rows held in memory: schema rowsets, and results of a batch that other statements follow.
class RowBufferCursor : public ResultCursor
{
public:
    RowBufferCursor(QList<FieldInfo> fields, QList<QVector<QVariant>> rows, QString baseTable = {});
    // Reads every remaining row of another cursor.
    static std::unique_ptr<RowBufferCursor> readAll(ResultCursor &source);

    const QList<FieldInfo> &fields() const override { return m_fields; }
    bool fetch() override;
    QVariant value(int column) const override;
    QString baseTable() const override { return m_baseTable; }

private:
    QList<FieldInfo> m_fields;
    QList<QVector<QVariant>> m_rows;
    QString m_baseTable;
    qsizetype m_next = 0;
    qsizetype m_current = -1;
};
