#pragma once
// One HTTP/1.1 request, composed byte for byte as it goes on the wire.
#include <string>
#include <utility>
#include <vector>

class HttpRequest {
public:
    enum Method : int { Get = 0, Post = 1 };
    using Header = std::pair<std::string, std::string>;

    // Starts the header list with "Host" (the bare host, never a port), "Connection: close" and
    // "User-Agent" (product name and version), in this order. Any method but Get or Post writes
    // no verb on the request line.
    HttpRequest(const std::string& host, int method, const std::string& path);

    // Replaces the value of the first header named exactly `name` (case-sensitive), keeping its
    // place; appends the pair when there is none.
    void setHeader(const std::string& name, const std::string& value);
    // The body; a POST with a body also gets "Content-Type" and "Content-Length" when composed.
    void setBody(std::string body);
    // Puts `origin` ("http://host" or "http://host:port") before the path on the request line,
    // the absolute form a proxy wants; empty gives the path alone again.
    void setOrigin(const std::string& origin);

    // The wire text, composed on the first call after a change. Whatever the texts hold, no control
    // byte reaches the request line or a header: in the path they and blanks are percent-encoded,
    // in header names and values they are left out (a tab stays in a value).
    const std::string& compose();

    int method() const { return method_; }
    const std::string& host() const { return host_; }
    const std::string& path() const { return path_; }
    const std::string& body() const { return body_; }
    const std::vector<Header>& headers() const { return headers_; }

private:
    int method_;
    std::string host_;
    std::string path_;
    std::string body_;
    std::string origin_;
    std::vector<Header> headers_;
    std::string wireText_;
    bool composeNeeded_ = true;
};
