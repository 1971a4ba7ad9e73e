#pragma once
// Whole-file reading and writing for the program's small files (settings, week states).
#include <iosfwd>
#include <sys/types.h>

#include <cstddef>
#include <string>

enum class FileReadResult : int {
    Ok = 0,      // out holds the file's bytes
    Missing = 1, // no such file (or a folder on its path is missing)
    Failed = 2,  // exists but cannot be read: no access, not a regular file, too large, I/O error
};
// The value's name ("Ok"), for logs and test messages; "?" for a value outside the list.
const char* fileReadResultName(FileReadResult value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(FileReadResult value, std::ostream* out);

// Reads a regular file of at most maxBytes. Never blocks on a FIFO or a device. out is set only
// on Ok.
FileReadResult readWholeFile(const std::string& path, std::string& out,
                             size_t maxBytes = 16 * 1024 * 1024);

// Creates the folder and any missing parents, each with the given mode. True when the folder
// exists afterwards. Existing folders keep their mode.
bool makeFolders(const std::string& path, mode_t mode);

// Replaces the file with the given bytes so that a reader sees either the old or the new content,
// never a mix, even when the process dies half-way: the bytes go to a temporary file in the same
// folder, which is flushed to disk, given the mode and renamed over the file. The folder must
// exist. False (and the old file untouched) on any failure.
bool replaceFileAtomically(const std::string& path, const std::string& contents, mode_t mode);

// The same for files whose loss costs nothing (a cache): nothing is flushed, and the old file is
// removed before the new one takes its place, so a reader sees the old content, none, or the new
// (never a mix), and the bytes reach the disk in the system's own time (a file replaced again
// soon may never be written at all).
bool replaceFileQuickly(const std::string& path, const std::string& contents, mode_t mode);

// Whether a write waits until its bytes are on the disk.
enum class Flush : int { Yes = 0, No = 1 };

// Writes the bytes at `offset` of an existing regular file, within the size it has, and (with
// Flush::Yes) flushes them to disk before it returns. The file's size and blocks stay as they
// are, so the flush has no metadata to wait for (no journal commit of the file system, which
// other programs' writes can hold up). False on any failure (the file too short included), when
// part of the bytes may be in the file.
bool overwriteInPlace(const std::string& path, std::size_t offset, const std::string& bytes,
                      Flush flush = Flush::Yes);

// An exclusive advisory lock (flock) on a lock file, held while the object lives, so that
// processes changing the same file one after the other do not lose each other's changes. The lock
// goes with the process, also when it is killed.
class FileLock {
public:
    // Waits for the lock on the given lock file, creating it with the mode when missing. A lock
    // file that is a symbolic link, or anything but a regular file, is not used.
    FileLock(const std::string& lockPath, mode_t mode);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // False when the lock file could not be opened or locked (for example a read-only folder).
    bool locked() const { return fd_ >= 0; }
    // True when the lock was not taken because the lock file is a symbolic link.
    bool isLink() const { return isLink_; }

private:
    int fd_ = -1;
    bool isLink_ = false;
};

// The part of a path before its last "/" ("." when there is none, "/" for a top-level entry).
std::string parentFolder(const std::string& path);
