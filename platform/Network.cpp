// What the two systems' sockets share: the address forms, the name lookup's answer and the
// socket's move. The headers come from the system's folder (posix/ or windows/SystemSockets.h).
#include "platform/Network.h"

#include "SystemSockets.h"

#include <cstring>

namespace {

IPv4Address fromSystem(const in_addr& system) {
    IPv4Address address;
    std::memcpy(address.bytes.data(), &system.s_addr, 4); // both in network order
    return address;
}

} // namespace

bool parseIPv4(const std::string& text, IPv4Address& address) {
    in_addr system{};
    if (!socketsReady() || ::inet_pton(AF_INET, text.c_str(), &system) != 1) {
        return false;
    }
    address = fromSystem(system);
    return true;
}

bool parseIPv6(const std::string& text, std::array<std::uint8_t, 16>& bytes) {
    in6_addr system{};
    if (!socketsReady() || ::inet_pton(AF_INET6, text.c_str(), &system) != 1) {
        return false;
    }
    std::memcpy(bytes.data(), system.s6_addr, 16);
    return true;
}

bool resolveIPv4(const std::string& host, IPv4Address& address) {
    if (!socketsReady()) {
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answers = nullptr;
    const bool found =
        ::getaddrinfo(host.c_str(), nullptr, &hints, &answers) == 0 && answers != nullptr;
    if (found) {
        address = fromSystem(reinterpret_cast<const sockaddr_in*>(answers->ai_addr)->sin_addr);
    }
    if (answers != nullptr) {
        ::freeaddrinfo(answers);
    }
    return found;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = kNone;
    }
    return *this;
}
