// The window's controls and their connections.
#include "FrmClavesAutoriza.h"

#include "NoticeBar.h"
#include "ReplyLimit.h"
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
    // The suite's users press Enter on a button: Enter presses the button in focus, as Space does.
    b->setAutoDefault(true);
    return b;
}

} // namespace

void FrmClavesAutoriza::buildUi()
{
    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *filters = new QGridLayout(frame1);

    const struct
    {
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
    // A date must show whole; the user field takes what is left.
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16;
    TxtFields[0]->setMinimumWidth(dateWidth);
    TxtFields[1]->setMinimumWidth(dateWidth);
    TxtFields[2]->setMinimumWidth(fontMetrics().horizontalAdvance(QString(12, QLatin1Char('X'))));
    filters->setColumnStretch(2, 1);

    ChkPendiente = new QCheckBox(QStringLiteral("&Solo pendientes "), frame1);
    ChkPendiente->setObjectName(QStringLiteral("ChkPendiente"));
    ChkPendiente->setChecked(true);
    filters->addWidget(ChkPendiente, 1, 3);
    CmdConsultar = button("CmdConsultar", QStringLiteral("F5 Consultar"), frame1);
    CmdConsultar->installEventFilter(this);
    filters->addWidget(CmdConsultar, 1, 4);
    cmdActualizar = button("cmdActualizar", QStringLiteral("&Actualizar"), frame1);
    filters->addWidget(cmdActualizar, 1, 5);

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
    Lvw->installEventFilter(this);
    fitColumns();

    auto *detalle = new QGroupBox(this);
    detalle->setObjectName(QStringLiteral("FrmDetalle"));
    auto *detailLayout = new QVBoxLayout(detalle);
    txtMensaje = new QPlainTextEdit(detalle);
    txtMensaje->setObjectName(QStringLiteral("txtMensaje"));
    txtMensaje->setReadOnly(true);
    // Out of the Tab chain: from the list, Tab goes straight to the reply.
    txtMensaje->setFocusPolicy(Qt::ClickFocus);
    TxtRespuesta = new QPlainTextEdit(detalle);
    TxtRespuesta->setObjectName(QStringLiteral("TxtRespuesta"));
    TxtRespuesta->setTabChangesFocus(true);
    LblEstado = label("LblEstado", QString(), detalle);
    QFont bold = LblEstado->font();
    bold.setBold(true);
    LblEstado->setFont(bold);
    LblEstado->hide();
    LblQuedan = label("LblQuedan", QString(), detalle);
    LblQuedan->setAlignment(Qt::AlignRight);
    m_replyLimit = new ReplyLimit(TxtRespuesta, LblQuedan, this);
    auto *label1 = label("Label1", QStringLiteral("Detalle de Solicitud de Autorizacion"), detalle);
    label1->setBuddy(txtMensaje);
    auto *label5 = label("Label5", QStringLiteral("Respuesta al Usuario"), detalle);
    label5->setBuddy(TxtRespuesta);
    detailLayout->addWidget(label1);
    detailLayout->addWidget(txtMensaje, 2);
    detailLayout->addWidget(label5);
    detailLayout->addWidget(TxtRespuesta, 1);
    detailLayout->addWidget(LblQuedan);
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
    LblResultado = label("LblResultado", QString(), this);
    LblResultado->setFont(bold);

    auto *middle = new QHBoxLayout;
    // The list takes most of the room the window gets; the detail keeps a readable width.
    // (On the boxes, not the frame: a frame's own minimum would override what its buttons need.)
    txtMensaje->setMinimumWidth(fontMetrics().horizontalAdvance(QString(26, QLatin1Char('X'))));
    Lvw->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, QLatin1Char('X'))));
    middle->addWidget(Lvw, 3);
    middle->addWidget(detalle, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CmdGenerar);
    if (m_hooks.emparejarTelefono) {
        auto *CmdEmparejar = button("CmdEmparejar", QStringLiteral("Emparejar Teléfono"), this);
        bottom->addWidget(CmdEmparejar);
        connect(CmdEmparejar, &QPushButton::clicked, this, &FrmClavesAutoriza::CmdEmparejar_Click);
    }
    bottom->addSpacing(12);
    bottom->addWidget(LblResultado, 1);
    bottom->addWidget(CmdSalir);
    m_noticeBar = new NoticeBar(this);
    auto *main = new QVBoxLayout(this);
    main->addWidget(frame1);
    main->addWidget(m_noticeBar);
    main->addLayout(middle, 1);
    main->addLayout(bottom);

    const QList<QWidget *> tabOrder{TxtFields[0],
                                    TxtFields[1],
                                    TxtFields[2],
                                    ChkPendiente,
                                    CmdConsultar,
                                    cmdActualizar,
                                    m_noticeBar->closeButton(),
                                    Lvw,
                                    TxtRespuesta,
                                    CmdAceptar,
                                    CmdRechazar,
                                    CmdGenerar,
                                    CmdSalir};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Below the layout's minimum the controls would overlap or cut their captions: the layout keeps
    // the window from getting smaller (its default constraint), recomputed when the skin changes
    // the controls' sizes, so no fixed minimum is set here.
    main->setSizeConstraint(QLayout::SetDefaultConstraint);
    const QSize least = main->totalMinimumSize();
    int width = 0;
    for (int c = 0; c < RequestListModel::ColumnCount; ++c)
        width += preferredColumnWidth(c);
    // Wide enough for the columns and the detail beside them, never wider than the screen.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1400, 560);
    resize(std::max(least.width(), std::min({width * 4 / 3, 1400, room.width()})),
           std::max(least.height(), qMin(560, room.height())));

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
    connect(m_noticeBar, &NoticeBar::dismissed, this, [this] {
        // Later arrivals count from here.
        m_noticeBase = -m_lastReported;
        Lvw->setFocus();
    });
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &FrmClavesAutoriza::CmdConsultar_Click);
}

int FrmClavesAutoriza::preferredColumnWidth(int column) const
{
    // The template's width, and never less than the header needs with its sort mark ("Aut.").
    return std::max(fontMetrics().horizontalAdvance(RequestListModel::widthTemplate(column)) + 12,
                    Lvw->header()->sectionSizeHint(column));
}

void FrmClavesAutoriza::fitColumns()
{
    // Every column at its width while the room allows; with less room the two long text columns
    // ("Usuario", "Cuenta") give way first, down to a readable width, so the others stay whole.
    const int room = Lvw->viewport()->width();
    int widths[RequestListModel::ColumnCount];
    int total = 0;
    for (int c = 0; c < RequestListModel::ColumnCount; ++c)
        total += widths[c] = preferredColumnWidth(c);
    const int shrinkable[] = {RequestListModel::Usuario, RequestListModel::Cuenta};
    const int floor = fontMetrics().horizontalAdvance(QString(12, QLatin1Char('X')));
    for (int c : shrinkable) {
        if (total <= room)
            break;
        const int cut = std::min(total - room, widths[c] - floor);
        if (cut > 0) {
            widths[c] -= cut;
            total -= cut;
        }
    }
    // The last column then stretches over whatever room is left.
    for (int c = 0; c < RequestListModel::ColumnCount; ++c)
        Lvw->setColumnWidth(c, widths[c]);
}
