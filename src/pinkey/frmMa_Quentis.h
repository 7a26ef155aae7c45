#pragma once

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class DB_Dll;
class FSS_Status;
class Operator;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class UserIdStore;

// "Generador de Claves - PIN": the supervisor types the two PINs a sales station shows and reads
// back, in the status control, the key to dictate to the station.
//
// The window is created for each opening (see Mostrar) so every opening starts empty and reads
// the user ID again.
class frmMa_Quentis : public QDialog
{
    Q_OBJECT

public:
    // Reads the ID of usuarioLogeado through users (the window's load).
    frmMa_Quentis(UserIdStore &users, const QString &usuarioLogeado, Operator &op, QWidget *parent = nullptr);
    // The same over the users of TA_USUARIOS on db's connection.
    frmMa_Quentis(DB_Dll &db, const QString &usuarioLogeado, Operator &op, QWidget *parent = nullptr);
    ~frmMa_Quentis() override;

    // Opens a fresh window modally and releases it when it closes.
    static int Mostrar(DB_Dll &db, const QString &usuarioLogeado, Operator &op, QWidget *parent = nullptr);

    // The pause between "Generando Clave ..." and the key, which lets the status control animate.
    // By default one to two seconds with the windows still responding; tests replace it.
    void setPausa(std::function<void()> pausa) { m_pausa = std::move(pausa); }

    // The result text of the button `index`: the index as two digits, the user ID, "-", the key.
    QString ArmarClave(int index) const;
    const QString &userId() const { return m_userId; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void Form_Load();
    void cmdFields_Click(int index);
    void TxtFields_KeyDown(int index, int &key);
    void TxtFields_KeyPress(int index, QChar &ch);
    void CmdSalir_Click();
    QString fieldText(const QString &dataField) const;
    void mostrarEstado(bool stop, const QString &mensaje);
    // Takes the key off the screen.
    void borrarClave();

    // Set only when the window made its own store over the database object.
    std::unique_ptr<UserIdStore> m_ownStore;
    UserIdStore &m_users;
    Operator &m_operator;
    QString m_usuarioLogeado;
    QString m_userId;
    std::function<void()> m_pausa;
    bool m_generando = false;

    QFrame *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QList<QLineEdit *> TxtFields;
    QList<QPushButton *> cmdFields;
    QPushButton *CmdSalir = nullptr;
    FSS_Status *FSS_Status1 = nullptr;
};
