#include "http/HttpResponse.h"

#include "http/Gzip.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The number in the (up to) three characters after the first blank; 0 when there are fewer
// than three characters after it. Reading stops at the first non-digit.
std::uint16_t statusCodeOf(std::string_view statusLine) {
    std::size_t blank = statusLine.find(' ');
    if (blank == std::string_view::npos || blank + 3 >= statusLine.size())
        return 0;
    std::uint16_t code = 0;
    for (std::size_t i = blank + 1; i <= blank + 3; ++i) {
        char c = statusLine[i];
        if (c < '0' || c > '9')
            break;
        code = static_cast<std::uint16_t>(code * 10 + (c - '0'));
    }
    return code;
}

} // namespace

void HttpResponse::setData(ByteBuffer bytes) {
    data_ = std::move(bytes);
    bodyOffset_ = 0;
}

bool HttpResponse::setData(std::string_view bytes) {
    bodyOffset_ = 0;
    return data_.assign(bytes);
}

void HttpResponse::dropData() {
    data_.clear();
    bodyOffset_ = 0;
}

std::string_view HttpResponse::body() const {
    return data_.view().substr(bodyOffset_);
}

bool HttpResponse::findHeader(const std::string& name, std::string& value) const {
    for (const Header& header : headers_) {
        if (header.first == name) {
            value = header.second;
            return true;
        }
    }
    return false;
}

bool HttpResponse::parse() {
    statusCode_ = 0;
    statusLine_.clear();
    headers_.clear();
    bodyOffset_ = 0;

    const std::string_view data = data_.view();
    const std::size_t length = data.size();
    std::size_t pos = 0;

    if (length != 1) {
        std::size_t end = data.find(kCrLf);
        if (end != std::string_view::npos) {
            statusLine_.assign(data.substr(0, end));
            statusCode_ = statusCodeOf(statusLine_);
            pos = end + 2;
        }
    }

    bool gzipCoded = false;
    for (;;) {
        if (pos + 1 >= length)
            break; // reached the last byte (or the end): the header block ends here
        std::size_t end = data.find(kCrLf, pos);
        if (end == std::string_view::npos)
            break;
        std::string_view line = data.substr(pos, end - pos);
        pos = end + 2;
        std::size_t separator = line.find(": ");
        if (separator == std::string_view::npos)
            break; // normally the empty line after the headers
        std::string_view name = line.substr(0, separator);
        std::string_view value = line.substr(separator + 2);
        if (name == "Set-Cookie")
            continue;
        if (name == "Content-Encoding" && value == "gzip")
            gzipCoded = true;
        headers_.emplace_back(std::string(name), std::string(value));
    }
    bodyOffset_ = pos;

    if (!gzipCoded)
        return true;
    ByteBuffer decoded;
    if (!gunzipBody(body(), decoded))
        return false;
    data_ = std::move(decoded);
    bodyOffset_ = 0;
    return true;
}
