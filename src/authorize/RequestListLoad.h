#pragma once

#include "RequestQuery.h"

class QWidget;
class RequestListModel;
class RequestStore;

// Loading the request list while its window stays live: the rows appear as they are read, the
// window paints and scrolls, Escape or its close stops the load (the rows read until then stay,
// sorted), the other keys wait until the list is complete.
namespace RequestListLoad {

struct Result
{
    bool complete = true; // false when the supervisor stopped the load
    qint32 maxId = 0;     // the highest ID among the rows loaded
};

Result run(RequestStore &store, const RequestFilter &filter, RequestListModel &model, QWidget *window);

} // namespace RequestListLoad
