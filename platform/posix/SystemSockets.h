#pragma once
// The socket headers of this system, for platform/Network.cpp (CMake puts this folder on the
// platform layer's own include path), and whether the socket library is ready.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

// BSD sockets need no start.
inline bool socketsReady() {
    return true;
}
