#pragma once

#include <QTextStream>

class Recordset;
class ErrorList;

// How kvsql shows what a statement gave back.
namespace KvsqlPrinter {

// Prints every row of the set (aligned columns, or CSV) and returns how many there were.
qint64 printRows(Recordset &rs, bool csv, QTextStream &out);
QString text(const QVariant &value);
void printErrors(const ErrorList &errors, QTextStream &err);

} // namespace KvsqlPrinter
