#pragma once

#include "AdoTypes.h"

#include <QList>

// A connection's error list: every diagnostic of the last failing operation, kept until cleared
// or until the next operation that fails replaces it.
class ErrorList
{
public:
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const ProviderError &item(int index) const { return m_items.at(index); }
    const ProviderError &first() const { return m_items.first(); }
    void clear() { m_items.clear(); }
    void add(const ProviderError &e) { m_items.append(e); }
    const QList<ProviderError> &items() const { return m_items; }

private:
    QList<ProviderError> m_items;
};
