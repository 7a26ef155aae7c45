/*
 * Turns the decoded text of the connection list into values and then into five-value connections,
 * using one read position, m_pos, that only moves forward. nextValue reads a value and consumes
 * the separator after it, next calls it up to five times, and parse repeats next until the text is
 * used up. A blank line reads as one empty value, so it shifts every later field.
 */
#include "BasesReader.h"

#include "TextFile.h"

namespace {
bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
} // namespace

BasesReader::BasesReader(const QByteArray &bytes) : m_text(TextFile::decode(bytes)) {}

bool BasesReader::atLineEnd() const
{
    return m_pos < m_text.size() && isLineEnd(m_text.at(m_pos));
}

// Consumes one separator: a comma, or a line end (CR LF counts once).
void BasesReader::skipSeparator()
{
    // Reached only where a value scan stopped, so the character taken is a comma, CR or LF; a lone
    // CR or LF is one line end.
    if (atEnd())
        return;
    const QChar c = m_text.at(m_pos++);
    if (c == QLatin1Char('\r') && m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\n'))
        ++m_pos;
}

QString BasesReader::nextValue()
{
    while (m_pos < m_text.size() &&
           (m_text.at(m_pos) == QLatin1Char(' ') || m_text.at(m_pos) == QLatin1Char('\t')))
        ++m_pos;
    QString value;
    // Unquoted values keep trailing blanks: "a ,b" gives "a " and "b".
    if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"')) {
        ++m_pos;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char('"') && !atLineEnd())
            ++m_pos;
        value = m_text.mid(start, m_pos - start);
        // Example: ` "a,b" x,c` gives "a,b"; the " x" is skipped, and the next value is "c".
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"'))
            ++m_pos;
        // Whatever follows the closing quote up to the separator belongs to no value.
        while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char(',') && !atLineEnd())
            ++m_pos;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char(',') && !atLineEnd())
            ++m_pos;
        value = m_text.mid(start, m_pos - start);
    }
    skipSeparator();
    return value;
}

ConexionRegistrada BasesReader::next(bool *complete)
{
    ConexionRegistrada c;
    QString *fields[] = {&c.Nombre, &c.Dbname, &c.Usuario, &c.Password, &c.Servidor};
    bool all = true;
    for (QString *field : fields) {
        // Checked before each field, so "N,D,U" at the end of the text fills three fields and
        // reports complete as false.
        if (atEnd()) {
            all = false;
            break;
        }
        *field = nextValue();
    }
    if (complete)
        *complete = all;
    return c;
}

QList<ConexionRegistrada> BasesReader::parse(const QByteArray &bytes)
{
    BasesReader reader(bytes);
    QList<ConexionRegistrada> list;
    // A final CR LF is consumed with the last value, so it adds no empty connection.
    while (!reader.atEnd())
        list.append(reader.next());
    return list;
}
