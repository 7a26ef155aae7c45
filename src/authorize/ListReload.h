#pragma once

#include "RequestListModel.h"

#include <QSet>

class QTreeView;
class RequestStore;

// An automatic reload of the request list must not move anything from under the supervisor: the
// selected request, the scroll position and the requests on screen stay where they were.
namespace ListReload {

// What the supervisor sees of the list.
struct ViewState
{
    qint32 currentId = 0; // the selected request; 0 when none
    qint32 topId = 0;     // the request in the first visible row
    int verticalScroll = 0;
    int horizontalScroll = 0;
};

ViewState capture(const QTreeView &view, const RequestListModel &model);
// Selects the same request again (without the view's usual signals reaching the window: the
// caller blocks them) and scrolls so that the same request is at the top.
void restore(QTreeView &view, const RequestListModel &model, const ViewState &state);

// Texts of a request that left the list while on screen.
inline const QString RespondidaAqui = QStringLiteral("Respondida en este puesto");
inline const QString RespondidaOtroPuesto = QStringLiteral("Respondida en otro puesto");
inline const QString Eliminada = QStringLiteral("Eliminada");

// What happened to a request that is no longer in the pending list; "" when it is still pending
// (it left the filter, e.g. its date was changed) and may be dropped.
QString stateOfMissing(RequestStore &store, qint32 id, const QSet<qint32> &answeredHere);

// The fresh rows, plus every row of the current list that is not among them, marked with what
// happened to it (rows already marked keep their mark; rows with no mark are dropped).
QVector<RequestRow> merge(QVector<RequestRow> fresh, const RequestListModel &current,
                          const std::function<QString(qint32 id)> &stateOf);

// The highest ID among the rows.
qint32 maxId(const QVector<RequestRow> &rows);

} // namespace ListReload
