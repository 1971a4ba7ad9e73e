/*
 * Runs the second start-up phase against a StartupContext: the login, the machine-wide
 * installation check, the language list and choice, and then records the login outcome in the
 * table. Each way start-up cannot go on shows one fixed message through context.messages and
 * returns EndProcess. The message builders here supply those texts, with the text first, then the
 * title, then the icon.
 */
#include "app/StartupSequence.h"

#include "config/MachineSettings.h"
#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "config/ValueWriter.h"
#include "l10n/Translations.h"
#include "service/Webservice.h"

StartupMessage notInstalledMessage() {
    return {"Horalux doens't appear to be installed. Please check for updates and install the "
            "latest version.",
            "Error", StartupMessage::Icon::Error};
}

StartupMessage untrustedInstallationMessage(const std::string& reason) {
    return {reason, "Error", StartupMessage::Icon::Error};
}

StartupMessage languagesFileMessage() {
    return {std::string("Failed loading the languages file(") + kLanguageListPath + ").", "Error",
            StartupMessage::Icon::Error};
}

StartupMessage noLanguagesMessage() {
    return {"No languages found. Please contact an administrator.", "Error",
            StartupMessage::Icon::Error};
}

// A warning only: the sequence goes on with the default language once it is confirmed.
StartupMessage unknownLanguageMessage(const std::string& languageCode) {
    return {"The selected language (" + languageCode +
                ") could not be found. Please change your setting into a valid language.",
            "Warning", StartupMessage::Icon::Warning};
}

StartupOutcome runStartupSequence(const StartupSettings& settings, StartupContext& context) {
    // These defaults stand when the settings were not read: no login is tried, and the result is
    // SettingsMode with ConnectionFailed as the login error.
    bool loginFailed = true;
    CallResult loginResult = CallResult::ConnectionFailed;
    if (settings.settingsRead) {
        Webservice& service = context.service;
        service.setServer(settings.server);
        service.userName = settings.userName;
        service.userPassword = settings.password;
        service.loadWsdl();
        LoginRequest login;
        login.userName = settings.userName;
        login.password = settings.password;
        int userId = 0;
        loginResult = service.login(login, userId);
        loginFailed = loginResult != CallResult::Ok;
        // Written whether or not the login succeeded, with whatever value login left in userId, or
        // 0 if it left it untouched.
        TableValues::setUserId(context.table, userId);
    }

    ValueWriter& machine = context.machineStore;
    // Checked after the login whatever its result; a key that is refused or missing ends start-up.
    if (!machine.openKeyReadOnly(kHoraluxKey)) {
        // A store others could have changed is refused with its reason, not taken as missing.
        const std::string problem = machine.problem();
        context.messages.show(problem.empty() ? notInstalledMessage()
                                              : untrustedInstallationMessage(problem));
        return StartupOutcome::EndProcess;
    }
    std::string folder;
    // Without this value the working directory stays as it was.
    if (machine.readString(machineSettingName(MachineSetting::InstallationFolder), folder)) {
        context.changeDirectory(folder);
    }
    machine.closeKey();

    Translations& translations = context.translations;
    if (!translations.loadLanguageList(kLanguageListPath)) {
        context.messages.show(languagesFileMessage());
        return StartupOutcome::EndProcess;
    }
    switch (translations.selectLanguage(settings.languageCode)) {
    case LanguageResult::NoLanguages:
        context.messages.show(noLanguagesMessage());
        return StartupOutcome::EndProcess;
    case LanguageResult::DefaultUsed:
        // An empty code means none was configured, so the default is used without a message.
        if (!settings.languageCode.empty()) {
            context.messages.show(unknownLanguageMessage(settings.languageCode));
        }
        break;
    case LanguageResult::Selected:
        break;
    }

    // Published only once every check above has passed, so an EndProcess return leaves validLogin
    // and loginError unset.
    if (loginFailed) {
        TableValues::setValidLogin(context.table, false);
        TableValues::setLoginError(context.table, loginResult);
        return StartupOutcome::SettingsMode;
    }
    TableValues::setValidLogin(context.table, true);
    return StartupOutcome::HoursMode;
}
