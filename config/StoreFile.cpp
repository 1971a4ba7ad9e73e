/*
 * Reads and writes the text form of a store. printStoreFile escapes names and quotes string texts.
 * parseStoreFile splits the bytes into trimmed lines and hands key and value lines to parsers.
 * Those parsers run unescape once just to find the first unescaped "]", "=" or closing quote, then
 * decode the part before it. Keys and values are kept in vectors in order of first appearance and
 * found by a linear name search through shared templates. findOrAdd appends only unknown names, so
 * repeats in a file are merged.
 */
#include "config/StoreFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// Writes the high nibble, then the low one: "=" (0x3D) becomes "\x3D". Only uppercase digits are
// written, but hexValue also reads lowercase.
void appendHexEscape(std::string& out, unsigned char c) {
    out += "\\x";
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs count as blanks. A "\r" before the newline is removed by the parser, not
// here. An all-blank range gives "".
std::string trimmed(const std::string& text, size_t begin, size_t end) {
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// These are the bytes the parser would take as syntax or trim: separators, key brackets, comment
// starts, quotes and blanks.
bool nameNeedsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '\\' || c == '=' || c == '[' || c == ']' || c == '"' ||
           c == '#' || c == ';' || c == ' ';
}

// A name ends at its first NUL, matching unescape, which refuses NUL bytes.
std::string escapeName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '\0') {
            break;
        }
        unsigned char byte = static_cast<unsigned char>(c);
        if (nameNeedsEscape(byte)) {
            appendHexEscape(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

std::string quoteText(const std::string& text) {
    std::string out;
    // Reserves about an eighth more than the text for escapes, plus the two quotes.
    out.reserve(text.size() + text.size() / 8 + 2);
    out += '"';
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\0':
            return out + '"';
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Any remaining control bytes become "\xHH". The HH is never "00", because a NUL has
            // already ended the text above.
            if (byte < 0x20 || byte == 0x7F) {
                appendHexEscape(out, byte);
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

// Undoes the escapes of text[begin, end) up to an unescaped stop character (or the end when stop
// is 0). Sets `next` to the position of the stop character. False for a malformed escape, a NUL
// byte or a missing stop character.
bool unescape(const std::string& text, size_t begin, size_t end, char stop, std::string& out,
              size_t& next) {
    out.clear();
    out.reserve(end - begin);
    size_t i = begin;
    while (i < end) {
        char c = text[i];
        // The stop character is checked before escapes. The backslash branch consumes both bytes
        // of an escape, so an escaped stop such as "\"" or "\x3D" is never taken as the stop.
        if (stop != '\0' && c == stop) {
            next = i;
            return true;
        }
        if (c == '\0') {
            return false;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        // A backslash in the last position of the range is malformed.
        if (i + 1 >= end) {
            return false;
        }
        char kind = text[i + 1];
        switch (kind) {
        case '\\':
        case '"':
            out += kind;
            i += 2;
            break;
        case 'n':
            out += '\n';
            i += 2;
            break;
        case 'r':
            out += '\r';
            i += 2;
            break;
        case 't':
            out += '\t';
            i += 2;
            break;
        case 'x': {
            // Both hex digits must lie inside the range.
            if (i + 3 >= end) {
                return false;
            }
            int high = hexValue(text[i + 2]);
            int low = hexValue(text[i + 3]);
            // "\x00" is refused, so decoded text never holds a NUL.
            if (high < 0 || low < 0 || (high == 0 && low == 0)) {
                return false;
            }
            out += static_cast<char>(high * 16 + low);
            i += 4;
            break;
        }
        default:
            return false;
        }
    }
    // Running off the end succeeds only when no stop character was asked for.
    next = end;
    return stop == '\0';
}

// Accepts one optional sign, then one or more digits, leading zeros included: "016" gives 16.
// Digits accumulate in 64 bits, with a bound of INT_MAX+1. That bound lets "-2147483648" through,
// while "2147483648" is refused by the range check below. It also stops long digit strings before
// the 64-bit value can overflow.
bool parseInteger(const std::string& text, int& out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i++] == '-';
    }
    // An empty text and a lone sign are refused.
    if (i == text.size()) {
        return false;
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{std::numeric_limits<int>::max()} + 1) {
            return false;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// A name is text[begin, end) without the blanks around it (blanks inside a name are escaped).
bool parseName(const std::string& text, size_t begin, size_t end, std::string& name) {
    // Trimming before decoding drops only literal blanks around the name; an escaped blank (\x20)
    // stays.
    std::string raw = trimmed(text, begin, end);
    size_t next = 0;
    return unescape(raw, 0, raw.size(), '\0', name, next);
}

bool parseKeyLine(const std::string& line, std::string& name) {
    // line starts with "[" (the caller removed the blanks before it)
    size_t close = 0;
    std::string ignored;
    // The decoded text is thrown away. This pass only finds the first unescaped "]", and only
    // blanks may follow it: "[a] x" is refused.
    if (!unescape(line, 1, line.size(), ']', ignored, close)) {
        return false;
    }
    return trimmed(line, close + 1, line.size()).empty() && parseName(line, 1, close, name);
}

bool parseValueLine(const std::string& line, StoreValue& value) {
    size_t equals = 0;
    std::string ignored;
    // A line without an unescaped "=" is refused, because unescape fails on a missing stop.
    if (!unescape(line, 0, line.size(), '=', ignored, equals) ||
        !parseName(line, 0, equals, value.name)) {
        return false;
    }

    std::string rest = trimmed(line, equals + 1, line.size());
    if (!rest.empty() && rest[0] == '"') {
        size_t closeQuote = 0;
        // Anything but blanks after the closing quote refuses the line: "\"a\" b".
        if (!unescape(rest, 1, rest.size(), '"', value.text, closeQuote)) {
            return false;
        }
        if (!trimmed(rest, closeQuote + 1, rest.size()).empty()) {
            return false;
        }
        value.kind = StoreValue::Kind::String;
        return true;
    }
    if (rest.find('\0') != std::string::npos) {
        return false;
    }
    // A bare decimal is an Integer. Any other unquoted text is kept literally, with no escapes
    // decoded, so "C:\dir" stays as written.
    if (parseInteger(rest, value.number)) {
        value.kind = StoreValue::Kind::Integer;
        return true;
    }
    value.kind = StoreValue::Kind::String;
    value.text = rest;
    return true;
}

// Keys in a document and values in a key are both found by their name.
template <typename Items>
auto namedIn(Items& items, const std::string& name) -> decltype(&items.front()) {
    // Returns the first item with the name. findOrAdd never adds a name that is already present.
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const auto& item) { return item.name == name; });
    return it == items.end() ? nullptr : &*it;
}

template <typename Item> Item& namedOrAdded(std::vector<Item>& items, const std::string& name) {
    if (Item* found = namedIn(items, name)) {
        return *found;
    }
    // emplace_back can reallocate, which moves every item and invalidates earlier pointers and
    // references into this vector.
    items.emplace_back();
    items.back().name = name;
    return items.back();
}

template <typename Item> bool removeNamed(std::vector<Item>& items, const std::string& name) {
    Item* found = namedIn(items, name);
    if (found == nullptr) {
        return false;
    }
    // The found pointer is turned into an iterator through its index.
    items.erase(items.begin() + (found - items.data()));
    return true;
}

} // namespace

const StoreValue* StoreKey::find(const std::string& valueName) const {
    return namedIn(values, valueName);
}

StoreValue& StoreKey::findOrAdd(const std::string& valueName) {
    return namedOrAdded(values, valueName);
}

bool StoreKey::remove(const std::string& valueName) {
    return removeNamed(values, valueName);
}

const StoreKey* StoreDocument::find(const std::string& keyName) const {
    return namedIn(keys, keyName);
}

StoreKey* StoreDocument::find(const std::string& keyName) {
    return namedIn(keys, keyName);
}

StoreKey& StoreDocument::findOrAdd(const std::string& keyName) {
    return namedOrAdded(keys, keyName);
}

bool StoreDocument::remove(const std::string& keyName) {
    return removeNamed(keys, keyName);
}

StoreParseResult parseStoreFile(const std::string& bytes) {
    StoreParseResult result;
    // current is null until the first good key line, so values before it are counted as unsound.
    StoreKey* current = nullptr;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') {
            --stop; // a file edited with CRLF line ends
        }
        std::string line = trimmed(bytes, start, stop);
        // The next line starts past the "\n"; a final line without one ends at the end of the
        // bytes.
        start = end + 1;

        // Comments are recognised only at a line's start, so a "#" after "=" is part of the value.
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            std::string name;
            if (parseKeyLine(line, name)) {
                // A repeated key name returns the existing key, which merges the two. current
                // points into keys, and keys grows only here, where current is set again.
                current = &result.document.findOrAdd(name);
            } else {
                // Values under a damaged key line must not land in the key before it.
                current = nullptr;
                ++result.unsoundLines;
            }
            continue;
        }
        StoreValue value;
        if (current == nullptr || !parseValueLine(line, value)) {
            ++result.unsoundLines;
            continue;
        }
        // Assigning over an existing value keeps its first position but takes the last text and
        // kind.
        current->findOrAdd(value.name) = std::move(value);
    }
    return result;
}

std::string printStoreFile(const StoreDocument& document) {
    std::string out;
    for (const StoreKey& key : document.keys) {
        // A blank line separates keys; the parser skips it.
        if (!out.empty()) {
            out += '\n';
        }
        out += '[' + escapeName(key.name) + "]\n";
        for (const StoreValue& value : key.values) {
            out += escapeName(value.name);
            out += '=';
            if (value.kind == StoreValue::Kind::Integer) {
                // Integers are printed bare and strings always quoted. A string such as "16"
                // therefore reads back as a String, not an Integer.
                out += std::to_string(value.number);
            } else {
                out += quoteText(value.text);
            }
            out += '\n';
        }
    }
    return out;
}
