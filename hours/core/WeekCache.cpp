/*
 * Writes one week's project data as record lines, reads it back, and keeps such files per user and
 * server in "weeks". printWeekAs writes a fixed first line, the header, the state, the project
 * tree depth first, the warnings and "end". parseCachedWeek checks that same order line by line
 * and rebuilds the tree with a stack of open rows. WeekCache names each file by the user-server
 * key and the week's Monday, and it trims old files after each store. A file that does not parse,
 * or that belongs to another user, server or week, is set aside.
 */
#include "hours/core/WeekCache.h"

#include "hours/core/Calendar.h"
#include "hours/core/RecordLines.h"
#include "hours/core/UserFiles.h"
#include "platform/Files.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kFirstLine = "Horalux week cache 1";
constexpr std::size_t kMaxLines = kCacheMaxBytes / 8;

// Each row is written before its fields, then its hour entries, then its children at depth + 1.
// parseCachedWeek needs this order to attach each line to the right row.
void printRows(const RecordList<ProjectData>& rows, int depth, std::string& text) {
    for (const auto& row : rows) {
        text += printRecordLine({"row", intField(depth), intField(row->ID), intField(row->PAR),
                                 row->NAAM, row->CODE, row->TYPE, row->ATTRIBS, row->STATUS});
        for (const auto& field : row->FIELDS) {
            RecordLine line{"field",
                            field->NAAM,
                            field->DESC,
                            field->ABBRV,
                            field->TYPE,
                            intField(field->VERPLICHT),
                            field->options ? "1" : "0"};
            if (field->options) {
                for (const auto& [name, value] : *field->options) {
                    line.push_back(name);
                    line.push_back(value);
                }
            }
            text += printRecordLine(line);
        }
        for (const auto& entry : row->UURDATA) {
            RecordLine line{"entry"};
            appendHourEntry(*entry, line);
            text += printRecordLine(line);
        }
        printRows(row->DATA, depth + 1, text);
    }
}

bool readState(const RecordLine& line, Weekstate& state) {
    // The comma expressions store the text fields inside the chain, so the line is read in field
    // order. Reading stops at the first number that does not parse, which can leave `state` partly
    // filled.
    return line.size() == 12 && readIntField(line[1], state.MEDEWERKERID) &&
           (state.DATUM = line[2], true) && readIntField(line[3], state.PROJECTID) &&
           (state.STATUS = line[4], state.OPMERKING = line[5], true) &&
           readIntField(line[6], state.BEHEERDERID) && (state.LASTMUTATION = line[7], true) &&
           readIntField(line[8], state.RUSER) && (state.RTIME = line[9], true) &&
           readIntField(line[10], state.GUSER) && (state.GTIME = line[11], true);
}

bool readField(const RecordLine& line, FieldInfo& field) {
    // The line must hold the tag, six fields and whole name-value pairs, and a "0" flag allows no
    // pairs. For example, 9 items need flag "1" and give one option.
    if (line.size() < 7 || (line.size() - 7) % 2 != 0 || (line[6] != "0" && line[6] != "1") ||
        (line[6] == "0" && line.size() != 7) || !readIntField(line[5], field.VERPLICHT)) {
        return false;
    }
    field.NAAM = line[1];
    field.DESC = line[2];
    field.ABBRV = line[3];
    field.TYPE = line[4];
    if (line[6] == "1") {
        field.options.emplace();
        for (std::size_t i = 7; i < line.size(); i += 2) {
            field.options->emplace_back(line[i], line[i + 1]);
        }
    }
    return true;
}

} // namespace

