/*
 * Reads, writes and bounds the journal file. parseJournal and printJournal turn record lines into
 * JournalContents and back; the parser checks record order, field counts, ranges and unique keys,
 * so any damage rejects the whole journal. journalFrame wraps a printed journal in a checked
 * frame, and parseJournalFile keeps the last whole one. Journal holds the contents in memory:
 * load() reads the file or sets it aside, and replace() checks the bounds and stores a frame
 * through store(). store() writes into the file's zero-byte room or writes the file afresh, and
 * flush() or the destructor writes a change that was left pending.
 */
#include "hours/core/Journal.h"

#include "hours/core/Calendar.h"
#include "hours/core/RecordLines.h"
#include "hours/core/UserFiles.h"
#include "platform/Files.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// Must be the whole first record line; parseJournal rejects anything else.
constexpr const char* kFirstLine = "Horalux journal 1";
// Far more lines than kJournalMaxBytes can hold in any use; a guard against a hostile file.
constexpr std::size_t kMaxLines = kJournalMaxBytes / 4;
// Six characters, matching the literal 6 used by readFrame and parseJournalFile; a file that
// starts otherwise is read as a journal without frames.
constexpr const char* kFrame = "frame ";
// A frame's first line: "frame ", at most 8 digits, a blank, 16 hex digits, a line feed.
constexpr std::size_t kFrameHeadMax = 6 + 8 + 1 + 16 + 1;
// The largest file read: one frame of a journal at its bound.
constexpr std::size_t kMaxFileBytes = kJournalMaxBytes + kFrameHeadMax;

// Hashes only the body, not the head line; journalFrame prints it as 16 lowercase hex digits and
// readFrame compares against them.
std::uint64_t frameCheck(const char* bytes, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a, 64 bits
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// The frame at `at` (its journal's bytes, and `at` moved past it), or false when none is whole
// there.
bool readFrame(const std::string& bytes, std::size_t& at, std::string& body) {
    // A zero byte of the room never matches, so reading stops where the written frames end.
    if (bytes.compare(at, 6, kFrame) != 0) {
        return false;
    }
    const std::size_t lineEnd = bytes.find('\n', at);
    // The head line up to its line feed may be at most 31 characters ("frame ", 8 digits, a blank,
    // 16 hex digits), so a long line without a line feed is not scanned as a head.
    if (lineEnd == std::string::npos || lineEnd - at >= kFrameHeadMax) {
        return false;
    }
    const std::string head = bytes.substr(at + 6, lineEnd - at - 6);
    const std::size_t blank = head.find(' ');
    // Requires 1 to 8 decimal digits, then the blank as the first non-digit, then exactly 16
    // lowercase hex digits; for example "12 00000000000000ab".
    if (blank == std::string::npos || blank == 0 || blank > 8 || head.size() - blank - 1 != 16 ||
        head.find_first_not_of("0123456789") != blank ||
        head.find_first_not_of("0123456789abcdef", blank + 1) != std::string::npos) {
        return false;
    }
    // At most 8 digits, so the value fits; the next test also needs that many bytes to be left
    // after the line feed.
    const std::size_t length = std::strtoul(head.substr(0, blank).c_str(), nullptr, 10);
    if (length > kJournalMaxBytes || bytes.size() - lineEnd - 1 < length) {
        return false;
    }
    const char* start = bytes.data() + lineEnd + 1;
    // A body cut short by a crash, or damaged, fails here, and the frame before it stays the last
    // whole one.
    if (frameCheck(start, length) != std::strtoull(head.c_str() + blank + 1, nullptr, 16)) {
        return false;
    }
    body.assign(start, length);
    // The next frame starts right after the body, with no separator.
    at = lineEnd + 1 + length;
    return true;
}

bool readBool(const std::string& text, bool& value) {
    if (text != "0" && text != "1") {
        return false;
    }
    value = text == "1";
    return true;
}

// Adds the sign rule to readIntField: booking IDs must be above zero.
bool readPositive(const std::string& text, int& value) {
    return readIntField(text, value) && value > 0;
}

// Entry IDs of pages may be 0, which stands for the page "+".
bool readNonNegative(const std::string& text, int& value) {
    return readIntField(text, value) && value >= 0;
}

// The rest of a line after its record name, which must have exactly `count` fields.
bool fieldCount(const RecordLine& line, std::size_t count) {
    // line[0] is the record name, so `count` fields make count + 1 items.
    return line.size() == count + 1;
}

} // namespace

std::vector<std::string> JournalContents::weeks() const {
    // The set removes duplicates and orders the Mondays as texts.
    std::set<std::string> mondays;
    for (const JournalInput& input : inputs) {
        mondays.insert(mondayOfDate(input.date));
    }
    for (const JournalCall& call : calls) {
        mondays.insert(mondayOfDate(call.date));
    }
    return {mondays.begin(), mondays.end()};
}

