#pragma once
// The file of running project timers ("timers.txt" in the data folder), so that quitting, logging
// out or a crash does not lose a running timer: the next start with the same user and server
// resumes them from their wall-clock start. 8-bit text with LF line ends:
//
//   Horalux timers 1          what the file is, and its format
//   user=NAME                 the user name the timers ran for
//   server=ADDRESS            the server address they ran against
//   timer=ID START            one line per running timer: booking id and wall-clock start,
//   ...                       seconds since 1970, both in decimal
//
// The file is replaced atomically after every change; a file that does not read whole is
// ignored, as is one of another user or server.
#include "hours/core/ProjectTimers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TimerFileContents {
    struct Timer {
        int bookingId = 0;
        std::int64_t wallStart = 0;
    };
    std::string user;
    std::string server;
    std::vector<Timer> timers;
};

// At most this many timer lines are read; a longer file is no file of ours.
inline constexpr std::size_t kMaxSavedTimers = 10000;

// The file's bytes; nullopt when a line is out of place or malformed, a booking id is not a
// positive int, a start is negative or out of range, or a booking id comes twice.
std::optional<TimerFileContents> parseTimerFile(const std::string& bytes);
// The bytes of a file; empty when the user or server holds a line end (such a pair never matches).
std::string printTimerFile(const TimerFileContents& contents);

// Keeps a ProjectTimers and its file in step.
class TimerFile {
public:
    explicit TimerFile(std::string path);

    // Resumes the timers of the file into `timers` when it was written for `user` and `server`;
    // the number of timers resumed.
    std::size_t restore(ProjectTimers& timers, const std::string& user, const std::string& server,
                        std::uint64_t nowMs, std::int64_t wallNow) const;
    // Writes the running timers for `user` and `server` (creating the folder, 0700; the file is
    // 0600). False when it could not be written.
    bool save(const ProjectTimers& timers, const std::string& user,
              const std::string& server) const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
