/*
 * Implements the Settings panel's decisions without a window: reading the form from the value
 * table, the opening status, the status after a field loses focus, apply, and the row layout.
 * Apply opens the per-user store, normalises the server, writes the form through storeForm,
 * mirrors it into the table with publishForm, switches the language, then configures the service
 * and logs in. The value table is the shared state: apply and loginErrorStatus write "validLogin",
 * "loginError" and "userid", and openingState reads them when a panel is built. intValuesOf makes
 * the store and the table receive the same integer settings.
 */
#include "settings/SettingsCore.h"

#include "config/Credentials.h"
#include "config/PasswordKeeping.h"
#include "config/ServerAddress.h"
#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "config/ValueWriter.h"
#include "l10n/Translations.h"

#include <algorithm>
#include <ostream>

namespace {

// The message shown when the per-user store cannot be opened or written at apply.
constexpr const char* kStoreFailedKey = "e_settings_not_saved";
// The message when the desktop's keyring did not take the password.
constexpr const char* kPasswordNotKeptKey = "e_password_not_kept";

bool tableFlag(const ValueTable& table, const IntSetting& setting) {
    // The value starts at the setting's default, and only exactly 1 counts as on, so 2 or -1 read
    // as off.
    int value = setting.defaultValue;
    table.getInt(setting.name, value);
    return value == 1;
}

int tableNumberIn(const ValueTable& table, const IntSetting& setting, int last) {
    int value = setting.defaultValue;
    // A stored value that is missing or outside 0..last gives the default; for example, an hour of
    // 24 against last 23 returns the setting's default, not 23.
    if (!table.getInt(setting.name, value) || value < 0 || value > last) {
        return setting.defaultValue;
    }
    return value;
}

// The integer settings of the form, in the order apply stores them.
struct IntValue {
    const IntSetting& setting;
    int value;
};

// Booleans become 1 or 0, which tableFlag reads back as on only for 1.
std::vector<IntValue> intValuesOf(const SettingsForm& form) {
    return {
        {UserSettings::kHourSubmittingPopups, form.hourSubmittingPopups ? 1 : 0},
        {UserSettings::kHourSubmittingHour, form.hourSubmittingHour},
        {UserSettings::kHourSubmittingMinute, form.hourSubmittingMinute},
        {UserSettings::kWeekOverviewPopups, form.weekOverviewPopups ? 1 : 0},
        {UserSettings::kAutomaticUpdates, form.automaticUpdates ? 1 : 0},
        {UserSettings::kNativeNotices, form.nativeNotices ? 1 : 0},
        {UserSettings::kIdleMinutes, form.idleMinutes},
    };
}

// Writes the form's values into the open key, the password into the keyring when there is one.
// False at the first value that cannot be written; `passwordKept` tells whether the password
// was kept (a keyring may refuse it, which fails nothing else).
bool storeForm(ValueWriter& store, SecretStore* keyring, const SettingsForm& form,
               const std::string& server, bool& passwordKept) {
    // The server written here is the normalised one, and the user name is scrambled; the && skips
    // the user name when the server write fails.
    bool stored = store.writeString(UserSettings::kServer, server) &&
                  store.writeString(UserSettings::kUserName, scrambleUserName(form.userName));
    if (stored) {
        // Only StoreFailed fails the whole store; a keyring that refuses the password only leaves
        // passwordKept false.
        const KeepResult kept = keepPassword(store, keyring, server, form.userName, form.password);
        stored = kept != KeepResult::StoreFailed;
        passwordKept = kept == KeepResult::InKeyring || kept == KeepResult::InStore;
    }
    // An empty language is skipped rather than stored as empty.
    if (stored && !form.language.empty()) {
        stored = store.writeString(UserSettings::kLanguage, form.language);
    }
    for (const IntValue& entry : intValuesOf(form)) {
        // Once stored is false, the && short-circuits, so no further value is written although the
        // loop still runs.
        stored = stored && store.writeInt(entry.setting.name, entry.value);
    }
    return stored;
}

// The table gets the plain user name and password, not the scrambled forms; the language is not
// put here, since apply switches it through Translations instead.
void publishForm(ValueTable& table, const SettingsForm& form, const std::string& server) {
    table.setString(UserSettings::kServer, server);
    table.setString(UserSettings::kUserName, form.userName);
    table.setString(UserSettings::kPassword, form.password);
    for (const IntValue& entry : intValuesOf(form)) {
        table.setInt(entry.setting.name, entry.value);
    }
}

StatusLine storeFailedStatus(const Translations& texts) {
    // "%s1" in the message is replaced by the place of the per-user store.
    return {SettingsStatusKind::Error,
            texts.translate(kStoreFailedKey, {{"%s1", valueStorePlace(ValueStore::PerUser)}})};
}

// The kind of message a stored login error gets; a code the program does not know is a service
// error.
CallResult shownLoginError(CallResult code) {
    // This mapping affects only the message; loginErrorStatus still records the original code in
    // the table.
    switch (code) {
    case CallResult::ConnectionFailed:
    case CallResult::InvalidCredentials:
    case CallResult::InvalidCertificate:
        return code;
    default:
        return CallResult::ServiceError;
    }
}

} // namespace

