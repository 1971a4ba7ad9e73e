#pragma once
// One HTTP response: the raw bytes as received, split into status, headers and body.
#include "http/ByteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Why a response could not be parsed.
enum class ResponseFault : int {
    None = 0,
    BadGzip = 1,             // the gzip body does not decode (or decodes past its cap)
    HeaderBlockTooLarge = 2, // more header bytes or lines than any real server sends
    BodyCut = 3,             // fewer body bytes than "Content-Length" announced
    BadContentLength = 4,    // a "Content-Length" that is no number, or two that differ
};
// The value's name ("None"), for logs and test messages; "?" for a value outside the list.
const char* responseFaultName(ResponseFault value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(ResponseFault value, std::ostream* out);

class HttpResponse {
public:
    using Header = std::pair<std::string, std::string>;

    // The header block (status line, header lines and the empty line) may hold at most this many
    // bytes and lines, as browsers allow; past either the response is unusable.
    static constexpr std::size_t kMaxHeaderBlockBytes = std::size_t{256} << 10;
    static constexpr std::size_t kMaxHeaderLines = 1000;

    // What the header block at the start of `received` announces of the answer's size, read
    // while the answer is still arriving. A hint for sizing the reading buffer: parse() decides.
    // The block's end is looked for from `searchFrom` on, so a caller that adds bytes searches
    // each only once.
    struct AnnouncedSize {
        bool headerBlockEnded = false;    // the empty line after the headers has arrived
        std::optional<std::size_t> total; // the header block and its "Content-Length" bytes
    };
    static AnnouncedSize announcedSize(std::string_view received, std::size_t searchFrom = 0);

    // The raw bytes of the response, as received; read again by parse().
    void setData(ByteBuffer bytes);
    // The same with a copy of `bytes`; false when memory runs out.
    bool setData(std::string_view bytes);
    // Drops the bytes (and with them the body), keeping status and headers readable.
    void dropData();

    // Splits the data into status line, headers and body and undoes a gzip content coding
    // ("Content-Encoding: gzip", exact case). False, with fault() telling why, when the header
    // block passes its bounds (the headers are then dropped), when the body falls short of its
    // "Content-Length" or that length is unreadable, or when gzip decoding fails. Without
    // "Content-Length" the body is everything after the header block.
    bool parse();
    ResponseFault fault() const { return fault_; }

    // The value of the first header named exactly `name`; `value` is untouched when missing.
    bool findHeader(const std::string& name, std::string& value) const;

    std::uint16_t statusCode() const { return statusCode_; }
    const std::string& statusLine() const { return statusLine_; }
    // The headers in received order, without "Set-Cookie" lines.
    const std::vector<Header>& headers() const { return headers_; }
    // Everything after the header block, up to the end of the received (or decoded) data.
    std::string_view body() const;
    std::string_view data() const { return data_.view(); }

private:
    ByteBuffer data_;
    std::size_t bodyOffset_ = 0;
    std::string statusLine_;
    std::uint16_t statusCode_ = 0;
    std::vector<Header> headers_;
    ResponseFault fault_ = ResponseFault::None;
};
