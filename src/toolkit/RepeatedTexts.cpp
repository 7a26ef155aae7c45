/*
 * Hands out shared copies of repeated texts from a hash-indexed table whose slots are overwritten
 * when two texts collide.
 */
#include "RepeatedTexts.h"

#include <QHash>

RepeatedTexts::RepeatedTexts(int places)
{
    size_t n = 1;
    while (n < size_t(qMax(1, places)))
        n <<= 1;
    m_places.resize(n);
    m_mask = n - 1;
}

QString RepeatedTexts::take(QStringView text)
{
    if (text.isEmpty())
        return text.toString();
    // Masking stands in for a modulo because the size is a power of two: 4096 places give mask
    // 4095.
    QString &place = m_places[qHash(text) & m_mask];
    if (place != text)
        place = text.toString();
    return place;
}
