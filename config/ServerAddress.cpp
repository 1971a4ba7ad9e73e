/*
 * Turns an address as the user typed it into the normal form, then derives the host, the port and
 * the web service script's request path from that form. All of it is plain substring searching and
 * cutting. The functions share only the script name and the two helpers below.
 */
#include "config/ServerAddress.h"

#include <cstdlib>

namespace {

const char kScriptName[] = "webservice/hlwsdl.php";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

void cutAtFirst(std::string& text, const char* part) {
    size_t at = text.find(part);
    if (at != std::string::npos) {
        text.erase(at);
    }
}

} // namespace

std::string normaliseServerAddress(const std::string& address) {
    std::string result = address;
    if (!contains(result, "http://") && !contains(result, "https://")) {
        result = "http://" + result;
    }
    // Only one page name is cut per call: "index.php" is looked for only when "main.php" is
    // absent.
    if (contains(result, "main.php")) {
        cutAtFirst(result, "main.php");
    } else {
        cutAtFirst(result, "index.php");
    }
    cutAtFirst(result, kScriptName);
    if (result.empty() || result.back() != '/') {
        result += '/';
    }
    return result;
}

std::string serverHost(const std::string& address) {
    std::string host = address;
    size_t slashes = host.find("//");
    if (slashes != std::string::npos) {
        host.erase(0, slashes + 2);
    }
    cutAtFirst(host, "/");
    cutAtFirst(host, ":");
    return host;
}

uint16_t serverPort(const std::string& address) {
    size_t colon = address.find(':', 6);
    if (colon == std::string::npos) {
        return contains(address, "https://") ? 443 : 80;
    }
    size_t end = address.find('/', colon + 1);
    std::string digits =
        address.substr(colon + 1, end == std::string::npos ? end : end - colon - 1);
    // strtol instead of atoi: the same result for every number atoi handles, and no undefined
    // behaviour for numbers out of range. The value is then taken as 16 bits, as a port field is.
    long value = std::strtol(digits.c_str(), nullptr, 10);
    // The conversion wraps modulo 65536: 70000 gives 4464, -1 gives 65535. Text that is not a
    // number gives 0.
    return static_cast<uint16_t>(static_cast<unsigned long>(value));
}

std::string serverScriptPath(const std::string& address) {
    std::string path = address + kScriptName;
    size_t dot = address.find('.');
    if (dot != std::string::npos) {
        size_t slash = address.find('/', dot);
        if (slash != std::string::npos) {
            return path.substr(slash);
        }
    }
    return path;
}
