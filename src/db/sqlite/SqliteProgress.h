#pragma once

#include "Provider.h"

#include <chrono>
#include <exception>

struct sqlite3;
struct sqlite3_stmt;

// The progress handler of one SQLite connection. The engine asks it every few thousand
// instructions of its virtual machine; it hands the question on to the caller's handler once
// IntervalMs have passed since the last answer, and interrupts the statement when the answer is
// "stop". Only the steps of the statements a caller runs ask (step()): the provider's own
// look-ups, its transaction commands and a spill never stop half-way.
class SqliteProgress
{
public:
    static constexpr int IntervalMs = 5;
    // Instructions between two looks at the clock: tens of microseconds of work, so the clock costs
    // well under a thousandth of a statement's time.
    static constexpr int Instructions = 2000;

    void setHandler(sqlite3 *db, ProgressHandler handler);
    // After the connection opened anew on another file.
    void install(sqlite3 *db);

    // sqlite3_step of a caller's statement, which the handler may stop. The caller tidies up the
    // statement, then calls raiseIfStopped.
    static int step(SqliteProgress *progress, sqlite3_stmt *statement);
    // Throws StatementStopped (or what the handler threw) when the handler stopped the last step.
    static void raiseIfStopped(SqliteProgress *progress);

private:
    using Clock = std::chrono::steady_clock;
    static int onProgress(void *self);

    ProgressHandler m_handler;
    Clock::time_point m_lastAnswer;
    bool m_armed = false;
    bool m_stopped = false;
    std::exception_ptr m_thrown;
};
