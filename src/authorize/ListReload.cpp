/*
 * Keeps an automatic reload of the request list from moving what the supervisor sees. `capture`
 * records the selected request, the request in the top visible row and both scroll bar positions,
 * keyed by request ID rather than row. After the model is refilled, `restore` finds those IDs
 * again. `merge` and `stateOfMissing` together keep requests that dropped out of the fresh result
 * on screen, each marked with what happened to it. `maxId` gives the baseline the new-request
 * watcher counts from.
 */
#include "ListReload.h"

#include "RequestStore.h"

#include <QScrollBar>
#include <QTreeView>

namespace ListReload {

ViewState capture(const QTreeView &view, const RequestListModel &model)
{
    ViewState s;
    const QModelIndex current = view.currentIndex();
    if (current.isValid())
        s.currentId = model.row(current.row()).id;
    // The point (1, 1) sits just inside the viewport, so it hits the first visible row; on an
    // empty view the index is invalid and `topId` stays 0.
    const QModelIndex top = view.indexAt(QPoint(1, 1));
    if (top.isValid())
        s.topId = model.row(top.row()).id;
    s.verticalScroll = view.verticalScrollBar()->value();
    s.horizontalScroll = view.horizontalScrollBar()->value();
    return s;
}

void restore(QTreeView &view, const RequestListModel &model, const ViewState &state)
{
    // A request that is no longer in the list gives row -1 and leaves the selection untouched.
    if (state.currentId != 0) {
        const int row = model.rowOfId(state.currentId);
        if (row >= 0)
            view.selectionModel()->setCurrentIndex(model.index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows);
    }
    // Selecting scrolls to the selection; the scroll position is put back afterwards.
    const int top = state.topId != 0 ? model.rowOfId(state.topId) : -1;
    // When the old top request is gone, the raw scroll value is used instead; it may now land on
    // different rows if the list changed length.
    if (top >= 0)
        view.scrollTo(model.index(top, 0), QAbstractItemView::PositionAtTop);
    else
        view.verticalScrollBar()->setValue(state.verticalScroll);
    view.horizontalScrollBar()->setValue(state.horizontalScroll);
}

QString stateOfMissing(RequestStore &store, qint32 id, const QSet<qint32> &answeredHere)
{
    // The checks run in this order: answered on this station first, then deleted (no detail row),
    // then answered elsewhere (no longer pending). A request still pending gives "", which `merge`
    // takes as "drop it".
    if (answeredHere.contains(id))
        return RespondidaAqui;
    const auto detail = store.detail(id);
    if (!detail)
        return Eliminada;
    if (detail->autorizado != RequestQuery::Pendiente)
        return RespondidaOtroPuesto;
    return {};
}

QVector<RequestRow> merge(QVector<RequestRow> fresh, const RequestListModel &current,
                          const std::function<QString(qint32 id)> &stateOf)
{
    QSet<qint32> listed;
    // The fresh IDs are collected first so that each current row is checked against them once. The
    // kept rows are appended after all fresh rows, in their current list order.
    for (const RequestRow &r : std::as_const(fresh))
        listed.insert(r.id);
    for (int i = 0; i < current.rowCount(); ++i) {
        RequestRow r = current.row(i);
        if (listed.contains(r.id))
            continue;
        // A row already marked keeps its mark, so the store is asked about each missing request
        // only once across reloads.
        if (r.estado.isEmpty())
            r.estado = stateOf(r.id);
        if (!r.estado.isEmpty())
            fresh.append(r);
    }
    return fresh;
}

qint32 maxId(const QVector<RequestRow> &rows)
{
    // Starting at 0 means an empty list gives 0, which is also the "no baseline" ID.
    qint32 m = 0;
    for (const RequestRow &r : rows)
        m = qMax(m, r.id);
    return m;
}

} // namespace ListReload
