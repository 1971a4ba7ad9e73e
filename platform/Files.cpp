#include "platform/Files.h"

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
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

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

bool isMissingError(int error) {
    return error == ENOENT || error == ENOTDIR;
}

} // namespace

FileReadResult readWholeFile(const std::string& path, std::string& out, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO planted in place of the file must not hang the program.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) {
        return isMissingError(errno) ? FileReadResult::Missing : FileReadResult::Failed;
    }
    struct stat info {};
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
        if (data.size() + static_cast<size_t>(got) > maxBytes) {
            return FileReadResult::Failed;
        }
        data.append(buffer, static_cast<size_t>(got));
    }
    out.swap(data);
    return FileReadResult::Ok;
}

bool makeFolders(const std::string& path, mode_t mode) {
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    std::string parent = parentFolder(path);
    if (parent != path && parent != "." && !makeFolders(parent, mode)) {
        return false;
    }
    if (::mkdir(path.c_str(), mode) == 0) {
        return true;
    }
    // Someone else may have made it in the meantime.
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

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
    ok = fd.close() && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

} // namespace

bool replaceFileAtomically(const std::string& path, const std::string& contents, mode_t mode) {
    const std::string temporary = writeTemporaryBeside(path, contents, mode, Flush::Yes);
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

bool replaceFileQuickly(const std::string& path, const std::string& contents, mode_t mode) {
    const std::string temporary = writeTemporaryBeside(path, contents, mode, Flush::No);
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
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    const bool ok = flush == Flush::No || ::fdatasync(fd.get()) == 0;
    return fd.close() && ok;
}

FileLock::FileLock(const std::string& lockPath, mode_t mode) {
    // O_NOFOLLOW: a link planted in place of the lock file would let another user decide which
    // file the program creates or locks. O_NONBLOCK: a FIFO there must not hang the program.
    int fd = ::open(lockPath.c_str(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, mode);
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
    fd_ = fd;
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_); // closing releases the lock
    }
}

const char* fileReadResultName(FileReadResult value) {
    switch (value) {
    case FileReadResult::Ok:
        return "Ok";
    case FileReadResult::Missing:
        return "Missing";
    case FileReadResult::Failed:
        return "Failed";
    }
    return "?";
}

void PrintTo(FileReadResult value, std::ostream* out) {
    *out << fileReadResultName(value) << " (" << static_cast<int>(value) << ")";
}
