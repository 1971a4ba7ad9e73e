/*
 * Reads and writes the running-timer file as three header lines plus one line per timer, and
 * restores or saves a ProjectTimers through it. parseTimerFile accepts only the layout
 * printTimerFile produces. restore reads the file, checks that it belongs to the given user and
 * server, and resumes each timer; save collects the running timers and replaces the file.
 */
#include "hours/core/TimerFile.h"

#include "platform/Files.h"

#include <set>

namespace {

constexpr const char* kFirstLine = "Horalux timers 1";

// A decimal number of digits only, at most `max`.
bool readDecimal(const std::string& text, std::int64_t max, std::int64_t& value) {
    // Nineteen digits is the most a positive int64 can have, and the overflow check below handles
    // the rest.
    if (text.empty() || text.size() > 19) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const int digit = c - '0';
        // Refuses before the next step would pass max: with max 2147483647, value 214748364 takes
        // a digit 7 but not 8, since (2147483647 - 8) / 10 is 214748363.
        if (value > (max - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    return true;
}

bool hasLineEnd(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

std::optional<TimerFileContents> parseTimerFile(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // A final line feed ends the last line without adding an empty one, while any blank line
        // becomes an empty line that fails the parse.
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        lines.push_back(bytes.substr(start, end - start));
        // Stops as soon as there are more lines than the header plus kMaxSavedTimers timers, so a
        // huge file is not split whole.
        if (lines.size() > kMaxSavedTimers + 3) {
            return std::nullopt;
        }
        start = end + 1;
    }
    if (lines.size() < 3 || lines[0] != kFirstLine || lines[1].rfind("user=", 0) != 0 ||
        lines[2].rfind("server=", 0) != 0) {
        return std::nullopt;
    }
    TimerFileContents contents;
    contents.user = lines[1].substr(5);
    contents.server = lines[2].substr(7);
    std::set<int> seen;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t blank = line.find(' ');
        std::int64_t id = 0;
        std::int64_t wallStart = 0;
        // The prefix holds no blank, so blank is at least 6; the id must be digits in the int
        // range and non-zero, and the start digits only, so it is never negative. Exactly one
        // blank may separate them, and the set refuses a repeated id.
        if (line.rfind("timer=", 0) != 0 || blank == std::string::npos ||
            !readDecimal(line.substr(6, blank - 6), INT32_MAX, id) || id == 0 ||
            !readDecimal(line.substr(blank + 1), INT64_MAX, wallStart) ||
            !seen.insert(static_cast<int>(id)).second) {
            return std::nullopt;
        }
        contents.timers.push_back({static_cast<int>(id), wallStart});
    }
    return contents;
}

std::string printTimerFile(const TimerFileContents& contents) {
    if (hasLineEnd(contents.user) || hasLineEnd(contents.server)) {
        // Such a user or server would spill into extra lines and not read back; if save writes
        // this empty result, parseTimerFile refuses the file.
        return {};
    }
    std::string text =
        std::string(kFirstLine) + "\nuser=" + contents.user + "\nserver=" + contents.server + "\n";
    for (const TimerFileContents::Timer& timer : contents.timers) {
        text += "timer=" + std::to_string(timer.bookingId) + " " + std::to_string(timer.wallStart) +
                "\n";
    }
    return text;
}

TimerFile::TimerFile(std::string path) : path_(std::move(path)) {}

std::size_t TimerFile::restore(ProjectTimers& timers, const std::string& user,
                               const std::string& server, std::uint64_t nowMs,
                               std::int64_t wallNow) const {
    std::string bytes;
    // The read is limited to 1 << 20 bytes, and any result other than Ok resumes nothing.
    if (path_.empty() || readWholeFile(path_, bytes, 1 << 20) != FileReadResult::Ok) {
        return 0;
    }
    const std::optional<TimerFileContents> contents = parseTimerFile(bytes);
    // An empty user never matches, even against a file written with an empty user.
    if (!contents || contents->user != user || contents->server != server || user.empty()) {
        return 0;
    }
    for (const TimerFileContents::Timer& timer : contents->timers) {
        timers.resume(timer.bookingId, nowMs, timer.wallStart, wallNow);
    }
    // Counts the timer lines of the file, each passed to resume.
    return contents->timers.size();
}

bool TimerFile::save(const ProjectTimers& timers, const std::string& user,
                     const std::string& server) const {
    if (path_.empty()) {
        return false;
    }
    TimerFileContents contents{user, server, {}};
    for (int id : timers.bookingIds()) {
        contents.timers.push_back({id, timers.wallStart(id)});
    }
    // The folders are made first; if that fails, the file is not written.
    return makeFolders(parentFolder(path_), FileAccess::OwnerOnly) &&
           replaceFileAtomically(path_, printTimerFile(contents), FileAccess::OwnerOnly);
}
