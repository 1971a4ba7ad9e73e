/*
 * Wraps one registry key handle. open and create replace any key held before, the value calls work
 * on that key and fail when none is held, and the destructor closes it. Every open asks for
 * KEY_WOW64_64KEY, so a 32-bit build sees the same keys as a 64-bit one. Names and texts pass
 * through widen and narrow: UTF-8 in the program, UTF-16 in the registry.
 */
#include "platform/windows/Registry.h"

#include "platform/windows/Text.h"

#include <windows.h>

namespace {

HKEY rootKey(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

REGSAM rights(RegistryAccess access) {
    switch (access) {
    case RegistryAccess::Read:
        return KEY_READ;
    case RegistryAccess::Write:
        return KEY_WRITE;
    case RegistryAccess::All:
        return KEY_ALL_ACCESS;
    }
    // Reached only for a value outside the enum; it then falls back to read access.
    return KEY_READ;
}

HKEY held(void* handle) {
    return static_cast<HKEY>(handle);
}

} // namespace

RegistryKey::~RegistryKey() {
    close();
}

bool RegistryKey::open(RegistryRoot root, const std::string& path, RegistryAccess access) {
    close();
    HKEY key = nullptr;
    if (::RegOpenKeyExW(rootKey(root), widen(path).c_str(), 0, rights(access) | KEY_WOW64_64KEY,
                        &key) != ERROR_SUCCESS) {
        return false;
    }
    handle_ = key;
    return true;
}

bool RegistryKey::create(RegistryRoot root, const std::string& path) {
    close();
    HKEY key = nullptr;
    // An existing key is opened as it is. Only KEY_WRITE is asked for, which holds no query right,
    // so readString and readNumber fail on a key got this way.
    if (::RegCreateKeyExW(rootKey(root), widen(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_WRITE | KEY_WOW64_64KEY, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    handle_ = key;
    return true;
}

void RegistryKey::close() {
    if (handle_ != nullptr) {
        ::RegCloseKey(held(handle_));
        handle_ = nullptr;
    }
}

bool RegistryKey::readString(const std::string& name, std::string& out) const {
    if (handle_ == nullptr) {
        return false;
    }
    const std::wstring valueName = widen(name);
    DWORD type = 0;
    DWORD size = 0;
    // The first call asks only for the type and the size in bytes, so a value of another kind
    // fails before any buffer is made.
    if (::RegQueryValueExW(held(handle_), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return false;
    }
    // One wide character more than the stored size, so a REG_SZ stored without its terminating NUL
    // still ends in one. Example: size 10 bytes gives 6 characters, 12 bytes of room.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    // got is the room on the way in and the bytes written on the way out; a value grown since the
    // first call no longer fits and fails here.
    if (::RegQueryValueExW(held(handle_), valueName.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(text.data()), &got) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return false;
    }
    // got may count a trailing NUL and the text may hold an embedded one, so it is cut at the
    // first NUL. Example: got 6 bytes for "ab" and its NUL gives 3 characters, cut to "ab".
    text.resize(got / sizeof(wchar_t));
    out = narrow(text.substr(0, text.find(L'\0')));
    return true;
}

bool RegistryKey::readNumber(const std::string& name, std::uint32_t& out) const {
    if (handle_ == nullptr) {
        return false;
    }
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegQueryValueExW(held(handle_), widen(name).c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value) {
        return false;
    }
    out = value;
    return true;
}

bool RegistryKey::writeString(const std::string& name, const std::string& text) {
    if (handle_ == nullptr) {
        return false;
    }
    // Cut at the first NUL before widening, since readers of REG_SZ stop there; the byte count
    // takes in the terminating NUL that c_str supplies.
    const std::wstring wide = widen(text.substr(0, text.find('\0')));
    const DWORD bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(held(handle_), widen(name).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(wide.c_str()), bytes) == ERROR_SUCCESS;
}

bool RegistryKey::writeNumber(const std::string& name, std::uint32_t value) {
    if (handle_ == nullptr) {
        return false;
    }
    const DWORD number = value;
    return ::RegSetValueExW(held(handle_), widen(name).c_str(), 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&number), sizeof number) == ERROR_SUCCESS;
}

bool RegistryKey::deleteValue(const std::string& name) {
    return handle_ != nullptr &&
           ::RegDeleteValueW(held(handle_), widen(name).c_str()) == ERROR_SUCCESS;
}

// Works on the path below the root directly, with no key held, and fails when the key still has
// subkeys.
bool RegistryKey::deleteKey(RegistryRoot root, const std::string& path) {
    return ::RegDeleteKeyExW(rootKey(root), widen(path).c_str(), KEY_WOW64_64KEY, 0) ==
           ERROR_SUCCESS;
}
