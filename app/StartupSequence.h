#pragma once
// The second phase of start-up, after the settings phase: the login, the installation check,
// the languages, and the choice of the main window's mode. Nothing here shows a window: the
// fixed English messages go to a StartupMessages the application object supplies.
#include "app/SettingsPhase.h"
#include "foundation/PanelKind.h"

#include <functional>
#include <optional>
#include <ostream>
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

// How start-up ends: with the panel the main window opens with, or with the end of the process.
struct StartupOutcome {
    std::optional<PanelKind> panel; // none: a message was shown; the process ends with status 0

    static const StartupOutcome EndProcess;
    static const StartupOutcome HoursMode;    // logged in: the week panel, hidden in the tray
    static const StartupOutcome SettingsMode; // not logged in: the Settings panel, shown

    bool operator==(const StartupOutcome& other) const { return panel == other.panel; }
    bool operator!=(const StartupOutcome& other) const { return panel != other.panel; }
};
inline const StartupOutcome StartupOutcome::EndProcess{std::nullopt};
inline const StartupOutcome StartupOutcome::HoursMode{PanelKind::Hours};
inline const StartupOutcome StartupOutcome::SettingsMode{PanelKind::Settings};

// "EndProcess", or the panel's kind (tests' messages).
inline void PrintTo(const StartupOutcome& outcome, std::ostream* out) {
    *out << (outcome.panel ? panelKindName(*outcome.panel) : "EndProcess");
}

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
