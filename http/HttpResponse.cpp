#include "http/HttpResponse.h"

#include "http/Gzip.h"

#include <algorithm>
#include <ostream>

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The number in the (up to) three characters after the first blank; 0 when there are fewer
// than three characters after it. Reading stops at the first non-digit.
std::uint16_t statusCodeOf(std::string_view statusLine) {
    std::size_t blank = statusLine.find(' ');
    if (blank == std::string_view::npos || blank + 3 >= statusLine.size()) {
        return 0;
    }
    std::uint16_t code = 0;
    for (std::size_t i = blank + 1; i <= blank + 3; ++i) {
        char c = statusLine[i];
        if (c < '0' || c > '9') {
            break;
        }
        code = static_cast<std::uint16_t>(code * 10 + (c - '0'));
    }
    return code;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// A "Content-Length" value: decimal digits, blanks or tabs around them allowed. False for
// anything else, and for numbers beyond any answer the connection would take.
bool readLength(std::string_view value, std::size_t& length) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
    }
    if (value.empty() || value.size() > 18) {
        return false;
    }
    length = 0;
    for (char c : value) {
        if (c < '0' || c > '9') {
            return false;
        }
        length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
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

HttpResponse::AnnouncedSize HttpResponse::announcedSize(std::string_view received,
                                                        std::size_t searchFrom) {
    AnnouncedSize announced;
    const std::string_view head = received.substr(0, kMaxHeaderBlockBytes);
    const std::size_t blockEnd = head.find("\r\n\r\n", searchFrom);
    if (blockEnd == std::string_view::npos) {
        return announced;
    }
    announced.headerBlockEnded = true;
    // The status line ends at the first line end, which is at most the block's own.
    for (std::size_t pos = head.find(kCrLf) + 2; pos < blockEnd;) {
        const std::size_t end = head.find(kCrLf, pos);
        const std::string_view line = head.substr(pos, end - pos);
        pos = end + 2;
        const std::size_t separator = line.find(": ");
        std::size_t length = 0;
        if (separator != std::string_view::npos &&
            equalsIgnoringCase(line.substr(0, separator), "Content-Length")) {
            if (readLength(line.substr(separator + 2), length)) {
                announced.total = blockEnd + 4 + length;
            }
            break;
        }
    }
    return announced;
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
    fault_ = ResponseFault::None;

    const std::string_view data = data_.view();
    const std::size_t length = data.size();
    std::size_t pos = 0;
    // Past the bounds of the header block no line end is looked for: what follows is either the
    // body or more header than any real server sends.
    const std::string_view head = data.substr(0, kMaxHeaderBlockBytes);
    const auto tooLarge = [this] {
        headers_.clear();
        headers_.shrink_to_fit();
        fault_ = ResponseFault::HeaderBlockTooLarge;
        return false;
    };

    if (length != 1) {
        std::size_t end = head.find(kCrLf);
        if (end == std::string_view::npos && data.size() > head.size() &&
            data.find(kCrLf, head.size() - 1) != std::string_view::npos) {
            return tooLarge(); // a status line beyond the bound
        }
        if (end != std::string_view::npos) {
            statusLine_.assign(data.substr(0, end));
            statusCode_ = statusCodeOf(statusLine_);
            pos = end + 2;
        }
    }

    bool gzipCoded = false;
    bool lengthGiven = false;
    std::size_t announcedLength = 0;
    for (std::size_t lines = 1;; ++lines) {
        if (pos + 1 >= length) {
            break; // reached the last byte (or the end): the header block ends here
        }
        std::size_t end = head.find(kCrLf, pos);
        if (end == std::string_view::npos) {
            if (data.size() > head.size() &&
                data.find(kCrLf, std::max(pos, head.size() - 1)) != std::string_view::npos) {
                return tooLarge(); // a line ends beyond the bound
            }
            break;
        }
        if (lines >= kMaxHeaderLines) {
            return tooLarge();
        }
        std::string_view line = data.substr(pos, end - pos);
        pos = end + 2;
        std::size_t separator = line.find(": ");
        if (separator == std::string_view::npos) {
            break; // normally the empty line after the headers
        }
        std::string_view name = line.substr(0, separator);
        std::string_view value = line.substr(separator + 2);
        if (name == "Set-Cookie") {
            continue;
        }
        if (name == "Content-Encoding" && value == "gzip") {
            gzipCoded = true;
        }
        if (equalsIgnoringCase(name, "Content-Length")) {
            std::size_t announced = 0;
            if (!readLength(value, announced) || (lengthGiven && announced != announcedLength)) {
                fault_ = ResponseFault::BadContentLength;
                return false;
            }
            lengthGiven = true;
            announcedLength = announced;
        }
        headers_.emplace_back(std::string(name), std::string(value));
    }
    bodyOffset_ = pos;
    if (lengthGiven && length - pos < announcedLength) {
        fault_ = ResponseFault::BodyCut;
        return false;
    }

    if (!gzipCoded) {
        return true;
    }
    ByteBuffer decoded;
    if (!gunzipBody(body(), decoded)) {
        fault_ = ResponseFault::BadGzip;
        return false;
    }
    data_ = std::move(decoded);
    bodyOffset_ = 0;
    return true;
}

const char* responseFaultName(ResponseFault value) {
    switch (value) {
    case ResponseFault::None:
        return "None";
    case ResponseFault::BadGzip:
        return "BadGzip";
    case ResponseFault::HeaderBlockTooLarge:
        return "HeaderBlockTooLarge";
    case ResponseFault::BodyCut:
        return "BodyCut";
    case ResponseFault::BadContentLength:
        return "BadContentLength";
    }
    return "?";
}

void PrintTo(ResponseFault value, std::ostream* out) {
    *out << responseFaultName(value) << " (" << static_cast<int>(value) << ")";
}
