#pragma once

#include "AdoTypes.h"

#include <Failure.h>

// A failure raised by an engine, carrying its whole diagnostic (native error and SQL state too), so
// whoever catches it can put the entry in the connection's error list.
class ProviderFailure : public Failure
{
public:
    explicit ProviderFailure(const ProviderError &e) : Failure(e.number, e.description, e.source), m_error(e)
    {
    }
    const ProviderError &error() const { return m_error; }

private:
    ProviderError m_error;
};
