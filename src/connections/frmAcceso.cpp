// The login window: its controls, the connection list and the events of the window.
#include "frmAcceso.h"

#include "BasesReader.h"
#include "BasesWriter.h"
#include "DbRegistrationStore.h"
#include "ErrorReport.h"
#include "Session.h"
#include "ShellHelpers.h"
#include "StepRunner.h"
#include "TextFile.h"
#include "TkFunctions.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The connection list's name, looked up case-insensitively in the program folder.
const QString BasesFileName = QStringLiteral("BASES.TXT");

// Throws Failure 75 when the file cannot be opened, so the caller's step runner or catch block
// handles it.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(75, QStringLiteral("Path/File access error"), QStringLiteral("frmAcceso"));
    return f.readAll();
}
} // namespace

// The window owns a DbRegistrationStore on the session, and m_registration points at it. Controls
// are built before events are connected, and events before Form_Load, because filling the list
// selects its first row and that selection fills the boxes through currentRowChanged.
frmAcceso::frmAcceso(Session &session, ProcessTerminator terminator, QWidget *parent)
    : QDialog(parent), m_session(session), m_terminator(std::move(terminator)),
      m_ownRegistration(std::make_unique<DbRegistrationStore>(session)),
      m_registration(m_ownRegistration.get())
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    buildControls();
    connectEvents();
    Form_Load();
}

frmAcceso::~frmAcceso() = default;

void frmAcceso::buildControls()
{
    auto lineEdit = [this](const char *name, const QString &tip) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(tip);
        return box;
    };
    auto boldButton = [this](const char *name, const QString &caption, bool bold) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        // With auto-default off, no button becomes the dialog's default just by taking focus.
        button->setAutoDefault(false);
        QFont f = button->font();
        f.setBold(bold);
        button->setFont(f);
        return button;
    };

    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    TxtServidor = lineEdit("TxtServidor", QStringLiteral("ingrese el nombre del servidor e instancia"));
    TxtDbName = lineEdit("TxtDbName", QStringLiteral("ingrese el nombre de la base de datos"));
    TxtUserId = lineEdit("TxtUserId", QStringLiteral("Ingrese el nombre de usuario"));
    TxtUserPassword = lineEdit("TxtUserPassword", QStringLiteral("Ingrese la contraseña"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtPuerto = lineEdit("TxtPuerto", QStringLiteral("Ingrese el Puerto "));
    // This default port stays until a registered server with ":port" replaces it.
    TxtPuerto->setText(QStringLiteral("1433"));
    CboPlataformaDB = new QComboBox(this);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    // Index 0 is SQL Server and 1 is ORACLE; FrmAccesoRequest hands this index back as the
    // platform.
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    bcAceptar = boldButton("bcAceptar", QStringLiteral("Aceptar"), true);
    bcCancelar = boldButton("bcCancelar", QStringLiteral("Cancelar"), true);
    CmdRegistrar = boldButton("CmdRegistrar", QStringLiteral("Registrar"), false);
    CmdLineaComando = boldButton("CmdLineaComando", QStringLiteral("Crear Acceso Directo"), false);

    auto *labelList = new QLabel(QStringLiteral("Conexiones registradas"), this);
    labelList->setObjectName(QStringLiteral("Label1_0"));
    auto *labelData = new QLabel(QStringLiteral("Complete los datos de conexion"), this);
    labelData->setObjectName(QStringLiteral("Label1_1"));

    framAcceso = new QGroupBox(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    auto *form = new QFormLayout(framAcceso);
    form->addRow(QStringLiteral("Servidor:"), TxtServidor);
    form->addRow(QStringLiteral("Base de Datos:"), TxtDbName);
    form->addRow(QStringLiteral("Usuario:"), TxtUserId);
    form->addRow(QStringLiteral("Contraseña:"), TxtUserPassword);
    form->addRow(QStringLiteral("Puerto:"), TxtPuerto);
    form->addRow(QStringLiteral("Plataforma:"), CboPlataformaDB);

    auto *left = new QVBoxLayout;
    left->addWidget(labelList);
    left->addWidget(lstBases, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(labelData);
    right->addWidget(framAcceso);
    auto *registry = new QHBoxLayout;
    registry->addWidget(CmdRegistrar);
    registry->addWidget(CmdLineaComando);
    right->addLayout(registry);
    right->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bcAceptar);
    buttons->addWidget(bcCancelar);

    auto *grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    resize(620, 320);
}

void frmAcceso::connectEvents()
{
    // A click and a row change both reload the boxes from the selected connection.
    connect(lstBases, &QListWidget::itemClicked, this, [this] { AsignarDatosBase(); });
    // Moving the selection with the keyboard or from code counts as a click, as in the suite's lists.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) // emptying the list selects nothing
            AsignarDatosBase();
    });
    // The boxes are filled before accepting, so the accepted values come from the row that was
    // double-clicked.
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] {
        AsignarDatosBase();
        bcAceptar_Click();
    });
    // Key presses on the list and focus on the user box are handled in eventFilter.
    lstBases->installEventFilter(this);
    TxtUserId->installEventFilter(this);
    for (QLineEdit *box : {TxtDbName, TxtServidor, TxtUserPassword})
        connect(box, &QLineEdit::textChanged, this, [this, box] { MensajeInicial(box); });
    connect(bcAceptar, &QPushButton::clicked, this, [this] { bcAceptar_Click(); });
    connect(bcCancelar, &QPushButton::clicked, this, [this] { bcCancelar_Click(); });
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] { CmdRegistrar_Click(); });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { CmdLineaComando_Click(); });
}