void WebserviceSettingsService::configure(const std::string& server, const std::string& userName,
                                          const std::string& password) {
    service_.setServer(server);
    service_.userName = userName;
    service_.userPassword = password;
}

void WebserviceSettingsService::loadDescription() {
    service_.loadWsdl();
}

CallResult WebserviceSettingsService::login(const LoginRequest& request, int& userId) {
    return service_.login(request, userId);
}

std::string WebserviceSettingsService::failureMessage(CallResult result) const {
    return callResultMessage(texts_, result, service_);
}

SettingsForm formFromTable(const ValueTable& table, const Translations& texts, bool autostartOn) {
    SettingsForm form;
    table.getString(UserSettings::kServer, form.server);
    table.getString(UserSettings::kUserName, form.userName);
    table.getString(UserSettings::kPassword, form.password);
    form.languages = texts.languages();
    // If the current language is not in the list, form.language stays empty and no entry is
    // selected.
    for (const std::string& code : form.languages) {
        if (code == texts.currentLanguage()) {
            form.language = code;
        }
    }
    form.autostart = autostartOn;
    form.weekOverviewPopups = tableFlag(table, UserSettings::kWeekOverviewPopups);
    form.hourSubmittingPopups = tableFlag(table, UserSettings::kHourSubmittingPopups);
    form.automaticUpdates = tableFlag(table, UserSettings::kAutomaticUpdates);
    form.nativeNotices = tableFlag(table, UserSettings::kNativeNotices);
    // The bounds 23 and 59 keep only valid clock times; other values fall back to the defaults.
    form.hourSubmittingHour = tableNumberIn(table, UserSettings::kHourSubmittingHour, 23);
    form.hourSubmittingMinute = tableNumberIn(table, UserSettings::kHourSubmittingMinute, 59);
    form.idleMinutes =
        tableNumberIn(table, UserSettings::kIdleMinutes, UserSettings::kMaxIdleMinutes);
    return form;
}

OpeningState openingState(const SettingsForm& form, ValueTable& table, const Translations& texts,
                          const SettingsService& service) {
    OpeningState state;
    // A table without "validLogin" counts as a valid login, so the panel opens with no status and
    // cancel enabled.
    if (TableValues::validLogin(table).value_or(true)) {
        return state;
    }
    state.cancelEnabled = false;
    if (form.server.empty() || form.userName.empty() || form.password.empty()) {
        state.status.kind = SettingsStatusKind::Information;
        // An empty server gives the server hint even when the credentials are empty as well.
        state.status.text = texts.translate(form.server.empty() ? "st_enter_server_url"
                                                                : "st_enter_username_password");
        return state;
    }
    // A missing "loginError" is shown as a service error and is recorded again as ServiceError.
    state.status = loginErrorStatus(
        TableValues::loginError(table).value_or(CallResult::ServiceError), table, service);
    return state;
}

StatusLine loginErrorStatus(CallResult code, ValueTable& table, const SettingsService& service) {
    // The message uses the mapped code, but setLoginError stores the raw code.
    StatusLine status{SettingsStatusKind::Error, service.failureMessage(shownLoginError(code))};
    TableValues::setValidLogin(table, false);
    TableValues::setLoginError(table, code);
    return status;
}

StatusLine statusAfterFocusLost(const StatusLine& current, const std::string& server,
                                const std::string& userName, const std::string& password,
                                const Translations& texts) {
    // The checks run in order: the server hint first, then the credentials hint; when all three
    // are filled, only an information status is cleared.
    if (server.empty()) {
        return {SettingsStatusKind::Information, texts.translate("st_enter_server_url")};
    }
    if (userName.empty() || password.empty()) {
        return {SettingsStatusKind::Information, texts.translate("st_enter_username_password")};
    }
    if (current.kind == SettingsStatusKind::Information) {
        return {SettingsStatusKind::Information, std::string()};
    }
    return current;
}

