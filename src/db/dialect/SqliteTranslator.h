#pragma once

#include "SqliteConcatenation.h"

#include "SqlColumnTypes.h"
#include "SqlLevelCore.h"
#include "SqlNode.h"

#include <functional>

#include <optional>

// Translates one SQL Server statement into SQLite's dialect: SQLite's parts of the translator core
// (SqlLevelCore), and the steps of the core's walk that every engine shares. Quoted texts, names and comments
// pass through unchanged, apart from [name] becoming "name" and N'text' becoming 'text'.
class SqliteTranslator
{
public:
    using Result = SqlLevelResult;

    // `types`, when given, are the connection's column types (quoted dates for date columns are
    // written in the stored form).
    static QString translate(const QList<SqlToken> &tokens, const SqlColumnTypes *types = nullptr);
    static Result level(QList<SqlNode> nodes);

    // SQL words that are never names of columns or functions in the suite's statements.
    static bool isKeyword(const QString &upperCaseWord);
    static QString bracketToQuoted(const QString &bracketName);

    // Steps that other engines' translators share: table hints ("with(nolock)") and "dbo."
    // removed, and "TOP n" after the level's SELECT taken out and returned as a row limit.
    static void removeTableHints(QList<SqlNode> &nodes);
    static void removeOwnerPrefixes(QList<SqlNode> &nodes);
    // `translated` gives the text of the count's group, "TOP (n)", in the engine's dialect.
    static QString takeTop(QList<SqlNode> &nodes,
                           const std::function<QString(const QList<SqlNode> &)> &translated);
    // SELECT name = expression (SQL Server's alias form) as SELECT expression AS name.
    static void moveSelectAliases(QList<SqlNode> &nodes);
    // A quoted text compared with something compares as the server does: letter case ignored.
    static void collateComparedTexts(QList<SqlItem> &items);
    // The divisors of "/" and "%" fail on zero, as SQL Server's do.
    static void guardDivisors(QList<SqlItem> &items);
    // The next item that is not trivia from `from` in direction `step` (1 or -1); -1 when none.
    static qsizetype significantItem(const QList<SqlItem> &items, qsizetype from, int step);

    // 0x0102, SQL Server's binary literal: its hexadecimal digits, an even count as the server
    // reads them (0x102 is 0x0102); nothing when the token is no such literal.
    static std::optional<QString> binaryDigits(const SqlToken &token);
    // Whether the literal at `i` stands next to an arithmetic or bitwise operator, where SQL
    // Server converts a binary to a number.
    static bool usedAsNumber(const QList<SqlNode> &nodes, qsizetype i);
};
