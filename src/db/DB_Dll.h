#pragma once

#include "Connection.h"
#include "DbSeams.h"
#include "Failure.h"
#include "Recordset.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class Operator;
class StepRunner;
class TkFileDialog;

// The database object: owns the connection and its parameters and offers every database
// operation the programs use. Statements are SQL Server text; on an Oracle connection the object
// translates them itself, and a provider for another engine translates them further.
//
// Member functions are defined by concern: DbConnection.cpp (opening), DbStatements.cpp (SQL
// values and names), DbTableQueries.cpp, DbScripts.cpp, DbOracle.cpp (with the synonym rewrite),
// DbSchema.cpp, DbErrors.cpp, DbRecordsets.cpp and DbRecovery.cpp.
class DB_Dll
{
public:
    explicit DB_Dll(Operator &op, ProviderFactory factory = standardProviderFactory());
    ~DB_Dll();
    DB_Dll(const DB_Dll &) = delete;
    DB_Dll &operator=(const DB_Dll &) = delete;

    // ---- environment handed in by the program --------------------------------------------------
    void setParametersRequest(ConnectionParametersRequest *request) { m_parametersRequest = request; }
    void setTerminator(ProcessTerminator terminator) { m_terminator = std::move(terminator); }
    // Folder of the default error log (defaults to the program folder).
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    QString programFolder() const { return m_programFolder; }
    // The running program's executable name, without folder and extension.
    void setExecutableName(const QString &name) { m_executableName = name; }
    QString executableName() const { return m_executableName; }
    // The configuration flag SS_CONFIDENCIALIDAD ("SI" in the configuration).
    void setConfidencialidad(bool on) { m_confidencialidad = on; }
    bool confidencialidad() const { return m_confidencialidad; }
    Operator &operatorSeam() const { return m_operator; }

    // ---- members (shared storage of the callers as well) ----------------------------------------
    TkFileDialog &CmdDlg(); // created on first use
    bool gOpenFlag = false;
    QVariant gIgnoraPassWord;
    Connection &gCnn(); // created unopened on first use
    Recordset glrcs;
    QVariant gCursorLocation;
    QString gProveedor;
    QString gDsn;
    QString gServidor;
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;
    QString gUserPassWord;
    QString gConnString;
    QString gExtended;
    QString gLogErr;
    bool ParametrosSQL = false;
    qint16 gKVTimeOut = 0;

    static inline const QString pSQLOLEDB = QStringLiteral("SQLOLEDB");
    static inline const QString pJETOLEDB40 = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    static inline const QString pJETOLEDB35 = QStringLiteral("Microsoft.Jet.OLEDB.3.51");
    static inline const QString pORAOLEDB = QStringLiteral("OraOLEDB.Oracle.1");

    // ---- connection -------------------------------------------------------------------------------
    void OpenServerADODB(bool PideParametrosSQL = false, qint32 lCursor = 3, const QString &ConnString = {},
                         bool ValidaAdmin = true, bool MuestraError = true);
    void ReintentaConectar();
    void OpenLocalADODB(const QString &ConnString = {}, const QString &CadenaID = QStringLiteral("User Id"),
                        const QString &CadenaPWD = QStringLiteral("Password"));
    // gConnString from the parameters: Oracle when gServidor holds "#", SQL Server otherwise.
    void ArmarCadena();
    // The connection window; false (and gOpenFlag False) when cancelled.
    bool PedirParametros();
    // True when gConnString's provider or driver is Oracle's (the rule the statements follow).
    bool isOracle() const;

