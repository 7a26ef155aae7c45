/*
 * Holds the request parser and the cookie lookup. The parser buffers bytes until the blank line
 * that ends the head, then parses the head, and only afterwards waits for Content-Length body
 * bytes. Once it reaches any state other than Incomplete that state is final and later bytes are
 * ignored.
 */
#include "HttpRequest.h"

#include <QUrl>

QByteArray HttpRequest::cookie(const QByteArray &name) const
{
    // Splits on ';' and trims each item. The first item whose name matches exactly wins. For "a=1;
    // tok=xyz", cookie("tok") gives "xyz". Items with no '=', or starting with '=', are skipped,
    // and "tok=" looks the same as an absent cookie.
    const QList<QByteArray> parts = header("cookie").split(';');
    for (const QByteArray &part : parts) {
        const QByteArray item = part.trimmed();
        const qsizetype eq = item.indexOf('=');
        if (eq > 0 && item.left(eq) == name)
            return item.mid(eq + 1);
    }
    return {};
}

namespace {

// Accepts the HTTP token characters (tchar). An empty string is not a token.
bool isToken(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (const char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == '!' || c == '#' || c == '$' || c == '%' ||
                        c == '&' || c == '\'' || c == '*' || c == '+' || c == '^' || c == '`' || c == '|' ||
                        c == '~';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

HttpRequestParser::State HttpRequestParser::feed(const QByteArray &bytes)
{
    if (m_state != State::Incomplete)
        return m_state;
    m_buffer += bytes;
    if (!m_headDone) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            // No blank line yet. The buffer may grow to MaxHeaderBytes (8192) before the request
            // is refused.
            if (m_buffer.size() > MaxHeaderBytes)
                m_state = State::TooLarge;
            return m_state;
        }
        if (end > MaxHeaderBytes)
            return m_state = State::TooLarge;
        m_state = parseHead(end);
        if (m_state != State::Incomplete)
            return m_state;
        m_headDone = true;
        // Drops the head and its "\r\n\r\n" so that only body bytes remain in the buffer.
        m_buffer.remove(0, end + 4);
    }
    // m_contentLength stays 0 without a Content-Length header, so such a request completes right
    // after its head. Bytes past the stated length are dropped.
    if (m_buffer.size() >= m_contentLength) {
        m_request.body = m_buffer.left(m_contentLength);
        m_buffer.clear();
        m_state = State::Complete;
    }
    return m_state;
}

HttpRequestParser::State HttpRequestParser::parseHead(qsizetype end)
{
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    // One request line plus at most MaxHeaders (50) header lines, so 52 lines or more is TooLarge.
    if (lines.size() > MaxHeaders + 1)
        return State::TooLarge;
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    // The target must start with '/', so the absolute form and "*" are Bad. Splitting on single
    // spaces also refuses doubled spaces.
    if (first.size() != 3 || !isToken(first[0]) || !first[1].startsWith('/') ||
        (first[2] != "HTTP/1.1" && first[2] != "HTTP/1.0"))
        return State::Bad;
    m_request.method = first[0];
    m_request.target = first[1];
    const qsizetype q = first[1].indexOf('?');
    const QByteArray rawPath = q < 0 ? first[1] : first[1].left(q);
    m_request.query = q < 0 ? QByteArray() : first[1].mid(q + 1);
    // The query is split off before decoding, so an encoded "%3F" stays part of the path.
    m_request.path = QUrl::fromPercentEncoding(rawPath);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        // No folded lines, no blank names, no control bytes inside a value.
        if (colon <= 0 || !isToken(line.left(colon)))
            return State::Bad;
        const QByteArray value = line.mid(colon + 1).trimmed();
        for (const char c : value)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
                return State::Bad;
        const QByteArray name = line.left(colon).toLower();
        // A repeated Content-Length or Host is Bad. Any other repeated name keeps its last value,
        // because insert replaces.
        if (m_request.headers.contains(name) && (name == "content-length" || name == "host"))
            return State::Bad;
        m_request.headers.insert(name, value);
    }
    // Any Transfer-Encoding at all is Unsupported, so the body length only ever comes from
    // Content-Length.
    if (m_request.headers.contains("transfer-encoding"))
        return State::Unsupported;
    const QByteArray length = m_request.header("content-length");
    if (!length.isEmpty()) {
        bool ok = false;
        for (const char c : length)
            if (c < '0' || c > '9')
                return State::Bad;
        // Ten or more digits become -1 and so TooLarge before toLongLong could overflow. For
        // example, "1000000000" is refused while "999999999" is checked against m_maxBody.
        m_contentLength = length.size() > 9 ? -1 : length.toLongLong(&ok);
        if (!ok || m_contentLength < 0 || m_contentLength > m_maxBody)
            return State::TooLarge;
    }
    return State::Incomplete;
}
