/*
 * On POSIX, program files carry no version resources, so the query answers false and both lookups
 * find nothing.
 */
#include "platform/VersionResource.h"

bool programFilesCarryVersionResources() {
    return false;
}

std::optional<std::string> programVersionEntry(const std::string&) {
    return std::nullopt;
}

std::optional<std::string> versionEntryOf(const std::string&, const std::string&) {
    return std::nullopt;
}
