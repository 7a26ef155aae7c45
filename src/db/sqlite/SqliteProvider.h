#pragma once

#include "Provider.h"
#include "SqliteProgress.h"

struct sqlite3;
struct sqlite3_stmt;
class SqliteCursor;

// The embedded engine: the database named in the connection string is the file "<name>.db" of the
// data folder (CLAVESAUTORIZA_DATA, or the program folder), found without regard to letter case.
// SQLite has no logins: user and password are accepted and not checked. Statements arrive in SQL
// Server's dialect and are translated; errors carry SQL Server's native numbers.
class SqliteProvider : public Provider
{
public:
    static constexpr const char *DataFolderVariable = "CLAVESAUTORIZA_DATA";
    static constexpr const char *FileSuffix = ".db";
    // How long a statement waits for another process's write lock, at least.
    static constexpr int MinimumBusyMilliseconds = 10000;

    SqliteProvider();
    ~SqliteProvider() override;

    // The folder of the database files, ending in "/".
    static QString dataFolder();
    // The file of a database name in the data folder (which may not exist).
    static QString databaseFile(const QString &database);

    void open(const ConnectionString &cs, const QString &user, const QString &password,
              ErrorList &errors) override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }

    std::unique_ptr<ResultCursor> execute(const QString &sql, qint64 &recordsAffected,
                                          ErrorList &errors) override;
    qint64 executeWithParameters(const QString &sql, const QVariantList &parameters, ErrorList &errors,
                                 QVariant *newIdentity = nullptr) override;
    QStringList primaryKey(const QString &table, ErrorList &errors) override;

    void beginTransaction(ErrorList &errors) override;
    void commitTransaction(ErrorList &errors) override;
    void rollbackTransaction(ErrorList &errors) override;

    std::unique_ptr<ResultCursor> tables(ErrorList &errors) override;
    std::unique_ptr<ResultCursor> columns(const QString &table, ErrorList &errors) override;

    void setCommandTimeout(int seconds) override;
    void setProgressHandler(ProgressHandler handler) override
    {
        m_progress.setHandler(m_db, std::move(handler));
    }
    // Another database of the same folder: the connection reopens on its file.
    void setDefaultDatabase(const QString &name, ErrorList &errors) override;
    QString defaultDatabase() const override { return m_database; }

    // The open handle, for tools that need the engine itself.
    sqlite3 *handle() const { return m_db; }

private:
    void openFile(const QString &database);
    void requireOpen() const;
    void applyBusyTimeout();
    int busyMilliseconds() const;
    void runText(const QString &sql, bool streamLast, std::unique_ptr<ResultCursor> &result,
                 qint64 &affected);
    void runStatement(sqlite3_stmt *st, bool stream, bool moreFollow, std::unique_ptr<ResultCursor> &result,
                      qint64 &affected);
    void beforeWrite();
    void begin();
    void commit();
    void rollback();
    void exec(const char *sql);

    sqlite3 *m_db = nullptr;
    QString m_database;
    int m_timeoutSeconds = 30;
    int m_tranCount = 0;
    QList<SqliteCursor *> m_liveCursors;
    SqliteProgress m_progress;
};
