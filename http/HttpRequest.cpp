#include "http/HttpRequest.h"

#include "foundation/ProductInfo.h"

namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// The request target as it may stand on the request line: control bytes and blanks, which would
// end the line or the target, are percent-encoded.
void appendTarget(std::string& text, const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    for (char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (isControl(byte) || byte == ' ') {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        } else {
            text += c;
        }
    }
}

// A header name or value without the control bytes that would end the header or smuggle in
// another one; a tab stays in a value, where HTTP allows it.
void appendHeaderText(std::string& text, const std::string& part, bool isValue) {
    for (char c : part) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (!isControl(byte) || (isValue && byte == '\t')) {
            text += c;
        }
    }
}

} // namespace

HttpRequest::HttpRequest(const std::string& host, int method, const std::string& path)
    : method_(method), host_(host), path_(path) {
    headers_.emplace_back("Host", host);
    headers_.emplace_back("Connection", "close");
    headers_.emplace_back("User-Agent", productNameAndVersion());
}

void HttpRequest::setHeader(const std::string& name, const std::string& value) {
    composeNeeded_ = true;
    for (Header& header : headers_) {
        if (header.first == name) {
            header.second = value;
            return;
        }
    }
    headers_.emplace_back(name, value);
}

void HttpRequest::setBody(std::string body) {
    body_ = std::move(body);
    composeNeeded_ = true;
}

void HttpRequest::setOrigin(const std::string& origin) {
    origin_ = origin;
    composeNeeded_ = true;
}

const std::string& HttpRequest::compose() {
    if (!composeNeeded_) {
        return wireText_;
    }
    if (method_ == Post && !body_.empty()) {
        setHeader("Content-Type", "text/xml; charset=utf-8");
        setHeader("Content-Length", std::to_string(body_.size()));
    }
    std::size_t size = 3 * (origin_.size() + path_.size()) + body_.size() + 32;
    for (const Header& header : headers_) {
        size += header.first.size() + header.second.size() + 4;
    }

    std::string text;
    text.reserve(size);
    if (method_ == Get) {
        text += "GET ";
    } else if (method_ == Post) {
        text += "POST ";
    }
    appendTarget(text, origin_);
    appendTarget(text, path_);
    text += " HTTP/1.1\r\n";
    for (const Header& header : headers_) {
        appendHeaderText(text, header.first, false);
        text += ": ";
        appendHeaderText(text, header.second, true);
        text += "\r\n";
    }
    text += "\r\n";
    text += body_;
    wireText_ = std::move(text);
    composeNeeded_ = false;
    return wireText_;
}
