#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QVector>
#include <sql.h>
#include <sqlext.h>

// The values of a statement's "?" parameters, bound for one execution. The buffers live as long as
// this object, so it must outlive the SQLExecute that reads them.
class OdbcParameters
{
public:
    SQLRETURN bind(SQLHSTMT statement, const QVariantList &values);

private:
    QList<QByteArray> m_buffers;
    QVector<SQLLEN> m_indicators;
};
