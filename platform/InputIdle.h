#pragma once
// How long the user's session has had no keyboard or mouse input: the X server's screen-saver
// extension on Linux, GetLastInputInfo on Windows. Where the system cannot tell (no X display, no
// such extension) the time is unknown, and what depends on it stays quietly off. Without wx.
#include <cstdint>
#include <memory>

class InputIdle {
public:
    InputIdle(); // on X11 its own connection to $DISPLAY, when there is one
    ~InputIdle();
    InputIdle(const InputIdle&) = delete;
    InputIdle& operator=(const InputIdle&) = delete;

    // Milliseconds since the last input; below zero when unknown.
    std::int64_t idleMs();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
