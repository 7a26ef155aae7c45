#pragma once

// Counts the startup window's own database calls and modal windows, during which no poll may run.
struct BusyScope
{
    explicit BusyScope(int &count) : m_count(count) { ++m_count; }
    ~BusyScope() { --m_count; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
    int &m_count;
};
