// The proxy's answer to CONNECT and the proxy variables of the environment. The first byte
// chooses: the rest as a CONNECT answer, as a proxy address, or as a "no_proxy" list and a host
// name separated by a line feed (through chooseProxy, so both variables are read together).
#include "http/Proxy.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string rest(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    std::size_t sum = 0;
    switch (bytes[0] % 3) {
    case 0: {
        const ConnectReply reply = readConnectReply(rest);
        if (reply.state == ConnectReply::State::Complete && reply.headerBytes > rest.size()) {
            __builtin_trap();
        }
        sum = reply.headerBytes + static_cast<std::size_t>(reply.status);
        break;
    }
    case 1:
        if (auto address = parseProxyAddress(rest)) {
            sum = address->host.size() + address->authorization().size();
        }
        break;
    default: {
        const std::size_t split = rest.find('\n');
        const std::string list = rest.substr(0, split);
        const std::string host = split == std::string::npos ? "" : rest.substr(split + 1);
        const ProxyChoice choice = chooseProxy(host, true, [&](const char* name) {
            return std::string(name) == "no_proxy" ? list : std::string("http://p:1");
        });
        sum = static_cast<std::size_t>(choice.route);
        break;
    }
    }
    return sum == 0xFFFFFFFF ? 1 : 0;
}
