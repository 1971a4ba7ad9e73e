/*
 * Converts records to and from tab-separated escaped lines and reads their integer, real and
 * hour-entry fields strictly, leaving outputs untouched on failure. Dates are handled as
 * YYYY-MM-DD text and turned into day counts for arithmetic, so week starts and offsets never go
 * through clock time. It also moves damaged files aside under a free numbered name and derives a
 * hex key from a user and server.
 */
#include "hours/RecordLines.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/Files.h"

// The well-known civil-days formula.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the previous year, so a leap day falls at the end of the
    // shifted year. 1970-01-01 gives era 4, yoe 369, doy 306, doe 135080, and 0 days.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

namespace {

// Inverse of daysFromCivil: 0 gives 1970-01-01.
void civilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

bool readDate(const std::string& date, int& y, unsigned& m, unsigned& d) {
    // The fixed shape and the digit check below mean stoi only ever sees digits.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') {
        return false;
    }
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (date[i] < '0' || date[i] > '9') {
            return false;
        }
    }
    y = std::stoi(date.substr(0, 4));
    m = static_cast<unsigned>(std::stoi(date.substr(5, 2)));
    d = static_cast<unsigned>(std::stoi(date.substr(8, 2)));
    static const unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Year 0000 is refused, and a February 29 passes only in leap years: 2000-02-29 is accepted,
    // 1900-02-29 is not.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) {
        return false;
    }
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

} // namespace

// An empty field list gives a bare line feed. {"a<tab>b", "c"} gives a, backslash-t, b, a tab, c
// and a line feed.
std::string printRecordLine(const RecordLine& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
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

// Each line starts as one empty field and each tab opens another, so a line "\n" yields one empty
// field. Empty input yields zero lines and true, and on failure `lines` is left as it was.
bool readRecordLines(const std::string& bytes, std::size_t maxLines,
                     std::vector<RecordLine>& lines) {
    std::vector<RecordLine> read;
    RecordLine line(1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            // Checked when a line ends, so a line beyond maxLines fails the whole read.
            if (read.size() == maxLines) {
                return false;
            }
            read.push_back(std::move(line));
            line.assign(1, std::string());
        } else if (c == '\t') {
            line.emplace_back();
        } else if (c == '\\') {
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
            return false;
        } else {
            line.back() += c;
        }
    }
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
    // to_chars without a precision writes the shortest text that reads back to the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool readIntField(const std::string& text, long long min, long long max, long long& value) {
    long long read = 0;
    const char* end = text.data() + text.size();
    // Only an optional '-', digits and nothing after them are accepted; an out-of-range number
    // makes from_chars fail, and the bounds check catches the rest.
    if (text.empty() || text[0] == '+') {
        return false;
    }
    const auto result = std::from_chars(text.data(), end, read);
    if (result.ec != std::errc() || result.ptr != end || read < min || read > max) {
        return false;
    }
    value = read;
    return true;
}

bool readIntField(const std::string& text, int& value) {
    long long read = 0;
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
    // from_chars also parses inf and nan, which isfinite then refuses.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(read)) {
        return false;
    }
    value = read;
    return true;
}

void appendHourEntry(const HourEntry& entry, RecordLine& line) {
    // Eight fixed fields in this order; readHourEntry expects the same order.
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
    // With first 2, a line of 14 fields holds two name/value pairs, while 13 fields would leave
    // half a pair and is refused.
    if (line.size() < first + kFixed || (line.size() - first - kFixed) % 2 != 0) {
        return false;
    }
    HourEntry read;
    const std::string* f = line.data() + first;
    if (!readIntField(f[0], read.ID) || !readIntField(f[1], read.RESOURCEID) ||
        !readRealField(f[3], read.UREN) || !readRealField(f[4], read.UREN_DREMPEL) ||
        !readRealField(f[5], read.UREN_GESCHREVEN) || !readIntField(f[6], read.EENHEDEN) ||
        !readIntField(f[7], read.FACTUURNR)) {
        return false;
    }
    // DATUM is copied without a date check.
    read.DATUM = f[2];
    for (std::size_t i = first + kFixed; i < line.size(); i += 2) {
        read.extraFields.emplace_back(line[i], line[i + 1]);
    }
    entry = std::move(read);
    return true;
}

bool isDateText(const std::string& date) {
    int y = 0;
    unsigned m = 0, d = 0;
    return readDate(date, y, m, d);
}

int daysBetween(const std::string& from, const std::string& to) {
    int y1 = 0, y2 = 0;
    unsigned m1 = 0, d1 = 0, m2 = 0, d2 = 0;
    if (!readDate(from, y1, m1, d1) || !readDate(to, y2, m2, d2)) {
        return 0;
    }
    // 2024-02-28 to 2024-03-01 gives 2, and reversed it gives -2.
    return static_cast<int>(daysFromCivil(y2, m2, d2) - daysFromCivil(y1, m1, d1));
}

std::string mondayOfDate(const std::string& date) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (!readDate(date, y, m, d)) {
        return {};
    }
    const long long days = daysFromCivil(y, m, d);
    // 1970-01-01 was a Thursday: weekday from Monday is (days + 3) mod 7.
    const long long fromMonday = ((days + 3) % 7 + 7) % 7;
    civilFromDays(days - fromMonday, y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, d);
    return text;
}

std::string dateAfter(const std::string& date, int days) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (!readDate(date, y, m, d)) {
        return {};
    }
    civilFromDays(daysFromCivil(y, m, d) + days, y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, d);
    return text;
}

std::vector<std::string> datesFrom(const std::string& first, int count) {
    std::vector<std::string> dates;
    // Empty when first is no date or count is not positive; each date is counted from first.
    for (int i = 0; i < count && isDateText(first); ++i) {
        dates.push_back(dateAfter(first, i));
    }
    return dates;
}

std::string setDamagedFileAside(const std::string& path) {
    // Tries names .damaged-1 up to .damaged-1000 and stops early on any failure other than a taken
    // name; empty when no name worked.
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = path + ".damaged-" + std::to_string(n);
        // An older damaged file under the same name stays.
        const MoveResult moved = moveFileUnlessTaken(path, target);
        if (moved == MoveResult::Moved) {
            return target;
        }
        if (moved != MoveResult::TargetExists) {
            break;
        }
    }
    return {};
}

std::string userServerKey(const std::string& user, const std::string& server) {
    // FNV-1a, 64 bits, over "user\nserver": a name, not a secret.
    std::uint64_t hash = 14695981039346656037ull;
    // The line feed between the parts keeps ("ab", "c") and ("a", "bc") from hashing the same
    // text.
    const std::string text = user + "\n" + server;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    // Always 16 lowercase hex digits, zero-padded.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}
