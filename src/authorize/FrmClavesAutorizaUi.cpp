// The window's controls and their connections.
#include "FrmClavesAutoriza.h"

#include "NoticeBar.h"
#include "TkFieldNav.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

void FrmClavesAutoriza::buildUi()
{
    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *filters = new QGridLayout(frame1);

    const struct {
        const char *label;
        const char *labelName;
        const char *dataField;
        const char *tag;
        int maxLength;
    } fields[] = {{"Fecha Desde", "Label2", "FechaDesde", "FECHA", 10},
                  {"Hasta", "Label3", "FechaHasta", "FECHA", 10},
                  {"Usuario", "Label4", "Usuario", "TA_USUARIOS", 32767}};
    for (int i = 0; i < 3; ++i) {
        auto *edit = new QLineEdit(frame1);
        edit->setObjectName(QStringLiteral("TxtFields_%1").arg(i));
        edit->setProperty(TkFieldNav::DataFieldProperty, QLatin1String(fields[i].dataField));
        edit->setProperty(TkFieldNav::TagProperty, QLatin1String(fields[i].tag));
        edit->setMaxLength(fields[i].maxLength);
        edit->installEventFilter(this);
        auto *l = label(fields[i].labelName, QLatin1String(fields[i].label), frame1);
        l->setBuddy(edit);
        filters->addWidget(l, 0, i);
        filters->addWidget(edit, 1, i);
        TxtFields.append(edit);
    }
    TxtFields[2]->setMinimumWidth(fontMetrics().horizontalAdvance(QString(20, QLatin1Char('X'))));

    ChkPendiente = new QCheckBox(QStringLiteral("&Solo pendientes "), frame1);
    ChkPendiente->setObjectName(QStringLiteral("ChkPendiente"));
    ChkPendiente->setChecked(true);
    filters->addWidget(ChkPendiente, 1, 3);
    CmdConsultar = button("CmdConsultar", QStringLiteral("F5 Consultar"), frame1);
    CmdConsultar->installEventFilter(this);
    filters->addWidget(CmdConsultar, 1, 4);
    cmdActualizar = button("cmdActualizar", QStringLiteral("&Actualizar"), frame1);
    filters->addWidget(cmdActualizar, 1, 5);
    filters->setColumnStretch(6, 1);

    Lvw = new QTreeView(this);
    Lvw->setObjectName(QStringLiteral("Lvw"));
    Lvw->setModel(m_model);
    Lvw->setRootIsDecorated(false);
    Lvw->setUniformRowHeights(true);
    Lvw->setAllColumnsShowFocus(true);
    Lvw->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lvw->setSelectionMode(QAbstractItemView::SingleSelection);
    Lvw->setEditTriggers(QAbstractItemView::NoEditTriggers); // label editing is refused
    Lvw->header()->setSectionsClickable(true);
    Lvw->header()->setSortIndicatorShown(true);
    Lvw->header()->setSortIndicator(RequestListModel::Aut, Qt::AscendingOrder);
    Lvw->header()->setStretchLastSection(true);
    for (int c = 0; c < RequestListModel::ColumnCount; ++c)
        Lvw->setColumnWidth(c, fontMetrics().horizontalAdvance(RequestListModel::widthTemplate(c)));

    auto *detalle = new QGroupBox(this);
    detalle->setObjectName(QStringLiteral("FrmDetalle"));
    auto *detailLayout = new QVBoxLayout(detalle);
    txtMensaje = new QPlainTextEdit(detalle);
    txtMensaje->setObjectName(QStringLiteral("txtMensaje"));
    txtMensaje->setReadOnly(true);
    TxtRespuesta = new QPlainTextEdit(detalle);
    TxtRespuesta->setObjectName(QStringLiteral("TxtRespuesta"));
    TxtRespuesta->setTabChangesFocus(true);
    LblEstado = label("LblEstado", QString(), detalle);
    QFont bold = LblEstado->font();
    bold.setBold(true);
    LblEstado->setFont(bold);
    LblEstado->hide();
    auto *label1 = label("Label1", QStringLiteral("Detalle de Solicitud de Autorizacion"), detalle);
    label1->setBuddy(txtMensaje);
    auto *label5 = label("Label5", QStringLiteral("Respuesta al Usuario"), detalle);
    label5->setBuddy(TxtRespuesta);
    detailLayout->addWidget(label1);
    detailLayout->addWidget(txtMensaje, 2);
    detailLayout->addWidget(label5);
    detailLayout->addWidget(TxtRespuesta, 1);
    detailLayout->addWidget(LblEstado);
    auto *answerButtons = new QHBoxLayout;
    CmdAceptar = button("CmdAceptar", QStringLiteral("Aceptar"), detalle);
    CmdRechazar = button("CmdRechazar", QStringLiteral("&Rechazar"), detalle);
    answerButtons->addStretch();
    answerButtons->addWidget(CmdAceptar);
    answerButtons->addWidget(CmdRechazar);
    detailLayout->addLayout(answerButtons);

    CmdGenerar = button("CmdGenerar", QStringLiteral("Generar Clave"), this);
    CmdSalir = button("CmdSalir", QStringLiteral("Salir"), this);

    auto *middle = new QHBoxLayout;
    middle->addWidget(Lvw, 3);
    middle->addWidget(detalle, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CmdGenerar);
    if (m_hooks.emparejarTelefono) {
        auto *CmdEmparejar = button("CmdEmparejar", QStringLiteral("Emparejar Telefono"), this);
        bottom->addWidget(CmdEmparejar);
        connect(CmdEmparejar, &QPushButton::clicked, this, &FrmClavesAutoriza::CmdEmparejar_Click);
    }
    bottom->addStretch();
    bottom->addWidget(CmdSalir);
    m_noticeBar = new NoticeBar(this);
    auto *main = new QVBoxLayout(this);
    main->addWidget(frame1);
    main->addWidget(m_noticeBar);
    main->addLayout(middle, 1);
    main->addLayout(bottom);

    int width = 0;
    for (int c = 0; c < RequestListModel::ColumnCount; ++c)
        width += Lvw->columnWidth(c);
    // Wide enough for the columns and the detail beside them, never wider than the screen.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1400, 560);
    resize(std::min({width + 360, 1400, room.width()}), qMin(560, room.height()));

    connect(cmdActualizar, &QPushButton::clicked, this, &FrmClavesAutoriza::Cargar);
    connect(Lvw->header(), &QHeaderView::sectionClicked, this, &FrmClavesAutoriza::onColumnClicked);
    connect(Lvw->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentRowChanged(current); });
    connect(Lvw, &QTreeView::clicked, this, [this](const QModelIndex &index) { onCurrentRowChanged(index); });
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmClavesAutoriza::CmdAceptar_Click);
    connect(CmdRechazar, &QPushButton::clicked, this, &FrmClavesAutoriza::CmdRechazar_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmClavesAutoriza::CmdConsultar_Click);
    connect(CmdGenerar, &QPushButton::clicked, this, &FrmClavesAutoriza::CmdGenerar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &QWidget::close);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &FrmClavesAutoriza::CmdConsultar_Click);
}
