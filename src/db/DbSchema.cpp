// Looking at and extending the database structure.
#include "DB_Dll.h"

#include "DbQueryText.h"
#include "DbText.h"
#include "StepRunner.h"
#include "TkFunctions.h"

namespace {

// Walks a schema rowset from its current row; true at the first row whose column equals the name.
bool findName(Recordset &rs, const QString &column, const QString &name)
{
    // Both sides are trimmed and compared ignoring case; a null column reads as empty.
    const QString wanted = name.trimmed();
    // Starts from the current row and stops on the match, or at the end.
    while (!rs.eof()) {
        if (TkFunctions::NullToEmpty(rs.value(column)).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
        rs.moveNext();
    }
    return false;
}

} // namespace

// Scans TABLE_NAME in the schema rowset. Failures go to the dialog under the label
// "VerificaCampos". If opening fails, found stays false.
bool DB_Dll::ExisteTablaDB(const QString &Tabla)
{
    bool found = false;
    Recordset rs;
    StepRunner run(Policies::byAnswer([this](const Failure &f) {
        return TratamientoErrores(f, std::nullopt, QStringLiteral("VerificaCampos"));
    }));
    run.run([&] { rs = gCnn().openSchemaTables(); });
    run.run([&] { found = findName(rs, QStringLiteral("TABLE_NAME"), Tabla); });
    return found;
}

bool DB_Dll::ExisteCampoDB(const QString &Tabla, const QString &Campo)
{
    // On an Oracle provider every column counts as present without a lookup, so VerCampoDB never
    // adds one there.
    if (ConnectionString::isOracleProvider(gProveedor))
        return true;
    bool found = false;
    Recordset rs;
    StepRunner run(Policies::byAnswer([this](const Failure &f) {
        return TratamientoErrores(f, std::nullopt, QStringLiteral("VerificaCampos"));
    }));
    run.run([&] { rs = gCnn().openSchemaColumns(Tabla); });
    run.run([&] { found = findName(rs, QStringLiteral("COLUMN_NAME"), Campo); });
    return found;
}

// Builds the statement through DbQueryText::addField and runs it through EjecutaConsultaSQL, with
// its reconnection handling.
void DB_Dll::AddField(const QString &Tabla, const QString &Campo, const QString &Tipo, bool PermiteNulos,
                      const std::optional<QString> &ValorDefault)
{
    StepRunner run(Policies::byAnswer([this](const Failure &f) {
        return TratamientoErrores(f, std::nullopt, QStringLiteral("errAddField"));
    }));
    QString sql;
    run.run([&] { sql = DbQueryText::addField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault); });
    run.run([&] { EjecutaConsultaSQL(sql); });
}

// Adds the column only when the table exists, the column is missing and Agregar is set;
// ExisteCampoDB is not asked when the table is absent. Returns true in every case.
bool DB_Dll::VerCampoDB(const QString &Tabla, const QString &Campo, bool Agregar, const QString &Tipo,
                        bool PermiteNulos, const std::optional<QString> &ValorDefault)
{
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}
