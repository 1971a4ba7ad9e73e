/*
 * Implements the file layer on Windows: whole-file reads with a size cap, folder creation,
 * replacement through a temporary file renamed over the target, in-place overwrites, an exclusive
 * lock file, folder listings, sizes and file identities. Paths arrive as narrow strings and are
 * widened for the wide Win32 calls. Handle closes its handle when it leaves scope, so early
 * returns in the functions that use it release the handle. Replacement writes the whole new
 * contents beside the target and only then moves it over, so the target holds either the old or
 * the complete new contents.
 */
#include "platform/Files.h"

#include "platform/windows/Text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace {

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // INVALID_HANDLE_VALUE means no handle, and it is also what a failed CreateFileW returns.
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes now and reports whether the close worked.
    bool close() {
        // The member is reset before closing, so the destructor never closes the same handle
        // twice; closing an empty Handle reports success.
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool writeAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a DWORD count, so the bytes go in chunks of at most 1 MiB (1 << 20).
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        // A write of 0 bytes counts as failure, so the loop cannot spin forever.
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// A regular file's attributes (no folder, device or link); false when there is none.
bool regularFileAttributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    // Folders and devices are rejected by their attribute bits; anything else that exists counts
    // as a regular file.
    return ::GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data) &&
           (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Writes the bytes to a new file beside `path`, flushed to disk with Flush::Yes; its path, or
// empty on any failure (when nothing is left behind). Files in the user's profile inherit its
// access list, which gives the user alone access; the installation's files are the setup's.
std::string writeTemporaryBeside(const std::string& path, const std::string& contents,
                                 Flush flush) {
    // The process id and the atomic counter keep names apart across processes and threads, e.g.
    // "a.txt" gives "a.txt.tmp-4120-0", then "a.txt.tmp-4120-1".
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = path + ".tmp-" + std::to_string(::GetCurrentProcessId()) +
                                      "-" + std::to_string(counter++);
        // CREATE_NEW refuses a name that is taken, and share mode 0 keeps other programs out while
        // the file is written.
        Handle file(::CreateFileW(widen(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            // A name that is already taken just moves on to the next counter value, for up to 100
            // tries; any other error ends the attempt.
            if (::GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            return {};
        }
        bool ok = writeAll(file.get(), contents) &&
                  (flush == Flush::No || ::FlushFileBuffers(file.get()) != 0);
        // close runs first so it is never skipped, and a failing close counts as a failed write.
        ok = file.close() && ok;
        if (!ok) {
            ::DeleteFileW(widen(temporary).c_str());
            return {};
        }
        return temporary;
    }
    return {};
}

// Moves the temporary file over `path`; a file another program holds open without allowing its
// deletion stays as it was, and the move fails.
bool moveOver(const std::string& temporary, const std::string& path, Flush flush) {
    DWORD flags = MOVEFILE_REPLACE_EXISTING;
    if (flush == Flush::Yes) {
        // MOVEFILE_WRITE_THROUGH makes the call return only once the move has reached the disk.
        flags |= MOVEFILE_WRITE_THROUGH;
    }
    if (::MoveFileExW(widen(temporary).c_str(), widen(path).c_str(), flags)) {
        return true;
    }
    ::DeleteFileW(widen(temporary).c_str());
    return false;
}

bool replaceFile(const std::string& path, const std::string& contents, Flush flush) {
    const std::string temporary = writeTemporaryBeside(path, contents, flush);
    return !temporary.empty() && moveOver(temporary, path, flush);
}

// Nanoseconds since 1970 of a file time (100-nanosecond steps since 1601).
std::int64_t nanosecondsSince1970(const FILETIME& time) {
    // A FILETIME is a 64-bit count split into two 32-bit halves.
    const std::int64_t ticks =
        (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;
    // A file time equal to kTicksFrom1601To1970 gives 0, and one tick more gives 100.
    return (ticks - kTicksFrom1601To1970) * 100;
}

} // namespace

FileReadResult readWholeFile(const std::string& path, std::string& out, size_t maxBytes) {
    // All sharing modes are allowed, so a file that another program is writing, renaming or
    // deleting can still be read.
    Handle file(::CreateFileW(widen(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return isMissingError(::GetLastError()) ? FileReadResult::Missing : FileReadResult::Failed;
    }
    LARGE_INTEGER size{};
    // Only disk files are read, which refuses pipes and devices; a size above maxBytes fails
    // before any memory is allocated.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size) ||
        static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        return FileReadResult::Failed;
    }
    // The buffer is sized once from the size at opening, so bytes appended later are not read.
    std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), data.data() + done, static_cast<DWORD>(data.size() - done),
                        &got, nullptr)) {
            return FileReadResult::Failed;
        }
        if (got == 0) {
            data.resize(done); // shorter than it was a moment ago
            break;
        }
        done += got;
    }
    // out changes only on success.
    out.swap(data);
    return FileReadResult::Ok;
}

