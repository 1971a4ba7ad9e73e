#include "platform/Folders.h"

#include "platform/LocalTime.h"
#include "platform/windows/Text.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace {

bool endsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

} // namespace

std::string userDataHome() {
    // The folder's current location (it may have been redirected), without creating it.
    PWSTR path = nullptr;
    const HRESULT result =
        ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::string folder;
    if (SUCCEEDED(result) && path != nullptr) {
        folder = narrow(path);
    }
    ::CoTaskMemFree(path);
    return folder;
}

std::string temporaryFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    std::string folder = narrow(std::wstring(buffer, length));
    // As on Linux, without a trailing separator (unless it is a drive's root, "C:\").
    if (folder.size() > 3 && endsWithSeparator(folder)) {
        folder.pop_back();
    }
    return folder;
}

std::string currentFolder() {
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) {
        return {};
    }
    std::wstring buffer(needed, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(needed, buffer.data());
    if (length == 0 || length >= needed) {
        return {};
    }
    buffer.resize(length);
    return narrow(buffer);
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    // "C:\x", "C:/x" and rooted or network paths ("\x", "\\server\x") stand on their own.
    const bool absolute =
        (!name.empty() && (name.front() == '\\' || name.front() == '/')) ||
        (name.size() >= 3 && name[1] == ':' && (name[2] == '\\' || name[2] == '/'));
    if (absolute) {
        return name;
    }
    if (endsWithSeparator(folder)) {
        return folder + name;
    }
    return folder + "\\" + name;
}

bool localCalendarTime(std::time_t time, std::tm& local) {
    return ::localtime_s(&local, &time) == 0;
}
