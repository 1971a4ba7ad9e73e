/*
 * Builds the start-up settings in layers: the defaults in StartupSettings, then what the per-user
 * store holds, then the command line, and only then copies the result into the ValueTable. The
 * kIntFields table lets one loop read the integer settings and another publish them, so a new
 * integer setting needs one row there plus its field. wipePasswordArguments uses the same switch
 * recognition as applyCommandLine, so both agree on which argument is a password.
 */
#include "app/SettingsPhase.h"

#include "config/Credentials.h"
#include "config/PasswordKeeping.h"
#include "config/ServerAddress.h"
#include "config/ValueTable.h"
#include "config/ValueWriter.h"

namespace {

enum class Switch { None, Debug, Server, UserName, Password };

// Only these exact spellings in all lower or all upper case count; "-Debug" or "-server" are
// Switch::None and ignored.
Switch switchOf(const std::string& argument) {
    if (argument == "-debug" || argument == "-DEBUG") {
        return Switch::Debug;
    }
    if (argument == "-s" || argument == "-S") {
        return Switch::Server;
    }
    if (argument == "-u" || argument == "-U") {
        return Switch::UserName;
    }
    if (argument == "-p" || argument == "-P") {
        return Switch::Password;
    }
    return Switch::None;
}

// The integer settings and where each lands, in the order they are read and published.
struct IntField {
    IntSetting setting;
    // A pointer to a StartupSettings member, so one row reads into and publishes from the same
    // field.
    int StartupSettings::*field;
};

const IntField kIntFields[] = {
    {UserSettings::kWeekOverviewPopups, &StartupSettings::weekOverviewPopups},
    {UserSettings::kHourSubmittingPopups, &StartupSettings::hourSubmittingPopups},
    {UserSettings::kAutomaticUpdates, &StartupSettings::automaticUpdates},
    {UserSettings::kHourSubmittingHour, &StartupSettings::hourSubmittingHour},
    {UserSettings::kHourSubmittingMinute, &StartupSettings::hourSubmittingMinute},
    {UserSettings::kNativeNotices, &StartupSettings::nativeNotices},
    {UserSettings::kIdleMinutes, &StartupSettings::idleMinutes},
};

} // namespace

void applyCommandLine(const std::vector<std::string>& arguments, StartupSettings& settings) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        Switch found = switchOf(arguments[i]);
        if (found == Switch::Debug) {
            settings.debugFlag = 1;
            continue;
        }
        // Reached only for value switches and unknown arguments; for {"-s"} alone the loop stops
        // and the server keeps its stored value.
        if (i + 1 == arguments.size()) {
            break; // a value switch without a value
        }
        const std::string& value = arguments[i + 1];
        // With {"-u", "-p", "secret"} the user name becomes "-p", then at the next step "-p" takes
        // "secret" as the password.
        switch (found) {
        case Switch::Server:
            settings.server = normaliseServerAddress(value);
            break;
        case Switch::UserName:
            settings.userName = value;
            break;
        case Switch::Password:
            settings.password = value;
            break;
        case Switch::Debug:
        case Switch::None:
            break;
        }
        // The loop moves on by one: the value is looked at as an argument in its own right.
    }
}

StartupSettings runSettingsPhase(ValueWriter& perUserStore,
                                 const std::vector<std::string>& arguments, ValueTable& table,
                                 SecretStore* keyring) {
    StartupSettings settings;
    // On failure settingsRead stays false and every field keeps its default; the table is not
    // touched and no key is left open.
    if (!perUserStore.openOrCreateKey(kHoraluxKey)) {
        settings.storeProblem = perUserStore.problem();
        return settings;
    }
    settings.settingsRead = true;

    perUserStore.readString(UserSettings::kServer, settings.server);
    perUserStore.readString(UserSettings::kUserName, settings.userName);
    perUserStore.readString(UserSettings::kLanguage, settings.languageCode);
    for (const IntField& entry : kIntFields) {
        perUserStore.readInt(entry.setting.name, settings.*entry.field);
    }

    settings.userName = unscrambleUserName(settings.userName);
    // Looked up for the stored server and user before the command line is applied, so "-s" or "-u"
    // do not change which password is loaded; a "-p" value then replaces it.
    settings.password = loadPassword(perUserStore, keyring, settings.server, settings.userName);

    applyCommandLine(arguments, settings);

    // Published after applyCommandLine, so the table carries this run's overrides.
    table.setString(UserSettings::kServer, settings.server);
    TableValues::setDebugMode(table, settings.debugFlag);
    table.setString(UserSettings::kUserName, settings.userName);
    table.setString(UserSettings::kPassword, settings.password);
    for (const IntField& entry : kIntFields) {
        table.setInt(entry.setting.name, settings.*entry.field);
    }

    perUserStore.closeKey();
    return settings;
}

std::vector<std::string> argumentsAfterProgramName(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes an empty string; with argc of 1 or less the result is empty.
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    return arguments;
}

void wipePasswordArguments(int argc, char** argv) {
    // Decided on the arguments as given, before any is wiped: a password spelled "-p" is itself
    // a switch whose value is a password too, as applyCommandLine reads it.
    std::vector<int> passwords;
    // The last argument is never marked, as applyCommandLine ignores a trailing switch. With
    // {prog, "-p", "-p", "x"} indexes 2 and 3 are both wiped.
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] != nullptr && switchOf(argv[i]) == Switch::Password) {
            passwords.push_back(i + 1);
        }
    }
    for (int index : passwords) {
        if (argv[index] == nullptr) {
            continue;
        }
        // volatile: the bytes are never read again, so a plain memset could be dropped.
        for (volatile char* c = argv[index]; *c != '\0'; ++c) {
            *c = '\0';
        }
    }
}
