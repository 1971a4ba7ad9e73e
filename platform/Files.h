#pragma once
// Whole-file reading and writing for the program's small files (settings, week states).
#include <iosfwd>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class FileReadResult : int {
    Ok = 0,      // out holds the file's bytes
    Missing = 1, // no such file (or a folder on its path is missing)
    Failed = 2,  // exists but cannot be read: no access, not a regular file, too large, I/O error
};
// The value's name ("Ok"), for logs and test messages; "?" for a value outside the list.
const char* fileReadResultName(FileReadResult value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(FileReadResult value, std::ostream* out);

// Who may read what the program makes. On POSIX systems these are the permission bits (folder 0700
// and file 0600, or 0755 and 0644); on Windows the files and folders keep the access list they
// inherit (the user's profile is the user's own; the installation's files are the setup's).
enum class FileAccess : int {
    OwnerOnly = 0,     // settings, credentials, journals: the user alone
    EveryoneReads = 1, // the installation's settings: every user reads, only the owner writes
};

// Reads a regular file of at most maxBytes. Never blocks on a FIFO or a device. out is set only
// on Ok.
FileReadResult readWholeFile(const std::string& path, std::string& out,
                             size_t maxBytes = 16 * 1024 * 1024);

// The line end of the text files the program writes for the user's system: "\n" on Linux,
// "\r\n" on Windows.
const char* textLineEnd();

// Creates the folder and any missing parents, each with the given access. True when the folder
// exists afterwards. Existing folders keep their mode.
bool makeFolders(const std::string& path, FileAccess access);

// Replaces the file with the given bytes so that a reader sees either the old or the new content,
// never a mix, even when the process dies half-way: the bytes go to a temporary file in the same
// folder, which is flushed to disk, given the access and renamed over the file. The folder must
// exist. False (and the old file untouched) on any failure.
bool replaceFileAtomically(const std::string& path, const std::string& contents, FileAccess access);

// The same for files whose loss costs nothing (a cache): nothing is flushed, and the old file is
// removed before the new one takes its place, so a reader sees the old content, none, or the new
// (never a mix), and the bytes reach the disk in the system's own time (a file replaced again
// soon may never be written at all).
bool replaceFileQuickly(const std::string& path, const std::string& contents, FileAccess access);

// Whether a write waits until its bytes are on the disk.
enum class Flush : int { Yes = 0, No = 1 };

// Writes the bytes at `offset` of an existing regular file, within the size it has, and (with
// Flush::Yes) flushes them to disk before it returns. The file's size and blocks stay as they
// are, so the flush has no metadata to wait for (no journal commit of the file system, which
// other programs' writes can hold up). False on any failure (the file too short included), when
// part of the bytes may be in the file.
bool overwriteInPlace(const std::string& path, std::size_t offset, const std::string& bytes,
                      Flush flush = Flush::Yes);

// An exclusive lock on a lock file (flock; LockFileEx on Windows), held while the object lives, so
// that processes changing the same file one after the other do not lose each other's changes. The
// lock goes with the process, also when it is killed.
class FileLock {
public:
    // Waits for the lock on the given lock file, creating it with the access when missing. A lock
    // file that is a symbolic link, or anything but a regular file, is not used.
    FileLock(const std::string& lockPath, FileAccess access);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // False when the lock file could not be opened or locked (for example a read-only folder).
    bool locked() const { return handle_ != kNoHandle; }
    // True when the lock was not taken because the lock file is a symbolic link.
    bool isLink() const { return isLink_; }

private:
    // The system's descriptor or handle of the open lock file (-1 is invalid on both systems).
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;
    bool isLink_ = false;
};

// Whether another user could have changed a file or folder the program is about to trust.
enum class PathTrust : int {
    Missing = 0,          // nothing there (it is made with the right owner and access)
    Trusted = 1,          // the user's own (or root's, where allowed), writable by nobody else
    OtherOwner = 2,       // belongs to another user
    WritableByOthers = 3, // its group or others may write it
};
// On Windows the profile and the installation folder are guarded by their access lists, and an
// existing path is Trusted.
PathTrust trustOfPath(const std::string& path, bool rootMayOwn);

// What tells one file from another, or from itself after a change: a file replaced (atomically
// or not), rewritten or touched differs in one of these.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0; // the file system (volume)
    std::uint64_t inode = 0;  // the file within it
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0; // since 1970
    std::int64_t changedNanoseconds = 0;  // the last change of content or metadata, since 1970
    bool operator==(const FileIdentity& other) const {
        return exists == other.exists &&
               (!exists || (device == other.device && inode == other.inode && size == other.size &&
                            modifiedNanoseconds == other.modifiedNanoseconds &&
                            changedNanoseconds == other.changedNanoseconds));
    }
};
// The identity of the file at the path (a link is followed); exists is false when there is none.
FileIdentity fileIdentity(const std::string& path);

// A regular file found in a folder.
struct FolderFile {
    std::string path;                 // the folder, a separator, the name
    std::int64_t modifiedNanoseconds; // last change, nanoseconds since 1970 (a file's order)
};

// The regular files directly in the folder whose names start with `prefix` and end with `suffix`
// (links and other kinds are left out); empty when the folder cannot be read.
std::vector<FolderFile> regularFilesIn(const std::string& folder, const std::string& prefix,
                                       const std::string& suffix);

// The size of the regular file at the path (a link is followed); nothing when there is none.
std::optional<std::uint64_t> regularFileSize(const std::string& path);

// Removes the file. True when it was removed.
bool removeFile(const std::string& path);

// Gives the file a new name in the same folder without ever replacing a file that has that name.
enum class MoveResult : int {
    Moved = 0,
    TargetExists = 1, // nothing moved: the new name is taken
    Failed = 2,       // nothing moved: missing file, no access, I/O error
};
MoveResult moveFileUnlessTaken(const std::string& from, const std::string& to);

// The part of a path before its last "/" ("." when there is none, "/" for a top-level entry).
std::string parentFolder(const std::string& path);
