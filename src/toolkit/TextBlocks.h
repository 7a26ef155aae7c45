#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

// Storage for many short texts that never move once written: they go one after another into
// blocks of a fixed size, so growing never copies what is already stored and a text can be kept
// as a plain pointer. Texts are only added; all go together with clear().
class TextBlocks
{
public:
    // Room for `length` characters, valid until the next call; commit() says how many were used.
    char16_t *reserve(qsizetype length);
    const char16_t *commit(qsizetype used);
    const char16_t *add(const char16_t *text, qsizetype length);
    void clear();
    // Characters stored, for sizing other storage.
    qsizetype size() const { return m_size; }

private:
    static constexpr qsizetype BlockSize = 64 * 1024;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    char16_t *m_free = nullptr; // the unused part of the last block
    qsizetype m_left = 0;
    qsizetype m_size = 0;
};
