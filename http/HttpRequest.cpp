#include "http/HttpRequest.h"

#include "app/ProductInfo.h"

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

const std::string& HttpRequest::compose() {
    if (!composeNeeded_)
        return wireText_;
    if (method_ == Post && !body_.empty()) {
        setHeader("Content-Type", "text/xml; charset=utf-8");
        setHeader("Content-Length", std::to_string(body_.size()));
    }
    std::size_t size = path_.size() + body_.size() + 32;
    for (const Header& header : headers_)
        size += header.first.size() + header.second.size() + 4;

    std::string text;
    text.reserve(size);
    if (method_ == Get)
        text += "GET ";
    else if (method_ == Post)
        text += "POST ";
    text += path_;
    text += " HTTP/1.1\r\n";
    for (const Header& header : headers_) {
        text += header.first;
        text += ": ";
        text += header.second;
        text += "\r\n";
    }
    text += "\r\n";
    text += body_;
    wireText_ = std::move(text);
    composeNeeded_ = false;
    return wireText_;
}
