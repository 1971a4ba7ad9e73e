#include "platform/InstallerFile.h"

#include "platform/Folders.h"
#include "platform/windows/Text.h"

#include <windows.h>

#include <algorithm>

namespace {

HANDLE held(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace

InstallerFile::~InstallerFile() {
    if (readHandle_ != -1) {
        ::CloseHandle(held(readHandle_));
    }
    if (!kept_) {
        remove();
    }
}

void InstallerFile::remove() {
    if (saved_) {
        ::DeleteFileW(widen(path_).c_str());
    }
    if (!folder_.empty()) {
        ::RemoveDirectoryW(widen(folder_).c_str());
    }
    saved_ = false;
}

bool InstallerFile::createFolder(const std::string& temporaryFolder) {
    if (!folder_.empty() || temporaryFolder.empty()) {
        return false;
    }
    // A new folder (never an existing one) in the user's own temporary folder, whose access list
    // the new folder inherits.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string folder =
            pathInFolder(temporaryFolder, "horalux-update-" + std::to_string(::GetTickCount64()) +
                                              "-" + std::to_string(attempt));
        if (::CreateDirectoryW(widen(folder).c_str(), nullptr)) {
            folder_ = folder;
            return true;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    return false;
}

bool InstallerFile::save(std::string_view bytes, const std::string& name) {
    if (folder_.empty() || saved_ || name.empty() ||
        name.find_first_of("\\/:") != std::string::npos) {
        return false;
    }
    const std::string path = pathInFolder(folder_, name);
    // CREATE_NEW: never an existing entry. No sharing while it is written.
    const HANDLE file = ::CreateFileW(widen(path).c_str(), GENERIC_WRITE | GENERIC_READ, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    path_ = path;
    saved_ = true; // ours from here on: removed again on failure
    BY_HANDLE_FILE_INFORMATION written{};
    bool ok = writeAll(file, bytes) && ::FlushFileBuffers(file) != 0 &&
              ::GetFileInformationByHandle(file, &written) != 0;
    if (!::CloseHandle(file)) {
        ok = false;
    }
    if (ok) {
        // Opened again read-only: others may read (and run) it but neither change, rename nor
        // delete it while it is held. It must be the very file written (a program that some
        // process holds open for writing cannot be started, so the writing handle is gone).
        const HANDLE reader =
            ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        BY_HANDLE_FILE_INFORMATION opened{};
        ok = reader != INVALID_HANDLE_VALUE;
        if (ok) {
            readHandle_ = reinterpret_cast<std::intptr_t>(reader);
            ok = ::GetFileInformationByHandle(reader, &opened) &&
                 opened.dwVolumeSerialNumber == written.dwVolumeSerialNumber &&
                 opened.nFileIndexHigh == written.nFileIndexHigh &&
                 opened.nFileIndexLow == written.nFileIndexLow;
        }
    }
    if (!ok) {
        if (readHandle_ != -1) {
            ::CloseHandle(held(readHandle_));
        }
        readHandle_ = -1;
        ::DeleteFileW(widen(path_).c_str());
        saved_ = false;
    }
    return ok;
}

bool InstallerFile::stillNamed() const {
    // The held handle forbids renaming and deleting the file, so its name names it; the name is
    // opened again and compared, as on Linux.
    if (readHandle_ == -1) {
        return false;
    }
    const HANDLE named =
        ::CreateFileW(widen(path_).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    const bool same =
        ::GetFileInformationByHandle(named, &a) &&
        ::GetFileInformationByHandle(held(readHandle_), &b) &&
        a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
        a.nFileIndexLow == b.nFileIndexLow && b.nNumberOfLinks == 1 &&
        (b.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    ::CloseHandle(named);
    return same;
}

bool InstallerFile::heldSize(std::uint64_t& size) const {
    LARGE_INTEGER heldBytes{};
    if (!::GetFileSizeEx(held(readHandle_), &heldBytes)) {
        return false;
    }
    size = static_cast<std::uint64_t>(heldBytes.QuadPart);
    return true;
}

long InstallerFile::readHeldAt(char* into, std::size_t room, std::uint64_t offset) const {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(held(readHandle_), into,
                    static_cast<DWORD>(std::min<std::size_t>(room, 1 << 20)), &got, &at)) {
        return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    }
    return static_cast<long>(got);
}

bool InstallerFile::start() {
    if (!readBack_ || child_ > 0 || !stillNamed()) {
        return false;
    }
    const std::wstring program = widen(path_);
    std::wstring line = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Its own process group: the installer outlives the program, which ends right after starting
    // it.
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    child_ = static_cast<long>(process.dwProcessId);
    return true;
}