ApplyOutcome applySettings(const SettingsForm& form, bool autostartAtStart, bool okButton,
                           ApplyContext& context) {
    ApplyOutcome outcome;
    outcome.server = form.server;
    outcome.autostartAtStart = autostartAtStart;

    // An empty factory or a null writer ends like a failed open: the result stays StoreFailed,
    // cancel stays disabled and the server is left as typed.
    std::unique_ptr<ValueWriter> store =
        context.openPerUserStore ? context.openPerUserStore() : nullptr;
    if (!store || !store->openOrCreateKey(kHoraluxKey)) {
        outcome.status = storeFailedStatus(context.texts);
        return outcome;
    }
    const std::string server = normaliseServerAddress(form.server);
    outcome.server = server;
    bool passwordKept = false;
    // On a write failure the key is closed and nothing reaches the table, the language or the
    // service.
    if (!storeForm(*store, context.keyring, form, server, passwordKept)) {
        store->closeKey();
        outcome.status = storeFailedStatus(context.texts);
        return outcome;
    }
    // The table is published before the login, so it holds the new values whatever the login
    // returns.
    publishForm(context.table, form, server);
    if (!form.language.empty()) {
        context.texts.selectLanguage(form.language);
    }

    // configure comes first because loadDescription and login use its server and credentials.
    context.service.configure(server, form.userName, form.password);
    context.service.loadDescription();
    LoginRequest request;
    request.userName = form.userName;
    request.password = form.password;
    int userId = 0;
    const CallResult result = context.service.login(request, userId);
    if (result != CallResult::Ok) {
        outcome.result = ApplyResult::LoginFailed;
        outcome.status = loginErrorStatus(result, context.table, context.service);
        // A failed login disables cancel, matching openingState for a stored failure.
        outcome.cancelEnabled = false;
    } else {
        outcome.result = ApplyResult::LoggedIn;
        outcome.status = {SettingsStatusKind::Success,
                          context.texts.translate("st_settings_saved") + "."};
        // "userid" and "validLogin" = 1 are written only on success; a failure sets "validLogin"
        // to 0 through loginErrorStatus.
        TableValues::setUserId(context.table, userId);
        TableValues::setValidLogin(context.table, true);
        outcome.cancelEnabled = true;
        outcome.setSubtitle = true;
        outcome.subtitle = form.userName;
        // Only ok switches to the week panel; apply keeps the panel open.
        outcome.switchToWeekPanel = okButton;
    }
    store->closeKey();
    // A refused password replaces both the success and the failure status, but the login's table
    // changes stay.
    if (!passwordKept) {
        // The keyring refused (locked and left locked): the password serves this run only, and
        // the panel stays to say so.
        outcome.status = {SettingsStatusKind::Error, context.texts.translate(kPasswordNotKeptKey)};
        outcome.switchToWeekPanel = false;
    }

    // The runner starts only when the box differs from its state at start; the outcome then
    // carries the new state.
    if (form.autostart != autostartAtStart) {
        outcome.autostartAtStart = form.autostart;
        outcome.startRunner = true;
    }
    return outcome;
}

const char* applyResultName(ApplyResult value) {
    switch (value) {
    case ApplyResult::LoggedIn:
        return "LoggedIn";
    case ApplyResult::LoginFailed:
        return "LoginFailed";
    case ApplyResult::StoreFailed:
        return "StoreFailed";
    }
    // Reached for a value cast from an integer outside the three listed results.
    return "?";
}

void PrintTo(ApplyResult value, std::ostream* out) {
    *out << applyResultName(value) << " (" << static_cast<int>(value) << ")";
}

// Worked example: height 400 with bar 46 leaves room 302 and a pitch of 30 clamped to 25; height
// 280 leaves room 182, so the pitch is 20, and the last row ends at 230, below 212, so the version
// line is dropped.
SettingsRowLayout settingsRowLayout(int clientHeight, int barHeight) {
    // Below the rows: the version line and the check-updates button (22 pixels), then the bar.
    constexpr int kRowHeight = 20;
    constexpr int kVersionRoom = 22;
    const int room = clientHeight - barHeight - kVersionRoom - SettingsRowLayout::kFirstRow -
                     kRowHeight; // for the pitches between the first row and the last
    SettingsRowLayout layout;
    // Ten pitches lie between the eleven rows, and integer division rounds the pitch down before
    // the clamp to 20..25.
    layout.pitch = std::clamp(room / (SettingsRowLayout::kRows - 1), 20, 25);
    // Even at the minimum pitch the rows may reach past the version room; the version line is then
    // left out.
    layout.versionLine = layout.rowTop(SettingsRowLayout::kRows - 1) + kRowHeight <=
                         clientHeight - barHeight - kVersionRoom;
    return layout;
}
