#include "FrmClavesAutoriza.h"

#include "Operator.h"
#include "RequestStore.h"
#include "TkFieldNav.h"
#include "TkFunctions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>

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

FrmClavesAutoriza::FrmClavesAutoriza(RequestStore &store, Operator &op, ClavesAutorizaHooks hooks, QWidget *parent)
    : QWidget(parent), m_store(store), m_operator(op), m_hooks(std::move(hooks)), m_model(new RequestListModel(this))
{
    setObjectName(QStringLiteral("FrmClavesAutoriza"));
    setWindowTitle(QStringLiteral("Comprobantes Bloqueados ON-Line"));
    buildUi();
}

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
    auto *label1 = label("Label1", QStringLiteral("Detalle de Solicitud de Autorizacion"), detalle);
    label1->setBuddy(txtMensaje);
    auto *label5 = label("Label5", QStringLiteral("Respuesta al Usuario"), detalle);
    label5->setBuddy(TxtRespuesta);
    detailLayout->addWidget(label1);
    detailLayout->addWidget(txtMensaje, 2);
    detailLayout->addWidget(label5);
    detailLayout->addWidget(TxtRespuesta, 1);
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
    bottom->addStretch();
    bottom->addWidget(CmdSalir);
    auto *main = new QVBoxLayout(this);
    main->addWidget(frame1);
    main->addLayout(middle, 1);
    main->addLayout(bottom);

    int width = 0;
    for (int c = 0; c < RequestListModel::ColumnCount; ++c)
        width += Lvw->columnWidth(c);
    resize(qMin(width + 360, 1400), 560);

    connect(cmdActualizar, &QPushButton::clicked, this, &FrmClavesAutoriza::Cargar);
    connect(Lvw->header(), &QHeaderView::sectionClicked, this, &FrmClavesAutoriza::onColumnClicked);
    connect(Lvw->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentRowChanged(current); });
    connect(Lvw, &QTreeView::clicked, this, [this](const QModelIndex &index) { onCurrentRowChanged(index); });
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmClavesAutoriza::CmdAceptar_Click);
    connect(CmdRechazar, &QPushButton::clicked, this, &FrmClavesAutoriza::CmdRechazar_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmClavesAutoriza::CmdConsultar_Click);
    connect(CmdGenerar, &QPushButton::clicked, this, [this] {
        if (m_hooks.generarClave)
            m_hooks.generarClave();
    });
    connect(CmdSalir, &QPushButton::clicked, this, &QWidget::close);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &FrmClavesAutoriza::CmdConsultar_Click);
}

void FrmClavesAutoriza::formLoad()
{
    if (m_hooks.aplicarSkin)
        m_hooks.aplicarSkin(this);
    TkFunctions::PrepareWindow(this, false);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    TxtFields[0]->setText(today);
    TxtFields[1]->setText(today);
    Cargar();
    setAnswerEnabled(false);
    TxtRespuesta->setReadOnly(true);
}

void FrmClavesAutoriza::Cargar()
{
    auto fieldText = [this](const char *dataField) {
        const int i = TkFieldNav::FindFieldIndex(QLatin1String(dataField), TxtFields);
        return i < 0 ? QString() : TxtFields[i]->text().trimmed();
    };
    RequestFilter filter;
    filter.fechaDesde = fieldText("FECHADESDE");
    filter.fechaHasta = fieldText("FECHAHASTA");
    filter.usuario = fieldText("USUARIO");
    filter.soloPendientes = ChkPendiente->isChecked();
    m_model->setRows(m_store.load(filter));
    Lvw->header()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
}

void FrmClavesAutoriza::onColumnClicked(int column)
{
    // The order toggles on every click, whichever column was sorted before.
    const Qt::SortOrder order =
        m_model->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(column, order);
    Lvw->header()->setSortIndicator(column, order);
}

void FrmClavesAutoriza::onCurrentRowChanged(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    showRequest(m_model->row(current.row()).id);
}

void FrmClavesAutoriza::setAnswerEnabled(bool enabled)
{
    CmdAceptar->setEnabled(enabled);
    CmdRechazar->setEnabled(enabled);
    // The supervisor writes the reply only while a pending request is selected.
    TxtRespuesta->setReadOnly(!enabled);
}

void FrmClavesAutoriza::showRequest(qint32 id)
{
    setAnswerEnabled(false);
    const auto detail = m_store.detail(id);
    if (!detail) {
        txtMensaje->clear();
        TxtRespuesta->clear();
        return;
    }
    QString mensaje = detail->mensaje1;
    const QString motive = RequestQuery::motiveText(detail->motivo);
    if (!motive.isEmpty())
        mensaje += QStringLiteral("\r\n") + motive;
    txtMensaje->setPlainText(mensaje);
    TxtRespuesta->setPlainText(detail->mensaje2);
    if (detail->autorizado == RequestQuery::Pendiente) {
        setAnswerEnabled(true);
        m_selected = detail->id;
    }
}

