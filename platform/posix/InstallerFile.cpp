/*
 * Stages a downloaded installer in a private temporary folder and starts it as a detached process.
 * createFolder must come first and makes a folder of mode 0700 owned by this user. save then
 * writes the bytes into one new file there, makes it read-only and keeps a read descriptor to it.
 * stillNamed, heldSize and readHeldAt work through that descriptor, and start spawns the program
 * by its path only while that path still names the held file. The destructor closes the descriptor
 * and, unless kept_ is set, deletes the file and the folder.
 */
#include "platform/InstallerFile.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace {

int descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// write may take fewer bytes than asked, so the loop goes on until all are written; an interrupted
// call is retried, and any other error ends with false.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

InstallerFile::~InstallerFile() {
    if (readHandle_ >= 0) {
        ::close(descriptor(readHandle_));
    }
    if (!kept_) {
        remove();
    }
}

void InstallerFile::remove() {
    // The file is unlinked only if this object created it. The folder is removed after it, since
    // rmdir needs an empty folder.
    if (saved_) {
        ::unlink(path_.c_str());
    }
    if (!folder_.empty()) {
        ::rmdir(folder_.c_str());
    }
    saved_ = false;
}

bool InstallerFile::createFolder(const std::string& temporaryFolder) {
    // Only one folder per object, and an empty base folder is refused.
    if (!folder_.empty() || temporaryFolder.empty()) {
        return false;
    }
    std::string pattern = temporaryFolder;
    if (pattern.back() != '/') {
        pattern += '/';
    }
    pattern += "horalux-update-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    folder_ = pattern;
    struct stat info {};
    // The new folder is checked again without following links. It must be a real directory owned
    // by the effective user with permission bits exactly 0700; otherwise it is removed and the
    // call fails.
    if (::lstat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 07777) != 0700) {
        ::rmdir(folder_.c_str());
        folder_.clear();
        return false;
    }
    return true;
}

bool InstallerFile::save(std::string_view bytes, const std::string& name) {
    // One file per folder: a missing folder, a second save, an empty name, or a name with a slash
    // (which could lead out of the folder) is refused.
    if (folder_.empty() || saved_ || name.empty() || name.find('/') != std::string::npos) {
        return false;
    }
    const std::string path = folder_ + "/" + name;
    // O_EXCL with O_NOFOLLOW fails if anything, a link included, already has the name, so only a
    // file created by this call is written.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) {
        return false;
    }
    path_ = path;
    saved_ = true; // ours from here on: removed again on failure
    // fsync comes before the mode change to 0500 (owner read and execute), so the bytes are on
    // disk before the file may be run.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0 && ::fchmod(fd, 0500) == 0;
    if (ok) {
        // Read-only, through the written descriptor rather than the name. A program that some
        // process holds open for writing cannot be started, so the writing one is closed.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        readHandle_ = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
        ok = readHandle_ >= 0;
    }
    // A failing close also counts as failure, since close can report a deferred write error.
    if (::close(fd) != 0) {
        ok = false;
    }
    if (!ok) {
        if (readHandle_ >= 0) {
            ::close(descriptor(readHandle_));
        }
        readHandle_ = -1;
        ::unlink(path_.c_str());
        saved_ = false;
    }
    return ok;
}

bool InstallerFile::stillNamed() const {
    struct stat named {};
    struct stat held {};
    // The path must still lead, without following links, to the same regular file as the held
    // descriptor (same device and inode), owned by this user and with exactly one link, so a file
    // swapped in or hard-linked under the name is not accepted.
    return readHandle_ >= 0 && ::lstat(path_.c_str(), &named) == 0 &&
           ::fstat(descriptor(readHandle_), &held) == 0 && S_ISREG(held.st_mode) &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
           held.st_uid == ::geteuid() && held.st_nlink == 1;
}

bool InstallerFile::heldSize(std::uint64_t& size) const {
    struct stat info {};
    if (::fstat(descriptor(readHandle_), &info) != 0) {
        return false;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

// Reads at an offset without moving the descriptor's position. It returns the byte count, 0 at end
// of file, or -1 with errno set, and retries when interrupted.
long InstallerFile::readHeldAt(char* into, std::size_t room, std::uint64_t offset) const {
    for (;;) {
        const ssize_t got =
            ::pread(descriptor(readHandle_), into, room, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) {
            return static_cast<long>(got);
        }
    }
}

bool InstallerFile::start() {
    // Refused until readBack_ is set, once a child has been started, or when the path no longer
    // names the held file.
    if (!readBack_ || child_ > 0 || !stillNamed()) {
        return false;
    }
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        return false;
    }
    // Its own session: the installer outlives the program, which ends right after starting it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // argv holds only the installer's path as argv[0], and the child gets this process's
    // environment.
    std::vector<char*> argv = {path_.data(), nullptr};
    pid_t pid = -1;
    int error = ::posix_spawn(&pid, path_.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        return false;
    }
    child_ = pid;
    return true;
}
