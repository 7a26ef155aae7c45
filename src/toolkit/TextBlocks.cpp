/*
 * Hands out room at the free end of the last block and moves that end on commit, so stored texts
 * keep their addresses.
 */
#include "TextBlocks.h"

#include <algorithm>

char16_t *TextBlocks::reserve(qsizetype length)
{
    // Example: with 10 characters left, a 20-character text opens a fresh 65536-character block,
    // and the old 10 stay unused.
    if (length > m_left) {
        // A text longer than a block gets a block of its own size.
        const qsizetype size = std::max(BlockSize, length);
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(size)));
        m_free = m_blocks.back().get();
        m_left = size;
    }
    return m_free;
}

const char16_t *TextBlocks::commit(qsizetype used)
{
    const char16_t *text = m_free;
    m_free += used;
    m_left -= used;
    m_size += used;
    return text;
}

const char16_t *TextBlocks::add(const char16_t *text, qsizetype length)
{
    std::copy_n(text, length, reserve(length));
    return commit(length);
}

void TextBlocks::clear()
{
    m_blocks.clear();
    m_free = nullptr;
    m_left = 0;
    m_size = 0;
}
