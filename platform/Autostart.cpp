/*
 * Reads, writes and removes the program's XDG autostart entry under the config home, and converts
 * a program path to and from the Exec value of a desktop file. readAutostartExec scans the file
 * line by line for the first Exec key of the [Desktop Entry] group, and autostartEnabled builds on
 * it. writeAutostartEntry writes a three-key entry whose Exec comes from desktopExecValue.
 * desktopExecValue applies the Exec quoting first and the desktop-file string escapes on top, and
 * desktopExecArguments undoes them in reverse order, so a path written by one reads back as a
 * single argument from the other.
 */
#include "platform/Autostart.h"

#include "platform/Files.h"
#include "platform/XdgFolders.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kEntryFile = "horalux-desktop.desktop";
// A larger file fails to read, so readAutostartExec treats it as having no entry.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

// Characters that must not stand unquoted in an argument of an Exec line.
bool isReserved(char c) {
    // Space, tab, line feed, quotes, backslash and the shell's redirection, pipe and glob
    // characters; '%' is not listed because both directions handle it separately as a field code.
    return std::strchr(" \t\n\"'\\><~|&;$*?#()`", c) != nullptr;
}

// Inside double quotes these are written with a backslash before them.
bool escapedInQuotes(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

// Leading spaces and tabs are cut, and trailing ones together with a carriage return, so lines of
// a file with CRLF ends still compare equal; a text of only blanks gives an empty string.
std::string trimmed(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

} // namespace

std::string autostartFilePath() {
    const std::string config = xdgConfigHome();
    if (config.empty())
        return {};
    return config + "/autostart/" + kEntryFile;
}

// False when there is no config home, or the file is missing, unreadable or over kMaxEntryBytes,
// or the group has no Exec key; exec is written only when true.
bool readAutostartExec(std::string& exec) {
    const std::string path = autostartFilePath();
    std::string contents;
    if (path.empty() || readWholeFile(path, contents, kMaxEntryBytes) != FileReadResult::Ok)
        return false;
    bool inEntry = false;
    bool found = false;
    std::string value;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos)
            end = contents.size();
        const std::string line = trimmed(contents.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Every group header switches the state, so keys after any other group are ignored
            // until a later [Desktop Entry] header.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        std::size_t equals = line.find('=');
        // The key is trimmed before comparison, so "Exec = x" counts while "Exec[nl]=x" and
        // "TryExec=x" do not; the value is everything after the first '=', so later '=' signs stay
        // in it.
        if (!inEntry || equals == std::string::npos || trimmed(line.substr(0, equals)) != "Exec")
            continue;
        if (!found) { // the first Exec of the group counts, as desktops read it
            value = trimmed(line.substr(equals + 1));
            found = true;
        }
    }
    if (found)
        exec = value;
    return found;
}

// An entry whose Exec value is empty counts as off, like a missing file.
bool autostartEnabled() {
    std::string exec;
    return readAutostartExec(exec) && !exec.empty();
}

bool writeAutostartEntry(const std::string& programPath) {
    const std::string path = autostartFilePath();
    // The autostart folder is created when missing, before the file is written into it.
    if (path.empty() || !makeFolders(parentFolder(path), 0700))
        return false;
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Horalux Desktop\n"
                              "Exec=" +
                              desktopExecValue(programPath) + "\n";
    // The whole entry replaces the old file in one step, so a desktop reading it at log-on sees
    // either the old or the new entry.
    return replaceFileAtomically(path, entry, 0644);
}

bool removeAutostartEntry() {
    const std::string path = autostartFilePath();
    // Without a config home there is no path where an entry could be, so removal counts as done.
    if (path.empty())
        return true;
    // A file that was already gone (ENOENT) also counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::string desktopExecValue(const std::string& programPath) {
    // An empty path is quoted so that it still stands as one argument, written as a pair of double
    // quotes.
    bool quote = programPath.empty();
    for (char c : programPath)
        quote = quote || isReserved(c);
    std::string argument;
    if (quote)
        argument += '"';
    for (char c : programPath) {
        if (quote && escapedInQuotes(c))
            argument += '\\';
        argument += c;
        // Every '%' is doubled, inside quotes or not, because a single one would start a field
        // code; for example 50% becomes 50%%.
        if (c == '%')
            argument += '%';
    }
    if (quote)
        argument += '"';
    // The string escapes of a desktop file come on top of the quoting.
    std::string value;
    // Example: the path a\b holds a reserved character, so it is quoted as "a\\b" with the
    // backslash doubled, and the string escape here doubles each backslash again, giving four in
    // the file.
    for (char c : argument) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

// Undoes desktopExecValue on a whole Exec value, splitting it at unquoted spaces; false on an
// unclosed quote, a lone '%', or any unquoted reserved character, and arguments is replaced only
// on success.
bool desktopExecArguments(const std::string& exec, std::vector<std::string>& arguments) {
    // 1. The string escapes.
    std::string text;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        // A backslash at the very end has no partner and is kept as it is; \s is read only in this
        // step, before any quoting is looked at.
        if (c == '\\' && i + 1 < exec.size()) {
            char next = exec[++i];
            switch (next) {
            case 's':
                text += ' ';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case '\\':
                text += '\\';
                break;
            // An unknown escape keeps both characters, so the backslash reaches the quoting step,
            // where outside quotes it makes the whole value rejected.
            default:
                text += '\\';
                text += next;
            }
        } else {
            text += c;
        }
    }
    // 2. Quoting and field codes.
    std::vector<std::string> read;
    std::string current;
    bool inArgument = false;
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\' && i + 1 < text.size() && escapedInQuotes(text[i + 1])) {
                current += text[++i];
            } else if (c == '%') {
                if (i + 1 >= text.size() || text[i + 1] != '%')
                    return false;
                current += text[++i];
            } else {
                current += c;
            }
            continue;
        }
        // Runs of spaces give no empty arguments, because only a started argument is pushed.
        if (c == ' ') {
            if (inArgument)
                read.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            inQuotes = true;
            inArgument = true;
        } else if (c == '%') {
            if (i + 1 >= text.size() || text[i + 1] != '%')
                return false;
            current += text[++i];
            inArgument = true;
        } else if (isReserved(c)) {
            return false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inQuotes)
        return false;
    if (inArgument)
        read.push_back(current);
    arguments = std::move(read);
    return true;
}
