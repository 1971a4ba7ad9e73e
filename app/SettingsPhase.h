#pragma once
// The first phase of start-up: the user's settings from the per-user store, overridden for this
// run by the command line, published in the ValueTable. Nothing here shows a window.
#include "config/UserSettings.h"

#include <string>
#include <vector>

class SecretStore;
class ValueTable;
class ValueWriter;

// What the start-up sequence goes on with.
struct StartupSettings {
    bool settingsRead = false; // the per-user key could be opened or created
    // When it could not: why, for the user (for example a settings folder others may change);
    // empty when the store gave no reason.
    std::string storeProblem;
    std::string server;   // as stored, or the normalised "-s" value
    std::string userName; // plain
    std::string password; // plain
    std::string languageCode;
    int weekOverviewPopups = UserSettings::kWeekOverviewPopups.defaultValue;
    int hourSubmittingPopups = UserSettings::kHourSubmittingPopups.defaultValue;
    int automaticUpdates = UserSettings::kAutomaticUpdates.defaultValue;
    int hourSubmittingHour = UserSettings::kHourSubmittingHour.defaultValue;
    int hourSubmittingMinute = UserSettings::kHourSubmittingMinute.defaultValue;
    int nativeNotices = UserSettings::kNativeNotices.defaultValue;
    int idleMinutes = UserSettings::kIdleMinutes.defaultValue;
    int debugFlag = 0;
};

// Applies the arguments after the program name, from the first to the last, to server, user name,
// password and debug flag:
//   "-debug"/"-DEBUG"        debug flag := 1, wherever it stands
//   "-s"/"-S" value          server := normaliseServerAddress(value)
//   "-u"/"-U" value          user name := value
//   "-p"/"-P" value          password := value
// A value switch that is the last argument is ignored. After a value switch the scan moves on by
// one, so the value is examined as an argument too. Anything else is ignored silently.
void applyCommandLine(const std::vector<std::string>& arguments, StartupSettings& settings);

// The settings phase after the TLS library's set-up: the application object calls
// initialiseTlsLibrary() (app/TlsLibrary.h) first, before anything can allocate through it.
// Reads the per-user store through the given writer (it is opened with openOrCreateKey on
// "Horalux" and closed again), unscrambles the user name, reads the password of the stored server
// and user from the keyring or the store (config/PasswordKeeping.h; `keyring` may be null),
// applies the command line and publishes the settings in the table. When the key can be neither
// opened nor created, nothing is read, the command line is not examined and nothing is
// published. Nothing is written to the store's values, except that a password found there is
// moved into an available keyring. A "-p" password is for this run only: it is kept nowhere.
StartupSettings runSettingsPhase(ValueWriter& perUserStore,
                                 const std::vector<std::string>& arguments, ValueTable& table,
                                 SecretStore* keyring = nullptr);

// The arguments after the program name, as main() receives them.
std::vector<std::string> argumentsAfterProgramName(int argc, const char* const* argv);

// Overwrites, in the process's own argument memory, every value that applyCommandLine takes as a
// password (the argument after "-p" or "-P"), so that other local users no longer read it in the
// process list. Called with main()'s own argc and argv once the settings phase has read them.
void wipePasswordArguments(int argc, char** argv);
