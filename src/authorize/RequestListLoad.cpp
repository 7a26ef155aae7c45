#include "RequestListLoad.h"

#include "InterruptibleLoad.h"
#include "RequestListModel.h"
#include "RequestStore.h"

namespace RequestListLoad {

Result run(RequestStore &store, const RequestFilter &filter, RequestListModel &model, QWidget *window)
{
    Result result;
    model.clearRows();
    QVector<RequestRow> arrived;
    InterruptibleLoad live(window, [&] { model.appendRows(std::exchange(arrived, {})); });
    result.complete = store.loadEach(
        filter,
        [&](RequestRow &&r) {
            result.maxId = qMax(result.maxId, r.id);
            arrived.append(std::move(r));
            return live.proceed();
        },
        [&live] { return live.breathe(); });
    result.complete = result.complete && !live.stopped();
    model.appendRows(std::move(arrived));
    model.sortRows();
    return result;
}

} // namespace RequestListLoad
