#pragma once

#include <QString>

// The built-in rules that say, for a table or view name, which column describes a row, which
// column's value a lookup returns and which third column the caller may want.
namespace Def_QConsulta {

// D, C and T of the rule that matches `Tabla` (letter case ignored; the first rule wins).
// `Tabla` itself may be renamed (the voucher types are read from their view). Returns false and
// leaves every argument as it was when no rule knows the name.
bool ResolverColumnas(QString &Tabla, QString &CampoDescripcion, QString &CampoCodigo, QString &CampoExtra);

// "ID" and the rest of a table name, without a final "S"/"s": "Bancos" gives "IDBanco".
QString CodigoPorNombre(const QString &resto);

} // namespace Def_QConsulta
