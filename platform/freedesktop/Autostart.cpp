/*
 * Reads and writes the XDG autostart desktop entry that starts the program at log on. Writing
 * quotes the program path as an Exec argument and then applies the string-value escapes. Reading
 * takes the last Exec key of the [Desktop Entry] group, undoes those escapes, and splits the value
 * into arguments with field codes dropped. Each public start-at-log-on function first resolves the
 * file's path from xdgConfigHome, and an empty path counts as no place for the entry.
 */
#include "platform/Autostart.h"

#include "platform/Files.h"
#include "platform/XdgFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Name= of the entry, recorded at build time as kProductName is.
const char* const kAutostartDisplayName = HL_PRODUCT_NAME;

namespace {

// Characters that make an Exec argument need quotes. The Desktop Entry format reserves the first
// group; control characters are quoted as well, which is always allowed.
bool isReserved(char c) {
    // Control characters below 0x20 and DEL are quoted as well as the listed ones.
    static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    return std::strchr(kReserved, c) != nullptr || static_cast<unsigned char>(c) < 0x20 ||
           c == 0x7f;
}

// Inside double quotes these four are written with a backslash before them.
bool escapedInQuotes(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Undoes the string-value escapes; an unknown escape is kept as written.
std::string unescapeDesktopString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        switch (next) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        // An unknown escape such as "\q" is kept with its backslash.
        default:
            out += '\\';
            out += next;
            break;
        }
    }
    return out;
}

// "%%" becomes "%", any other field code goes. hadCode tells whether a field code was dropped.
std::string expandFieldCodes(const std::string& argument, bool& hadCode) {
    std::string out;
    for (size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] != '%') {
            out += argument[i];
        } else if (i + 1 < argument.size() && argument[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            hadCode = true;
            if (i + 1 < argument.size()) {
                ++i;
            }
        }
    }
    return out;
}

} // namespace

std::string autostartFilePath() {
    std::string config = xdgConfigHome();
    if (config.empty()) {
        return {};
    }
    return pathInFolder(pathInFolder(config, "autostart"), kAutostartFileName);
}

std::string quoteExecArgument(const std::string& argument) {
    // An empty argument is quoted so that it survives as "" instead of vanishing.
    bool needsQuotes = argument.empty();
    for (char c : argument) {
        needsQuotes = needsQuotes || isReserved(c);
    }
    std::string out;
    if (needsQuotes) {
        out += '"';
    }
    for (char c : argument) {
        if (needsQuotes && escapedInQuotes(c)) {
            out += '\\';
        }
        out += c;
        // '%' is doubled inside quotes as well, because the reader expands field codes in quoted
        // text too. So "50%" is written as "50%%".
        if (c == '%') {
            out += '%';
        }
    }
    if (needsQuotes) {
        out += '"';
    }
    return out;
}

std::string escapeDesktopString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case ' ':
            // Only a leading space needs the \s escape, since readers strip leading blanks from
            // values.
            out += i == 0 ? "\\s" : " ";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::string execLineValue(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) {
            line += ' ';
        }
        line += quoteExecArgument(argument);
    }
    // Quoting comes first and string escaping second, and parseExecLine undoes them in reverse
    // order. The argument a\b becomes "a\\b" after quoting and "a\\\\b" in the file.
    return escapeDesktopString(line);
}

bool parseExecLine(const std::string& value, std::vector<std::string>& arguments) {
    const std::string line = unescapeDesktopString(value);
    std::vector<std::string> result;
    size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i]) || line[i] == '\n' || line[i] == '\r') {
            ++i;
            continue;
        }
        // One argument: unquoted runs and quoted runs up to the next blank outside quotes.
        bool wasQuoted = false;
        bool hadCode = false;
        std::string argument;
        while (i < line.size() && !isBlank(line[i]) && line[i] != '\n' && line[i] != '\r') {
            if (line[i] != '"') {
                size_t start = i;
                while (i < line.size() && line[i] != '"' && !isBlank(line[i]) && line[i] != '\n' &&
                       line[i] != '\r') {
                    ++i;
                }
                argument += expandFieldCodes(line.substr(start, i - start), hadCode);
                continue;
            }
            ++i; // opening quote
            std::string quoted;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // Only the four characters escaped in quotes lose their backslash; other
                // backslashes stay in the argument.
                if (c == '\\' && i + 1 < line.size() && escapedInQuotes(line[i + 1])) {
                    quoted += line[i + 1];
                    i += 2;
                    continue;
                }
                quoted += c;
                ++i;
            }
            // An unclosed quote fails the whole line, and `arguments` is left untouched.
            if (!closed) {
                return false;
            }
            wasQuoted = true;
            argument += expandFieldCodes(quoted, hadCode);
        }
        // An argument that was nothing but a field code has nothing to stand for here.
        if (!(argument.empty() && hadCode && !wasQuoted)) {
            result.push_back(argument);
        }
    }
    arguments = std::move(result);
    return true;
}

