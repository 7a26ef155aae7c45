// The answer to a request: what is stored, what the supervisor is told, and where the window
// goes next.
#include "FrmClavesAutoriza.h"

#include "BusyScope.h"
#include "ListReload.h"
#include "Operator.h"
#include "RequestStore.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

bool FrmClavesAutoriza::isPending(int row) const
{
    // The list holds pending requests only while "Solo pendientes" filtered it; a row marked
    // since (answered here or elsewhere, deleted) waits for nothing.
    return m_listFilter.soloPendientes && row >= 0 && row < m_model->rowCount() &&
           m_model->row(row).estado.isEmpty();
}

void FrmClavesAutoriza::selectNextPending(int fromRow)
{
    int next = -1;
    for (int r = fromRow + 1; r < m_model->rowCount() && next < 0; ++r)
        if (isPending(r))
            next = r;
    for (int r = fromRow - 1; r >= 0 && next < 0; --r)
        if (isPending(r))
            next = r;
    if (next < 0) {
        Lvw->setFocus();
        return;
    }
    Lvw->setCurrentIndex(m_model->index(next, 0));
    // The queue goes on from the reply: type it, Tab, Enter.
    if (m_shownId == m_model->row(next).id && !TxtRespuesta->isReadOnly())
        TxtRespuesta->setFocus();
    else
        Lvw->setFocus();
}

void FrmClavesAutoriza::answer(int autorizado)
{
    // Only the request on screen, while it is shown as pending, can be answered.
    if (m_selected < 1 || m_selected != m_shownId || TxtRespuesta->isReadOnly())
        return;
    const QString title = QCoreApplication::applicationName();
    const QString respuesta = TxtRespuesta->toPlainText();
    if (autorizado == RequestQuery::Rechazado) {
        // The cashier at the station learns why from the reply alone.
        if (respuesta.trimmed().isEmpty()) {
            m_operator.messageBox(
                QStringLiteral("Escriba en la respuesta el motivo del rechazo: el puesto se lo "
                               "muestra al cajero."),
                MsgBox::OkOnly | MsgBox::Exclamation, title);
            TxtRespuesta->setFocus();
            return;
        }
        if (m_operator.messageBox(QStringLiteral("¿Rechaza la solicitud?"), MsgBox::YesNo | MsgBox::Question,
                                  title) != MsgBox::Yes)
            return;
    }
    BusyScope busy(m_busy);
    const qint32 id = m_selected;
    const auto result = m_store.answer(id, autorizado, respuesta);
    int row = m_model->rowOfId(id);
    switch (result.outcome) {
    case RequestStore::AnswerOutcome::Failed:
        // The request is still pending and the reply stays as typed, to be corrected or sent again.
        m_operator.messageBox(result.error.isEmpty() ? QStringLiteral("La respuesta no se guardó.")
                                                     : result.error,
                              MsgBox::OkOnly | MsgBox::Critical, title);
        return;
    case RequestStore::AnswerOutcome::AnsweredElsewhere:
    case RequestStore::AnswerOutcome::Deleted: {
        const bool deleted = result.outcome == RequestStore::AnswerOutcome::Deleted;
        m_operator.messageBox(deleted ? QStringLiteral("La solicitud fue eliminada desde otro puesto.")
                                      : QStringLiteral("La solicitud ya fue respondida desde otro puesto.\r\n"
                                                       "Presione Actualizar para ver la lista al día."),
                              MsgBox::OkOnly | MsgBox::Exclamation, title);
        if (row >= 0)
            m_model->markAnswered(row, m_model->row(row).aut,
                                  deleted ? ListReload::Eliminada : ListReload::RespondidaOtroPuesto);
        showRequest(id);
        return;
    }
    case RequestStore::AnswerOutcome::Stored:
        break;
    }
    m_answeredHere.insert(id);
    m_loadedReply = respuesta;
    m_selected = 0;
    const bool autorizada = autorizado == RequestQuery::Autorizado;
    if (row >= 0) {
        m_model->markAnswered(row, autorizada ? QStringLiteral("SI") : QStringLiteral("NO"),
                              ListReload::RespondidaAqui);
        const RequestRow &r = m_model->row(row);
        LblResultado->setText(
            (autorizada ? QStringLiteral("Autorizada: %1 de %2") : QStringLiteral("Rechazada: %1 de %2"))
                .arg(r.comprobante.trimmed(), r.usuario));
    } else {
        LblResultado->setText(autorizada ? QStringLiteral("Autorizada") : QStringLiteral("Rechazada"));
    }
    setAnswerEnabled(false);
    showState(ListReload::RespondidaAqui);
    selectNextPending(row);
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
