#pragma once

#include "ConexionRegistrada.h"
#include "DbSeams.h"

#include <QDialog>
#include <QVariant>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Failure;
class RegistrationStore;
class Session;

// The login window ("Control de Acceso"): lists the connections registered in "BASES.TXT", fills
// the parameter boxes from the selected one and hands the typed or chosen parameters back to the
// database object. It also registers a new connection and puts a shortcut on the desktop.
class frmAcceso : public QDialog
{
    Q_OBJECT
public:
    // `terminator` ends the program when the operator cancels (the real one never returns).
    frmAcceso(Session &session, ProcessTerminator terminator, QWidget *parent = nullptr);
    ~frmAcceso() override;

    // Where the registration's database work goes; by default the session's shared database
    // object. Tests put an in-memory one here.
    void setRegistrationStore(RegistrationStore &store) { m_registration = &store; }

    // True once the operator accepted the window.
    bool Aceptar = false;

    void llenarlist();
    void DatosBase(const QString &Nombre);
    void AsignarDatosBase();
    void MensajeInicial(QLineEdit *ObjTxt);
    bool ExisteBaseDeDatos(const QString &Servidor, const QString &Dbname, const QString &Usuario,
                           const QString &Password, const QString &Proveedor);
    bool EjecutarCmdRegDB(const QString &Archivo, QString &ErrDevuelto);
    // Appends one connection to "BASES.TXT"; false (nothing written) when it cannot be stored.
    bool GrabarConexion(const QString &Nombre, const QString &Dbname, const QString &Usuario,
                        const QString &Password, const QString &Servidor, bool EsOracle);

    // The events of the window's controls.
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();

    // The connection key of the typed database and server: "VENTAS / SRV1".
    static QString connectionKey(const QString &dbName, const QString &servidor);
    // The hint MensajeInicial puts into an empty box.
    QString hintOf(const QLineEdit *box) const;
    // The path of "BASES.TXT" in the program folder.
    QString basesPath() const;
    // The selected connection as DatosBase left it (the password decoded).
    const ConexionRegistrada &seleccion() const { return m_seleccion; }
    QVariant Puerto;

    QListWidget *lstBases = nullptr;
    QLineEdit *TxtServidor = nullptr;
    QLineEdit *TxtDbName = nullptr;
    QLineEdit *TxtUserId = nullptr;
    QLineEdit *TxtUserPassword = nullptr;
    QLineEdit *TxtPuerto = nullptr;
    QComboBox *CboPlataformaDB = nullptr;
    QPushButton *bcAceptar = nullptr;
    QPushButton *bcCancelar = nullptr;
    QPushButton *CmdRegistrar = nullptr;
    QPushButton *CmdLineaComando = nullptr;
    QGroupBox *framAcceso = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectEvents();
    void Form_Load();
    // The data-source tool of the suite, started without waiting; false when it is not installed.
    bool startDataSourceTool(const QString &servidor, const QString &dbName);
    void registrarMessage(const Failure &failure);

    Session &m_session;
    ProcessTerminator m_terminator;
    QString m_basesPath;
    ConexionRegistrada m_seleccion;
    bool m_inHint = false;
    std::unique_ptr<RegistrationStore> m_ownRegistration;
    RegistrationStore *m_registration = nullptr;
};
