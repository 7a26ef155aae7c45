#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Texts that repeat down a long list (a user, a reason, a customer) kept once. A text equal to one
// handed out lately comes back as that one, shared, so the list holds an allocation per distinct
// text rather than one per row: a list of hundreds of thousands of rows then allocates, touches
// and later frees a fraction of the memory. The texts are remembered in a fixed table by their
// hash; a text that finds its place taken by another is handed out as a new copy and takes it.
class RepeatedTexts
{
public:
    // `places` is rounded up to a power of two.
    explicit RepeatedTexts(int places = 4096);

    // A text equal to `text`: the one handed out earlier when it is still remembered, else a new
    // copy of just its length.
    QString take(QStringView text);

private:
    std::vector<QString> m_places;
    size_t m_mask = 0;
};
