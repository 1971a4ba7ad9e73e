#pragma once
// How long the desktop session has had no keyboard or mouse input, as the system tells it
// (platform/InputIdle.h). Where it cannot tell the time is unknown, and what depends on it stays
// quietly off.
#include "platform/InputIdle.h"

#include <cstdint>

class SessionIdleSource {
public:
    virtual ~SessionIdleSource() = default;
    // Milliseconds since the last input; below zero when unknown.
    virtual std::int64_t idleMs() = 0;
};

class SystemSessionIdle : public SessionIdleSource {
public:
    std::int64_t idleMs() override { return input_.idleMs(); }

private:
    InputIdle input_;
};
