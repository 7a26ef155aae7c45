/*
 * Runs the PIN key dialog, which has two four-character PIN fields, a generate button, an exit
 * button and an animated status control. Construction builds the widgets and then reads the
 * logged-in user's ID once through the UserIdStore. Generating checks that both PINs are filled,
 * shows a working message and computes the key at once through PinKey::ArmarClave. It then waits
 * through the replaceable pause and shows the key only if the PINs are unchanged. Any edit to a
 * PIN field removes a key already on screen, except while m_generando is set. Key presses in the
 * fields pass through eventFilter to TkFieldNav.
 */
#include "frmMa_Quentis.h"

#include "DbUserIdStore.h"
#include "FSS_Status.h"
#include "Operator.h"
#include "PinKey.h"
#include "ShellHelpers.h"
#include "TkFieldNav.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fields accept at most four characters, the same width that FormatoPin pads numbers to.
constexpr int LargoPin = 4;
// Only for the animation; the supervisor should not be kept waiting for the key. Esperar counts
// whole clock seconds, so 2 gives between one and two seconds: at least one beat of the control.
constexpr qint16 PausaSegundos = 2;
// The status control's animation while it works.
constexpr qint16 OpcionAnimacion = 5;

} // namespace

// The caller's store is held by reference, so it must outlive the window.
frmMa_Quentis::frmMa_Quentis(UserIdStore &users, const QString &usuarioLogeado, Operator &op, QWidget *parent)
    : QDialog(parent), m_users(users), m_operator(op), m_usuarioLogeado(usuarioLogeado),
      m_pausa([] { Esperar(PausaSegundos); })
{
    buildUi();
    Form_Load();
}

// m_ownStore is declared before m_users, so it is built first and *m_ownStore already exists when
// m_users is bound to it.
frmMa_Quentis::frmMa_Quentis(DB_Dll &db, const QString &usuarioLogeado, Operator &op, QWidget *parent)
    : QDialog(parent), m_ownStore(std::make_unique<DbUserIdStore>(db)), m_users(*m_ownStore), m_operator(op),
      m_usuarioLogeado(usuarioLogeado), m_pausa([] { Esperar(PausaSegundos); })
{
    buildUi();
    Form_Load();
}

frmMa_Quentis::~frmMa_Quentis() = default;

// The window lives on the stack and is destroyed when exec returns. The result is exec's, and
// SALIR gives Rejected.
int frmMa_Quentis::Mostrar(DB_Dll &db, const QString &usuarioLogeado, Operator &op, QWidget *parent)
{
    frmMa_Quentis window(db, usuarioLogeado, op, parent);
    return window.exec();
}