    // ---- SQL values and names -------------------------------------------------------------------
    static bool adodate(const QVariant &Qtype);
    static bool ADOText(const QVariant &Qtype);
    static bool ADONumeric(const QVariant &Qtype);
    static bool ADOCurrency(const QVariant &Qtype);
    static bool ADOBoolean(const QVariant &Qtype);
    static QString ADOComilla(const QVariant &Qtype);
    // The SQL literal of a value: quoted (quotes inside doubled) with Tipo "'", a number with "@".
    static QVariant SQLValue(const QVariant &Valor, const QString &Tipo = QStringLiteral("'"));
    static QString stSTF(QString &rsName, qint16 rnPart);
    static QString AddBrackets(const QString &rObjName);
    static QString StripConnect(const QString &rsTblName);
    static QString StripBrackets(const QString &rsObjName);
    static QString StripOwner(QString &rsTblName);
    static QString StripFileName(const QString &rsFileName);

    // ---- table queries --------------------------------------------------------------------------
    bool ExisteEnTabla(const QString &Tabla, const QString &ValorBuscado,
                       const QString &Campo = QStringLiteral("Codigo"), Recordset *Lrcs = nullptr,
                       const QVariant &Tipodato = 8, const QString &Condicion = {}, bool SoloLectura = true);
    bool ExisteEnTablaST(const QString &Tabla, const QString &ValorBuscado,
                         const QString &Campo = QStringLiteral("Codigo"), Recordset *Lrcs = nullptr,
                         const QVariant &Tipodato = 8, const QString &Condicion = {},
                         bool SoloLectura = false);
    QVariant DatosTabla(const QString &Tabla, const QString &ValorBuscado, const QString &CampoDevuelto,
                        const QString &Campo = QStringLiteral("Codigo"), const QVariant &Tipodato = 8,
                        const QString &Condicion = {}, bool UsaTrim = true, bool IgnoraError = false);
    // Condicion, when given, may be extended (see the V_MA_ARTICULOS rule).
    QVariant BuscaMaximo(const QString &QueTabla, const QString &QueCampo, const QVariant &Tipo = {},
                         QString *Condicion = nullptr);
    QVariant BuscaMaximo(const QString &QueTabla, const QString &QueCampo, const QVariant &Tipo,
                         const QString &Condicion);
    QVariant BuscaMinimo(const QString &QueTabla, const QString &QueCampo, const QVariant &Tipo = {},
                         const std::optional<QString> &Condicion = std::nullopt);
    QVariant BuscaUltimoCodigo(const QString &QueTabla, const QString &QueCampo, const QVariant &Tipo = 8,
                               const QString &Condicion = {});
    // Kept for the callers that still call them; they do nothing.
    void QConsulta(const QString &TB, const QVariant &Rsp, const QString &Cl1, const QString &Cl2,
                   const QString &CmpDisplay = QStringLiteral("Codigo"), const QVariant &SQLWHERE = {});
    void QGridConsulta(const QString &Sentencia, const QString &CampoDevuelto1, const QString &gCnnString,
                       const QVariant &CampoDevuelto2 = {}, const QVariant &CampoDevuelto3 = {});

    // ---- Oracle dialect and synonyms --------------------------------------------------------------
    QString ORACLE_Dicc(const QString &Valor) const;
    QString SS_TSinonimos(const QString &SQL) const;

    // ---- schema ---------------------------------------------------------------------------------
    bool ExisteTablaDB(const QString &Tabla);
    bool ExisteCampoDB(const QString &Tabla, const QString &Campo);
    void AddField(const QString &Tabla, const QString &Campo, const QString &Tipo, bool PermiteNulos,
                  const std::optional<QString> &ValorDefault = std::nullopt);
    bool VerCampoDB(const QString &Tabla, const QString &Campo, bool Agregar = true, const QString &Tipo = {},
                    bool PermiteNulos = false, const std::optional<QString> &ValorDefault = std::nullopt);

    // ---- error treatment ------------------------------------------------------------------------
    // The database error dialog and its log line; returns the answer (0 when nothing was shown).
    qint16 TratamientoErrores(const Failure &CodErr, std::optional<qint32> Botones = std::nullopt,
                              const QString &Rutina = {});
    QString ArchivoErrores() const { return gLogErr; }
    void setArchivoErrores(const QVariant &value) { gLogErr = value.toString(); }
    // The log file TratamientoErrores writes to.
    QString errorLogPath() const;

