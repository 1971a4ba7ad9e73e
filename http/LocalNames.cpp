#include "http/LocalNames.h"

#include <cctype>

namespace {

bool endsWithIgnoringCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    const std::size_t offset = text.size() - suffix.size();
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[offset + i])) != suffix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool loopbackName(const std::string& host, IPv4Address& address) {
    std::string name = host;
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    const bool local = (name.size() == 9 && endsWithIgnoringCase(name, "localhost")) ||
                       (name.size() > 10 && endsWithIgnoringCase(name, ".localhost") &&
                        name.find("..") == std::string::npos);
    if (!local) {
        return false;
    }
    address.bytes = {127, 0, 0, 1};
    return true;
}
