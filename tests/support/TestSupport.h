#pragma once
// Small helpers for tests that use real files, processes and loopback sockets.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace hltest {

// A fresh folder under $TMPDIR (else /tmp; on Windows the user's temporary folder), removed with
// everything in it on destruction. Paths here are UTF-8 on both systems.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

// Makes `dir` the working directory and restores the previous one on destruction. The working
// directory is shared by every thread of the test process.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::string& dir);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::string previous_;
};

// A TCP port on 127.0.0.1 that was free a moment ago (for servers that bind it themselves).
int freeLoopbackPort();

// True once `condition` holds; polls it every few milliseconds, gives up after `bound`.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds bound = std::chrono::seconds(5));

// True when something accepts TCP connections on 127.0.0.1:port.
bool loopbackPortAccepts(int port);

bool writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

// The programs below are those of the build machine (nginx, php, the demo service): on Windows
// none is started (-1, ListenWait::Ended).
// Runs a program (looked up on PATH, no shell) in `workDir` (empty: the current one) with stdout
// and stderr appended to `logFile` (empty: discarded); returns its exit status, or -1.
int runProgram(const std::vector<std::string>& argv, const std::string& logFile = "",
               const std::string& workDir = "");
// Starts a program the same way without waiting; returns its pid, or -1.
int startProgram(const std::vector<std::string>& argv, const std::string& logFile = "",
                 const std::string& workDir = "");
// Runs a program like runProgram and returns what it wrote, or "" when it failed.
std::string programOutput(const std::vector<std::string>& argv);
// Waits until the program `pid` (from startProgram) accepts TCP connections on 127.0.0.1:port.
// Ended: it ended first and has been reaped (its pid may belong to another process by now).
// TimedOut: it still runs but does not listen after `bound`; the caller stops it.
enum class ListenWait { Listening = 0, Ended = 1, TimedOut = 2 };
ListenWait waitForListening(int pid, int port, std::chrono::milliseconds bound);
// Ends a program started by startProgram (SIGTERM, then SIGKILL after `grace`) and reaps it.
void stopProgram(int pid, std::chrono::milliseconds grace = std::chrono::seconds(3));

// `piece` written `times` times in a row.
std::string repeat(const std::string& piece, std::size_t times);

// gzip-compresses `bytes` (a complete gzip stream).
std::string gzipCompress(const std::string& bytes);

// Peak resident memory of this process in bytes since the last resetPeakMemory(); 0 if unknown.
std::size_t peakResidentBytes();
// Starts a new peak measurement; false where the system does not allow it.
bool resetPeakMemory();

// A new folder for TempDir (its path, or "" when none could be made).
std::string makeTempFolder();

} // namespace hltest
