/*
 * Runs the phone pairing dialog, which has three parts: a one-time code shown as a QR code and a
 * link built from the service's address, a countdown for that code, and the list of paired devices
 * with a way to revoke them. The constructor builds and wires the widgets, then either makes the
 * first code or explains that no service is running, and then lists the devices. newCode resets
 * the countdown and starts the one-second clock. tick counts down, reloads the device list every
 * five seconds and once more on expiry. revoke asks through the Operator, calls the registry and
 * reloads the list.
 */
#include "PairingWindow.h"

#include "DeviceRegistry.h"
#include "Operator.h"
#include "PairingCodes.h"
#include "QrImage.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Labels are mouse-selectable, so the link, the code and the fingerprint can be copied; word wrap
// keeps a long link inside the column.
QLabel *label(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);
    return l;
}

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A date that is not valid gives an empty cell, not text, so a device without a valid ultimoUso
// shows nothing under "Último Uso".
QString when(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

} // namespace

PairingWindow::PairingWindow(PairingCodes &codes, DeviceRegistry &devices,
                             std::optional<ServiceAnnouncement> service, const QString &usuario, Operator &op,
                             QWidget *parent)
    : QDialog(parent), m_codes(codes), m_devices(devices), m_service(std::move(service)), m_usuario(usuario),
      m_operator(op)
{
    setObjectName(QStringLiteral("frmEmparejar"));
    setWindowTitle(QStringLiteral("Emparejar Teléfono"));
    LblQr = label("LblQr", this);
    LblQr->setAlignment(Qt::AlignCenter);
    LblEnlace = label("LblEnlace", this);
    LblCodigo = label("LblCodigo", this);
    LblVence = label("LblVence", this);
    LblHuella = label("LblHuella", this);
    CmdNuevoCodigo = button("CmdNuevoCodigo", QStringLiteral("Nuevo Código"), this);
    LvwDispositivos = new QTreeView(this);
    LvwDispositivos->setObjectName(QStringLiteral("LvwDispositivos"));
    LvwDispositivos->setRootIsDecorated(false);
    LvwDispositivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvwDispositivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Five columns. The first column's item also carries the device id in its default data role
    // (Qt::UserRole + 1) and the revoked flag in Qt::UserRole + 2; loadDevices and revoke read
    // them back from there.
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Dispositivo"), QStringLiteral("Usuario"),
                                        QStringLiteral("Emparejado"), QStringLiteral("Último Uso"),
                                        QStringLiteral("Estado")});
    LvwDispositivos->setModel(m_model);
    CmdRevocar = button("CmdRevocar", QStringLiteral("&Revocar"), this);
    auto *cerrar = button("CmdCerrar", QStringLiteral("Cerrar"), this);

    auto *grid = new QGridLayout;
    // The QR code spans rows 0 to 4 of column 0, beside the instructions, link, code, expiry and
    // fingerprint in column 1.
    grid->addWidget(LblQr, 0, 0, 5, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("Escanee el código con la cámara del teléfono, o abra el enlace y escriba "
                                  "el código. Vale una sola vez, por dos minutos."),
                   this),
        0, 1);
    grid->addWidget(LblEnlace, 1, 1);
    grid->addWidget(LblCodigo, 2, 1);
    grid->addWidget(LblVence, 3, 1);
    grid->addWidget(LblHuella, 4, 1);
    grid->addWidget(CmdNuevoCodigo, 5, 1, Qt::AlignLeft);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(new QLabel(QStringLiteral("Dispositivos emparejados"), this));
    main->addWidget(LvwDispositivos, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CmdRevocar);
    bottom->addStretch();
    bottom->addWidget(cerrar);
    main->addLayout(bottom);
    resize(720, 560);

    connect(CmdNuevoCodigo, &QPushButton::clicked, this, &PairingWindow::newCode);
    connect(CmdRevocar, &QPushButton::clicked, this, &PairingWindow::revoke);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    // The clock only runs while a code is counting down; newCode starts it, and tick or a failed
    // newCode stops it.
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &PairingWindow::tick);

    // newCode reads m_service without a check, so it must only run when a service is present;
    // without one the "Nuevo Código" button is disabled.
    if (m_service) {
        newCode();
    } else {
        LblEnlace->setText(
            QStringLiteral("El servicio para telefonos (kvmovil) no se inicio sobre esta base de datos: "
                           "no hay direccion a la que enviar el telefono."));
        CmdNuevoCodigo->setEnabled(false);
    }
    loadDevices();
}

void PairingWindow::Mostrar()
{
    exec();
}

