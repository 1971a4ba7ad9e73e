/*
 * Works out POSIX paths and local time: the user's data folder from the XDG rules, the current
 * working folder, a name joined to a folder, and calendar time through the reentrant localtime_r.
 */
#include "platform/Folders.h"

#include "platform/LocalTime.h"
#include "platform/XdgFolders.h"

#include <unistd.h>

std::string userDataHome() {
    return xdgDataHome();
}

std::string currentFolder() {
    std::string buffer(4096, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return {};
    }
    // getcwd leaves the rest of the 4096-byte buffer as NULs, so c_str cuts the result to the
    // path's own length.
    return buffer.c_str();
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    // An absolute name ignores the folder, so ("a", "/b") gives "/b", while ("a/", "b") and ("a",
    // "b") both give "a/b".
    if (!name.empty() && name.front() == '/') {
        return name;
    }
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

bool localCalendarTime(std::time_t time, std::tm& local) {
    return ::localtime_r(&time, &local) != nullptr;
}
