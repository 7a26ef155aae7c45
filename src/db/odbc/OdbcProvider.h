#pragma once

#include "OdbcDiagnostics.h"
#include "Provider.h"

class OdbcCursor;

// Database servers through ODBC (unixODBC): SQL Server, PostgreSQL, Oracle. The engine the driver
// reports decides the dialect: SQL Server receives the statements as written, PostgreSQL through
// PostgresDialect, Oracle as the database object already translated them. Errors carry SQL
// Server's native numbers; a broken or refused connection gives native error 11 and E_FAIL.
// It keeps Provider's progress handler that does nothing: ODBC calls nobody back while the server
// works, so its statements cannot be stopped half-way (SQLCancel would need a second thread).
class OdbcProvider : public Provider
{
public:
    OdbcProvider();
    ~OdbcProvider() override;

    void open(const ConnectionString &cs, const QString &user, const QString &password,
              ErrorList &errors) override;
    void close() override;
    bool isOpen() const override { return m_connection != nullptr; }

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

    void setCommandTimeout(int seconds) override { m_timeoutSeconds = seconds; }
    void setDefaultDatabase(const QString &name, ErrorList &errors) override;
    QString defaultDatabase() const override { return m_database; }

    OdbcDialect dialect() const { return m_dialect; }
    // The engine's name as the driver reports it ("PostgreSQL", "Microsoft SQL Server" ...).
    QString dbmsName() const { return m_dbmsName; }
    // The ODBC connection string the last open used, passwords masked.
    QString connectionText() const;

private:
    void connect(const ConnectionString &cs, const QString &user, const QString &password);
    void requireOpen() const;
    SQLHSTMT newStatement();
    void runDirect(const QString &text);
    void runPostgres(const QString &sql, std::unique_ptr<ResultCursor> &result, qint64 &affected,
                     QList<ProviderError> &failures);
    void runAsWritten(const QString &sql, std::unique_ptr<ResultCursor> &result, qint64 &affected,
                      QList<ProviderError> &failures);
    void runOne(const QString &text, bool stream, std::unique_ptr<ResultCursor> &result, qint64 &affected);
    // Takes the current result of a statement: a cursor when it has columns, the rows affected otherwise.
    bool takeResult(SQLHSTMT &statement, bool stream, std::unique_ptr<ResultCursor> &result,
                    qint64 &affected);
    template <class F> void inSavepoint(F step);
    void begin();
    void commit();
    void rollback();
    void endTransaction(SQLSMALLINT completion);
    QVariant lastIdentity();

    SQLHENV m_environment = nullptr;
    SQLHDBC m_connection = nullptr;
    OdbcDialect m_dialect = OdbcDialect::Other;
    QString m_dbmsName;
    QString m_database;
    QString m_connectionText;
    ConnectionString m_cs;
    QString m_user;
    QString m_password;
    int m_timeoutSeconds = 30;
    int m_tranCount = 0;
    bool m_textCollationChecked = false; // es_ci_as made sure of, for columns defined through the translator
    void ensureTextCollation();
    QList<OdbcCursor *> m_liveCursors;
};
