#pragma once
// One HTTP response: the raw bytes as received, split into status, headers and body.
#include "http/ByteBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class HttpResponse {
public:
    using Header = std::pair<std::string, std::string>;

    // The raw bytes of the response, as received; read again by parse().
    void setData(ByteBuffer bytes);
    // The same with a copy of `bytes`; false when memory runs out.
    bool setData(std::string_view bytes);
    // Drops the bytes (and with them the body), keeping status and headers readable.
    void dropData();

    // Splits the data into status line, headers and body and undoes a gzip content coding
    // ("Content-Encoding: gzip", exact case). False only when gzip decoding fails.
    bool parse();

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
};
