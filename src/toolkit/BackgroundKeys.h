#pragma once

#include "SortKeys.h"

#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The search keys of every column of a list, made by a worker thread while the rows arrive, so
// that neither the load nor the first search pays for them (the list's thread only hands each
// row's cells over). The keys are in the order the rows were added.
//
// What is shared, and how:
// - The cells' texts are handed over as pointers. They must not change or move until their keys
//   are taken, or reset() or the destructor has run (TextBlocks never moves a text, and a list
//   that changes a cell writes the new text elsewhere).
// - Rows go to the worker in batches, through a queue under a mutex; nothing else is shared while
//   it runs. The keys it builds are its own until take(), which tells it that no more rows come,
//   waits for it to end and joins it (so all it wrote is seen) before moving them out.
// Rows too few for a batch never start the worker: take() makes their keys itself.
class BackgroundKeys
{
public:
    struct Cell
    {
        const char16_t *text;
        qsizetype length;
    };

    BackgroundKeys() = default;
    ~BackgroundKeys() { reset(0); }
    BackgroundKeys(const BackgroundKeys &) = delete;
    BackgroundKeys &operator=(const BackgroundKeys &) = delete;

    // Stops the worker, forgets every row, and expects rows of `columns` cells from now on.
    void reset(int columns);
    // Hands over the cells of one row, `columns` of them.
    void addRow(const Cell *cells);
    // Rows handed over and not taken yet.
    int pending() const { return m_pending; }
    // Tells the worker that no more rows come for now, without waiting for it.
    void finish();
    // After finish(): true once take() would not wait, waiting at most `wait` for it.
    bool waitReady(std::chrono::milliseconds wait);
    // The keys of the rows handed over since the last take, one SortKeys per column: each cell's
    // key made of its trimmed text (SortKeys::padded tells that a cell had blanks around it), the
    // search summary made. Waits for the worker, running `between` every few milliseconds meanwhile.
    std::vector<SortKeys> take(const std::function<void()> &between = {});

private:
    static constexpr int BatchRows = 4096;
    static void build(const std::vector<Cell> &cells, std::vector<SortKeys> &keys);
    void work();
    void stop();

    int m_columns = 0;
    int m_pending = 0;
    bool m_finishing = false;  // finish() was called: rows added since stay here
    bool m_noThread = false;   // the worker could not be started: take() does it all
    std::vector<Cell> m_batch; // rows not handed to the worker yet

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake; // a batch, the end of the rows, or stop
    std::condition_variable m_done; // the worker has finished
    // Under m_mutex while the worker runs:
    std::deque<std::vector<Cell>> m_queue;
    bool m_noMore = false;
    bool m_stop = false;
    bool m_finished = false;
    // The worker's own until it is joined:
    std::vector<SortKeys> m_keys;
};
