#pragma once
// The socket headers of this system, for platform/Network.cpp (CMake puts this folder on the
// platform layer's own include path), and whether the socket library is ready.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

// Winsock 2.2, started once for the process and left running until it ends.
inline bool socketsReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        WSADATA data{};
        ready = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return ready;
}
