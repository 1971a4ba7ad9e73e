/*
 * Reads named text entries from the version resource of a file or of the running program. The
 * whole resource block is loaded, then one entry is looked up under the single translation block
 * fixed in the path, so entries stored under another translation are not found.
 */
#include "platform/VersionResource.h"

#include "platform/windows/Text.h"

#include <windows.h>

#include <vector>

bool programFilesCarryVersionResources() {
    return true;
}

std::optional<std::string> versionEntryOf(const std::string& path, const std::string& name) {
    const std::wstring file = widen(path);
    DWORD ignored = 0;
    // A size of zero means the file has no version resource or cannot be read.
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) {
        return std::nullopt;
    }
    const std::wstring entry = widen("\\StringFileInfo\\000004b0\\" + name);
    void* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), entry.c_str(), &text, &length) || text == nullptr) {
        return std::nullopt;
    }
    // The length counts the terminating NUL, when there is one.
    std::wstring value(static_cast<const wchar_t*>(text), length);
    const std::size_t end = value.find(L'\0');
    if (end != std::wstring::npos) {
        value.resize(end);
    }
    return narrow(value);
}

std::optional<std::string> programVersionEntry(const std::string& name) {
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW cuts the path short when the buffer is too small and then returns the
    // buffer's size, so the buffer doubles until the length fits: 260 characters, then 520, and so
    // on.
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return versionEntryOf(narrow(path), name);
}
