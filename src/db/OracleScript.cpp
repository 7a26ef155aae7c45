/*
 * Prepares a SQL Server script for an Oracle connection and cuts it into statements. normalise
 * removes GO separators and CR characters and rewrites the transaction commands. next takes a
 * normalised script, returns its first statement, running from one keyword to the next, together
 * with the remainder, which the caller passes back in until nullopt. filter empties the statements
 * Oracle cannot run.
 */
#include "OracleScript.h"

#include "DbText.h"

namespace {

// The words that open a statement; a match anywhere, even inside a quoted text, starts a new
// piece.
constexpr const char *Keywords[] = {"INSERT ",  "DELETE ",      "UPDATE ",         "CREATE ",
                                    "DROP ",    "ALTER ",       "SET TRANSACTION", "COMMIT",
                                    "ROLLBACK", "IF NOT EXIST", "IF EXIST",        "GRANT "};

// The first position at or after `from` where any keyword starts; -1 when none does.
qsizetype firstKeyword(const QString &text, qsizetype from)
{
    qsizetype best = -1;
    for (const char *k : Keywords) {
        const qsizetype at = text.indexOf(QLatin1String(k), from, Qt::CaseInsensitive);
        if (at >= 0 && (best < 0 || at < best))
            best = at;
    }
    return best;
}

} // namespace

namespace OracleScript {

QString normalise(const QString &script)
{
    // Order matters: "TRANSACTION" is replaced before "TRANS", which would otherwise leave
    // "ACTION" behind, and the GO forms that contain CR are tried before CR alone becomes a blank.
    static const std::pair<const char *, const char *> Steps[] = {
        {"SET NOCOUNT ON", ""},
        {"SET NOCOUNT OFF", ""},
        {" GO ", " "},
        {"\r\nGO ", " "},
        {"\r\nGO\r\n", " "},
        {"\r", " "},
        {"BEGIN TRANSACTION", "SET TRANSACTION"},
        {"BEGIN TRANS", "SET TRANSACTION"},
        {"COMMIT TRANSACTION", "COMMIT"},
        {"COMMIT TRANS", "COMMIT"},
        {"ROLLBACK TRANSACTION", "ROLLBACK"},
        {"ROLLBACK TRANS", "ROLLBACK"},
    };
    QString t = script;
    for (const auto &[find, with] : Steps)
        t = DbText::replaceAll(t, QLatin1String(find), QLatin1String(with));
    return t;
}

std::optional<Piece> next(const QString &script)
{
    const qsizetype ini = firstKeyword(script, 0);
    if (ini < 0)
        return std::nullopt;
    // The search starts at ini + 1, so the piece runs up to, but not including, the next keyword.
    const qsizetype following = firstKeyword(script, ini + 1);
    Piece piece;
    piece.text = DbText::trimBlanks(following < 0 ? script.mid(ini) : script.mid(ini, following - ini));
    piece.rest = following < 0 ? QString() : DbText::trimBlanks(script.mid(following));
    // Line feeds stay in the text; they must not hide a transaction command.
    const QString word = piece.text.trimmed();
    if (word.compare(QLatin1String("SET TRANSACTION"), Qt::CaseInsensitive) == 0)
        piece.kind = Kind::Begin;
    else if (word.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
        piece.kind = Kind::Commit;
    else if (word.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0)
        piece.kind = Kind::Rollback;
    return piece;
}

QString filter(const QString &statement)
{
    // Matched anywhere in the text with letter case ignored, so one occurrence empties the whole
    // statement.
    if (DbText::has(statement, QStringLiteral("SET NOCOUNT")) ||
        DbText::has(statement, QStringLiteral("IF NOT EXIST")))
        return {};
    return statement;
}

} // namespace OracleScript