bool JournalContents::holdsWeek(const std::string& date) const {
    const std::string monday = mondayOfDate(date);
    // A date with no Monday matches nothing, even if a held week also gave an empty text.
    if (monday.empty()) {
        return false;
    }
    const std::vector<std::string> held = weeks();
    return std::find(held.begin(), held.end(), monday) != held.end();
}

// One past the highest ID, or 1 with no calls: IDs 3 and 7 give 8.
std::uint64_t JournalContents::nextCallId() const {
    std::uint64_t next = 1;
    for (const JournalCall& call : calls) {
        next = std::max(next, call.id + 1);
    }
    return next;
}

std::optional<JournalContents> parseJournal(const std::string& bytes) {
    // Checked before splitting, so a huge input is never turned into lines.
    if (bytes.size() > kJournalMaxBytes) {
        return std::nullopt;
    }
    std::vector<RecordLine> lines;
    // At least four lines: the head, user, server and the closing "end"; a file without "end" was
    // cut short.
    if (!readRecordLines(bytes, kMaxLines, lines) || lines.size() < 4 ||
        lines[0] != RecordLine{kFirstLine} || lines.back() != RecordLine{"end"} ||
        lines[1].size() != 2 || lines[1][0] != "user" || lines[2].size() != 2 ||
        lines[2][0] != "server") {
        return std::nullopt;
    }
    JournalContents contents;
    contents.user = lines[1][1];
    contents.server = lines[2][1];
    // Two calls with one ID, or two inputs for the same booking and date, reject the file.
    std::set<std::uint64_t> callIds;
    std::set<std::pair<int, std::string>> inputRows;
    // The record before this one: a page may follow only an input or a page, a control only a
    // page, and a "before" only a call or another "before".
    enum class Last { Head, Input, Page, Call } last = Last::Head;
    // Starts after the head lines and stops before the final "end".
    for (std::size_t i = 3; i + 1 < lines.size(); ++i) {
        const RecordLine& line = lines[i];
        const std::string& kind = line[0];
        // A known name with the wrong field count falls through to the last branch and rejects the
        // file.
        if (kind == "input" && fieldCount(line, 4)) {
            JournalInput input;
            if (!readPositive(line[1], input.bookingId) || !isDateText(line[2]) ||
                !readBool(line[3], input.input.hasDayField) ||
                !inputRows.emplace(input.bookingId, line[2]).second) {
                return std::nullopt;
            }
            input.date = line[2];
            input.input.dayText = line[4];
            contents.inputs.push_back(std::move(input));
            last = Last::Input;
        } else if (kind == "page" && fieldCount(line, 2) &&
                   (last == Last::Input || last == Last::Page)) {
            int entryId = 0;
            if (!readNonNegative(line[1], entryId)) {
                return std::nullopt;
            }
            JournalInput& input = contents.inputs.back();
            input.pageEntryIds.push_back(entryId);
            // The page's hours text; its controls are filled by the "control" lines that follow.
            input.input.pages.push_back({line[2], {}});
            last = Last::Page;
        } else if (kind == "control" && fieldCount(line, 4) && last == Last::Page) {
            ControlInput control;
            control.name = line[1];
            control.text = line[3];
            // -1 means no option is selected; lower values reject the file.
            if (!readBool(line[2], control.isChoice) || !readIntField(line[4], control.selection) ||
                control.selection < -1) {
                return std::nullopt;
            }
            contents.inputs.back().input.pages.back().controls.push_back(std::move(control));
        } else if (kind == "call" && fieldCount(line, 6)) {
            JournalCall call;
            long long id = 0;
            int state = 0, callKind = 0;
            // The ranges match the enums: state 0 to 1, kind 0 to 2 (Delete, Update, Insert), and
            // an ID from 1 up.
            if (!readIntField(line[1], 1, INT64_MAX, id) || !readIntField(line[2], state) ||
                state < 0 || state > 1 || !readIntField(line[3], callKind) || callKind < 0 ||
                callKind > 2 || !readPositive(line[4], call.bookingId) || !isDateText(line[5]) ||
                !readIntField(line[6], call.entryId) ||
                !callIds.insert(static_cast<std::uint64_t>(id)).second) {
                return std::nullopt;
            }
            call.id = static_cast<std::uint64_t>(id);
            call.state = static_cast<JournalCallState>(state);
            call.kind = static_cast<SaveOpKind>(callKind);
            call.date = line[5];
            // An insert must name no entry (0), and an update or delete must name one.
            if ((call.kind == SaveOpKind::Insert) != (call.entryId == 0)) {
                return std::nullopt;
            }
            // Updates and inserts carry the entry they send on the next line.
            if (call.kind != SaveOpKind::Delete) {
                // The "sent" line must exist and must not be the closing "end".
                if (i + 2 >= lines.size()) {
                    return std::nullopt;
                }
                // Advancing i takes the "sent" line, so the loop does not read it again as a
                // record.
                const RecordLine& sent = lines[++i];
                if (sent[0] != "sent" || !readHourEntry(sent, 1, call.sent)) {
                    return std::nullopt;
                }
            }
            contents.calls.push_back(std::move(call));
            last = Last::Call;
        } else if (kind == "before" && last == Last::Call) {
            HourEntry entry;
            if (!readHourEntry(line, 1, entry)) {
                return std::nullopt;
            }
            // Does not change `last`, so several "before" lines may follow one call.
            contents.calls.back().before.push_back(std::move(entry));
        } else {
            return std::nullopt;
        }
    }
    // The same week bound that replace() checks when writing.
    if (contents.weeks().size() > kJournalMaxWeeks) {
        return std::nullopt;
    }
    return contents;
}

