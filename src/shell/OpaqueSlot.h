#pragma once

#include <memory>

// An object of a higher folder that the session owns without knowing its type (the lookup engine
// lives above the shell). Whoever fills the slot reads it back with the same type.
class OpaqueSlot
{
public:
    template <typename T> void reset(std::unique_ptr<T> object)
    {
        m_object = std::shared_ptr<T>(std::move(object));
    }
    void reset() { m_object.reset(); }

    template <typename T> T *get() const { return static_cast<T *>(m_object.get()); }
    bool isEmpty() const { return !m_object; }

private:
    std::shared_ptr<void> m_object; // keeps the deleter of the real type
};
