// The shop-floor service's request reader: whatever the network sends, in whatever pieces, it reads
// the same and never keeps more than its limits.
#include "FuzzCheck.h"
#include "HttpRequest.h"

namespace {

constexpr int MaxBody = 4096;

HttpRequestParser::State parseWhole(const QByteArray &bytes, HttpRequest *request)
{
    HttpRequestParser p(MaxBody);
    const HttpRequestParser::State s = p.feed(bytes);
    *request = p.request();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte chooses the size of the pieces; the rest is what the network sent.
    if (size == 0)
        return 0;
    const int step = 1 + data[0];
    const QByteArray bytes = FuzzSupport::bytes(data + 1, size - 1);
    HttpRequest whole;
    const HttpRequestParser::State wholeState = parseWhole(bytes, &whole);

    // The same bytes in pieces of 1 to 256 bytes.
    HttpRequestParser pieces(MaxBody);
    HttpRequestParser::State state = HttpRequestParser::State::Incomplete;
    for (qsizetype at = 0; at < bytes.size() && state == HttpRequestParser::State::Incomplete; at += step)
        state = pieces.feed(bytes.mid(at, step));
    // A head cut into pieces may be refused as too large a little earlier than whole; never later,
    // and what both read completely they read the same.
    if (wholeState == HttpRequestParser::State::Complete && state == HttpRequestParser::State::Complete) {
        FUZZ_CHECK(pieces.request().method == whole.method, "method independent of the pieces");
        FUZZ_CHECK(pieces.request().path == whole.path, "path independent of the pieces");
        FUZZ_CHECK(pieces.request().body == whole.body, "body independent of the pieces");
    }
    if (wholeState == HttpRequestParser::State::Complete) {
        FUZZ_CHECK(whole.body.size() <= MaxBody, "a body within the limit");
        FUZZ_CHECK(!whole.method.isEmpty() && whole.target.startsWith('/'), "a request line read whole");
        FUZZ_CHECK(whole.headers.size() <= HttpRequestParser::MaxHeaders, "headers within the limit");
        for (auto it = whole.headers.cbegin(); it != whole.headers.cend(); ++it)
            FUZZ_CHECK(it.key() == it.key().toLower() && !it.value().contains('\n'),
                       "header names lower case, values one line");
        whole.cookie("__Host-kvmovil");
    }
    return 0;
}