std::string desktopEntryExecValue(const std::string& fileText) {
    bool inEntryGroup = false;
    std::string exec;
    size_t pos = 0;
    // The '<=' also reads a last line without a newline. A later Exec replaces an earlier one, and
    // a second [Desktop Entry] header enters the group again.
    while (pos <= fileText.size()) {
        size_t end = fileText.find('\n', pos);
        if (end == std::string::npos) {
            end = fileText.size();
        }
        std::string line = fileText.substr(pos, end - pos);
        pos = end + 1;
        // This accepts CRLF line endings.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        if (line[first] == '[') {
            size_t close = line.find(']', first);
            inEntryGroup = close != std::string::npos &&
                           line.substr(first + 1, close - first - 1) == "Desktop Entry";
            continue;
        }
        if (!inEntryGroup) {
            continue;
        }
        size_t equals = line.find('=', first);
        if (equals == std::string::npos) {
            continue;
        }
        size_t keyEnd = equals;
        while (keyEnd > first && isBlank(line[keyEnd - 1])) {
            --keyEnd;
        }
        // The key must be exactly "Exec", so TryExec and localized keys do not match.
        if (line.compare(first, keyEnd - first, "Exec") != 0) {
            continue;
        }
        size_t valueStart = line.find_first_not_of(" \t", equals + 1);
        // A blank value gives an empty string, which autostartIsOn treats as off.
        exec = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
    }
    return exec;
}

bool autostartIsOn(const std::string& autostartFile) {
    std::string text;
    if (autostartFile.empty() ||
        readWholeFile(autostartFile, text, 1024 * 1024) != FileReadResult::Ok) {
        return false;
    }
    return !desktopEntryExecValue(text).empty();
}

std::string autostartFileText(const std::string& programPath) {
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=") +
           kAutostartDisplayName + "\nExec=" + execLineValue({programPath}) + "\nTerminal=false\n";
}

bool writeAutostartFile(const std::string& autostartFile, const std::string& programPath) {
    // The folders are created owner-only, while the entry itself is written readable by everyone.
    if (autostartFile.empty() || !makeFolders(parentFolder(autostartFile), FileAccess::OwnerOnly)) {
        return false;
    }
    return replaceFileAtomically(autostartFile, autostartFileText(programPath),
                                 FileAccess::EveryoneReads);
}

bool removeAutostartFile(const std::string& autostartFile) {
    if (autostartFile.empty()) {
        return false;
    }
    // This counts as success when the file or a folder on its path is already missing, matching
    // "gone afterwards".
    return std::remove(autostartFile.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR;
}

std::string programFileName(const std::string& name) {
    // Linux programs carry no suffix.
    return name;
}

bool startAtLogOnAvailable() {
    return !autostartFilePath().empty();
}

bool startsAtLogOn() {
    return autostartIsOn(autostartFilePath());
}

std::string programStartedAtLogOn() {
    std::string text;
    std::vector<std::string> arguments;
    if (readWholeFile(autostartFilePath(), text) != FileReadResult::Ok ||
        !parseExecLine(desktopEntryExecValue(text), arguments) || arguments.empty()) {
        return {};
    }
    return arguments.front();
}

bool startAtLogOn(const std::string& programPath) {
    return writeAutostartFile(autostartFilePath(), programPath);
}

bool stopStartingAtLogOn() {
    return removeAutostartFile(autostartFilePath());
}
