#pragma once

#include "RequestListModel.h"
#include "RequestQuery.h"

#include <QSet>

#include <QWidget>
#include <functional>

class NewRequestWatcher;
class NoticeBar;
class Operator;
class ReplyLimit;
class RequestStore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

// What the startup window asks of the rest of the program.
struct ClavesAutorizaHooks
{
    // Lookup of a table for the field that F5 targets; the chosen code or "".
    std::function<QString(const QString &table)> consultarTabla;
    // Shows the PIN key window modally.
    std::function<void()> generarClave;
    // Gives the window the skin of the current user and database.
    std::function<void(QWidget *)> aplicarSkin;
    // Closes the session (access-log end time, shared objects) and ends the program.
    std::function<void()> terminarSesion;
    // Pairs a phone with the shop-floor service; no button when unset.
    std::function<void()> emparejarTelefono;
    // Who answered a request and when, as the answers log knows it; "" when it does not.
    std::function<QString(qint32 id)> respondidaPor;
};

// "Comprobantes Bloqueados ON-Line": the requests of a date range, the detail of one, and its answer.
class FrmClavesAutoriza : public QWidget
{
    Q_OBJECT

public:
    FrmClavesAutoriza(RequestStore &store, Operator &op, ClavesAutorizaHooks hooks,
                      QWidget *parent = nullptr);

    // The window's load, after the start-up: skin, today's dates, the list.
    void formLoad();
    // Rebuilds the list from the database with the current filter.
    void Cargar();

    RequestListModel *model() const { return m_model; }
    qint32 selectedRequest() const { return m_selected; }
    // The request the detail pane shows; 0 when it is empty.
    qint32 shownRequest() const { return m_shownId; }

    // Starts the notice of new requests with a period in seconds (0: off; the list then changes
    // only on "&Actualizar").
    void vigilarSolicitudes(int seconds);
    NewRequestWatcher *watcher() const { return m_watcher; }
    // True while nothing else is under way: no database call of the window, no modal window (the
    // lost-connection question and every dialog of the operator are modal).
    bool mayPoll() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void onColumnClicked(int column);
    void onCurrentRowChanged(const QModelIndex &current);
    void showRequest(qint32 id);
    void clearDetail();
    // After a load: the pane shows the request it showed as the database now holds it, keeping a
    // reply being typed while the request is still pending, or is emptied when the list lost it.
    void refreshDetail(qint32 id, const QString &typed, const QString &loadedBefore);
    bool isPending(int row) const;
    void selectNextPending(int fromRow);
    void fitColumns();
    int preferredColumnWidth(int column) const;
    bool datesInOrder();
    void dismissNotice();
    void answer(int autorizado);
    void CmdAceptar_Click();
    void CmdRechazar_Click();
    void CmdGenerar_Click();
    void CmdEmparejar_Click();
    void CmdConsultar_Click();
    void Consultar();
    bool CampoValida(QLineEdit *field);
    void fieldKeyDown(int index, int key);
    void setAnswerEnabled(bool enabled);
    void onNewRequests(int count, const QDateTime &at);
    bool replyInProgress() const;
    void reloadKeepingState();
    void runPendingReload();
    void showState(const QString &estado);

    RequestStore &m_store;
    Operator &m_operator;
    ClavesAutorizaHooks m_hooks;
    RequestListModel *m_model;

    QList<QLineEdit *> TxtFields;
    QCheckBox *ChkPendiente = nullptr;
    QPushButton *CmdConsultar = nullptr;
    QPushButton *cmdActualizar = nullptr;
    QTreeView *Lvw = nullptr;
    QPlainTextEdit *txtMensaje = nullptr;
    QPlainTextEdit *TxtRespuesta = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdRechazar = nullptr;
    QPushButton *CmdGenerar = nullptr;
    QPushButton *CmdSalir = nullptr;
    QLabel *LblEstado = nullptr;
    QLabel *LblQuedan = nullptr;    // room left in the reply
    QLabel *LblResultado = nullptr; // what became of the last answer given here
    ReplyLimit *m_replyLimit = nullptr;
    NoticeBar *m_noticeBar = nullptr;
    NewRequestWatcher *m_watcher = nullptr;

    int IndiceActivo = 0;
    QLineEdit *CampoActivo = nullptr;
    bool lHayError = false;
    qint32 m_selected = 0;
    qint32 m_shownId = 0;
    bool m_closing = false;

    int m_busy = 0;               // database calls and modal windows of the window under way
    RequestFilter m_listFilter;   // the filter the list shows (the fields may have changed since)
    QString m_loadedReply;        // the reply as the detail pane read it
    bool m_reloadPending = false; // new requests noticed while a reply was being typed
    bool m_restoring = false;
    QSet<qint32> m_answeredHere;
    // The notice counts the requests that arrived since the supervisor last reloaded or closed it:
    // the watcher's count since its baseline, plus what earlier automatic reloads took in.
    int m_noticeBase = 0;
    int m_lastReported = 0;
};
