#pragma once
// The second phase of start-up, after the settings phase: the login, the installation check,
// the languages, and the choice of the main window's mode. Nothing here shows a window: the
// fixed English messages go to a StartupMessages the application object supplies.
#include "app/SettingsPhase.h"

#include <functional>
#include <string>

class Translations;
class ValueTable;
class ValueWriter;
class Webservice;

// One of the fixed start-up messages (English: the languages are not loaded yet).
struct StartupMessage {
    enum class Icon : int { Error = 0, Warning = 1 };
    std::string text;
    std::string title;
    Icon icon = Icon::Error;
    bool operator==(const StartupMessage& other) const {
        return text == other.text && title == other.title && icon == other.icon;
    }
};

// Shows a message and returns when the user has confirmed it.
class StartupMessages {
public:
    virtual ~StartupMessages() = default;
    virtual void show(const StartupMessage& message) = 0;
};

// How start-up ends. The values are the main window's modes.
enum class StartupOutcome : int {
    EndProcess = 0,   // a message was shown; the process ends with status 0
    HoursMode = 1,    // logged in: the week panel, the window hidden in the tray
    SettingsMode = 2, // not logged in: the Settings panel, shown
};

StartupMessage notInstalledMessage();
// The machine-wide store was refused (another owner, or writable by others): the reason given.
StartupMessage untrustedInstallationMessage(const std::string& reason);
StartupMessage languagesFileMessage();
StartupMessage noLanguagesMessage();
StartupMessage unknownLanguageMessage(const std::string& languageCode);

// What the sequence uses from the process; tests hand in their own.
struct StartupContext {
    Webservice& service;
    ValueWriter& machineStore;
    Translations& translations;
    ValueTable& table;
    StartupMessages& messages;
    // Makes a folder the working directory; its result is not looked at.
    std::function<void(const std::string& folder)> changeDirectory;
};

// Runs the login (when the settings were read), the installation check (the machine-wide key
// "Horalux" and its "path", made the working directory; a store that is refused ends start-up
// with its reason), the language list and the configured
// language, and publishes "userid", "validLogin" and "loginError" in the table. When the
// per-user settings could not be read no login is made, and the Settings panel is chosen as
// after a failed login (there is nothing to log in with).
StartupOutcome runStartupSequence(const StartupSettings& settings, StartupContext& context);
