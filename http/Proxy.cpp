#include "http/Proxy.h"

#include "http/LocalNames.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::string percentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool validHostCharacter(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) || c == '-' || c == '.' || c == '_';
}

// "localhost", a name below it, 127.0.0.0/8 and ::1.
bool isLoopback(const std::string& host) {
    std::string name = lowerCase(host);
    if (!name.empty() && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    IPv4Address v4;
    if (loopbackName(name, v4)) {
        return true;
    }
    if (parseIPv4(name, v4)) {
        return v4.bytes[0] == 127;
    }
    std::array<std::uint8_t, 16> v6{};
    if (parseIPv6(name, v6)) {
        static const std::array<std::uint8_t, 16> kLoopback = {0, 0, 0, 0, 0, 0, 0, 0,
                                                               0, 0, 0, 0, 0, 0, 0, 1};
        return v6 == kLoopback;
    }
    return false;
}

std::string firstSet(const EnvironmentLookup& lookup, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::string value = lookup(name);
        if (!value.empty()) {
            return value;
        }
    }
    return {};
}

} // namespace

std::string ProxyAddress::authorization() const {
    const std::string plain = user + ":" + password;
    std::vector<unsigned char> encoded(4 * ((plain.size() + 2) / 3) + 1);
    const int length =
        EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size()));
    return "Basic " + std::string(reinterpret_cast<const char*>(encoded.data()),
                                  static_cast<std::size_t>(length < 0 ? 0 : length));
}

std::string processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::optional<ProxyAddress> parseProxyAddress(const std::string& text) {
    std::string rest = text;
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string::npos) {
        if (lowerCase(rest.substr(0, scheme)) != "http") {
            return std::nullopt;
        }
        rest = rest.substr(scheme + 3);
    }
    rest = rest.substr(0, rest.find_first_of("/?#"));

    ProxyAddress address;
    const std::size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        const std::string userInfo = rest.substr(0, at);
        const std::size_t colon = userInfo.find(':');
        address.user = percentDecode(userInfo.substr(0, colon));
        if (colon != std::string::npos) {
            address.password = percentDecode(userInfo.substr(colon + 1));
        }
        rest = rest.substr(at + 1);
    }

    std::string port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos) {
            return std::nullopt;
        }
        address.host = rest.substr(0, close + 1);
        std::array<std::uint8_t, 16> v6{};
        if (!parseIPv6(rest.substr(1, close - 1), v6)) {
            return std::nullopt;
        }
        rest = rest.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            port = rest.substr(1);
        }
    } else {
        const std::size_t colon = rest.find(':');
        address.host = rest.substr(0, colon);
        if (colon != std::string::npos) {
            port = rest.substr(colon + 1);
        }
        if (address.host.empty()) {
            return std::nullopt;
        }
        for (char c : address.host) {
            if (!validHostCharacter(c)) {
                return std::nullopt;
            }
        }
    }
    if (!port.empty()) {
        if (port.size() > 5) {
            return std::nullopt;
        }
        int value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) {
            return std::nullopt;
        }
        address.port = value;
    }
    return address;
}

bool noProxyNames(const std::string& list, const std::string& host) {
    std::string name = lowerCase(host);
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find_first_of(", \t", start);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string entry = lowerCase(list.substr(start, end - start));
        start = end + 1;
        if (entry == "*") {
            return true;
        }
        while (!entry.empty() && entry.front() == '.') {
            entry.erase(0, 1);
        }
        if (!entry.empty() && entry.back() == '.') {
            entry.pop_back();
        }
        if (entry.empty()) {
            continue;
        }
        if (name == entry) {
            return true;
        }
        if (name.size() > entry.size() &&
            name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
            name[name.size() - entry.size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

ProxyChoice chooseProxy(const std::string& host, bool tls, const EnvironmentLookup& lookup) {
    ProxyChoice choice;
    const std::string proxy =
        tls ? firstSet(lookup, {"https_proxy", "HTTPS_PROXY"}) : firstSet(lookup, {"http_proxy"});
    if (proxy.empty() || isLoopback(host) ||
        noProxyNames(firstSet(lookup, {"no_proxy", "NO_PROXY"}), host)) {
        return choice;
    }
    std::optional<ProxyAddress> address = parseProxyAddress(proxy);
    if (!address) {
        choice.route = ProxyChoice::Route::Unusable;
        return choice;
    }
    choice.route = ProxyChoice::Route::Proxy;
    choice.proxy = std::move(*address);
    return choice;
}

ConnectReply readConnectReply(const std::string& received) {
    ConnectReply reply;
    const std::size_t crlf = received.find("\r\n\r\n");
    const std::size_t lf = received.find("\n\n");
    std::size_t end = std::string::npos;
    if (crlf != std::string::npos) {
        end = crlf + 4;
    }
    if (lf != std::string::npos && (end == std::string::npos || lf + 2 < end)) {
        end = lf + 2;
    }

    // "HTTP/1.x 200": the status line is checked as soon as it is there.
    constexpr std::size_t kStatusEnd = 12;
    if (received.size() >= kStatusEnd) {
        const bool versionOk = received.compare(0, 7, "HTTP/1.") == 0 &&
                               std::isdigit(static_cast<unsigned char>(received[7])) &&
                               received[8] == ' ';
        bool digitsOk = true;
        for (std::size_t i = 9; i < kStatusEnd; ++i) {
            digitsOk = digitsOk && std::isdigit(static_cast<unsigned char>(received[i]));
        }
        if (!versionOk || !digitsOk) {
            reply.state = ConnectReply::State::Malformed;
            return reply;
        }
        reply.status = std::atoi(received.substr(9, 3).c_str());
    }
    if (end == std::string::npos || end > ConnectReply::kMaxBytes) {
        if (received.size() >= ConnectReply::kMaxBytes || end != std::string::npos) {
            reply.state = ConnectReply::State::Malformed;
        }
        reply.status = 0;
        return reply;
    }
    if (end < kStatusEnd) {
        reply.state = ConnectReply::State::Malformed;
        reply.status = 0;
        return reply;
    }
    reply.state = ConnectReply::State::Complete;
    reply.headerBytes = end;
    return reply;
}
