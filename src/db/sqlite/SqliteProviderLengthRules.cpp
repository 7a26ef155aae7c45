#include "SqliteProviderLengthRules.h"

#include "SqliteCursorTypes.h"
#include "SqliteErrors.h"

#include <QStringList>
#include <sqlite3.h>

namespace SqliteProviderLengthRules {

namespace {

// Double-quoted identifier with inner quotes doubled: a"b becomes "a""b".
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Single-quoted SQL literal with inner quotes doubled: it's becomes 'it''s'.
QString quotedText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// The first column of each row as text. A query that fails to prepare gives an empty list.
QStringList column(sqlite3 *db, const char *sql)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

void exec(sqlite3 *db, const QString &sql)
{
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

} // namespace

void install(sqlite3 *db)
{
    // Dropping every earlier trigger makes install repeatable: after a schema change, triggers of
    // dropped tables go away and the rest are built anew.
    for (const QString &trigger :
         column(db, "SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND name GLOB 'kv_len_*'"))
        exec(db, QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(quotedName(trigger)));

    // Internal sqlite_ tables are skipped, and virtual tables too, since SQLite does not allow
    // triggers on them.
    const QStringList tables = column(db, "SELECT name FROM sqlite_master WHERE type = 'table' "
                                          "AND name NOT GLOB 'sqlite_*' AND sql NOT GLOB 'CREATE VIRTUAL*'");
    for (const QString &table : tables) {
        QStringList checks, columns;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr) !=
            SQLITE_OK)
            continue;
        const QByteArray tableName = table.toUtf8();
        sqlite3_bind_text(st, 1, tableName.constData(), int(tableName.size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto type =
                SqliteCursorTypes::fromDeclared(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            // Only fixed and variable char types are limited. For a column whose definedSize is
            // 20, the check reads length(NEW."code") > 20, where length counts characters.
            const bool bounded = type.type == Ado::adVarChar || type.type == Ado::adVarWChar ||
                                 type.type == Ado::adChar || type.type == Ado::adWChar;
            if (!bounded)
                continue;
            const QString name =
                quotedName(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
            checks << QStringLiteral("length(NEW.%1) > %2").arg(name).arg(type.definedSize);
            columns << name;
        }
        sqlite3_finalize(st);
        if (checks.isEmpty())
            continue;
        // One column over its limit is enough. RAISE(ABORT) undoes the current statement only, not
        // an open transaction.
        const QString when = checks.join(QLatin1String(" OR "));
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1);")
                                  .arg(quotedText(QLatin1String(SqliteErrors::TooLongMarker) + table));
        exec(db, QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE INSERT ON main.%2 WHEN %3 BEGIN %4 END")
                     .arg(quotedName(QStringLiteral("kv_len_i_") + table), quotedName(table), when, raise));
        // UPDATE OF limits the trigger to updates that assign a checked column, so other updates
        // skip the length tests.
        exec(db, QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE UPDATE OF %2 ON main.%3 WHEN %4 BEGIN %5 END")
                     .arg(quotedName(QStringLiteral("kv_len_u_") + table), columns.join(QLatin1String(", ")),
                          quotedName(table), when, raise));
    }
}

} // namespace SqliteProviderLengthRules
