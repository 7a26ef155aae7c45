#pragma once

#include "SqlColumnTypes.h"
#include "SqlNode.h"
#include "SqliteConcatenation.h"

// SQLite keeps dates as ISO texts ("2024-01-05 13:39:17.090", milliseconds only when not zero;
// "2024-01-05" for a date). SQL Server reads a quoted date compared with or stored into a date
// column as a date, in any of its unambiguous forms ('2024-01-05', '20240105', with a time, with
// 'T', with milliseconds); here such a text is rewritten in the stored form, so that comparisons,
// reads and sorts agree. Which columns are dates is asked of the connection (SqlColumnTypes):
// a column counts when a table named in the statement declares it as a date and none declares it
// otherwise.
class SqliteDateTexts
{
public:
    // The statement being translated: its names, and the connection's column types (none: no
    // rewriting). Set for the translation's duration.
    class Scope
    {
    public:
        Scope(const QList<SqlToken> &tokens, const SqlColumnTypes *types);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        const void *m_previous;
    };

    // A quoted date compared (=, <>, <, >, <=, >=, BETWEEN ... AND) with a date column.
    static void normaliseCompared(QList<SqlItem> &items);
    // Names of text and number columns marked as such, for the concatenation pass.
    static void markColumnTypes(QList<SqlItem> &items);
    // A quoted date in INSERT ... VALUES for a date column.
    static void normaliseInserted(QList<SqlNode> &nodes);
    // `text` (inside the quotes) in the stored form, when it is an unambiguous date; else empty.
    static QString storedForm(const QString &text, bool dateOnly);
};
