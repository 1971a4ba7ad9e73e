/*
 * Starts the program at log-on through a value named kAutostartDisplayName under the current
 * user's Run key in the Windows registry. startAtLogOn writes the program path in double quotes.
 * programStartedAtLogOn reads it back without the quotes, and startsAtLogOn tests it for being
 * non-empty. stopStartingAtLogOn deletes the value.
 */
#include "platform/StartAtLogOn.h"

#include "platform/windows/Registry.h"

namespace {

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value as written, or empty.
std::string runValue() {
    RegistryKey key;
    std::string value;
    if (!key.open(RegistryRoot::CurrentUser, kRunKey, RegistryAccess::Read) ||
        !key.readString(kAutostartDisplayName, value)) {
        return {};
    }
    return value;
}

} // namespace

const char* const kAutostartDisplayName = HL_PRODUCT_NAME;

std::string programFileName(const std::string& name) {
    return name + ".exe";
}

bool startAtLogOnAvailable() {
    return true;
}

bool startsAtLogOn() {
    return !programStartedAtLogOn().empty();
}

std::string programStartedAtLogOn() {
    const std::string value = runValue();
    // A quoted value gives the text between the first two quotes, so '"C:\a b.exe" --x' gives
    // 'C:\a b.exe'; a quote that is never closed gives empty.
    if (value.size() >= 2 && value.front() == '"') {
        const std::size_t close = value.find('"', 1);
        return close == std::string::npos ? std::string() : value.substr(1, close - 1);
    }
    return value; // the unquoted form another tool may have written
}

bool startAtLogOn(const std::string& programPath) {
    RegistryKey key;
    return key.create(RegistryRoot::CurrentUser, kRunKey) &&
           key.writeString(kAutostartDisplayName, "\"" + programPath + "\"");
}

bool stopStartingAtLogOn() {
    RegistryKey key;
    if (!key.open(RegistryRoot::CurrentUser, kRunKey, RegistryAccess::All)) {
        // Opened with full access because the value is deleted through this key.
        return true; // no Run key, no entry
    }
    key.deleteValue(kAutostartDisplayName);
    std::string left;
    // Success is judged by reading the value back, so a delete that failed on an existing value
    // returns false.
    return !key.readString(kAutostartDisplayName, left);
}