std::optional<CachedWeek> parseCachedWeek(const std::string& bytes) {
    if (bytes.size() > kCacheMaxBytes) {
        return std::nullopt;
    }
    std::vector<RecordLine> lines;
    // Seven lines is the least a file can have: the first line, four header lines, the state line
    // and "end".
    if (!readRecordLines(bytes, kMaxLines, lines) || lines.size() < 7 ||
        lines[0] != RecordLine{kFirstLine} || lines.back() != RecordLine{"end"}) {
        return std::nullopt;
    }
    const char* kHead[] = {"user", "server", "date"};
    for (int i = 0; i < 3; ++i) {
        if (lines[1 + i].size() != 2 || lines[1 + i][0] != kHead[i]) {
            return std::nullopt;
        }
    }
    CachedWeek week;
    week.user = lines[1][1];
    week.server = lines[2][1];
    week.date = lines[3][1];
    if (!isDateText(week.date) || lines[4].size() != 2 || lines[4][0] != "userid" ||
        !readIntField(lines[4][1], week.userId) || lines[5][0] != "state" ||
        !readState(lines[5], week.state)) {
        return std::nullopt;
    }
    // The open rows from the top level down to the last one read.
    std::vector<ProjectData*> open;
    // The loop stops before the last line, which is the "end" already checked.
    for (std::size_t i = 6; i + 1 < lines.size(); ++i) {
        const RecordLine& line = lines[i];
        if (line[0] == "row" && line.size() == 9) {
            int depth = 0;
            auto row = std::make_unique<ProjectData>();
            if (!readIntField(line[1], depth) || depth < 0 || depth > kCacheMaxDepth ||
                static_cast<std::size_t>(depth) > open.size() || !readIntField(line[2], row->ID) ||
                !readIntField(line[3], row->PAR)) {
                return std::nullopt;
            }
            row->NAAM = line[4];
            row->CODE = line[5];
            row->TYPE = line[6];
            row->ATTRIBS = line[7];
            row->STATUS = line[8];
            // Cutting the stack to `depth` rows leaves the new row's parent last. At depth 0 the
            // row goes to the top level instead.
            open.resize(static_cast<std::size_t>(depth));
            RecordList<ProjectData>& siblings = depth == 0 ? week.projects.rows : open.back()->DATA;
            siblings.push_back(std::move(row));
            open.push_back(siblings.back().get());
        } else if (line[0] == "field" && !open.empty()) {
            auto field = std::make_unique<FieldInfo>();
            if (!readField(line, *field)) {
                return std::nullopt;
            }
            open.back()->FIELDS.push_back(std::move(field));
        } else if (line[0] == "entry" && !open.empty()) {
            auto entry = std::make_unique<HourEntry>();
            if (!readHourEntry(line, 1, *entry)) {
                return std::nullopt;
            }
            open.back()->UURDATA.push_back(std::move(entry));
        } else if (line[0] == "warning" && line.size() == 2) {
            week.projects.warnings.push_back(line[1]);
        } else {
            return std::nullopt;
        }
    }
    return week;
}

namespace {

// User and server come apart from the week, so store writes the cache's own pair whatever the week
// holds.
std::string printWeekAs(const std::string& user, const std::string& server,
                        const CachedWeek& week) {
    if (!isDateText(week.date)) {
        return {};
    }
    const Weekstate& s = week.state;
    std::string text =
        printRecordLine({kFirstLine}) + printRecordLine({"user", user}) +
        printRecordLine({"server", server}) + printRecordLine({"date", week.date}) +
        printRecordLine({"userid", intField(week.userId)}) +
        printRecordLine({"state", intField(s.MEDEWERKERID), s.DATUM, intField(s.PROJECTID),
                         s.STATUS, s.OPMERKING, intField(s.BEHEERDERID), s.LASTMUTATION,
                         intField(s.RUSER), s.RTIME, intField(s.GUSER), s.GTIME});
    printRows(week.projects.rows, 0, text);
    for (const std::string& warning : week.projects.warnings) {
        text += printRecordLine({"warning", warning});
    }
    return text + printRecordLine({"end"});
}

} // namespace

std::string printCachedWeek(const CachedWeek& week) {
    return printWeekAs(week.user, week.server, week);
}

WeekCache::WeekCache(std::string dataFolder, std::string user, std::string server)
    : folder_(std::move(dataFolder) + "/weeks"), user_(std::move(user)), server_(std::move(server)),
      prefix_(userServerKey(user_, server_) + "-") {}

std::string WeekCache::fileFor(const std::string& date) const {
    // Every day of a week maps to the same file, named by its Monday.
    return folder_ + "/" + prefix_ + mondayOfDate(date) + ".txt";
}