std::string printJournal(const JournalContents& contents) {
    std::string text = printRecordLine({kFirstLine}) + printRecordLine({"user", contents.user}) +
                       printRecordLine({"server", contents.server});
    for (const JournalInput& input : contents.inputs) {
        text += printRecordLine({"input", intField(input.bookingId), input.date,
                                 input.input.hasDayField ? "1" : "0", input.input.dayText});
        for (std::size_t p = 0; p < input.input.pages.size(); ++p) {
            const PageInput& page = input.input.pages[p];
            // A page beyond pageEntryIds is printed as the page "+" (0), so printing never reads
            // past the list.
            const int entryId = p < input.pageEntryIds.size() ? input.pageEntryIds[p] : 0;
            text += printRecordLine({"page", intField(entryId), page.hoursText});
            for (const ControlInput& control : page.controls) {
                text += printRecordLine({"control", control.name, control.isChoice ? "1" : "0",
                                         control.text, intField(control.selection)});
            }
        }
    }
    for (const JournalCall& call : contents.calls) {
        // Records come out in the order that parseJournal expects: inputs with their pages and
        // controls, then calls with "sent" and "before".
        text += printRecordLine({"call", intField(static_cast<long long>(call.id)),
                                 intField(static_cast<int>(call.state)),
                                 intField(static_cast<int>(call.kind)), intField(call.bookingId),
                                 call.date, intField(call.entryId)});
        if (call.kind != SaveOpKind::Delete) {
            RecordLine sent{"sent"};
            appendHourEntry(call.sent, sent);
            text += printRecordLine(sent);
        }
        for (const HourEntry& entry : call.before) {
            RecordLine before{"before"};
            appendHourEntry(entry, before);
            text += printRecordLine(before);
        }
    }
    // Without this last line the parser rejects the text.
    return text + printRecordLine({"end"});
}

std::optional<JournalContents> parseJournalFile(const std::string& bytes) {
    // Without the frame prefix the whole file is one journal.
    if (bytes.compare(0, 6, kFrame) != 0) {
        return parseJournal(bytes);
    }
    std::string last;
    std::size_t at = 0;
    std::string body;
    // Keeps the body of the last whole frame; stops at the zero-byte room, at a cut frame, or at
    // the end.
    while (readFrame(bytes, at, body)) {
        last.swap(body);
    }
    // Not even the first frame was whole.
    if (at == 0) {
        return std::nullopt;
    }
    return parseJournal(last);
}

std::string journalFrame(const std::string& printed) {
    // One more byte for the terminating NUL. The length has at most 8 digits, because replace()
    // keeps printed journals within kJournalMaxBytes (10485760). For example, a 12-byte journal
    // gives "frame 12 " followed by 16 hex digits and a line feed.
    char head[kFrameHeadMax + 1];
    std::snprintf(head, sizeof head, "frame %zu %016" PRIx64 "\n", printed.size(),
                  frameCheck(printed.data(), printed.size()));
    return head + printed;
}

std::string journalFileName(const std::string& user, const std::string& server) {
    return "journal-" + userServerKey(user, server) + ".txt";
}

Journal::Journal(std::string folder, std::string user, std::string server)
    : folder_(std::move(folder)), path_(folder_ + "/" + journalFileName(user, server)) {
    contents_.user = std::move(user);
    contents_.server = std::move(server);
}

