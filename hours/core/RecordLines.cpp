/*
 * Turns records into tab-separated, backslash-escaped text lines and back, and maps an HourEntry
 * to and from the fields of such a line. Writing goes from an entry through appendHourEntry, where
 * intField and realField turn numbers into text, to printRecordLine. Reading goes from bytes
 * through readRecordLines to readHourEntry, whose field readers refuse text that printing would
 * not produce. Every reader builds into a local and assigns its output only on success, so a
 * failed read leaves the caller's value as it was.
 */
#include "hours/core/RecordLines.h"

#include <charconv>
#include <cmath>
#include <cstdint>

std::string printRecordLine(const RecordLine& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
        // Only these four bytes are escaped, so a printed line never holds a raw tab or line break
        // and every other byte passes through unchanged; a field of a, tab, b prints as a\tb.
        for (char c : fields[i]) {
            switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
            }
        }
    }
    line += '\n';
    return line;
}

bool readRecordLines(const std::string& bytes, std::size_t maxLines,
                     std::vector<RecordLine>& lines) {
    std::vector<RecordLine> read;
    // The line being built always holds at least one field: it starts as one empty field and each
    // tab adds another, so "x\ty\n" yields {"x", "y"} and an empty line yields one empty field.
    RecordLine line(1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            // Checked before pushing, so at most maxLines lines are accepted; one more line feed
            // fails the whole read.
            if (read.size() == maxLines) {
                return false;
            }
            read.push_back(std::move(line));
            line.assign(1, std::string());
        } else if (c == '\t') {
            line.emplace_back();
        } else if (c == '\\') {
            // A backslash as the last byte has no escape letter after it and fails.
            if (++i == bytes.size()) {
                return false;
            }
            switch (bytes[i]) {
            case '\\':
                line.back() += '\\';
                break;
            case 't':
                line.back() += '\t';
                break;
            case 'n':
                line.back() += '\n';
                break;
            case 'r':
                line.back() += '\r';
                break;
            default:
                return false;
            }
        } else if (c == '\r') {
            // Raw carriage returns are refused because printing always escapes them, so a file
            // with CRLF line ends does not read.
            return false;
        } else {
            line.back() += c;
        }
    }
    // After a final line feed the line is reset to one empty field, so any other state means bytes
    // followed the last line feed; an empty file passes and gives no lines.
    if (line.size() != 1 || !line[0].empty()) {
        return false; // the last line has no line feed: the file was cut
    }
    lines = std::move(read);
    return true;
}

std::string intField(long long value) {
    return std::to_string(value);
}

std::string realField(double value) {
    char buffer[32];
    // Without a format, to_chars writes the shortest text that reads back to the same double, and
    // 32 chars hold the longest such form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool readIntField(const std::string& text, long long min, long long max, long long& value) {
    long long read = 0;
    const char* end = text.data() + text.size();
    // Empty text and a leading plus are refused, so only the form intField prints (an optional
    // minus, then digits) reads back.
    if (text.empty() || text[0] == '+') {
        return false;
    }
    const auto result = std::from_chars(text.data(), end, read);
    // Trailing characters such as "12x", values beyond long long (an out-of-range error) and
    // values outside [min, max] all fail.
    if (result.ec != std::errc() || result.ptr != end || read < min || read > max) {
        return false;
    }
    value = read;
    return true;
}

bool readIntField(const std::string& text, int& value) {
    long long read = 0;
    // Goes through the long long reader with the int32 bounds, so "2147483648" fails instead of
    // wrapping.
    if (!readIntField(text, INT32_MIN, INT32_MAX, read)) {
        return false;
    }
    value = static_cast<int>(read);
    return true;
}

bool readRealField(const std::string& text, double& value) {
    double read = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text[0] == '+') {
        return false;
    }
    const auto result = std::from_chars(text.data(), end, read);
    // from_chars accepts "inf" and "nan", which isfinite rejects, so only finite reals read.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(read)) {
        return false;
    }
    value = read;
    return true;
}

void appendHourEntry(const HourEntry& entry, RecordLine& line) {
    // The order of these eight fixed fields is the position readHourEntry reads them by; DATUM is
    // stored as text unchanged.
    line.insert(line.end(),
                {intField(entry.ID), intField(entry.RESOURCEID), entry.DATUM, realField(entry.UREN),
                 realField(entry.UREN_DREMPEL), realField(entry.UREN_GESCHREVEN),
                 intField(entry.EENHEDEN), intField(entry.FACTUURNR)});
    for (const auto& [name, value] : entry.extraFields) {
        line.push_back(name);
        line.push_back(value);
    }
}

bool readHourEntry(const RecordLine& line, std::size_t first, HourEntry& entry) {
    constexpr std::size_t kFixed = 8;
    // Needs the eight fixed fields from `first` on plus an even remainder: with first 1, a
    // 13-field line leaves 4 extra fields, two pairs, while 12 fields leave 3 and fail.
    if (line.size() < first + kFixed || (line.size() - first - kFixed) % 2 != 0) {
        return false;
    }
    HourEntry read;
    const std::string* f = line.data() + first;
    // The integer fields go through the int overload, so they must fit int32; the date at f[2] is
    // taken as it stands, unchecked.
    if (!readIntField(f[0], read.ID) || !readIntField(f[1], read.RESOURCEID) ||
        !readRealField(f[3], read.UREN) || !readRealField(f[4], read.UREN_DREMPEL) ||
        !readRealField(f[5], read.UREN_GESCHREVEN) || !readIntField(f[6], read.EENHEDEN) ||
        !readIntField(f[7], read.FACTUURNR)) {
        return false;
    }
    read.DATUM = f[2];
    for (std::size_t i = first + kFixed; i < line.size(); i += 2) {
        read.extraFields.emplace_back(line[i], line[i + 1]);
    }
    entry = std::move(read);
    return true;
}
