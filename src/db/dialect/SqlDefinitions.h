#pragma once

#include "SqlNode.h"

// Text columns defined through the translator (CREATE TABLE, ALTER TABLE ... ADD) compare as the
// suite's SQL Server databases do: without regard to letter case, trailing blanks ignored. Each
// engine names the collation that does it; a column whose definition names a collation keeps it.
class SqlDefinitions
{
public:
    // Adds "COLLATE <collation>" after the type of every text column the statement defines.
    // Returns whether it added any.
    static bool collateTextColumns(QList<SqlNode> &nodes, const QString &collation);
};