bool frmAcceso::eventFilter(QObject *watched, QEvent *event)
{
    // Runs before the list handles the key, so it reloads the row that is still current; a key
    // that moves the row reloads again through currentRowChanged.
    if (watched == lstBases && event->type() == QEvent::KeyPress)
        AsignarDatosBase();
    else if (watched == TxtUserId && event->type() == QEvent::FocusIn)
        MensajeInicial(TxtUserId);
    // The event always goes on, so the list and the box still receive it.
    return QDialog::eventFilter(watched, event);
}

void frmAcceso::Form_Load()
{
    // Centres the window on the free area of its screen.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    llenarlist();
    // Sets each placeholder and empties any box that holds only blanks.
    for (QLineEdit *box : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor})
        MensajeInicial(box);
}

QString frmAcceso::basesPath() const
{
    // The program folder gets a trailing separator before the file is searched for.
    return TextFile::findCaseInsensitive(TkFunctions::EnsureTrailingSeparator(m_session.programFolder()),
                                         BasesFileName);
}

void frmAcceso::llenarlist()
{
    // A failure in a step goes to the operator through AvisoOperador, and the answer is passed to
    // Policies::byAnswer.
    StepRunner steps(Policies::byAnswer([this](const Failure &f) {
        return int(AvisoOperador(m_session, f, std::nullopt, QStringLiteral("FormLoad")));
    }));
    bool readable = false;
    QList<ConexionRegistrada> list;
    // The path is kept in m_basesPath for DatosBase and GrabarConexion.
    steps.run([&] { m_basesPath = basesPath(); });
    steps.run([&] { readable = ExisteArchivo(m_basesPath); });
    // When the file is not found, the list is left empty with no selection.
    if (!readable) {
        lstBases->clear();
        return;
    }
    steps.run([&] { lstBases->clear(); });
    steps.run([&] { list = BasesReader::parse(readBytes(m_basesPath)); });
    steps.run([&] {
        // Connections with a blank name are not listed.
        for (const ConexionRegistrada &c : std::as_const(list))
            if (!c.Nombre.trimmed().isEmpty())
                lstBases->addItem(c.Nombre);
    });
    steps.run([&] {
        // Selecting row 0 fills the boxes through currentRowChanged.
        if (lstBases->count() > 0)
            lstBases->setCurrentRow(0);
    });
}

void frmAcceso::DatosBase(const QString &Nombre)
{
    // Searches the folder again when llenarlist has not stored a path.
    const QString path = m_basesPath.isEmpty() ? basesPath() : m_basesPath;
    try {
        if (!ExisteArchivo(path))
            return;
        BasesReader reader(readBytes(path));
        // The file is read again at each lookup, and the first connection whose trimmed name
        // matches is used.
        const QString wanted = Nombre.trimmed();
        while (!reader.atEnd()) {
            const ConexionRegistrada c = reader.next();
            if (c.Nombre.trimmed() == wanted) {
                m_seleccion.Nombre = c.Nombre;
                m_seleccion.Servidor = c.Servidor;
                m_seleccion.Dbname = c.Dbname;
                m_seleccion.Usuario = c.Usuario;
                // Only the password is decoded here; AsignarDatosBase clears the password box, so
                // it is never shown.
                m_seleccion.Password = TkFunctions::DecodeText(c.Password);
                return;
            }
        }
    } catch (const Failure &f) {
        // After a shown failure, or a name that is not found, m_seleccion keeps its earlier
        // values.
        m_session.tkFunctions().ShowErrorDialog(f);
    }
}

