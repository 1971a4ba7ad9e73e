// Request composition, response parsing and gzip decoding, byte for byte.
#include "http/Gzip.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>

namespace {

// Every composed request carries this exact User-Agent line right after "Connection: close", so
// the expected strings below splice it in rather than spell it out each time.
const std::string kUserAgent = "User-Agent: Horalux Desktop 1.1.0.0\r\n";

// The constructor creates Host, "Connection: close" and User-Agent, in that order. setHeader
// appends after them. A GET with no body gets no Content-Type or Content-Length, and the head
// still ends in an empty line.
TEST(HttpRequestTest, GetCarriesTheThreeCreateHeadersInOrderAndNoContentHeaders) {
    HttpRequest request("hours.example.org", HttpRequest::Get, "/webservice/hlwsdl.php?wsdl");
    request.setHeader("Accept-Encoding", "gzip");
    EXPECT_EQ(request.compose(), "GET /webservice/hlwsdl.php?wsdl HTTP/1.1\r\n"
                                 "Host: hours.example.org\r\n"
                                 "Connection: close\r\n" +
                                     kUserAgent + "Accept-Encoding: gzip\r\n\r\n");
}

// Content-Type and Content-Length come after every caller header. The length counts bytes as
// given: "<x>" is 3, the raw byte \xe9 is 1 and "</x>" is 4, so the total is 8. The byte is sent
// unchanged, not re-encoded.
TEST(HttpRequestTest, PostAddsContentTypeAndLengthLastAndTheBody) {
    HttpRequest request("localhost", HttpRequest::Post, "/app/webservice/hlwsdl.php");
    request.setHeader("Authorization", "Basic YWJj");
    request.setHeader("SOAPAction", "\"urn:hlwsdl#login\"");
    request.setHeader("Accept-Encoding", "gzip");
    request.setBody("<x>\xe9</x>");
    EXPECT_EQ(request.compose(), "POST /app/webservice/hlwsdl.php HTTP/1.1\r\n"
                                 "Host: localhost\r\n"
                                 "Connection: close\r\n" +
                                     kUserAgent +
                                     "Authorization: Basic YWJj\r\n"
                                     "SOAPAction: \"urn:hlwsdl#login\"\r\n"
                                     "Accept-Encoding: gzip\r\n"
                                     "Content-Type: text/xml; charset=utf-8\r\n"
                                     "Content-Length: 8\r\n"
                                     "\r\n<x>\xe9</x>");
}

// The content headers depend on a body being set, not on the method, so a POST without a body
// composes like a GET.
TEST(HttpRequestTest, PostWithoutBodyHasNoContentHeaders) {
    HttpRequest request("h", HttpRequest::Post, "/p");
    EXPECT_EQ(request.compose(),
              "POST /p HTTP/1.1\r\nHost: h\r\nConnection: close\r\n" + kUserAgent + "\r\n");
}

// The value 7 matches neither Get nor Post, so the request line starts straight with the path,
// with no verb and no leading blank. The first 15 bytes are "/p" (2), " HTTP/1.1" (9), CRLF (2)
// and "Ho" (2).
TEST(HttpRequestTest, UnknownMethodWritesNoVerb) {
    HttpRequest request("h", 7, "/p");
    EXPECT_EQ(request.compose().substr(0, 15), "/p HTTP/1.1\r\nHo");
}

// Names are matched case-sensitively. "Connection" overwrites the created header at index 1.
// "X-One" lands at index 3, after User-Agent at 2. "connection" counts as a new name and goes to
// index 4, making five headers: three created plus two appended.
TEST(HttpRequestTest, SetHeaderReplacesTheFirstExactNameInPlaceAndAppendsOtherCases) {
    HttpRequest request("h", HttpRequest::Get, "/");
    request.setHeader("X-One", "1");
    request.setHeader("Connection", "keep-alive");
    request.setHeader("connection", "lower");
    ASSERT_EQ(request.headers().size(), 5u);
    EXPECT_EQ(request.headers()[1], HttpRequest::Header("Connection", "keep-alive"));
    EXPECT_EQ(request.headers()[3], HttpRequest::Header("X-One", "1"));
    EXPECT_EQ(request.headers()[4], HttpRequest::Header("connection", "lower"));
}

// Whatever the caller hands over (a redirect target, a header value), no control byte reaches the
// request line or a header, so nothing can end a line early or smuggle in a header.
TEST(HttpRequestTest, NoControlByteReachesTheRequestLineOrAHeader) {
    // Host, path, header value and header name each carry CR or LF, and the path also carries a
    // space and 0x7F.
    HttpRequest request("evil\r\nX-Host: a", HttpRequest::Get, "/a b\r\nX-Injected: 1\x7f");
    request.setHeader("SOAPAction", "\"x\"\r\nX-Injected: 2\tend\n");
    request.setHeader("Bad\r\nName", "v");
    const std::string wire = request.compose();
    // The head is cut just after the CRLF that ends the last header line (the "+ 2"). The blank
    // line and the body are left out, so every counted line end belongs to the request line or a
    // header.
    const std::string head = wire.substr(0, wire.find("\r\n\r\n") + 2);
    // In the path, unsafe bytes are percent-encoded rather than dropped: space becomes %20, CR
    // %0D, LF %0A and 0x7F %7F.
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /a%20b%0D%0AX-Injected:%201%7F HTTP/1.1");
    // In the host, header values and header names, CR and LF are removed outright, which joins the
    // pieces, while a tab in a value survives.
    EXPECT_NE(head.find("\r\nHost: evilX-Host: a\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nSOAPAction: \"x\"X-Injected: 2\tend\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nBadName: v\r\n"), std::string::npos) << head;
    // Each line of the head ends in exactly one CRLF, so this counts lines. An injected break that
    // survived would push the count above the expected number.
    std::size_t lines = 0;
    for (std::size_t at = head.find("\r\n"); at != std::string::npos;
         at = head.find("\r\n", at + 2)) {
        ++lines;
    }
    // Here that is 1 + 5: three created headers, SOAPAction and "BadName".
    EXPECT_EQ(lines, 1 + request.headers().size()); // the request line and one per header
    // Apart from the line ends and the tab kept in the value, no byte below 0x20 may appear.
    for (char c : head) {
        EXPECT_TRUE(c == '\r' || c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20)
            << static_cast<int>(c);
    }
}

// compose keeps its result: two calls return the same object, not merely equal text. Changing the
// body makes the next compose rebuild it.
TEST(HttpRequestTest, ComposesOnceAndAgainAfterAChangeWithoutDuplicatingHeaders) {
    HttpRequest request("h", HttpRequest::Post, "/");
    request.setBody("abc");
    const std::string first = request.compose();
    EXPECT_EQ(&request.compose(), &request.compose());
    EXPECT_EQ(request.compose(), first);

    request.setBody("abcdef");
    const std::string second = request.compose();
    // The new length replaces the old one in place.
    EXPECT_NE(second.find("Content-Length: 6\r\n\r\nabcdef"), std::string::npos) << second;
    EXPECT_EQ(second.find("Content-Length: 3"), std::string::npos);
    // Five headers: three created, plus Content-Type and Content-Length. Recomposing updates the
    // stored content headers instead of appending a second pair.
    EXPECT_EQ(request.headers().size(), 5u);
}

// One response to parse: the raw bytes plus the status code, status line, headers (in order) and
// body expected afterwards.
struct ParseCase {
    const char* name;
    std::string data;
    int statusCode;
    std::string statusLine;
    std::vector<HttpResponse::Header> headers;
    std::string body;
};

// GoogleTest calls this to show a parameter in failure messages. Only the name is printed, so raw
// response bytes are never dumped.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpResponseParseTest : public testing::TestWithParam<ParseCase> {};

// parse succeeds on every case here, including odd or broken input. In this file it fails only
// when gzip decoding fails.
TEST_P(HttpResponseParseTest, SplitsStatusHeadersAndBody) {
    const ParseCase& c = GetParam();
    HttpResponse response;
    response.setData(c.data);
    ASSERT_TRUE(response.parse());
    EXPECT_EQ(response.statusCode(), c.statusCode);
    EXPECT_EQ(response.statusLine(), c.statusLine);
    EXPECT_EQ(response.headers(), c.headers);
    EXPECT_EQ(response.body(), c.body);
}

const std::string kOk = "HTTP/1.1 200 OK";

// The case names double as test names, so each must be unique and a valid identifier. The status
// code is read only from the digits right after the first blank: "2x0" gives 2, two digits give 0,
// a double blank gives 0. Only CRLF ends a line, and without any CRLF everything is body. A header
// line needs ": ". The first line without it ends the headers, and it and the rest become body.
// Only exact-case Set-Cookie is dropped, only an exact "Content-Encoding: gzip" decodes, and
// Content-Length never trims the body.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpResponseParseTest,
    testing::Values(
        ParseCase{"StatusBlankLineBody", kOk + "\r\n\r\nabc", 200, kOk, {}, "abc"},
        ParseCase{"TwoCharactersAfterBlank", "HTTP/1.1 20\r\n\r\nx", 0, "HTTP/1.1 20", {}, "x"},
        ParseCase{"ThreeDigitsNoReason", "HTTP/1.1 404\r\n\r\n", 404, "HTTP/1.1 404", {}, ""},
        ParseCase{"StopsAtNonDigit", "HTTP/1.1 2x0 OK\r\n\r\n", 2, "HTTP/1.1 2x0 OK", {}, ""},
        ParseCase{"CodeReadRightAfterTheFirstBlank",
                  "HTTP/1.1  200 OK\r\n\r\n",
                  0,
                  "HTTP/1.1  200 OK",
                  {},
                  ""},
        ParseCase{
            "NoBlankInStatusLine", "HTTP/1.1\r\nA: b\r\n\r\n", 0, "HTTP/1.1", {{"A", "b"}}, ""},
        ParseCase{"NoLineEndAtAll", "abc: def", 0, "", {}, "abc: def"},
        ParseCase{"OneByte", "\r", 0, "", {}, "\r"}, ParseCase{"Empty", "", 0, "", {}, ""},
        ParseCase{"HeadersInOrderValuesUntrimmed",
                  kOk + "\r\nServer: x\r\nX-Pad:  two \r\nServer: y\r\n\r\n<a/>",
                  200,
                  kOk,
                  {{"Server", "x"}, {"X-Pad", " two "}, {"Server", "y"}},
                  "<a/>"},
        ParseCase{"SetCookieDropped",
                  kOk + "\r\nSet-Cookie: id=1\r\nX: y\r\nset-cookie: kept\r\n\r\nb",
                  200,
                  kOk,
                  {{"X", "y"}, {"set-cookie", "kept"}},
                  "b"},
        ParseCase{"ColonWithoutBlankEndsHeaders",
                  kOk + "\r\nA: 1\r\nX-Broken:nospace\r\nB: 2\r\n\r\nrest",
                  200,
                  kOk,
                  {{"A", "1"}},
                  "B: 2\r\n\r\nrest"},
        ParseCase{"LowerCaseGzipNotDecoded",
                  kOk + "\r\ncontent-encoding: gzip\r\n\r\nabc",
                  200,
                  kOk,
                  {{"content-encoding", "gzip"}},
                  "abc"},
        ParseCase{"GzipValueIsExact",
                  kOk + "\r\nContent-Encoding: GZIP\r\n\r\nabc",
                  200,
                  kOk,
                  {{"Content-Encoding", "GZIP"}},
                  "abc"},
        ParseCase{"HeaderWithoutLineEndIsBody", kOk + "\r\nA: 1", 200, kOk, {}, "A: 1"},
        ParseCase{"LastByteAfterStatusIsBody", kOk + "\r\nX", 200, kOk, {}, "X"},
        ParseCase{"LineFeedsOnlyAreNoLineEnds",
                  "HTTP/1.1 200 OK\nA: b\n\nbody",
                  0,
                  "",
                  {},
                  "HTTP/1.1 200 OK\nA: b\n\nbody"},
        ParseCase{"LineFeedHeadersAfterACrLfStatus",
                  kOk + "\r\nA: b\n\nbody",
                  200,
                  kOk,
                  {},
                  "A: b\n\nbody"},
        ParseCase{"LineFeedsInsideAHeaderValue",
                  kOk + "\r\nA: b\nC: d\r\n\r\nbody",
                  200,
                  kOk,
                  {{"A", "b\nC: d"}},
                  "body"},
        ParseCase{"EmptyHeaderNameIsKept", kOk + "\r\n: v\r\n\r\n", 200, kOk, {{"", "v"}}, ""},
        ParseCase{"ContentLengthNotInterpreted",
                  kOk + "\r\nContent-Length: 1\r\n\r\nabc",
                  200,
                  kOk,
                  {{"Content-Length", "1"}},
                  "abc"}),
    [](const testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

// The size a header block announces while the answer is still arriving: only a whole block
// tells it, and only a readable "Content-Length" counts.
TEST(HttpResponseTest, AnnouncedSizeNeedsTheWholeHeaderBlock) {
    // The length header is lower-case here, yet it still yields a total, unlike findHeader, which
    // needs the exact name. The total is the size of the header block plus the announced 12 body
    // bytes.
    const std::string head = kOk + "\r\nContent-Type: text/xml\r\ncontent-length: 12\r\n\r\n";
    // searchFrom is the offset at which the search for the empty line starts. ended and total are
    // the expected headerBlockEnded and total.
    struct Case {
        const char* name;
        std::string received;
        std::size_t searchFrom;
        bool ended;
        std::optional<std::size_t> total;
    };
    // A block counts only once its empty line has arrived: cutting off the last CRLF or stopping
    // at byte 50 gives no answer. Starting the search 5 bytes before the end still finds the
    // closing CRLFCRLF. "1x" and a length that appears only in the body give no total. An empty
    // line past kMaxHeaderBlockBytes leaves the block unended.
    for (const Case& c : {
             Case{"whole block and some body", head + "abc", 0, true, head.size() + 12},
             Case{"block without its empty line", head.substr(0, head.size() - 2), 0, false, {}},
             Case{"block cut inside the length", head.substr(0, 50), 0, false, {}},
             Case{"empty line searched from the last bytes seen", head, head.size() - 5, true,
                  head.size() + 12},
             Case{"no length", kOk + "\r\nA: b\r\n\r\nbody", 0, true, {}},
             Case{"no headers at all", kOk + "\r\n\r\n", 0, true, {}},
             Case{"unreadable length", kOk + "\r\nContent-Length: 1x\r\n\r\n", 0, true, {}},
             Case{"length inside the body only",
                  kOk + "\r\nA: b\r\n\r\nContent-Length: 5\r\n\r\n",
                  0,
                  true,
                  {}},
             Case{"empty line beyond the header block's bound",
                  kOk + "\r\nA: " + std::string(HttpResponse::kMaxHeaderBlockBytes, 'v') +
                      "\r\n\r\n",
                  0,
                  false,
                  {}},
         }) {
        // A static call: it reads only the received bytes and needs no parsed response.
        const HttpResponse::AnnouncedSize announced =
            HttpResponse::announcedSize(c.received, c.searchFrom);
        EXPECT_EQ(announced.headerBlockEnded, c.ended) << c.name;
        EXPECT_EQ(announced.total, c.total) << c.name;
    }
}

// Lookup is case-sensitive and returns the first of duplicate headers. On a miss it returns false
// and leaves the caller's value unchanged.
TEST(HttpResponseTest, FindHeaderIsExactAndLeavesValueWhenMissing) {
    HttpResponse response;
    response.setData(kOk + "\r\nLocation: /a\r\nLocation: /b\r\n\r\n");
    ASSERT_TRUE(response.parse());
    std::string value = "preset";
    EXPECT_FALSE(response.findHeader("location", value));
    EXPECT_EQ(value, "preset");
    EXPECT_TRUE(response.findHeader("Location", value));
    EXPECT_EQ(value, "/a");
}

// The encoding header is written exactly as "Content-Encoding: gzip" so that parse decodes. The
// Content-Type after it lets the test check that headers survive decoding.
std::string gzipResponse(const std::string& codedBody) {
    return kOk + "\r\nContent-Encoding: gzip\r\nContent-Type: text/xml\r\n\r\n" + codedBody;
}

// About 40000 short entries make a body that compresses far better than 2:1.
TEST(HttpResponseTest, GzipBodyIsDecodedAndReplacesTheData) {
    std::string text;
    for (int i = 0; i < 40000; ++i) {
        text += "<UREN>" + std::to_string(i) + "</UREN>";
    }
    // Compresses far better than 2:1, so the output buffer must grow many times.
    HttpResponse response;
    response.setData(gzipResponse(hltest::gzipCompress(text)));
    ASSERT_TRUE(response.parse());
    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_EQ(response.body(), text);
    // After decoding, data() holds only the decoded body; the status line and headers are no
    // longer in it.
    EXPECT_EQ(response.data(), text);
    std::string type;
    // The headers remain searchable even though data() was replaced.
    EXPECT_TRUE(response.findHeader("Content-Type", type));
}

// Four bodies that must fail: empty, stream cut 6 bytes before its end, plain text, and a
// zlib-wrapped stream (compress writes the zlib format, not gzip). The status code is still set to
// 200, so it is read before decoding fails.
TEST(HttpResponseTest, GzipFailuresFailTheParse) {
    const std::string coded = hltest::gzipCompress("hello, hello, hello");
    // 64 bytes leave room for compressing 5 bytes. compress overwrites size with the bytes it
    // wrote, and resize then drops the unused tail.
    std::string zlibWrapped(64, '\0');
    uLongf size = zlibWrapped.size();
    compress(reinterpret_cast<Bytef*>(&zlibWrapped[0]), &size,
             reinterpret_cast<const Bytef*>("hello"), 5);
    zlibWrapped.resize(size);

    for (const std::string& body : {std::string(), coded.substr(0, coded.size() - 6),
                                    std::string("not gzip at all"), zlibWrapped}) {
        HttpResponse response;
        response.setData(gzipResponse(body));
        EXPECT_FALSE(response.parse()) << body.size();
        EXPECT_EQ(response.statusCode(), 200);
    }
}

// The third argument is the cap on decoded bytes. One byte under the real size fails and leaves
// the output untouched. Exactly the real size succeeds.
TEST(GunzipBodyTest, DecodedSizeIsCappedExactly) {
    const std::string text(100000, 'z');
    const std::string coded = hltest::gzipCompress(text);
    ByteBuffer out;
    out.assign("untouched");
    EXPECT_FALSE(gunzipBody(coded, out, text.size() - 1));
    EXPECT_EQ(out.view(), "untouched");
    EXPECT_TRUE(gunzipBody(coded, out, text.size()));
    EXPECT_EQ(out.view(), text);
}

// Decoding stops at the end of the gzip stream, and whatever follows it is not an error.
TEST(GunzipBodyTest, BytesAfterTheEndOfTheStreamAreIgnored) {
    ByteBuffer out;
    EXPECT_TRUE(gunzipBody(hltest::gzipCompress("abc") + "trailing", out));
    EXPECT_EQ(out.view(), "abc");
}

} // namespace
