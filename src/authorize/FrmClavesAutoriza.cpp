#include "FrmClavesAutoriza.h"

#include "BusyScope.h"
#include "ListReload.h"
#include "NewRequestWatcher.h"
#include "NoticeBar.h"
#include "Operator.h"
#include "ReplyLimit.h"
#include "RequestListLoad.h"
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
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>

FrmClavesAutoriza::FrmClavesAutoriza(RequestStore &store, Operator &op, ClavesAutorizaHooks hooks,
                                     QWidget *parent)
    : QWidget(parent), m_store(store), m_operator(op), m_hooks(std::move(hooks)),
      m_model(new RequestListModel(this))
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
    if (!datesInOrder())
        return;
    m_listFilter = filter;
    m_reloadPending = false;
    const qint32 shown = m_shownId;
    const QString typed = TxtRespuesta->toPlainText();
    const QString loadedBefore = m_loadedReply;
    m_model->setNewIds({});
    const RequestListLoad::Result loaded = RequestListLoad::run(m_store, filter, *m_model, this);
    // A list stopped half-way is not watched: every request past its end would count as new.
    RequestFilter watched = filter;
    watched.soloPendientes = watched.soloPendientes && loaded.complete;
    m_watcher->setBaseline(watched, loaded.maxId);
    Lvw->header()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
    dismissNotice();
    LblResultado->clear();
    refreshDetail(shown, typed, loadedBefore);
}

void FrmClavesAutoriza::refreshDetail(qint32 id, const QString &typed, const QString &loadedBefore)
{
    const int row = id ? m_model->rowOfId(id) : -1;
    if (row < 0) {
        clearDetail();
        return;
    }
    m_restoring = true;
    Lvw->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_restoring = false;
    showRequest(id);
    // A reply being typed survives the reload when the request still waits for it.
    if (!TxtRespuesta->isReadOnly() && m_loadedReply == loadedBefore && typed != loadedBefore) {
        TxtRespuesta->setPlainText(typed);
        TxtRespuesta->moveCursor(QTextCursor::End);
    }
}

void FrmClavesAutoriza::clearDetail()
{
    setAnswerEnabled(false);
    txtMensaje->clear();
    TxtRespuesta->clear();
    m_loadedReply.clear();
    m_selected = 0;
    m_shownId = 0;
    showState({});
    m_replyLimit->setLimit(0);
    if (Lvw->currentIndex().isValid()) {
        m_restoring = true;
        Lvw->selectionModel()->clear();
        m_restoring = false;
    }
}

void FrmClavesAutoriza::dismissNotice()
{
    m_noticeBase = 0;
    m_lastReported = 0;
    m_noticeBar->clearNotice();
}

void FrmClavesAutoriza::vigilarSolicitudes(int seconds)
{
    m_watcher->setPeriod(seconds);
}

bool FrmClavesAutoriza::mayPoll() const
{
    // A list loading elsewhere on the same connection (a lookup) may be letting the events run
    // from inside the database's work, where the connection refuses any other statement.
    return m_busy == 0 && !m_closing && isVisible() && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget() && !m_store.isWorking();
}

void FrmClavesAutoriza::onNewRequests(int count, const QDateTime &at)
{
    m_lastReported = count;
    m_noticeBar->showNotice(m_noticeBase + count, at);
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
    const qint32 shown = m_shownId;
    const QString typed = TxtRespuesta->toPlainText();
    const QString loadedBefore = m_loadedReply;
    QSet<qint32> listed;
    for (int i = 0; i < m_model->rowCount(); ++i)
        listed.insert(m_model->row(i).id);
    const QVector<RequestRow> fresh = m_store.load(m_listFilter);
    // Rows that were not on screen before are new to the supervisor until the next reload.
    QSet<qint32> newIds = m_model->newIds();
    for (const RequestRow &r : fresh)
        if (!listed.contains(r.id))
            newIds.insert(r.id);
    m_watcher->setBaseline(m_listFilter, ListReload::maxId(fresh));
    m_noticeBase += m_lastReported;
    m_lastReported = 0;
    QVector<RequestRow> rows = ListReload::merge(fresh, *m_model, [this](qint32 id) {
        return ListReload::stateOfMissing(m_store, id, m_answeredHere);
    });
    m_restoring = true;
    m_model->setNewIds(std::move(newIds));
    m_model->setRows(std::move(rows));
    ListReload::restore(*Lvw, *m_model, view);
    m_restoring = false;
    refreshDetail(shown, typed, loadedBefore);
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
    m_shownId = id;
    const int row = m_model->rowOfId(id);
    showState(row >= 0 ? m_model->row(row).estado : QString());
    const auto detail = m_store.detail(id);
    if (!detail) {
        txtMensaje->clear();
        TxtRespuesta->clear();
        m_loadedReply.clear();
        m_replyLimit->setLimit(0);
        return;
    }
    m_replyLimit->setLimit(detail->mensaje2Size);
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

void FrmClavesAutoriza::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        m_closing = true;
        if (m_hooks.terminarSesion)
            m_hooks.terminarSesion();
    }
    event->accept();
}
