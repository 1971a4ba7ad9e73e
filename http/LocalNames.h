#pragma once
// Names that mean this machine and need no resolver: "localhost" and the names below it are the
// loopback address by definition, so looking them up (files, nsswitch, perhaps DNS) at every
// connection only costs time.
#include "platform/Network.h"

#include <string>

// True, with 127.0.0.1 in `address`, for "localhost" and "*.localhost" in any case, with or without
// the final dot; false (address untouched) for any other name.
bool loopbackName(const std::string& host, IPv4Address& address);