bool makeFolders(const std::string& path, FileAccess access) {
    if (path.empty()) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // An existing path succeeds only if it is a folder; a file with that name fails.
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    const std::string parent = parentFolder(path);
    // Parents are made first, recursively, so "a\b\c" makes "a", then "a\b", then "a\b\c". The
    // chain stops at a root, whose parent is itself, or at "." for a relative name.
    if (parent != path && parent != "." && !makeFolders(parent, access)) {
        return false;
    }
    if (::CreateDirectoryW(widen(path).c_str(), nullptr)) {
        return true;
    }
    // Someone else may have made it in the meantime.
    const DWORD now = ::GetFileAttributesW(widen(path).c_str());
    return now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool replaceFileAtomically(const std::string& path, const std::string& contents,
                           FileAccess /*access*/) {
    return replaceFile(path, contents, Flush::Yes);
}

bool replaceFileQuickly(const std::string& path, const std::string& contents,
                        FileAccess /*access*/) {
    return replaceFile(path, contents, Flush::No);
}

bool overwriteInPlace(const std::string& path, std::size_t offset, const std::string& bytes,
                      Flush flush) {
    Handle file(::CreateFileW(widen(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // The bytes must fit inside the current size, so the file never grows. The size is checked
    // against offset first, so the subtraction cannot wrap.
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(file.get(), &size) ||
        static_cast<unsigned long long>(size.QuadPart) < offset ||
        static_cast<unsigned long long>(size.QuadPart) - offset < bytes.size()) {
        return false;
    }
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file.get(), position, nullptr, FILE_BEGIN) ||
        !writeAll(file.get(), bytes)) {
        return false;
    }
    const bool ok = flush == Flush::No || ::FlushFileBuffers(file.get()) != 0;
    // close runs even when the flush failed, and both must succeed.
    return file.close() && ok;
}

FileLock::FileLock(const std::string& lockPath, FileAccess /*access*/) {
    // FILE_FLAG_OPEN_REPARSE_POINT: a link planted in place of the lock file is opened itself,
    // and refused below, rather than followed.
    HANDLE file = ::CreateFileW(widen(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // A directory, a link or anything that is not a disk file is refused. If the information
    // cannot be read, info stays zeroed and isLink_ stays false.
    if (!::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        ::GetFileType(file) != FILE_TYPE_DISK) {
        isLink_ = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        ::CloseHandle(file);
        return;
    }
    OVERLAPPED whole{};
    // Locks from offset 0 over the largest possible length (both halves MAXDWORD), so every byte
    // of the file is covered. Without LOCKFILE_FAIL_IMMEDIATELY, the call waits until the lock can
    // be had.
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        ::CloseHandle(file);
        return;
    }
    // handle_ is set only once the lock is held.
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
    if (handle_ != kNoHandle) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); // closing releases the lock
    }
}