void FrmClavesAutoriza::answer(int autorizado)
{
    if (m_selected < 1)
        return;
    const auto result = m_store.answer(m_selected, autorizado, TxtRespuesta->toPlainText());
    const QString title = QCoreApplication::applicationName();
    if (!result.error.isEmpty()) {
        m_operator.messageBox(result.error, 0, title);
        return;
    }
    if (result.rowsAffected == 0) {
        m_operator.messageBox(QStringLiteral("La solicitud ya fue respondida o eliminada desde otro puesto.\r\n"
                                             "Presione Actualizar para ver la lista al dia."),
                              48, title);
        showRequest(m_selected);
    }
}

void FrmClavesAutoriza::CmdAceptar_Click()
{
    answer(RequestQuery::Autorizado);
}

void FrmClavesAutoriza::CmdRechazar_Click()
{
    answer(RequestQuery::Rechazado);
}

bool FrmClavesAutoriza::CampoValida(QLineEdit *field)
{
    lHayError = false;
    const QString dataField = field->property(TkFieldNav::DataFieldProperty).toString();
    const bool isDate = dataField.compare(QLatin1String("FechaDesde"), Qt::CaseInsensitive) == 0 ||
                        dataField.compare(QLatin1String("FechaHasta"), Qt::CaseInsensitive) == 0;
    if (!isDate || field->text().isEmpty() || RequestQuery::parseDate(field->text()).isValid())
        return true;
    lHayError = true;
    m_operator.messageBox(QStringLiteral("La Fecha Ingresada no es válida!!!"), 16, QStringLiteral("Aviso al operador..."));
    field->setFocus();
    return false;
}

void FrmClavesAutoriza::fieldKeyDown(int index, int key)
{
    CampoActivo = TxtFields[index];
    if (!TkFieldNav::IsConfirmKey(key) && key != Qt::Key_Down && key != Qt::Key_Up)
        return;
    if (TkFieldNav::IsConfirmKey(key)) {
        CampoValida(CampoActivo);
        if (lHayError)
            return;
    }
    TkFieldNav::MoveFocusByKey(key, CampoActivo);
}

void FrmClavesAutoriza::CmdConsultar_Click()
{
    CampoActivo = TxtFields[IndiceActivo];
    Consultar();
}

void FrmClavesAutoriza::Consultar()
{
    if (!CampoActivo)
        return;
    const QString tag = CampoActivo->property(TkFieldNav::TagProperty).toString();
    if (tag.isEmpty())
        return;
    const bool isDate = tag.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0;
    QString value;
    if (isDate) {
        value = TkFunctions(m_operator).PickDate(RequestQuery::parseDate(CampoActivo->text()));
    } else if (m_hooks.consultarTabla) {
        value = m_hooks.consultarTabla(tag);
    }
    if (value.trimmed().isEmpty())
        return;
    if (tag.compare(QLatin1String("COMPROBANTES"), Qt::CaseInsensitive) == 0)
        return;
    CampoActivo->setText(isDate ? value : value.trimmed());
    const int index = int(TxtFields.indexOf(CampoActivo));
    if (index >= 0) {
        CampoActivo->setFocus();
        fieldKeyDown(index, Qt::Key_Return);
    }
}

bool FrmClavesAutoriza::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CmdConsultar && event->type() == QEvent::FocusIn) {
        CampoActivo = TxtFields[IndiceActivo];
        return false;
    }
    const int index = int(TxtFields.indexOf(qobject_cast<QLineEdit *>(watched)));
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        IndiceActivo = index;
        break;
    case QEvent::FocusOut: {
        QPalette p = TxtFields[index]->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        TxtFields[index]->setPalette(p);
        break;
    }
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        int key = ke->key();
        if (key == Qt::Key_Tab && (ke->modifiers() & Qt::ShiftModifier))
            key = Qt::Key_Backtab;
        const bool moves = TkFieldNav::IsConfirmKey(key) || key == Qt::Key_Down || key == Qt::Key_Up;
        if (moves) {
            fieldKeyDown(index, key);
            return true;
        }
        CampoActivo = TxtFields[index];
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmClavesAutoriza::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        m_closing = true;
        if (m_hooks.terminarSesion)
            m_hooks.terminarSesion();
    }
    event->accept();
}
