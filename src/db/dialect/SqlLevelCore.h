#pragma once

#include "SqlNode.h"
#include "SqliteConcatenation.h"

// The translator core both engines share. A statement is translated level by level (a
// parenthesised group or a CASE ... END is a level of its own): table hints, "dbo." and TOP are
// taken out, SELECT name = value becomes value AS name, and each piece becomes an item (name,
// literal, call, keyword, operator) that the engine's passes finish. What differs between engines
// is supplied by their parts (SqlLevelParts); the core is the same walk for every engine, so a
// fault fixed in it is fixed for all.
struct SqlLevelResult
{
    QString text;
    bool isText = false; // the level is one expression known to give a text
};

struct SqlLevelContext
{
    bool definition = false; // within CREATE / ALTER
};

class SqlLevelParts
{
public:
    virtual ~SqlLevelParts() = default;
    // How the engine finds a row again: "rowid", "ctid".
    virtual QString rowId() const = 0;
    // The collation of the text columns a definition declares.
    virtual QString textCollation() const = 0;
    // A bracketed or double-quoted name as the engine writes it; `joined` when it follows a dot.
    virtual QString name(const SqlToken &token, const QList<SqlItem> &items, bool joined) const = 0;
    // A number as written (a binary literal 0x.. among them) at nodes[i].
    virtual QString number(const QList<SqlNode> &nodes, qsizetype i) const = 0;
    // A quoted text.
    virtual SqlItem text(const SqlToken &token, const QList<SqlItem> &items) const = 0;
    // A word the engine writes its own way, maybe with the group after it (advancing i past it);
    // false when the core's own handling applies.
    virtual bool word(const QList<SqlNode> &nodes, qsizetype &i, QList<SqlItem> &items,
                      const SqlLevelContext &context) const = 0;
    // A function call: `name`, what stands between it and its "(", the group.
    virtual SqlLevelResult call(const QString &name, const QString &between, const SqlNode &group) const = 0;
    // The engine's passes over the level's items; returns whether the level is one text expression.
    virtual bool finish(QList<SqlItem> &items) const = 0;
    // Work on the whole statement before the walk (a definition's collation is the core's).
    virtual void prepare(QList<SqlNode> &) const {}
};

class SqlLevelCore
{
public:
    // Nesting bound, UPDATE/DELETE ... FROM and INSERT without INTO, definitions' collation, then
    // the level walk.
    static QString translate(const QList<SqlToken> &tokens, const SqlLevelParts &parts);
    static SqlLevelResult level(QList<SqlNode> nodes, const SqlLevelParts &parts,
                                const SqlLevelContext &context = {});
};
