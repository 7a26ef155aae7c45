#include "FrmClavesAutoriza.h"

#include "ListReload.h"
#include "NewRequestWatcher.h"
#include "NoticeBar.h"
#include "Operator.h"
#include "RequestStore.h"
#include "TkFieldNav.h"
#include "TkFunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace {

// Counts the window's own database calls and modal windows, during which no poll may run.
struct BusyScope {
    explicit BusyScope(int &count) : m_count(count) { ++m_count; }
    ~BusyScope() { --m_count; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
    int &m_count;
};

} // namespace

FrmClavesAutoriza::FrmClavesAutoriza(RequestStore &store, Operator &op, ClavesAutorizaHooks hooks, QWidget *parent)
    : QWidget(parent), m_store(store), m_operator(op), m_hooks(std::move(hooks)), m_model(new RequestListModel(this))
{
    setObjectName(QStringLiteral("FrmClavesAutoriza"));
    setWindowTitle(QStringLiteral("Comprobantes Bloqueados ON-Line"));
    buildUi();
    m_watcher = new NewRequestWatcher(m_store, this);
    m_watcher->setGate([this] { return mayPoll(); });
    connect(m_watcher, &NewRequestWatcher::newRequests, this, &FrmClavesAutoriza::onNewRequests);
    connect(m_watcher, &NewRequestWatcher::connectionLostChanged, m_noticeBar, &NoticeBar::setOffline);
    // A reload that waited for a reply goes ahead at the next poll at the latest.
    connect(m_watcher, &NewRequestWatcher::polled, this, &FrmClavesAutoriza::runPendingReload);
}

void FrmClavesAutoriza::formLoad()
{
    BusyScope busy(m_busy);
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
    BusyScope busy(m_busy);
    auto fieldText = [this](const char *dataField) {
        const int i = TkFieldNav::FindFieldIndex(QLatin1String(dataField), TxtFields);
        return i < 0 ? QString() : TxtFields[i]->text().trimmed();
    };
    RequestFilter filter;
    filter.fechaDesde = fieldText("FECHADESDE");
    filter.fechaHasta = fieldText("FECHAHASTA");
    filter.usuario = fieldText("USUARIO");
    filter.soloPendientes = ChkPendiente->isChecked();
    m_listFilter = filter;
    m_reloadPending = false;
    const QVector<RequestRow> rows = m_store.load(filter);
    m_watcher->setBaseline(filter, ListReload::maxId(rows));
    m_model->setRows(rows);
    Lvw->header()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
    m_noticeBar->clearNotice();
    showState({});
}

void FrmClavesAutoriza::vigilarSolicitudes(int seconds)
{
    m_watcher->setPeriod(seconds);
}

bool FrmClavesAutoriza::mayPoll() const
{
    return m_busy == 0 && !m_closing && isVisible() && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

void FrmClavesAutoriza::onNewRequests(int count, const QDateTime &at)
{
    m_noticeBar->showNotice(count, at);
    QApplication::alert(this);
    m_reloadPending = true;
    runPendingReload();
}

bool FrmClavesAutoriza::replyInProgress() const
{
    return !TxtRespuesta->isReadOnly() && TxtRespuesta->toPlainText() != m_loadedReply;
}

void FrmClavesAutoriza::runPendingReload()
{
    // A reply being typed keeps the list as it is until the reply is stored or another request
    // is selected; the notice shows meanwhile.
    if (m_reloadPending && !replyInProgress() && mayPoll())
        reloadKeepingState();
}

// The automatic reload: the list of the same filter, with the selected request, the sort and the
// scroll position kept, and the requests that left it while on screen still shown, marked.
void FrmClavesAutoriza::reloadKeepingState()
{
    BusyScope busy(m_busy);
    m_reloadPending = false;
    const ListReload::ViewState view = ListReload::capture(*Lvw, *m_model);
    const QVector<RequestRow> fresh = m_store.load(m_listFilter);
    m_watcher->setBaseline(m_listFilter, ListReload::maxId(fresh));
    QVector<RequestRow> rows = ListReload::merge(fresh, *m_model, [this](qint32 id) {
        return ListReload::stateOfMissing(m_store, id, m_answeredHere);
    });
    m_restoring = true;
    m_model->setRows(std::move(rows));
    ListReload::restore(*Lvw, *m_model, view);
    m_restoring = false;
    const int current = view.currentId ? m_model->rowOfId(view.currentId) : -1;
    if (current >= 0 && !m_model->row(current).estado.isEmpty()) {
        setAnswerEnabled(false);
        showState(m_model->row(current).estado);
    }
}

void FrmClavesAutoriza::showState(const QString &estado)
{
    LblEstado->setText(estado);
    LblEstado->setVisible(!estado.isEmpty());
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
    if (!current.isValid() || m_restoring)
        return;
    showRequest(m_model->row(current.row()).id);
    QTimer::singleShot(0, this, &FrmClavesAutoriza::runPendingReload);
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
    BusyScope busy(m_busy);
    setAnswerEnabled(false);
    const int row = m_model->rowOfId(id);
    showState(row >= 0 ? m_model->row(row).estado : QString());
    const auto detail = m_store.detail(id);
    if (!detail) {
        txtMensaje->clear();
        TxtRespuesta->clear();
        m_loadedReply.clear();
        return;
    }
    QString mensaje = detail->mensaje1;
    const QString motive = RequestQuery::motiveText(detail->motivo);
    if (!motive.isEmpty())
        mensaje += QStringLiteral("\r\n") + motive;
    txtMensaje->setPlainText(mensaje);
    TxtRespuesta->setPlainText(detail->mensaje2);
    m_loadedReply = detail->mensaje2;
    if (detail->autorizado == RequestQuery::Pendiente) {
        setAnswerEnabled(true);
        m_selected = detail->id;
    } else if (m_hooks.respondidaPor) {
        const QString quien = m_hooks.respondidaPor(detail->id);
        if (!quien.isEmpty())
            showState(LblEstado->text().isEmpty() ? quien : LblEstado->text() + QLatin1Char('\n') + quien);
    }
}

void FrmClavesAutoriza::answer(int autorizado)
{
    if (m_selected < 1)
        return;
    BusyScope busy(m_busy);
    const auto result = m_store.answer(m_selected, autorizado, TxtRespuesta->toPlainText());
    const QString title = QCoreApplication::applicationName();
    if (result.outcome == RequestStore::AnswerOutcome::Failed) {
        m_operator.messageBox(result.error, 0, title);
        return;
    }
    if (result.outcome != RequestStore::AnswerOutcome::Stored) {
        m_operator.messageBox(QStringLiteral("La solicitud ya fue respondida o eliminada desde otro puesto.\r\n"
                                             "Presione Actualizar para ver la lista al dia."),
                              48, title);
        showRequest(m_selected);
        return;
    }
    m_answeredHere.insert(m_selected);
    m_loadedReply = TxtRespuesta->toPlainText();
    QTimer::singleShot(0, this, &FrmClavesAutoriza::runPendingReload);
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

void FrmClavesAutoriza::CmdGenerar_Click()
{
    BusyScope busy(m_busy);
    if (m_hooks.generarClave)
        m_hooks.generarClave();
}

void FrmClavesAutoriza::CmdEmparejar_Click()
{
    BusyScope busy(m_busy);
    if (m_hooks.emparejarTelefono)
        m_hooks.emparejarTelefono();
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
    BusyScope busy(m_busy);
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
