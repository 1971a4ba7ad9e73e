/*
 * POSIX file helpers cover bounded reads of regular files, recursive folder creation, whole-file
 * replacement through a hidden temporary file renamed over the target, in-place byte overwrites,
 * an exclusive flock held for an object's lifetime, and stat-based queries. The Descriptor guard
 * owns each opened descriptor so that early returns close it, and its explicit close() is used
 * where a write must be confirmed by the close result. parentFolder feeds both makeFolders and the
 * temporary-file naming, so the temporary is made in the target's own folder and the rename stays
 * within it.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ostream>

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close itself worked (it can report a late write error).
    bool close() {
        // fd_ is cleared before closing so the destructor does not close the same number again,
        // whatever close returns.
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Loops because write may store fewer bytes than asked. A short write advances the pointer and
// retries, EINTR retries without progress, and any other error returns false with part of the data
// possibly already written.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// ENOTDIR counts as missing too: a path whose folder part is a plain file cannot exist.
bool isMissingError(int error) {
    return error == ENOENT || error == ENOTDIR;
}

} // namespace

// The bytes are gathered in a local string and swapped into out only on success, so out is left
// unchanged on every failure.
FileReadResult readWholeFile(const std::string& path, std::string& out, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO planted in place of the file must not hang the program.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) {
        return isMissingError(errno) ? FileReadResult::Missing : FileReadResult::Failed;
    }
    struct stat info {};
    // Rejects non-regular files such as FIFOs, devices and folders, and files whose stat size
    // already exceeds maxBytes, before reading anything.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return FileReadResult::Failed;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FileReadResult::Failed;
        }
        if (got == 0) {
            break;
        }
        // Checked again while reading because the file can grow after fstat: with maxBytes 100, a
        // file stat-ed at 90 bytes that reaches 101 fails here.
        if (data.size() + static_cast<size_t>(got) > maxBytes) {
            return FileReadResult::Failed;
        }
        data.append(buffer, static_cast<size_t>(got));
    }
    out.swap(data);
    return FileReadResult::Ok;
}

namespace {

mode_t folderMode(FileAccess access) {
    return access == FileAccess::OwnerOnly ? 0700 : 0755;
}

mode_t fileMode(FileAccess access) {
    return access == FileAccess::OwnerOnly ? 0600 : 0644;
}

} // namespace

// Recurses up through parentFolder until an existing folder is found, then creates each missing
// level on the way back with the same mode. An existing non-folder at any level makes it return
// false. The recursion stops at "/", which is its own parent, or at "." for a relative path with
// no slash.
bool makeFolders(const std::string& path, FileAccess access) {
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    std::string parent = parentFolder(path);
    if (parent != path && parent != "." && !makeFolders(parent, access)) {
        return false;
    }
    if (::mkdir(path.c_str(), folderMode(access)) == 0) {
        return true;
    }
    // Someone else may have made it in the meantime.
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Trailing slashes are skipped first, then repeated slashes before the last component: "a//b/"
// gives "a", "/x" gives "/", "x" gives ".", and "/" gives "/".
std::string parentFolder(const std::string& path) {
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') {
        --end;
    }
    size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) {
        return ".";
    }
    while (slash > 0 && path[slash - 1] == '/') {
        --slash;
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

namespace {

// Writes the bytes to a new temporary file beside `path`, with the mode, flushed to disk with
// Flush::Yes; its path, or empty on any failure (when nothing is left behind).
std::string writeTemporaryBeside(const std::string& path, const std::string& contents, mode_t mode,
                                 Flush flush) {
    const std::string folder = parentFolder(path);
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // For example, /cfg/app.ini becomes /cfg/.app.ini.XXXXXX, and mkstemp replaces the six X's
    // with a unique suffix.
    std::string temporary = folder + "/." + base + ".XXXXXX";
    // mkstemp creates the file with mode 0600, so the content is never readable by others even
    // before the final mode is set.
    const int rawFd = ::mkstemp(temporary.data());
    if (rawFd < 0) {
        return {};
    }
    Descriptor fd(rawFd);
    bool ok = ::fchmod(fd.get(), mode) == 0 &&
              writeAll(fd.get(), contents.data(), contents.size()) &&
              (flush == Flush::No || ::fsync(fd.get()) == 0);
    // The close result is combined after the other steps so that a close failure still fails the
    // write, and close runs even when an earlier step failed.
    ok = fd.close() && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

} // namespace

// The new content is flushed before the rename, so the path names either the whole old file or the
// whole new one at every moment.
bool replaceFileAtomically(const std::string& path, const std::string& contents,
                           FileAccess access) {
    const std::string temporary =
        writeTemporaryBeside(path, contents, fileMode(access), Flush::Yes);
    if (temporary.empty()) {
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here no longer endangers the content.
    Descriptor dir(::open(parentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        ::fsync(dir.get());
    }
    return true;
}

// Neither the file nor its folder is flushed. Between the unlink and the rename the path does not
// exist, so a reader may briefly find it missing.
bool replaceFileQuickly(const std::string& path, const std::string& contents, FileAccess access) {
    const std::string temporary = writeTemporaryBeside(path, contents, fileMode(access), Flush::No);
    if (temporary.empty()) {
        return false;
    }
    // The old file goes first: a rename over it would make the file system push the new bytes
    // to the disk at once.
    ::unlink(path.c_str());
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool overwriteInPlace(const std::string& path, std::size_t offset, const std::string& bytes,
                      Flush flush) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    struct stat info {};
    // The range must lie wholly inside the current file, so the write does not extend it: with
    // size 10, offset 8 and 3 bytes, 10 - 8 = 2 < 3 and it returns false. Subtracting only after
    // the size >= offset test keeps the unsigned difference from wrapping. O_NOFOLLOW makes a
    // symbolic link at the path fail the open.
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) < offset ||
        static_cast<std::size_t>(info.st_size) - offset < bytes.size()) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(fd.get(), bytes.data() + done, bytes.size() - done,
                                         static_cast<off_t>(offset + done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte pwrite counts as failure so the loop cannot spin forever.
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    // fdatasync flushes the data without every metadata change, which suffices since the length is
    // unchanged.
    const bool ok = flush == Flush::No || ::fdatasync(fd.get()) == 0;
    return fd.close() && ok;
}

// Blocks until the exclusive lock is granted. On any failure handle_ is not assigned. isLink_ is
// set only when the open fails, and is true when it met a symbolic link (ELOOP under O_NOFOLLOW).
FileLock::FileLock(const std::string& lockPath, FileAccess access) {
    // O_NOFOLLOW: a link planted in place of the lock file would let another user decide which
    // file the program creates or locks. O_NONBLOCK: a FIFO there must not hang the program.
    int fd =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK,
               fileMode(access));
    if (fd < 0) {
        isLink_ = errno == ELOOP;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return;
    }
    // Only here does the object take ownership; the destructor closes this descriptor, which drops
    // the lock.
    handle_ = fd;
}

FileLock::~FileLock() {
    if (handle_ != kNoHandle) {
        ::close(static_cast<int>(handle_)); // closing releases the lock
    }
}

// Matches names by prefix and suffix, then uses lstat so that symbolic links are skipped even when
// they point at regular files. Each hit carries its modification time in nanoseconds since the
// epoch. The order follows readdir and is unspecified, and a folder that cannot be opened gives an
// empty list.
std::vector<FolderFile> regularFilesIn(const std::string& folder, const std::string& prefix,
                                       const std::string& suffix) {
    std::vector<FolderFile> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return found;
    }
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name.size() < prefix.size() + suffix.size() ||
            name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            found.push_back({path, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                                       info.st_mtim.tv_nsec});
        }
    }
    ::closedir(dir);
    return found;
}

// Uses stat, so a symbolic link to a regular file reports the target's size.
std::optional<std::uint64_t> regularFileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

bool removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

// Follows links through stat. With rootMayOwn, a root-owned path passes the owner check, and any
// group or other write bit then rejects it: mode 0775 gives WritableByOthers.
PathTrust trustOfPath(const std::string& path, bool rootMayOwn) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return PathTrust::Missing;
    }
    if (info.st_uid != ::geteuid() && !(rootMayOwn && info.st_uid == 0)) {
        return PathTrust::OtherOwner;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return PathTrust::WritableByOthers;
    }
    return PathTrust::Trusted;
}

// When stat fails, the fields other than exists stay at their defaults. Device and inode together
// name the file, and ctime moves on any metadata change, so comparing two identities can reveal a
// replacement or an edit.
FileIdentity fileIdentity(const std::string& path) {
    FileIdentity identity;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return identity;
    }
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modifiedNanoseconds =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity.changedNanoseconds =
        static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return identity;
}

// Hard links need both paths on one file system; otherwise errno is EXDEV and the result is
// Failed. Between the two calls the file is reachable by both names.
MoveResult moveFileUnlessTaken(const std::string& from, const std::string& to) {
    // link() never replaces an existing name, unlike rename().
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno == EEXIST ? MoveResult::TargetExists : MoveResult::Failed;
    }
    ::unlink(from.c_str());
    return MoveResult::Moved;
}

// On this platform the line end is a single newline.
const char* textLineEnd() {
    return "\n";
}