void frmAcceso::AsignarDatosBase()
{
    const QListWidgetItem *item = lstBases->currentItem();
    // With no current item the name is empty, which matches only a connection whose name is blank.
    DatosBase(item ? item->text().trimmed() : QString());
    QString &server = m_seleccion.Servidor;
    // Example: "srv1:1500" gives Puerto "1500" and server "SRV1", written back into m_seleccion;
    // without a colon the server stays as stored and Puerto keeps its last value.
    const qsizetype colon = server.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        Puerto = server.mid(colon + 1);
        server = server.left(colon).toUpper().trimmed();
    }
    TxtServidor->setText(server);
    // The user and password boxes are emptied on every selection, so the stored user and password
    // are never filled in.
    TxtUserId->setText(QString());
    TxtUserPassword->setText(QString());
    TxtDbName->setText(m_seleccion.Dbname);
    TxtPuerto->setText(Puerto.toString());
}

// Only the user, database and server boxes have hints; the password box gets an empty placeholder.
QString frmAcceso::hintOf(const QLineEdit *box) const
{
    if (box == TxtUserId)
        return QStringLiteral("Ingrese el usuario");
    if (box == TxtDbName)
        return QStringLiteral("ingrese el nombre de la base de datos");
    if (box == TxtServidor)
        return QStringLiteral("ingrese el nombre del servidor e instancia");
    return {};
}

void frmAcceso::MensajeInicial(QLineEdit *ObjTxt)
{
    // The hint is the box's placeholder: shown while the box is empty and never taken as its
    // value, so typing into the box never mixes with it and accepting never hands it over.
    if (m_inHint || !ObjTxt)
        return;
    const QString hint = hintOf(ObjTxt);
    ObjTxt->setPlaceholderText(hint);
    const QString text = ObjTxt->text();
    // Example: "   " is cleared, "" is left alone, and a box that holds exactly its hint text is
    // cleared as well.
    if ((text.trimmed().isEmpty() || text == hint) && !text.isEmpty()) {
        // clear() emits textChanged, which calls this method again; m_inHint stops that nested
        // call.
        m_inHint = true;
        ObjTxt->clear();
        m_inHint = false;
    }
}

bool frmAcceso::GrabarConexion(const QString &Nombre, const QString &Dbname, const QString &Usuario,
                               const QString &Password, const QString &Servidor, bool EsOracle)
{
    ConexionRegistrada c;
    c.Nombre = Nombre.trimmed();
    c.Dbname = Dbname.trimmed();
    c.Usuario = Usuario.trimmed();
    // The password is stored encoded, and it is trimmed after encoding.
    c.Password = TkFunctions::EncodeText(Password).trimmed();
    c.Servidor = (EsOracle ? QStringLiteral("#") + Servidor : Servidor).trimmed();
    const QString path = m_basesPath.isEmpty() ? basesPath() : m_basesPath;
    // Returns false without writing when a value fails BasesWriter::canWrite or when the file
    // cannot be written.
    return BasesWriter::append(path, c);
}

void frmAcceso::bcAceptar_Click()
{
    Aceptar = true;
    done(QDialog::Accepted);
}

void frmAcceso::bcCancelar_Click()
{
    Aceptar = false;
    // The window is closed before the terminator runs.
    done(QDialog::Rejected);
    m_terminator();
    // A terminator that returns must not let the program go on as if connected.
    throw ApplicationTerminated{};
}

QString frmAcceso::connectionKey(const QString &dbName, const QString &servidor)
{
    // Example: ("ventas ", " srv1:1433") gives "VENTAS / SRV1"; with no colon, indexOf returns -1
    // and left(-1) keeps the whole server.
    const QString server = servidor.trimmed();
    return dbName.trimmed().toUpper() + QStringLiteral(" / ") +
           server.left(server.indexOf(QLatin1Char(':'))).toUpper().trimmed();
}