    // ---- recordsets and statements --------------------------------------------------------------
    // SentenciaSQL is left holding the statement after the synonym rewriting.
    void AbrirRecordset(QString &SentenciaSQL, Recordset &Lrcs, Connection *Conexionactiva = nullptr,
                        qint32 CursorType = 0, qint32 LockType = 1, qint32 Options = -1,
                        bool ConvOracle = true);
    void AbrirRecordset(const QString &SentenciaSQL, Recordset &Lrcs, Connection *Conexionactiva = nullptr,
                        qint32 CursorType = 0, qint32 LockType = 1, qint32 Options = -1,
                        bool ConvOracle = true);
    void CierraRecordset(Recordset &LrcsTemp);
    // Runs a statement; SentenciaSQL is left holding the rewritten text. Failures are handled here
    // (lost-connection recovery, otherwise silently); the result says whether the statement ran,
    // and the connection's error list tells why it did not.
    bool EjecutaConsultaSQL(QString &SentenciaSQL, qint64 *RecordsAffected = nullptr,
                            Recordset *Lrcs = nullptr);
    bool EjecutaConsultaSQL(const QString &SentenciaSQL, qint64 *RecordsAffected = nullptr,
                            Recordset *Lrcs = nullptr);
    // As EjecutaConsultaSQL, without reconnection; shows unexpected failures to the operator.
    bool EjecutaConsultaRSQL(QString &SentenciaSQL, qint64 *RecordsAffected = nullptr,
                             Recordset *Lrcs = nullptr);
    bool EjecutaConsultaRSQL(const QString &SentenciaSQL, qint64 *RecordsAffected = nullptr,
                             Recordset *Lrcs = nullptr);

    // ---- lost-connection recovery -----------------------------------------------------------------
    enum class RecoveryForm { A, B };
    enum class RecoveryResult { Repeat, Fallback };
    // Reconnects after a dropped connection; Repeat when the failed step should run again.
    // The counter belongs to the failing call. Ends the process when the operator answers No.
    RecoveryResult RecuperaConexion(int &counter, RecoveryForm form);
    // The question asked while the connection cannot be recovered.
    QString lostConnectionText() const;
    // The question asked when OpenServerADODB fails with diagnostics.
    QString connectionErrorText(const ProviderError &e) const;

private:
    // The script runner of Oracle connections; SentenciaSQL is consumed as its statements run.
    QString EjecutaLoteSQL(QString &SentenciaSQL, qint64 &RecordsAffected);
    static QString FiltraSentencia(QString &Sentencia);
    void BuscarBase(bool &cancelled);
    void openRecordsetStep(QString &SentenciaSQL, Recordset &Lrcs, Connection *Conexionactiva,
                           qint32 CursorType, qint32 LockType, qint32 Options, bool ConvOracle);
    bool existsQuery(const QString &statement, Recordset *Lrcs, bool SoloLectura, bool applyRewrites);
    QVariant aggregateQuery(const QString &statement, const QString &column);
    static QString markerAndSynonymText(const QString &text, const DB_Dll &db);
    bool executeStatement(QString &SentenciaSQL, qint64 *RecordsAffected, Recordset *Lrcs, bool withRecovery);
    [[noreturn]] void terminateProcess();

    Operator &m_operator;
    ProviderFactory m_factory;
    std::unique_ptr<Connection> m_cnn;
    std::unique_ptr<TkFileDialog> m_cmdDlg;
    ConnectionParametersRequest *m_parametersRequest = nullptr;
    ProcessTerminator m_terminator;
    QString m_programFolder;
    QString m_executableName;
    bool m_confidencialidad = false;
};

// The row-limit and length rewrites of the start-up sequence, on an Oracle connection of `db`.
QString TraduceTopOracle(const QString &SQL, const DB_Dll &db);
