/*
 * Turns the user's BROWSER variable into an argument vector and starts it as a detached process.
 * browserCommand walks the ":"-separated commands, splits each at blanks with splitAtBlanks,
 * resolves its program with programOnPath and puts the target in. openWithUsersBrowser reads
 * BROWSER, asks browserCommand, and passes the first usable command to startDetachedProcess.
 */
#include "platform/Browser.h"

#include "platform/ChildProcess.h"
#include "platform/freedesktop/BrowserVariable.h"

#include <cstdlib>

#include <unistd.h>

namespace {

// Splits at spaces and tabs only, and quotes have no meaning, so "a  'b c'" gives three words: a,
// 'b and c'. Runs of blanks give no empty words.
std::vector<std::string> splitAtBlanks(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

} // namespace

std::string programOnPath(const std::string& name, const std::string& pathVariable) {
    if (name.empty()) {
        return {};
    }
    if (name.find('/') != std::string::npos) {
        return name;
    }
    std::size_t start = 0;
    // The "<=" lets a trailing ":" or an empty variable give one more, empty entry, which stands
    // for "."; "/bin:" tries /bin/name, then ./name. The loop ends once start passes the size.
    while (start <= pathVariable.size()) {
        std::size_t end = pathVariable.find(':', start);
        if (end == std::string::npos) {
            end = pathVariable.size();
        }
        std::string folder = pathVariable.substr(start, end - start);
        if (folder.empty()) {
            folder = "."; // an empty entry means the working directory
        }
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Entries are tried in order: with "foo %s:bar", when foo is not found on PATH, bar is run with
// the target appended.
std::vector<std::string> browserCommand(const std::string& browserVariable,
                                        const std::string& target) {
    std::size_t start = 0;
    while (start <= browserVariable.size()) {
        std::size_t end = browserVariable.find(':', start);
        if (end == std::string::npos) {
            end = browserVariable.size();
        }
        std::vector<std::string> words = splitAtBlanks(browserVariable.substr(start, end - start));
        start = end + 1;
        if (words.empty()) {
            continue;
        }
        const char* path = std::getenv("PATH");
        // Without PATH, "/usr/bin:/bin" is searched.
        words[0] = programOnPath(words[0], path != nullptr ? path : "/usr/bin:/bin");
        if (words[0].empty()) {
            continue; // not installed: the next command of the list
        }
        bool placed = false;
        for (std::size_t i = 1; i < words.size(); ++i) {
            // Only the first "%s" of each word is replaced, but every word that holds one gets the
            // target; "--url=%s" becomes "--url=" followed by the target.
            std::size_t at = words[i].find("%s");
            if (at != std::string::npos) {
                words[i].replace(at, 2, target);
                placed = true;
            }
        }
        if (!placed) {
            words.push_back(target);
        }
        return words;
    }
    return {};
}

// False when BROWSER is unset, names no runnable command, or the process does not start.
bool openWithUsersBrowser(const std::string& target) {
    const char* variable = std::getenv("BROWSER");
    if (variable == nullptr) {
        return false;
    }
    const std::vector<std::string> command = browserCommand(variable, target);
    return !command.empty() && startDetachedProcess(command) == ChildStartResult::Started;
}
