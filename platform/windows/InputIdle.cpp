#include "platform/InputIdle.h"

#include <windows.h>

struct InputIdle::Impl {};

InputIdle::InputIdle() = default;
InputIdle::~InputIdle() = default;

std::int64_t InputIdle::idleMs() {
    LASTINPUTINFO last{};
    last.cbSize = sizeof last;
    if (!GetLastInputInfo(&last)) {
        return -1;
    }
    // Both are 32-bit tick counts: the difference is right across the wrap after 49.7 days.
    return static_cast<std::int64_t>(static_cast<DWORD>(GetTickCount() - last.dwTime));
}