std::vector<std::string> WeekCache::files() const {
    // <prefix><YYYY-MM-DD>.txt, nothing else (set-aside files end differently).
    std::vector<FolderFile> found = regularFilesIn(folder_, prefix_, ".txt");
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const FolderFile& file) {
                                   // The length is the folder, "/", the prefix and 14 characters
                                   // for "YYYY-MM-DD.txt". Names of any other length, set-aside
                                   // ones among them, are dropped.
                                   return file.path.size() !=
                                          folder_.size() + 1 + prefix_.size() + 14;
                               }),
                found.end());
    // The newest modification comes first. Equal times fall back to the path, later names first,
    // so the order never depends on the listing.
    std::sort(found.begin(), found.end(), [](const FolderFile& a, const FolderFile& b) {
        if (a.modifiedNanoseconds != b.modifiedNanoseconds) {
            return a.modifiedNanoseconds > b.modifiedNanoseconds;
        }
        return a.path > b.path;
    });
    std::vector<std::string> paths;
    for (FolderFile& file : found) {
        paths.push_back(std::move(file.path));
    }
    return paths;
}

bool WeekCache::store(const CachedWeek& week) {
    const std::string text = printWeekAs(user_, server_, week);
    if (text.empty()) {
        return false;
    }
    // Not flushed: a week lost or cut short in a power cut is read from the server again (a cut
    // one is set aside), and what waits to be sent lives in the journal.
    if (text.size() > kCacheMaxBytes || !makeFolders(folder_, FileAccess::OwnerOnly) ||
        !replaceFileQuickly(fileFor(week.date), text, FileAccess::OwnerOnly)) {
        return false;
    }
    // Sizes add up newest first and include the files removed. Once the byte bound is passed,
    // every older file goes too, and from the ninth file on they go by count. Files whose size
    // cannot be read are neither counted nor removed.
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (const std::string& path : files()) {
        const std::optional<std::uint64_t> size = regularFileSize(path);
        if (!size) {
            continue;
        }
        bytes += static_cast<std::size_t>(*size);
        if (++count > kCacheMaxWeeks || bytes > kCacheMaxBytes) {
            removeFile(path);
        }
    }
    return true;
}

CacheRead WeekCache::read(const std::string& date, CachedWeek& week) {
    const std::string path = fileFor(date);
    // A date with no Monday has no file to read.
    if (mondayOfDate(date).empty()) {
        return CacheRead::Missing;
    }
    std::string bytes;
    const FileReadResult result = readWholeFile(path, bytes, kCacheMaxBytes);
    if (result == FileReadResult::Missing) {
        return CacheRead::Missing;
    }
    std::optional<CachedWeek> read;
    if (result == FileReadResult::Ok) {
        read = parseCachedWeek(bytes);
    }
    // Any read result other than Ok or Missing, a parse failure, or a file of another user, server
    // or week leads to the file being set aside.
    if (read && read->user == user_ && read->server == server_ &&
        mondayOfDate(read->date) == mondayOfDate(date)) {
        week = std::move(*read);
        return CacheRead::Found;
    }
    // SetAside is returned whether or not the rename worked.
    setDamagedFileAside(path);
    return CacheRead::SetAside;
}

int WeekCache::lastUserId() const {
    const std::vector<std::string> kept = files();
    std::string bytes;
    // Only the newest file is tried; older files are not consulted.
    if (kept.empty() || readWholeFile(kept.front(), bytes, kCacheMaxBytes) != FileReadResult::Ok) {
        return 0;
    }
    const std::optional<CachedWeek> week = parseCachedWeek(bytes);
    return week && week->user == user_ && week->server == server_ ? week->userId : 0;
}

std::string WeekCache::lastDate() const {
    const std::vector<std::string> kept = files();
    if (kept.empty()) {
        return {};
    }
    const std::string& newest = kept.front();
    // Cuts the Monday out of the file name, which files() ensures ends in "YYYY-MM-DD.txt". This
    // is the week's Monday, not the date stored inside the file.
    return newest.substr(newest.size() - 14, 10);
}
