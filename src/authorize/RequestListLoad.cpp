/*
 * Fills the model row by row from the store while the window stays responsive. The result records
 * whether the load finished and the highest ID read.
 */
#include "RequestListLoad.h"

#include "InterruptibleLoad.h"
#include "RequestListModel.h"
#include "RequestStore.h"

namespace RequestListLoad {

Result run(RequestStore &store, const RequestFilter &filter, RequestListModel &model, QWidget *window)
{
    Result result;
    model.clearRows();
    InterruptibleLoad live(window, [&] { model.showAddedRows(); });
    result.complete = store.loadEach(
        filter,
        [&](RequestRow &&r) {
            result.maxId = qMax(result.maxId, r.id);
            model.addRow(std::move(r));
            // The value of `live.proceed()` goes back to `loadEach` after each row. Together with
            // `live.stopped()` below, it decides whether the result counts as complete.
            return live.proceed();
        },
        [&live] { return live.breathe(); });
    result.complete = result.complete && !live.stopped();
    // Rows read after the last live refresh are shown here, and the partial or full list is then
    // sorted once by the current column.
    model.showAddedRows();
    model.sortRows();
    return result;
}

} // namespace RequestListLoad
