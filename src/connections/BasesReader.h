#pragma once

#include "ConexionRegistrada.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the connection list "BASES.TXT": values one after another, separated by commas or line
// ends, five to a connection, so a short line takes its missing values from the next one. Leading
// blanks of a value are skipped; a value in double quotes loses them and may hold commas (it ends
// at the closing quote or at the line end, and anything up to the next separator is dropped).
// Any byte sequence is accepted; nothing here fails.
class BasesReader
{
public:
    explicit BasesReader(const QByteArray &bytes);

    bool atEnd() const { return m_pos >= m_text.size(); }
    // The next value; "" once the text is used up.
    QString nextValue();
    // The next five values; values missing at the end of the text are empty, and `complete`
    // (when given) tells whether all five were there.
    ConexionRegistrada next(bool *complete = nullptr);

    // Every connection of the text, in file order (an incomplete last one included).
    static QList<ConexionRegistrada> parse(const QByteArray &bytes);

private:
    bool atLineEnd() const;
    void skipSeparator();

    QString m_text;
    qsizetype m_pos = 0;
};