void PairingWindow::newCode()
{
    // An empty code means the database could not store one. The QR code is cleared and the clock
    // stopped so no countdown runs for a code that does not exist.
    m_code = m_codes.create(m_usuario);
    if (m_code.isEmpty()) {
        LblQr->clear();
        LblCodigo->setText(QStringLiteral("No se pudo crear el código en la base de datos."));
        m_clock.stop();
        return;
    }
    // After "#" the code stays in the phone: browsers never send that part to any server.
    const QString link = m_service->direccion + QStringLiteral("/emparejar#codigo=") + m_code;
    // qrImage gives a null image when the link does not fit a QR code, which leaves the label
    // without a picture.
    LblQr->setPixmap(QPixmap::fromImage(qrImage(link)));
    LblEnlace->setText(link);
    LblCodigo->setText(QStringLiteral("Código: ") + m_code);
    // An empty fingerprint means the service speaks plain HTTP, and the label warns about that
    // instead.
    LblHuella->setText(m_service->huella.isEmpty()
                           ? QStringLiteral("Sin cifrado (HTTP): no lo use fuera de una prueba.")
                           : QStringLiteral("Huella del certificado (SHA-256): ") + m_service->huella);
    // The counter is reset and tick is called at once, so the expiry label shows the full time now
    // instead of one second later.
    m_secondsLeft = PairingCodes::ValidSeconds;
    tick();
    m_clock.start();
}

void PairingWindow::tick()
{
    // On expiry only the QR code is cleared; m_code still holds the old code, so code() keeps
    // returning it.
    if (m_secondsLeft <= 0) {
        m_clock.stop();
        LblQr->clear();
        LblVence->setText(QStringLiteral("El código venció. Pida uno nuevo."));
        loadDevices();
        return;
    }
    // Minutes and zero-padded seconds. For example, 125 seconds left gives 125 / 60 = 2 and 125 %
    // 60 = 5, shown as "Vence en 2:05".
    LblVence->setText(QStringLiteral("Vence en %1:%2")
                          .arg(m_secondsLeft / 60)
                          .arg(m_secondsLeft % 60, 2, 10, QLatin1Char('0')));
    // A phone that paired shows up while the window is open.
    if (m_secondsLeft % 5 == 0)
        loadDevices();
    // The decrement comes after the display. A countdown from N shows N down to 1, and the tick
    // after the one that showed 1 expires the code, about N seconds after it was made.
    --m_secondsLeft;
}

void PairingWindow::loadDevices()
{
    // The selected device's id is saved before the rows are cleared; data() without a role reads
    // Qt::UserRole + 1, where setData(d.id) stored it.
    const QString selected = LvwDispositivos->currentIndex().isValid()
                                 ? m_model->item(LvwDispositivos->currentIndex().row())->data().toString()
                                 : QString();
    m_model->removeRows(0, m_model->rowCount());
    for (const Device &d : m_devices.list()) {
        QList<QStandardItem *> row{
            new QStandardItem(d.nombre), new QStandardItem(d.usuario), new QStandardItem(when(d.creado)),
            new QStandardItem(when(d.ultimoUso)),
            new QStandardItem(d.revocado ? QStringLiteral("Revocado") : QStringLiteral("Activo"))};
        row.first()->setData(d.id);
        row.first()->setData(d.revocado, Qt::UserRole + 2);
        m_model->appendRow(row);
        // The same device is selected again by id, so the reload every five seconds does not drop
        // the selection the supervisor is about to revoke.
        if (d.id == selected)
            LvwDispositivos->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
    }
    LvwDispositivos->header()->resizeSections(QHeaderView::ResizeToContents);
}

void PairingWindow::revoke()
{
    const QModelIndex current = LvwDispositivos->currentIndex();
    // With no row selected, Revocar does nothing.
    if (!current.isValid())
        return;
    const QStandardItem *item = m_model->item(current.row());
    // A device already revoked is skipped without asking.
    if (item->data(Qt::UserRole + 2).toBool())
        return;
    const int answer =
        m_operator.messageBox(QStringLiteral("¿Revocar el dispositivo \"%1\"? No podrá ver ni responder "
                                             "solicitudes hasta emparejarlo de nuevo.")
                                  .arg(item->text()),
                              MsgBox::YesNo + MsgBox::Question, QCoreApplication::applicationName());
    // Only an explicit Yes goes ahead; any other answer, including a closed box, cancels.
    if (answer != MsgBox::Yes)
        return;
    // The list is reloaded whether revoking worked or not, so the state column shows what the
    // registry now holds.
    if (!m_devices.revoke(item->data().toString()))
        m_operator.messageBox(QStringLiteral("No se pudo revocar el dispositivo."), MsgBox::Exclamation,
                              QCoreApplication::applicationName());
    loadDevices();
}