void frmMa_Quentis::buildUi()
{
    setObjectName(QStringLiteral("frmMa_Quentis"));
    setWindowTitle(QStringLiteral("Generador de Claves - PIN"));
    setModal(true);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);

    Label1 = new QLabel(QStringLiteral("Ingresar PIN otorgado por el sistema:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));

    // These data field names are stored as a property on each field; fieldText finds a field by
    // this property through TkFieldNav, not by the widget's position.
    const QStringList dataFields{QStringLiteral("PIN1"), QStringLiteral("PIN2")};
    for (int i = 0; i < dataFields.size(); ++i) {
        auto *field = new QLineEdit(Frame1);
        field->setObjectName(QStringLiteral("TxtFields_%1").arg(i));
        field->setProperty(TkFieldNav::DataFieldProperty, dataFields[i]);
        field->setMaxLength(LargoPin);
        field->setAlignment(Qt::AlignCenter);
        // The width fits five zeros plus 16 pixels of margin, a little more than the four
        // characters allowed.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        field->installEventFilter(this);
        // A key on screen belongs to the PINs it was made from: any change takes it away.
        connect(field, &QLineEdit::textChanged, this, &frmMa_Quentis::borrarClave);
        TxtFields.append(field);
    }
    auto *guion = new QLabel(QStringLiteral("-"), Frame1);
    guion->setObjectName(QStringLiteral("Label1_Guion"));

    auto *pins = new QHBoxLayout;
    pins->addStretch();
    pins->addWidget(TxtFields[0]);
    pins->addWidget(guion);
    pins->addWidget(TxtFields[1]);
    pins->addStretch();
    auto *frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(Label1);
    frameLayout->addLayout(pins);

    // The only generate button has index 0, which becomes the "00" that starts every key.
    auto *generar = new QPushButton(QStringLiteral("GENERAR CLAVE"), this);
    generar->setObjectName(QStringLiteral("cmdFields_0"));
    cmdFields.append(generar);
    CmdSalir = new QPushButton(QStringLiteral("SALIR"), this);
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));

    FSS_Status1 = new FSS_Status(this);
    FSS_Status1->setObjectName(QStringLiteral("FSS_Status1"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(generar);
    buttons->addStretch();
    buttons->addWidget(CmdSalir);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(FSS_Status1, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);

    for (int i = 0; i < cmdFields.size(); ++i)
        connect(cmdFields[i], &QPushButton::clicked, this, [this, i] { cmdFields_Click(i); });
    connect(CmdSalir, &QPushButton::clicked, this, &frmMa_Quentis::CmdSalir_Click);

    setTabOrder(TxtFields[0], TxtFields[1]);
    setTabOrder(TxtFields[1], generar);
    setTabOrder(generar, CmdSalir);
    TxtFields[0]->setFocus();
}

void frmMa_Quentis::Form_Load()
{
    // The status control starts stopped. The user ID is read once per window, and a user that is
    // not found leaves it empty, which still goes into the key.
    FSS_Status1->setOpcion(OpcionAnimacion);
    FSS_Status1->Inicializar();
    FSS_Status1->setGStop(true);
    m_userId = m_users.userId(m_usuarioLogeado);
}

QString frmMa_Quentis::fieldText(const QString &dataField) const
{
    const int i = TkFieldNav::FindFieldIndex(dataField, TxtFields);
    // A data field that is not found reads as empty text.
    return i < 0 ? QString() : TxtFields[i]->text();
}

QString frmMa_Quentis::ArmarClave(int index) const
{
    // PinKey::ArmarClave with index 0, user ID "17" and PINs "1234" and "5678" (seed "2061") makes
    // the parts 3617 and 1233, giving "0017-3617-1233".
    return PinKey::ArmarClave(index, m_userId, fieldText(QStringLiteral("pin1")),
                              fieldText(QStringLiteral("Pin2")));
}

void frmMa_Quentis::mostrarEstado(bool stop, const QString &mensaje)
{
    // stop false makes the control animate while working; stop true freezes it on the message.
    FSS_Status1->setGStop(stop);
    FSS_Status1->setMensaje(mensaje);
    // The control shows its message on its next beat; beat now so the text does not lag a second.
    FSS_Status1->Timer1_Timer();
}

void frmMa_Quentis::cmdFields_Click(int index)
{
    // The pause keeps the window responsive; a second press meanwhile would start over inside it.
    if (m_generando)
        return;
    // Only blank or all-space PINs are refused here; other text, even if not a number, goes
    // through FormatoPin unchanged.
    if (fieldText(QStringLiteral("PIN1")).trimmed().isEmpty() ||
        fieldText(QStringLiteral("PIN2")).trimmed().isEmpty()) {
        borrarClave();
        m_operator.messageBox(QStringLiteral("El PIN ingresado es incorrecto."),
                              MsgBox::OkOnly | MsgBox::Information, QStringLiteral("Aviso al Usuario"));
        return;
    }

    // The flag is set before anything else so that textChanged cannot clear the working message
    // and a second press returns at once.
    m_generando = true;
    mostrarEstado(false, QStringLiteral("Generando Clave ..."));
    // The key and a snapshot of both PINs are taken before the pause; the snapshot is compared
    // afterwards to catch edits made during it.
    const QString resultado = ArmarClave(index);
    const QString pines =
        fieldText(QStringLiteral("PIN1")) + QLatin1Char('-') + fieldText(QStringLiteral("PIN2"));

    // The pause lets events run, so the window may be deleted inside it; QPointer tells, and then
    // no member is touched.
    QPointer<frmMa_Quentis> self(this);
    if (m_pausa)
        m_pausa();
    if (!self)
        return;

    // The flag is cleared before the check so that borrarClave can remove the "Generando Clave
    // ..." message.
    m_generando = false;
    // PINs changed during the pause: the key made from the old ones is not shown.
    if (pines != fieldText(QStringLiteral("PIN1")) + QLatin1Char('-') + fieldText(QStringLiteral("PIN2"))) {
        borrarClave();
        return;
    }
    mostrarEstado(true, QStringLiteral("Clave: ") + resultado);
}

void frmMa_Quentis::borrarClave()
{
    if (m_generando)
        return;
    // When nothing is shown, nothing is done, so typing into an empty status does not beat the
    // control on every keystroke.
    if (FSS_Status1->Mensaje().isEmpty())
        return;
    mostrarEstado(true, QString());
}

void frmMa_Quentis::TxtFields_KeyDown(int index, int &key)
{
    // TkFieldNav may set key to 0 to consume it; eventFilter then swallows the event.
    TkFieldNav::MoveFocusByKey(key, TxtFields[index]);
}

void frmMa_Quentis::TxtFields_KeyPress(int index, QChar &ch)
{
    // A character set to null is dropped by eventFilter.
    TkFieldNav::FilterKeyPress(TxtFields[index], ch);
}

void frmMa_Quentis::CmdSalir_Click()
{
    reject();
}

bool frmMa_Quentis::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the two PIN fields are handled here; every other object and event goes
    // to QDialog.
    const int index = int(TxtFields.indexOf(qobject_cast<QLineEdit *>(watched)));
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);

    auto *keyEvent = static_cast<QKeyEvent *>(event);
    int key = keyEvent->key();
    // Navigation runs first, on the key code; the character filter then sees only keys that
    // navigation did not consume.
    TxtFields_KeyDown(index, key);
    // A consumed key never reaches the dialog either, so Enter cannot fire its default button.
    if (key == 0)
        return true;

    if (!keyEvent->text().isEmpty()) {
        QChar ch = keyEvent->text().at(0);
        TxtFields_KeyPress(index, ch);
        if (ch.isNull())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
