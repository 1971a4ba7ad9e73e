/*
 * Resolves the per-user configuration and data folders, the system configuration search list and
 * the temporary folder from environment variables, following the XDG base-directory rules. Each
 * resolver takes an absolute environment value when one is set and otherwise falls back to a fixed
 * default. For the per-user folders that default sits under the home folder, which comes from HOME
 * or else from the password database.
 */
#include "platform/XdgFolders.h"

#include "platform/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The base-directory rules ignore relative paths: they would depend on the working directory.
std::string absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

// Appends `below` after dropping one trailing slash from the home folder, so "/home/u/" plus
// "/.config" gives "/home/u/.config"; with no known home the result is empty rather than a
// root-relative path.
std::string homeOrBelow(const char* below) {
    std::string home = homeFolder();
    if (home.empty()) {
        return {};
    }
    if (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home + below;
}

} // namespace

std::string homeFolder() {
    // An empty HOME counts as unset and falls through to the password entry of the real user id.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return home;
    }
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system gives no size hint, and a 16384-byte buffer is used
    // instead.
    std::string buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

std::string xdgConfigHome() {
    std::string configured = absoluteEnv("XDG_CONFIG_HOME");
    return configured.empty() ? homeOrBelow("/.config") : configured;
}

std::string xdgDataHome() {
    std::string configured = absoluteEnv("XDG_DATA_HOME");
    return configured.empty() ? homeOrBelow("/.local/share") : configured;
}

// Splits on ':' and keeps only absolute entries, so the empty pieces in "a::b" or after a trailing
// colon and any relative ones are dropped. The loop runs while start <= size so that the piece
// after the last colon is visited. If nothing survives, or the variable is unset, the list is just
// /etc/xdg.
std::vector<std::string> xdgConfigDirs() {
    std::vector<std::string> dirs;
    if (const char* value = std::getenv("XDG_CONFIG_DIRS"); value != nullptr) {
        std::string list = value;
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) {
                end = list.size();
            }
            std::string dir = list.substr(start, end - start);
            if (!dir.empty() && dir[0] == '/') {
                dirs.push_back(dir);
            }
            start = end + 1;
        }
    }
    if (dirs.empty()) {
        dirs.push_back("/etc/xdg");
    }
    return dirs;
}

std::string temporaryFolder() {
    std::string configured = absoluteEnv("TMPDIR");
    return configured.empty() ? std::string("/tmp") : configured;
}
