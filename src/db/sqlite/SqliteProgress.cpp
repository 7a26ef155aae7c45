#include "SqliteProgress.h"

#include <sqlite3.h>

void SqliteProgress::setHandler(sqlite3 *db, ProgressHandler handler)
{
    m_handler = std::move(handler);
    install(db);
}

void SqliteProgress::install(sqlite3 *db)
{
    if (!db)
        return;
    // Without a handler the engine is not asked at all, so a statement costs what it did.
    if (m_handler)
        sqlite3_progress_handler(db, Instructions, &SqliteProgress::onProgress, this);
    else
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
}

int SqliteProgress::step(SqliteProgress *progress, sqlite3_stmt *statement)
{
    if (!progress)
        return sqlite3_step(statement);
    progress->m_stopped = false;
    progress->m_armed = true;
    const int rc = sqlite3_step(statement);
    progress->m_armed = false;
    return rc;
}

void SqliteProgress::raiseIfStopped(SqliteProgress *progress)
{
    if (!progress || !progress->m_stopped)
        return;
    progress->m_stopped = false;
    if (std::exception_ptr thrown = std::exchange(progress->m_thrown, nullptr))
        std::rethrow_exception(thrown);
    throw StatementStopped();
}

int SqliteProgress::onProgress(void *self)
{
    auto *p = static_cast<SqliteProgress *>(self);
    if (!p->m_armed || !p->m_handler)
        return 0;
    if (p->m_stopped)
        return 1;
    if (Clock::now() - p->m_lastAnswer < std::chrono::milliseconds(IntervalMs))
        return 0;
    bool goOn = false;
    // Nothing may be thrown through the engine: what the handler throws waits for the step's end.
    try {
        goOn = p->m_handler();
    } catch (...) {
        p->m_thrown = std::current_exception();
    }
    // Counted from the answer, so the time the handler itself took leaves the engine its share.
    p->m_lastAnswer = Clock::now();
    p->m_stopped = !goOn;
    return goOn ? 0 : 1;
}