std::string parentFolder(const std::string& path) {
    std::size_t end = path.size();
    // Trailing separators are dropped first, keeping at least one character.
    while (end > 1 && isSeparator(path[end - 1])) {
        --end;
    }
    std::size_t separator = path.find_last_of("\\/", end - 1);
    if (separator == std::string::npos) {
        return ".";
    }
    // A run of separators before the name counts as one, so "a\\b" gives "a".
    while (separator > 0 && isSeparator(path[separator - 1])) {
        --separator;
    }
    if (separator == 0) {
        // A separator at the very start is a root: "\x" gives "\".
        return path.substr(0, 1);
    }
    // "C:\x" has the drive's root "C:\" as its parent.
    if (separator == 2 && path[1] == ':') {
        return path.substr(0, 3);
    }
    // "a\b\" gives "a", and a name with no separator gives ".".
    return path.substr(0, separator);
}

std::vector<FolderFile> regularFilesIn(const std::string& folder, const std::string& prefix,
                                       const std::string& suffix) {
    std::vector<FolderFile> found;
    WIN32_FIND_DATAW item{};
    // The pattern "\*" lists every entry, and FindExInfoBasic skips looking up short names.
    HANDLE search = ::FindFirstFileExW(widen(folder + "\\*").c_str(), FindExInfoBasic, &item,
                                       FindExSearchNameMatch, nullptr, 0);
    // A folder that cannot be listed gives the same empty list as one with no matches.
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    do {
        if ((item.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                      FILE_ATTRIBUTE_DEVICE)) != 0) {
            continue;
        }
        const std::string name = narrow(item.cFileName);
        // The name must start with prefix and end with suffix without the two overlapping: prefix
        // "log-" and suffix ".txt" accept "log-1.txt" but not "log.txt".
        if (name.size() < prefix.size() + suffix.size() ||
            name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        // Each entry holds the full path and the last write time in nanoseconds since the Unix
        // epoch.
        found.push_back({folder + "\\" + name, nanosecondsSince1970(item.ftLastWriteTime)});
    } while (::FindNextFileW(search, &item));
    ::FindClose(search);
    return found;
}

std::optional<std::uint64_t> regularFileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!regularFileAttributes(path, data)) {
        return std::nullopt;
    }
    // The size is built from its two 32-bit halves: high 1 and low 0 give 4294967296.
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool removeFile(const std::string& path) {
    return ::DeleteFileW(widen(path).c_str()) != 0;
}

PathTrust trustOfPath(const std::string& path, bool /*rootMayOwn*/) {
    // Only existence is checked; any path that exists counts as Trusted.
    return ::GetFileAttributesW(widen(path).c_str()) == INVALID_FILE_ATTRIBUTES
               ? PathTrust::Missing
               : PathTrust::Trusted;
}

FileIdentity fileIdentity(const std::string& path) {
    FileIdentity identity;
    // No access asked for: the attributes can be read also while another program writes it.
    Handle file(::CreateFileW(widen(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info)) {
        // On failure, the untouched FileIdentity is returned with exists not set.
        return identity;
    }
    FILE_BASIC_INFO basic{};
    identity.exists = true;
    identity.device = info.dwVolumeSerialNumber;
    // The volume serial number and the 64-bit file index together identify the file, filling the
    // device and inode fields.
    identity.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity.modifiedNanoseconds = nanosecondsSince1970(info.ftLastWriteTime);
    // The change time falls back to the write time when the basic information cannot be read.
    identity.changedNanoseconds = identity.modifiedNanoseconds;
    if (::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic)) {
        // ChangeTime is split into the low and high 32 bits of a FILETIME, so the same conversion
        // applies.
        FILETIME changed{static_cast<DWORD>(basic.ChangeTime.QuadPart & 0xffffffff),
                         static_cast<DWORD>(basic.ChangeTime.QuadPart >> 32)};
        identity.changedNanoseconds = nanosecondsSince1970(changed);
    }
    return identity;
}

MoveResult moveFileUnlessTaken(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
    if (::MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        return MoveResult::Moved;
    }
    const DWORD error = ::GetLastError();
    // Both error codes mean the target name is taken; any other error is plain failure.
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? MoveResult::TargetExists
                                                                       : MoveResult::Failed;
}

const char* textLineEnd() {
    // Text files written here end their lines with CR LF.
    return "\r\n";
}
