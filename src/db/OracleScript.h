#pragma once

#include <QString>
#include <optional>

// How a SQL Server script is cut into statements for an Oracle connection: a statement begins
// wherever one of the statement keywords occurs (there is no other notion of a boundary).
namespace OracleScript {

// Removes SET NOCOUNT switches and GO separators, turns CR into blanks, and writes the transaction
// commands as SET TRANSACTION, COMMIT and ROLLBACK.
QString normalise(const QString &script);

enum class Kind { Begin, Commit, Rollback, Statement };

struct Piece
{
    Kind kind = Kind::Statement;
    QString text; // the statement, trimmed of blanks
    QString rest; // the script after it
};

// The first statement of a normalised script; nullopt when it holds no keyword.
std::optional<Piece> next(const QString &script);

// "" when the statement is one Oracle does not run (SET NOCOUNT, IF NOT EXIST ...).
QString filter(const QString &statement);

} // namespace OracleScript
