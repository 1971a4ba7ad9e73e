/*
 * Reads and writes the week-state file: each record is a =+= line followed by eight field lines in
 * a fixed order, and the file ends with a =-= line. printWeekStateFile escapes the text fields so
 * that no field line can equal a marker or span lines. parseWeekStateFile reads the lines back
 * through LineReader and setField, undoing the escapes. A file is reported Ok only when it ends
 * exactly at its end marker, and records read before any fault are returned either way.
 */
#include "weekstates/WeekStateFile.h"

#include <climits>
#include <cstdlib>
#include <ostream>

namespace {

const char kRecordStart[] = "=+=";
const char kFileEnd[] = "=-=";

// Reads the file line by line: a line ends at LF, and a CR just before the LF is dropped.
class LineReader {
public:
    explicit LineReader(const std::string& bytes) : bytes_(bytes) {}
    // True when nothing follows the line just read, not even a line end.
    bool atEnd() const { return pos_ >= bytes_.size() && !pendingEmptyLine_; }
    std::string next() {
        if (pendingEmptyLine_) {
            pendingEmptyLine_ = false;
            return {};
        }
        size_t end = bytes_.find('\n', pos_);
        std::string line;
        if (end == std::string::npos) {
            line = bytes_.substr(pos_);
            pos_ = bytes_.size();
            return line;
        }
        line = bytes_.substr(pos_, end - pos_);
        pos_ = end + 1;
        // Only a CR right before an LF is dropped; a last line without an LF keeps its CR.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A line end at the very end of the file is followed by an empty last line.
        if (pos_ == bytes_.size()) {
            // So a file ending in LF yields one more, empty line, and a =-= followed by a line end
            // is not the last line.
            pendingEmptyLine_ = true;
        }
        return line;
    }

private:
    const std::string& bytes_;
    size_t pos_ = 0;
    bool pendingEmptyLine_ = false;
};

int readInteger(const std::string& text) {
    // strtol gives 0 for text that does not start with a number, and the long result is clamped
    // into int range where long is wider.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Sets field `index` of the record from its file line.
void setField(EmployeeWeekstate& record, int index, const std::string& line) {
    switch (index) {
    case 0:
        record.DATUM = unescapeWeekStateField(line);
        break;
    case 1:
        record.STATUS = unescapeWeekStateField(line);
        break;
    case 2:
        record.OPMERKING = unescapeWeekStateField(line);
        break;
    case 3:
        record.LASTMUTATION = unescapeWeekStateField(line);
        break;
    case 4:
        record.MEDEWERKERID = readInteger(line);
        break;
    case 5:
        record.BEHEERDERID = readInteger(line);
        break;
    case 6:
        record.PROJECTID = readInteger(line);
        break;
    // Any index past 6 sets the name; the parser passes only 7.
    default:
        record.NAAM = unescapeWeekStateField(line);
        break;
    }
}

constexpr int kFieldCount = 8;

} // namespace

std::string escapeWeekStateField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '=' && i == 0) {
            // Escaping a leading = means no escaped field starts with =, so no field line can be
            // taken for =+= or =-=.
            out += "\\=";
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescapeWeekStateField(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // A backslash as the last character has nothing to escape and is kept.
        if (c != '\\' || i + 1 == line.size()) {
            out += c;
            continue;
        }
        char next = line[i + 1];
        if (next == '\\') {
            out += '\\';
        } else if (next == 'n') {
            out += '\n';
        } else if (next == 'r') {
            out += '\r';
        } else if (next == '=') {
            out += '=';
        } else {
            // Not one of ours: kept as it stands.
            out += c;
            // Only the backslash is copied; the following character is handled on its own in the
            // next round, so a backslash before x stays a backslash before x.
            continue;
        }
        ++i;
    }
    return out;
}

WeekStateFileContents parseWeekStateFile(const std::string& bytes) {
    WeekStateFileContents contents;
    LineReader reader(bytes);
    while (!reader.atEnd()) {
        std::string marker = reader.next();
        // The end marker counts as Ok only when it is the last line. Anything after it, even a
        // single trailing line end, leaves result at its initial value, while the records read so
        // far are kept.
        if (marker == kFileEnd) {
            if (reader.atEnd()) {
                contents.result = WeekStateFileResult::Ok;
            }
            return contents;
        }
        // Anything but a marker where a record should begin ends the parse without Ok.
        if (marker != kRecordStart) {
            return contents;
        }
        EmployeeWeekstate record;
        for (int field = 0; field < kFieldCount; ++field) {
            // A file cut off inside a record drops that unfinished record.
            if (reader.atEnd()) {
                return contents;
            }
            std::string line = reader.next();
            if (line == kFileEnd) {
                // An end marker in place of a field ends the file; the record under way is not
                // added, even when the result is Ok.
                if (reader.atEnd()) {
                    contents.result = WeekStateFileResult::Ok;
                }
                return contents;
            }
            // A record start in place of a field means a short record, and parsing stops.
            if (line == kRecordStart) {
                return contents;
            }
            setField(record, field, line);
        }
        contents.records.push_back(std::move(record));
    }
    // The file ended without its end marker (empty, or cut short).
    return contents;
}

// Writes the fields in the order setField reads them: four escaped texts, three numbers, then the
// name. No line end follows =-=, so the output parses as Ok; with LF or CRLF as lineEnd it reads
// back alike, since LineReader drops the CR.
std::string printWeekStateFile(const std::vector<const EmployeeWeekstate*>& records,
                               const char* lineEnd) {
    std::string out;
    for (const EmployeeWeekstate* record : records) {
        out += kRecordStart;
        out += lineEnd;
        for (const std::string* text :
             {&record->DATUM, &record->STATUS, &record->OPMERKING, &record->LASTMUTATION}) {
            out += escapeWeekStateField(*text);
            out += lineEnd;
        }
        for (int number : {record->MEDEWERKERID, record->BEHEERDERID, record->PROJECTID}) {
            out += std::to_string(number);
            out += lineEnd;
        }
        out += escapeWeekStateField(record->NAAM);
        out += lineEnd;
    }
    out += kFileEnd;
    return out;
}

const char* weekStateFileResultName(WeekStateFileResult value) {
    switch (value) {
    case WeekStateFileResult::Ok:
        return "Ok";
    case WeekStateFileResult::Malformed:
        return "Malformed";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

void PrintTo(WeekStateFileResult value, std::ostream* out) {
    *out << weekStateFileResultName(value) << " (" << static_cast<int>(value) << ")";
}
