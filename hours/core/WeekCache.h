#pragma once
// The week cache: what the service last sent for a week (its week state and project data), per
// user, server and week, so that a start without the server still shows the last loaded week.
// One file per week in "weeks/" under the data folder (folder 0700, files 0600), record lines
// (hours/core/RecordLines.h):
//
//   Horalux week cache 1
//   user NAME / server ADDRESS / date YYYY-MM-DD     whose week it is, and the date it was loaded
//   for state MEDEWERKERID DATUM PROJECTID STATUS OPMERKING BEHEERDERID LASTMUTATION RUSER RTIME
//   GUSER GTIME row DEPTH ID PAR NAAM CODE TYPE ATTRIBS STATUS   a project, depth first (0 at the
//   top); then field NAAM DESC ABBRV TYPE VERPLICHT HASOPTIONS [NAME VALUE]...   its field
//   definitions entry ENTRY...                                   and its hour entries warning TEXT
//   end
//
// Bounded: at most kCacheMaxWeeks weeks and kCacheMaxBytes bytes per user and server, the weeks
// written longest ago going first. A file that does not read whole is set aside, never used.
#include "service/Records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::size_t kCacheMaxWeeks = 8;
inline constexpr std::size_t kCacheMaxBytes = 10 * 1024 * 1024;
// Project trees deeper than this are no service's.
inline constexpr int kCacheMaxDepth = 64;

struct CachedWeek {
    std::string user;
    std::string server;
    std::string date; // YYYY-MM-DD, the selected date the week was loaded for
    int userId = 0;   // the user's id on the server (MEDEWERKERID)
    Weekstate state;
    ProjectdataResult projects;
};

std::optional<CachedWeek> parseCachedWeek(const std::string& bytes);
// Empty when it cannot be written (a date that is no date).
std::string printCachedWeek(const CachedWeek& week);

enum class CacheRead : int {
    Found = 0,
    Missing = 1,  // no week cached (or it cannot be read)
    SetAside = 2, // the file was damaged, or another user's or server's: set aside
};

class WeekCache {
public:
    WeekCache(std::string dataFolder, std::string user, std::string server);

    // Keeps the week (replacing what was kept of that week), then drops the weeks written longest
    // ago past the bounds. False when it was not kept (too large, or the file could not be
    // written).
    bool store(const CachedWeek& week);
    // The week of `date` (any day of it).
    CacheRead read(const std::string& date, CachedWeek& week);
    // The date of the week written last; empty when none is kept.
    std::string lastDate() const;
    // The user id of the week written last; 0 when none is kept (or it does not read).
    int lastUserId() const;
    // The files kept for this user and server, the newest first.
    std::vector<std::string> files() const;
    // The file of the week of `date`.
    std::string fileFor(const std::string& date) const;

private:
    std::string folder_;
    std::string user_;
    std::string server_;
    std::string prefix_;
};
