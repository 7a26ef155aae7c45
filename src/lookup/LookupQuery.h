#pragma once

#include <QDateTime>
#include <QString>

// The statements the lookup windows send, built as text in the suite's dialect.
namespace LookupQuery {

// One row of a table, read only for its columns.
QString columnsStatement(const QString &table);

// An article reported as missing from stock at `when` by `user`: every text escaped, the code cut
// to the column's 25 characters, the moment in a form every engine reads the same way.
QString shortageStatement(const QDateTime &when, const QString &code, const QString &description,
                          const QString &user);

} // namespace LookupQuery
