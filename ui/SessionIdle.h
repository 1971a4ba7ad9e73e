#pragma once
// How long the desktop session has had no keyboard or mouse input, read from the X server's
// screen-saver extension. Where there is no X display or no such extension the time is unknown,
// and what depends on it stays quietly off.
#include <cstdint>

class SessionIdleSource {
public:
    virtual ~SessionIdleSource() = default;
    // Milliseconds since the last input; below zero when unknown.
    virtual std::int64_t idleMs() = 0;
};

class XSessionIdle : public SessionIdleSource {
public:
    XSessionIdle(); // opens its own connection to $DISPLAY, when there is one
    ~XSessionIdle() override;
    XSessionIdle(const XSessionIdle&) = delete;
    XSessionIdle& operator=(const XSessionIdle&) = delete;
    std::int64_t idleMs() override;

private:
    void* display_ = nullptr; // Display*
    bool available_ = false;
};
