/*
 * Builds the search keys of a list's columns on a worker thread. addRow collects cells into
 * m_batch and, once a batch is full, starts the worker if needed and queues the batch under
 * m_mutex. The worker appends each cell's trimmed text to its column's SortKeys and refreshes the
 * search summaries. finish signals the end of the rows, waitReady waits on m_done, and take joins
 * the worker, moves its keys out and builds any rows still held in m_batch.
 */
#include "BackgroundKeys.h"

#include <QStringView>
#include <system_error>

void BackgroundKeys::reset(int columns)
{
    // stop joins the worker first, so the fields cleared below are no longer shared.
    stop();
    m_columns = columns;
    m_pending = 0;
    m_finishing = false;
    m_batch.clear();
    // shrink_to_fit returns the memory a long previous list used.
    m_batch.shrink_to_fit();
}

void BackgroundKeys::stop()
{
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    m_queue.clear();
    m_noMore = m_stop = m_finished = false;
    m_keys.clear();
}

void BackgroundKeys::addRow(const Cell *cells)
{
    m_batch.insert(m_batch.end(), cells, cells + m_columns);
    ++m_pending;
    // Rows stay in m_batch after finish(), when no thread can be had, or until the batch is full:
    // e.g. 4096 rows of 3 columns is 12288 cells.
    if (m_finishing || m_noThread || m_batch.size() < size_t(BatchRows) * size_t(m_columns))
        return;
    if (!m_thread.joinable()) {
        m_keys.clear();
        // The worker writes straight into m_keys, so m_keys holds one SortKeys per column before
        // the thread starts.
        m_keys.resize(size_t(m_columns));
        try {
            m_thread = std::thread([this] { work(); });
        } catch (const std::system_error &) {
            // No thread to be had: the keys are made when taken, as for a short list.
            m_noThread = true;
            return;
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(m_batch));
    }
    m_wake.notify_one();
    // The moved-from batch is reset and reserved again for the next full batch.
    m_batch = {};
    m_batch.reserve(size_t(BatchRows) * size_t(m_columns));
}

void BackgroundKeys::build(const std::vector<Cell> &cells, std::vector<SortKeys> &keys)
{
    const size_t columns = keys.size();
    for (size_t i = 0; i < cells.size(); ++i) {
        // Cells are stored row by row, so cell i belongs to column i % columns; with 3 columns,
        // cell 7 is row 2, column 1.
        SortKeys &k = keys[i % columns];
        const QStringView text(cells[i].text, cells[i].length);
        const QStringView trimmed = text.trimmed();
        // padded only ever turns on: once any cell of the column had blanks around it, it stays
        // true.
        k.padded = k.padded || trimmed.size() != text.size();
        k.append(trimmed);
    }
}

void BackgroundKeys::work()
{
    for (;;) {
        std::vector<Cell> batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_noMore || !m_queue.empty(); });
            // stop takes priority over queued batches: the worker returns without building them or
            // setting m_finished.
            if (m_stop)
                return;
            if (m_queue.empty())
                break; // no more rows
            batch = std::move(m_queue.front());
            m_queue.pop_front();
        }
        build(batch, m_keys);
        // The summaries as the keys come, so that little is left once the rows end.
        for (const SortKeys &k : m_keys)
            k.prepareSearch();
    }
    // After the last batch, m_finished is set under the mutex so that the predicate in waitReady
    // sees it.
    for (const SortKeys &k : m_keys)
        k.prepareSearch();
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
}

void BackgroundKeys::finish()
{
    // Does nothing a second time or when no worker runs; take then builds the rows still in
    // m_batch itself.
    if (m_finishing || !m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_batch.empty())
            m_queue.push_back(std::move(m_batch));
        m_noMore = true;
    }
    m_wake.notify_one();
    m_batch = {};
    m_finishing = true;
}

bool BackgroundKeys::waitReady(std::chrono::milliseconds wait)
{
    // Without a worker, nothing is being built on another thread, so the keys are ready at once.
    if (!m_thread.joinable())
        return true;
    std::unique_lock lock(m_mutex);
    return m_done.wait_for(lock, wait, [this] { return m_finished; });
}

std::vector<SortKeys> BackgroundKeys::take(const std::function<void()> &between)
{
    std::vector<SortKeys> keys;
    if (m_thread.joinable()) {
        finish();
        // With between, it waits 10 ms at a time and runs between after each wait that times out;
        // without it, it waits 1 s at a time.
        while (!waitReady(std::chrono::milliseconds(between ? 10 : 1000))) {
            if (between)
                between();
            // `between` may have taken the keys itself (a search while the events ran).
            if (!m_thread.joinable())
                break;
        }
        if (m_thread.joinable()) {
            m_thread.join();
            // The join makes the worker's writes to m_keys visible here, and the shared flags are
            // reset so that a later batch can start a new worker.
            keys = std::move(m_keys);
            m_keys.clear();
            m_queue.clear();
            m_noMore = m_finished = false;
        }
    }
    // Without a worker, or when between already took the keys, they start empty: one SortKeys per
    // column.
    if (keys.empty())
        keys.resize(size_t(m_columns));
    // Rows too few for the worker, or added while it was finishing.
    build(m_batch, keys);
    m_batch.clear();
    for (const SortKeys &k : keys)
        k.prepareSearch();
    // m_finishing is cleared so that addRow queues batches again.
    m_pending = 0;
    m_finishing = false;
    return keys;
}
