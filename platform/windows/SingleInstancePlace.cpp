#include "platform/SingleInstancePlace.h"

#include "platform/windows/Text.h"

#include <windows.h>

namespace {

// The user's log-on name; names of kernel objects may not hold a backslash, user names never do.
std::string userName() {
    wchar_t name[257] = {};
    DWORD size = sizeof name / sizeof name[0];
    if (!GetUserNameW(name, &size)) {
        return "unknown";
    }
    return narrow(name);
}

} // namespace

SingleInstancePlace singleInstancePlace() {
    // Without a "Global\" prefix both live in the user's own session.
    const std::string name = "HoraluxDesktop-" + userName();
    return SingleInstancePlace{"", name + "-lock", name};
}

void clearStaleChannel(const std::string&) {
    // The system drops a DDE service and a mutex with the process that held them.
}