JournalLoad Journal::load() {
    // A pending change is written first, so that re-reading the file does not lose it.
    flush();
    JournalContents fresh;
    fresh.user = contents_.user;
    fresh.server = contents_.server;
    contents_ = fresh;
    setAside_.clear();
    writable_ = true;
    fileBytes_ = 0; // the first change writes the file afresh, without what a crash cut short
    std::string bytes;
    switch (readWholeFile(path_, bytes, kMaxFileBytes)) {
    case FileReadResult::Missing:
        return JournalLoad::Empty;
    case FileReadResult::Failed:
        // Too large counts as damaged; anything else (access, a folder in its place) is left
        // alone and not written over.
        if (bytes.empty()) {
            // A regular file above the byte bound is handled as damaged and set aside.
            const std::optional<std::uint64_t> size = regularFileSize(path_);
            if (size && *size > kJournalMaxBytes) {
                break;
            }
        }
        writable_ = false;
        return JournalLoad::Unreadable;
    case FileReadResult::Ok: {
        std::optional<JournalContents> read = parseJournalFile(bytes);
        // A journal naming another user or server is set aside like a damaged one.
        if (read && read->user == fresh.user && read->server == fresh.server) {
            contents_ = std::move(*read);
            // IDs held before this load stay used, so nextCallId() never repeats one.
            lastCallId_ = std::max(lastCallId_, contents_.nextCallId() - 1);
            return JournalLoad::Loaded;
        }
        break;
    }
    }
    // An empty path means the file could not be renamed: it stays in place and is not written
    // over.
    setAside_ = setDamagedFileAside(path_);
    if (setAside_.empty()) {
        writable_ = false;
        return JournalLoad::Unreadable;
    }
    return JournalLoad::SetAside;
}

JournalWrite Journal::replace(JournalContents next, bool durable) {
    next.user = contents_.user;
    next.server = contents_.server;
    // The bounds are checked before the write test, so an unwritable journal still reports
    // TooLarge first.
    if (next.weeks().size() > kJournalMaxWeeks) {
        return JournalWrite::TooLarge;
    }
    const std::string text = printJournal(next);
    if (text.size() > kJournalMaxBytes) {
        return JournalWrite::TooLarge;
    }
    if (!writable_) {
        return JournalWrite::Failed;
    }
    // Raised before the write, so the IDs of a `next` that fails to write are not given out again
    // either.
    for (const JournalCall& call : next.calls) {
        lastCallId_ = std::max(lastCallId_, call.id);
    }
    if (!durable) {
        // Kept only in memory; flush(), the next durable change or the destructor writes it.
        contents_ = std::move(next);
        pending_ = true;
        return JournalWrite::Written;
    }
    // Writes the whole of `next`, which also covers any change that was pending before.
    if (!makeFolders(folder_, FileAccess::OwnerOnly) || !store(text, Flush::Yes)) {
        return JournalWrite::Failed;
    }
    contents_ = std::move(next);
    pending_ = false;
    return JournalWrite::Written;
}

bool Journal::store(const std::string& printed, Flush flush) {
    const std::string frame = journalFrame(printed);
    // Appends only if this object wrote the file and the room fits the frame: with 65536 bytes of
    // room and 20000 used, a frame of 30000 bytes fits; the next one (15536 left) does not.
    if (fileBytes_ > 0 && fileRoom_ - fileBytes_ >= frame.size()) {
        if (overwriteInPlace(path_, fileBytes_, frame, flush)) {
            fileBytes_ += frame.size();
            return true;
        }
        // Whatever a failed write left goes with the old file.
    }
    // Written afresh with room for the next frames: zero bytes, which no frame starts with. A
    // journal too large for room ahead is written afresh at every change. Always flushed: the
    // new file takes the place of frames that counted.
    const std::size_t room = std::max(kJournalRoomBytes, 4 * frame.size());
    // Reset first, so that if the replace fails the next store writes afresh instead of appending
    // into an unknown file.
    fileBytes_ = 0;
    fileRoom_ = room <= kJournalAppendBytes ? room : frame.size();
    // The room after the frame is filled with zero bytes, where readFrame stops.
    if (!replaceFileAtomically(path_, frame + std::string(fileRoom_ - frame.size(), '\0'),
                               FileAccess::OwnerOnly)) {
        return false;
    }
    // The file now holds exactly this frame.
    fileBytes_ = frame.size();
    return true;
}

std::uint64_t Journal::nextCallId() const {
    // After call 5 has left and only call 2 remains, the contents give 3, but lastCallId_ gives 6.
    return std::max(contents_.nextCallId(), lastCallId_ + 1);
}

bool Journal::flush() {
    if (!pending_) {
        return true;
    }
    // Only changes whose loss is harmless wait: the file gets them, and the system puts them on
    // the disk in its own time (the next change that counts flushes them with itself).
    if (!writable_ || !makeFolders(folder_, FileAccess::OwnerOnly) ||
        !store(printJournal(contents_), Flush::No)) {
        return false;
    }
    pending_ = false;
    return true;
}

Journal::~Journal() {
    // The result is ignored; a change that fails to write here is lost, which replace() allows
    // only for non-durable changes.
    flush();
}
